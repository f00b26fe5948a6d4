#pragma once
// A failing disk for tests: while a tFaultScope lives, the C library's file calls on files inside
// one folder are counted by kind, and the Nth call of one kind fails with a chosen errno, as a
// failing or full disk would fail it. Calls on other files pass untouched.
//
// The calls are caught by definitions in the test program itself (FaultShim.cpp, compiled into
// the program, never into a library) that pass every call on to the next definition, the C
// library's or a sanitizer's, found with dlsym(RTLD_NEXT). So it works in the sanitizer build too,
// where an LD_PRELOAD library would not.
//
//   testsupport::tFaultScope count(dir);           // an unfaulted run: how many calls of each kind
//   run();
//   for (int n = 1;; ++n) {
//     testsupport::tFaultScope fault(dir, tCall::Write, n, EIO);
//     run();
//     if (!fault.Fired()) break;                    // the run no longer reaches call n
//   }

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// The kinds of call that can fail. A failed write, stdio write, rename, open or unlink does
// nothing; a failed close or stdio close closes all the same, as the system does; a failed flush
// has flushed nothing that the caller can count on.
enum class tCall {
  Write,       // write, pwrite, writev, copy_file_range into a file
  Sync,        // fsync, fdatasync
  Close,       // close of a file opened for writing
  Rename,      // rename, renameat, renameat2, link
  Open,        // open, openat, creat, and the opens of fopen
  Unlink,      // unlink, unlinkat, remove
  StdioWrite,  // fwrite, fputs, fputc, fflush of a stream opened for writing
  StdioClose,  // fclose of a stream opened for writing
};
inline constexpr tCall kAllCalls[] = {tCall::Write,  tCall::Sync,   tCall::Close,      tCall::Rename,
                                      tCall::Open,   tCall::Unlink, tCall::StdioWrite, tCall::StdioClose};
inline constexpr int kCallKinds = 8;
const char* CallName(tCall call);

// The call numbered N (from 1) of its kind fails with Err.
struct tFault {
  tCall Kind = tCall::Write;
  int N = 0;
  int Err = 0;
};

class tFaultScope {
 public:
  // Counts the calls on files inside `folder` and fails none.
  explicit tFaultScope(const std::filesystem::path& folder);
  // As above, and the given calls fail.
  tFaultScope(const std::filesystem::path& folder, std::vector<tFault> faults);
  tFaultScope(const std::filesystem::path& folder, tCall kind, int n, int err)
      : tFaultScope(folder, {{kind, n, err}}) {}
  ~tFaultScope();
  tFaultScope(const tFaultScope&) = delete;
  tFaultScope& operator=(const tFaultScope&) = delete;

  // Calls of the kind so far.
  int Count(tCall kind) const;
  // Every call to fail was reached and failed.
  bool Fired() const;
  // The failed calls and their files, for messages.
  std::string FiredAt() const;
  // The file of the first failed call.
  std::filesystem::path FiredFile() const;
};

}  // namespace testsupport
