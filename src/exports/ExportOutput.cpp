/*
 * Buffers export rows in a growing byte vector and hands them to a part file in blocks, then
 * closes that file into its name or drops it. Create resets all state and must come before any
 * write. Lines go in through WriteLine, or through LineRoom then EndLine; Flush writes them out,
 * and Close finishes the file. After a failed write, failed_ blocks every later write until the
 * next Create. Free functions pick an unused output name, send run lines to the file or to the
 * Results memo, and sum up stopped multi-file runs.
 */
#include "exports/ExportOutput.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "files/FileDialogs.h"
#include "files/FileReports.h"
#include "files/Messages.h"
#include "files/SharedState.h"

namespace exports {

namespace {

// Rows are gathered and written in blocks of this many bytes: one system call per row would cost
// more than reading the data.
constexpr size_t kWriteBlock = 1 << 16;

// symlink_status makes a dangling link count as existing; on error it yields not-found, so the
// name counts as free.
bool Exists(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(p, ec));
}

}  // namespace

std::string FreeOutputName(const std::string& base, const std::string& suffix) {
  const auto taken = [](const std::string& name) {
    return Exists(name) || Exists(name + ".part");
  };
  std::string name = base + suffix;
  // Example: base "out" and suffix ".txt", with out.txt taken, give "out file2 .txt", keeping the
  // space before the suffix.
  for (int i = 2; taken(name); ++i) name = base + " file" + std::to_string(i) + " " + suffix;
  return name;
}

bool tExportOutput::Create(const std::string& name, bool replace, const tCreateFailureTexts& failure) {
  name_ = name;
  replace_ = replace;
  used_ = 0;
  error_.clear();
  failed_ = false;
  // Only a replacing output can meet an earlier file, since otherwise the file never takes a used
  // name.
  earlier_ = replace && Exists(name);
  if (file_.Create(name)) return true;
  // A missing folder says enough in the message.
  if (file_.Error() != files::ErrnoText(ENOENT)) files::AddErrorsMemoLine(failure.ErrorsPrefix + file_.Error());
  if (failure.MessageBox)
    files::ShowMsg(name + " NOT created successfully");
  else
    files::ShowTimedMessage(failure.MessageMs, "Failed to create report file " + name);
  files::MainOpenDialog().Files.clear();
  return false;
}

// The buffer at least doubles and starts at kWriteBlock + 1024 bytes. So an empty buffer asked for
// 12 bytes becomes 66560, and a full block plus a typical line fits without moving.
void tExportOutput::Grow(size_t n) { pending_.resize(std::max({used_ + n, 2 * pending_.size(), kWriteBlock + 1024})); }

bool tExportOutput::WriteLine(const std::string& line) {
  if (failed_ || !file_.IsOpen()) return false;
  // The 2 extra bytes are for the CR LF that EndLine writes.
  char* at = Room(line.size() + 2);
  std::memcpy(at, line.data(), line.size());
  return EndLine(at + line.size());
}

bool tExportOutput::EndLine(char* end) {
  if (failed_ || !file_.IsOpen()) return false;
  end[0] = '\r';
  end[1] = '\n';
  // used_ comes from the end pointer, so a LineRoom line shorter than its reserve counts only its
  // real bytes.
  used_ = static_cast<size_t>(end + 2 - pending_.data());
  return used_ < kWriteBlock || Flush();
}

bool tExportOutput::Flush() {
  if (failed_ || !file_.IsOpen()) return !failed_;
  const bool ok = used_ == 0 || file_.Append(reinterpret_cast<const uint8_t*>(pending_.data()), used_);
  // The pending bytes are dropped even when Append failed.
  used_ = 0;
  if (!ok) Report("write");
  return ok;
}

bool tExportOutput::Close(bool whole) {
  if (!file_.IsOpen()) return !failed_;
  // A stopped run never replaces an earlier file; this counts as success.
  if (!whole && earlier_ && !failed_) {
    file_.Discard();
    files::AddDataMemoLine(name_ + " was left as it was: the export did not finish");
    return true;
  }
  if (Flush() && (replace_ ? file_.Finish() : file_.FinishNew())) return true;
  // A failed Flush has already reported, so only a failed finish adds its own report.
  if (!failed_) Report("close");
  // A table that failed on the way is no table: no part of it takes the name or stays beside it,
  // and an earlier file of the name is the user's as it was.
  file_.Abandon();
  files::AddDataMemoLine(name_ + (earlier_ ? " was left as it was" : " was not made") + ": the export failed");
  return false;
}

void tExportOutput::Report(const std::string& what) {
  failed_ = true;
  error_ = file_.Error();
  files::AddErrorsMemoLine("ExpData file " + what + " error " + name_ + ": " + file_.Error());
}

bool WriteExportLine(const std::string& line) {
  if (ExportOutput.IsOpen()) return ExportOutput.WriteLine(line);
  files::AddDataMemoLine(line);
  return true;
}

tExportResult WalkResult(bool written, bool ended) {
  if (!written) return tExportResult::Failed;
  // A failed write wins over a stop; a stop counts only when the walk did not reach its end.
  return ended || !files::StopRequested ? tExportResult::Done : tExportResult::Stopped;
}

void StopFilesRun(tFilesRun& run, const std::string& partly, const std::vector<std::string>& list, size_t next,
                  const std::function<bool(const std::string&)>& takes) {
  run.Partly.clear();
  if (!partly.empty()) run.Partly.push_back(partly);
  run.NotExported.clear();
  for (size_t j = next; j < list.size(); ++j)
    if (!takes || takes(list[j])) run.NotExported.push_back(list[j]);
  // A stop between files that leaves no accepted file keeps the run's earlier Result.
  if (!run.Partly.empty() || !run.NotExported.empty()) run.Result = tExportResult::Stopped;
}

void ReportStoppedRun(const std::string& who, const std::string& output, const tFilesRun& run) {
  files::AddDataMemoLine(who + " export stopped" + (output.empty() ? "" : ": " + output + " (partial)"));
  for (const std::string& path : run.Done) files::AddDataMemoLine("Exported: " + path);
  for (const std::string& path : run.Partly) files::AddDataMemoLine("Partly exported: " + path);
  for (const std::string& path : run.NotExported) files::AddDataMemoLine("Not exported: " + path);
}

}  // namespace exports
