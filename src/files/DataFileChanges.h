#pragma once
// The two ways the program changes a user's data file.
//
// A few bytes (header fields: site texts, codes, a saved selection, start times; single records)
// are patched in place: the whole patch is checked against the file before its first byte is
// written, only bytes that differ are written, each write is checked and the file flushed; when a
// write, the flush or the close fails, what went in is put back. A patch that changes nothing
// writes nothing.
//
// A change of the file's length or of most of its records (an append) is written into a copy
// beside the file, which takes the file's name, with the file's permissions, only when complete;
// a stop or a failure removes the copy and leaves the file as it was.
//
// Slots that hold the changed file see the change: buffers they read before are marked stale, and
// after a replacement their streams are reopened on the new file at the same position.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "files/PartFile.h"

namespace files {

struct tBytePatch {
  int64_t Offset = 0;
  std::vector<uint8_t> Bytes;
};

struct tPatchResult {
  bool Ok = false;
  // Bytes of the file changed by the call.
  int64_t BytesWritten = 0;
  // The file's name and the system's reason, when not Ok.
  std::string Error;
  // Not Ok, and the file holds what it held before the call.
  bool AsBefore = false;
};

// The open slots that hold the file `name` names, whatever name they opened it by; none when the
// file does not exist.
std::vector<int> SlotsHoldingFile(const std::string& name);

// What a patch that fails puts back.
enum class tPatchUnit {
  // The patches of the call are one change: every byte written by the call is put back after a
  // failed write, flush or close, and flushed again.
  Call,
  // Each patch is whole or not there (a repair record by record): a failed write puts back what
  // went in of its own patch; the patches before it stay.
  EachPatch,
};

// Writes the patches into the file in place. Refused before anything is written: a patch that
// does not lie wholly inside the file, a read-only file, a file that cannot be read. A write, flush
// or close that fails ends the run and puts back what `unit` says; should putting back fail too,
// Error says so. BytesWritten counts the bytes changed that stay.
tPatchResult PatchDataFile(const std::filesystem::path& path, std::span<const tBytePatch> patches,
                           tPatchUnit unit = tPatchUnit::Call);
// What PatchDataFile would refuse before its first write, without writing, so that an edit of
// several files can check them all first; when Ok, `now` receives the bytes each patch's place
// holds now.
tPatchResult CheckDataFilePatch(const std::filesystem::path& path, std::span<const tBytePatch> patches,
                                std::vector<std::vector<uint8_t>>* now = nullptr);

// A copy of a data file that replaces it once complete. Bytes go to the end of the copy from the
// file itself or from other files, in chunks between which `stop` is asked; true from `stop`
// discards the copy. Every call returns false once the copy failed or was stopped.
//
//   tDataFileRewrite rewrite(path, [&job] { return job.Poll(); });
//   bool ok = rewrite.CopyOriginal(0, rewrite.OriginalSize() - 16) && rewrite.Append(end, 16) &&
//             rewrite.Commit();
//   if (!ok && !rewrite.Stopped()) report(rewrite.Error());
class tDataFileRewrite {
 public:
  // Slots holding the file write back their pending changes first, so that the copy has them.
  explicit tDataFileRewrite(const std::filesystem::path& path, std::function<bool()> stop = {});
  ~tDataFileRewrite();
  tDataFileRewrite(const tDataFileRewrite&) = delete;
  tDataFileRewrite& operator=(const tDataFileRewrite&) = delete;

  int64_t OriginalSize() const { return originalSize_; }
  // The file itself, open for reading; -1 when it could not be opened (Error() says why).
  int OriginalFd() const { return fd_; }
  // Bytes of the copy so far.
  int64_t Size() const { return out_.Size(); }

  bool CopyOriginal(int64_t offset, int64_t n);
  bool CopyFrom(int fd, const std::string& sourceName, int64_t offset, int64_t n);
  bool Append(const uint8_t* data, size_t n);
  bool WriteAt(int64_t offset, const uint8_t* data, size_t n);
  // Gives the copy the file's permissions and name; the slots that held the file reopen on it.
  bool Commit();
  // Removes the copy; the file stays as it was.
  void Discard();

  bool Stopped() const { return stopped_; }
  // The name of the file that failed and the system's reason.
  const std::string& Error() const { return error_; }

 private:
  bool Fail(const std::string& name, const std::string& reason);
  bool Usable() const { return !stopped_ && error_.empty() && out_.IsOpen(); }

  std::filesystem::path path_;
  std::function<bool()> stop_;
  int fd_ = -1;
  int64_t originalSize_ = 0;
  mode_t mode_ = 0;
  dev_t dev_ = 0;
  ino_t ino_ = 0;
  tPartFile out_;
  bool stopped_ = false;
  std::string error_;
};

// Chunk of a rewrite copy between two stop polls.
inline constexpr int64_t RewriteChunkBytes = 8 << 20;

}  // namespace files
