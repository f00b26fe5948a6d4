#pragma once
// Where the rows of an export run go: a text file of the run, or the Results memo. A text file is
// written under a temporary name through the checked writer and takes its name only when the run
// closes it whole. Every write is checked; a failure is reported by name with the system's text
// and fails the run, and the file is then dropped: no part of it is left, and a file it would have
// replaced stays as it was. A stopped run keeps what it wrote as its (partial) table, unless that
// would replace an earlier file.

#include <functional>
#include <string>
#include <vector>

#include "exports/PeriodExport.h"
#include "files/PartFile.h"

namespace exports {

// base + suffix, or, while a file of that name (or a temporary one of it) exists,
// base + " file" + i + " " + suffix for i = 2, 3, ...
std::string FreeOutputName(const std::string& base, const std::string& suffix);

// How an export tells that its output could not be made: the errors memo's line is ErrorsPrefix
// and the system's text; the user sees "Failed to create report file " + the name for MessageMs,
// or, with MessageBox, the name + " NOT created successfully" in a message box.
struct tCreateFailureTexts {
  const char* ErrorsPrefix = "ExpData file IO error ";
  int MessageMs = 60'000;
  bool MessageBox = false;
};

class tExportOutput {
 public:
  // Makes the file `name` (empty). On failure the errors memo has the system's text (unless the
  // folder does not exist), the user is told as `failure` says and the open dialog's file list is
  // cleared. With `replace` the file, once closed, takes the place of a file of that name (an
  // output the user chose to overwrite); otherwise it never replaces one.
  bool Create(const std::string& name, bool replace = false, const tCreateFailureTexts& failure = {});
  bool IsOpen() const { return file_.IsOpen(); }
  const std::string& Name() const { return name_; }
  // One line and CR LF into the file; false, after the report, when the write failed (then and
  // ever after, until the next Create).
  bool WriteLine(const std::string& line);
  // For exports that make a line per record: room for a line of at most `n` bytes, made in place
  // and handed on with EndLine(its end), which acts as WriteLine.
  char* LineRoom(size_t n) { return Room(n + 2); }
  bool EndLine(char* end);
  // Writes the lines gathered so far; false, after the report, when that failed. Each exported
  // file ends with it, so that a file whose rows did not reach the disk is not reported as done.
  bool Flush();
  // Flushes the file and gives it its name. After a failed write, or when that fails, the file is
  // removed instead and the Results say what became of its name. A table that is not `whole` (its
  // run was stopped) takes the name only when no file had it; an earlier file stays as it was, and
  // the Results say so. Nothing to do when not open.
  bool Close(bool whole = true);
  // The file took its name at Close.
  bool Placed() const { return file_.Placed(); }
  // A write or the close failed since Create.
  bool Failed() const { return failed_; }
  // The system's text of the failure.
  const std::string& Error() const { return error_; }

 private:
  void Report(const std::string& what);
  // The pending lines' end, with room for `n` more bytes after it.
  char* Room(size_t n) {
    if (used_ + n > pending_.size()) Grow(n);
    return pending_.data() + used_;
  }
  void Grow(size_t n);
  files::tPartFile file_;
  std::string name_;
  // The lines gathered and not yet written: the first used_ bytes.
  std::vector<char> pending_;
  size_t used_ = 0;
  std::string error_;
  bool failed_ = false;
  bool replace_ = false;
  // A file of the name stood when the output was made; a failed output leaves it as it was.
  bool earlier_ = false;
};

// The output of the run going on (one file from the first exported file to the end of the run,
// or one per file with "seperate text files").
inline tExportOutput ExportOutput;

// How the walk of one file ended: Failed after a failed write, Stopped when the user's stop came
// before the walk's own end, else Done.
tExportResult WalkResult(bool written, bool ended);

// How a run of one output over several files ended; after a stop, the files whose walk was cut
// (none when the stop came between files) and the files the run did not reach. Runs that name no
// file as they finish it keep the files they exported whole.
struct tFilesRun {
  tExportResult Result = tExportResult::Done;
  std::vector<std::string> Done{};
  std::vector<std::string> Partly{};
  std::vector<std::string> NotExported{};
};
// The run stopped before list[next]: `partly` (empty when the stop came between files) is the file
// whose walk the stop cut, and the files from list[next] on that `takes` accepts (all without it)
// were not exported. A stop that cut no walk and left no file is no stop.
void StopFilesRun(tFilesRun& run, const std::string& partly, const std::vector<std::string>& list, size_t next,
                  const std::function<bool(const std::string&)>& takes = {});
// The Results' account of a stopped run of `who` ("Train detail", ...) into `output`: that the
// export stopped and its output (when it made one that the stop cut short) holds part of the
// table, the files exported whole that it keeps, the files partly exported and every file not
// exported.
void ReportStoppedRun(const std::string& who, const std::string& output, const tFilesRun& run);

// A line of the run: to the open output file, else (the Results chosen) to the Results memo.
// False when the file write failed.
bool WriteExportLine(const std::string& line);

}  // namespace exports
