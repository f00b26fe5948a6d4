#include "exports/ThirdPartyOutput.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include "classifier/DerivativesExport.h"
#include "files/FileReports.h"
#include "files/PartFile.h"
#include "platform/Platform.h"

namespace exports {

namespace {

struct tOutput {
  std::unique_ptr<files::tPartFile> File;
  // The file's name was taken when it was opened: it is replaced only by a whole export.
  bool Replaces = false;
  // After a failed write nothing more goes into the file, so that it holds no gap.
  bool WriteFailed = false;
  std::string Buffer;
  int64_t Characters = 0;
};

tOutput& Out() {
  static tOutput out;
  return out;
}

// UTF-8 continuation bytes carry no character of their own.
int64_t CharacterCount(const std::string& text) {
  int64_t n = 0;
  for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

void StopOnFailure(const std::string& what, const files::tPartFile& file) {
  const std::string text = what + " " + file.Path().string() + ": " + file.Error();
  ExportStopped = true;
  StopReason = text;
  files::AddErrorsMemoLine("I/O error " + text);
}

bool FileMode() { return ExportDestination == "SingleFile" || ExportDestination == "MultiFile"; }

}  // namespace

void AddThirdPartyMemoLine(const std::string& text) {
  if (platform::Form* form = platform::app().FindForm("TPexpForm"))
    if (auto* memo = form->Find<platform::Memo>("ThirdPartyMemo")) memo->Lines().Add(text);
}

std::string FilesNotExportedText(int32_t n) { return std::to_string(n) + " file(s) not exported"; }

bool OpenExportFile(const std::string& name) {
  tOutput& out = Out();
  if (out.File) {
    // A file left open by the caller is closed as it stands before the next one starts.
    CloseExportFile();
  }
  out.Buffer.clear();
  out.Characters = 0;
  const std::filesystem::path path = std::filesystem::path(ExportFolder) / name;
  auto file = std::make_unique<files::tPartFile>();
  std::error_code ec;
  const bool existed = std::filesystem::exists(path, ec);
  if (name.empty() || !file->Create(path)) {
    files::AddErrorsMemoLine("I/O error " + (name.empty() ? std::string("no file name") : file->Error()));
    AddThirdPartyMemoLine("Failed to create output text file " + name);
    return false;
  }
  out.File = std::move(file);
  out.Replaces = existed;
  out.WriteFailed = false;
  ExportStopped = false;
  if (ExportDestination == "SingleFile")
    AddThirdPartyMemoLine(std::string(classifier::DerivativesExportOn ? "\tTALVO-F derivatives will be saved to: "
                                                                      : "\tVN3 features will be saved to: ") +
                          path.string());
  return true;
}

void EmitExportLine(const std::string& line) {
  if (ExportDestination == "Clipboard") {
    ClipLines.Add(line);
    return;
  }
  tOutput& out = Out();
  // Without an open file nothing is kept: a failed open writes nothing later either.
  if (!FileMode() || !out.File) return;
  out.Buffer += line;
  out.Buffer += "\r\n";
  out.Characters += CharacterCount(line) + 2;
  if (out.Characters > kExportBufferLimit || ExportStopped) FlushExportBuffer();
}

void FlushExportBuffer() {
  tOutput& out = Out();
  if (out.Buffer.empty()) return;
  if (out.File && out.File->IsOpen() && !out.WriteFailed &&
      !out.File->Append(reinterpret_cast<const uint8_t*>(out.Buffer.data()), out.Buffer.size())) {
    out.WriteFailed = true;
    StopOnFailure("Failed to write", *out.File);
  }
  out.Buffer.clear();
  out.Characters = 0;
}

void CloseExportFile() {
  tOutput& out = Out();
  if (!out.File) return;
  FlushExportBuffer();
  std::unique_ptr<files::tPartFile> file = std::move(out.File);
  if (!file->IsOpen()) return;
  // A table whose write failed is no table, and one that replaces another does so only whole.
  if (out.WriteFailed || (out.Replaces && ExportStopped)) {
    file->Discard();
    const char* became =
        out.Replaces ? " was left as it was: the export did not finish" : " was not made: the export failed";
    AddThirdPartyMemoLine("\t" + file->Path().string() + became);
    return;
  }
  if (!(out.Replaces ? file->Finish() : file->FinishNew())) {
    StopOnFailure("Failed to close", *file);
    file->Abandon();  // a table that could not take its name is remade by running the export again
  }
}

void DiscardExportFile() {
  tOutput& out = Out();
  out.Buffer.clear();
  out.Characters = 0;
  if (std::unique_ptr<files::tPartFile> file = std::move(out.File); file && file->IsOpen()) file->Discard();
}

bool ExportFileOpen() { return Out().File != nullptr; }

int64_t ExportBufferedCharacters() { return Out().Characters; }

void ResetExportOutput() {
  if (ExportFileOpen()) {
    ExportStopped = true;
    CloseExportFile();
  }
  Out().Buffer.clear();
  Out().Characters = 0;
  ClipLines.Clear();
  ExportDestination = "None";
  ExportStopped = false;
  StopReason.clear();
}

}  // namespace exports
