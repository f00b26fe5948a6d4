#include "exports/DerivativesExport.h"

#include <filesystem>

#include "classifier/BatchRun.h"
#include "classifier/DerivativesExport.h"
#include "classifier/Records.h"
#include "display/AdminMode.h"
#include "exports/DerivativesTable.h"
#include "exports/ThirdPartyExportWindow.h"
#include "exports/ThirdPartyOutput.h"
#include "files/FileSlot.h"
#include "files/LocalClock.h"
#include "files/MainWindowControls.h"
#include "files/Messages.h"
#include "files/ProgressBar.h"
#include "files/SharedState.h"

namespace exports {

using namespace platform;
namespace fs = std::filesystem;

namespace {

constexpr const char* kRule = "-------------------------------------------------";

// Input files passed over because their export file failed.
int32_t FilesNotExported = 0;
// The one file of the run replaces a file of its name.
bool SingleFileReplaces = false;

std::string FileOfText(int32_t i, int32_t n) { return "\tFile " + std::to_string(i) + " of " + std::to_string(n); }

// The header line, written out at once; false when it could not be written (the writer then has
// stopped the export and says why).
bool WriteHeader() {
  EmitExportLine(BuildDerivativesHeader(files::AdminMode, display::AdminPasswordAccepted));
  FlushExportBuffer();
  return !ExportStopped;
}

// A file per input: an input whose export file fails is passed over, and the run goes on.
void PassOver(const std::string& path, int32_t i, int32_t n, const std::string& reason) {
  DiscardExportFile();
  ExportStopped = false;
  StopReason = reason;
  ++FilesNotExported;
  AddThirdPartyMemoLine(FileOfText(i, n) + " (" + path + ") not exported: " + reason);
}

// What the batch classifier asks of the export while it runs.
class tDerivativesWriter final : public classifier::TDerivativesWriter {
 public:
  void WriteDerivativesLine(int32_t Slot) override { exports::WriteDerivativesLine(Slot); }
  void BatchStarted() override { files::FeatureExportBusy = true; }
  bool OneFilePerInput() const override { return ExportDestination == "MultiFile"; }

  bool AlreadyExported(const std::string& Path, int32_t i, int32_t n, bool Announce) override {
    ExportFileName = DerivativesFileName(Path);
    std::error_code ec;
    if (Ticked("OverwriteExportFilesChkBox") || !fs::exists(fs::path(ExportFolder) / ExportFileName, ec)) return false;
    if (Announce) AddThirdPartyMemoLine(FileOfText(i, n) + " (" + ExportFileName + ") already exported");
    return true;
  }

  bool BeginFile(const std::string& Path, int32_t i, int32_t n) override {
    AddThirdPartyMemoLine(FileOfText(i, n) + " (" + Path + ") started at " + files::LocalClockText());
    if (!OneFilePerInput()) return true;
    ExportFileName = DerivativesFileName(Path);
    if (!OpenExportFile(ExportFileName)) {
      PassOver(Path, i, n, "Failed to create output text file " + (fs::path(ExportFolder) / ExportFileName).string());
      return false;
    }
    if (!WriteHeader()) {
      PassOver(Path, i, n, StopReason);
      return false;
    }
    path_ = Path;
    i_ = i;
    n_ = n;
    return true;
  }

  void EndFile(bool Completed) override {
    if (!OneFilePerInput()) return;
    if (!Completed) {
      // Stopped part way: a file it would replace stays as it was, a new one keeps its lines.
      ExportStopped = true;
      CloseExportFile();
      return;
    }
    // A write failed during the file: its export file lacks trains and does not stand as done.
    if (ExportStopped) {
      PassOver(path_, i_, n_, StopReason);
      return;
    }
    CloseExportFile();
    if (ExportStopped) PassOver(path_, i_, n_, StopReason);
  }

  void Stop(const std::string& StatusText) override {
    ExportStopped = true;
    if (!StatusText.empty())
      StopReason = StatusText;
    else if (StopReason.empty())
      StopReason = "User halted the process.";
  }
  bool Stopped() const override { return ExportStopped; }

 private:
  static bool Ticked(const char* name) {
    const Form* w = TPexpForm();
    const auto* box = w ? w->Find<CheckBox>(name) : nullptr;
    return box && box->Checked();
  }

  std::string path_;
  int32_t i_ = 0, n_ = 0;
};

tDerivativesWriter Writer;

// The destination of the run from the window's group; false when the run cannot start (StopReason
// says why).
bool ChooseDestination(Form& w) {
  DestinationIndex = w.Get<RadioGroup>("TPexportWhatRadioGroup").ItemIndex();
  const auto refuse = [](const std::string& reason) {
    StopReason = reason;
    ExportStopped = true;
    return false;
  };
  if (DestinationIndex == 0) {
    ExportDestination = "MultiFile";
    std::string folder = ExportFolder;
    if (!dialogs().SelectFolder("Select directory to save export file to", folder))
      return refuse("No directory selected");
    ExportFolder = folder;
    return true;
  }
  if (DestinationIndex != 1) {
    ExportDestination = "Clipboard";
    return refuse("Clipboard not supported");
  }
  ExportDestination = "SingleFile";
  SaveDialog* dialog = files::MainWindowControl<SaveDialog>("SaveTextDialog");
  if (!dialog) return refuse("No file selected to save Talvo-F derivatives to");
  dialog->FilterIndex = 1;
  dialog->Title = "Save output results text file as ....";
  dialog->FileName = w.Get<Edit>("TPoutputFileNameEdit").Text();
  if (!dialog->Execute()) return refuse("No file selected to save Talvo-F derivatives to");
  fs::path path = dialog->FileName;
  if (!path.has_extension()) path += ".txt";
  // The name of the dialog's file, not the folder: ".txt" alone names no file.
  if (path.filename().string().size() <= 4)
    return refuse("No file name to save Talvo-F derivatives to: " + path.string());
  ExportFileName = path.string();
  std::error_code ec;
  SingleFileReplaces = fs::exists(path, ec);
  if (!OpenExportFile(ExportFileName)) return refuse("Failed to create output text file " + ExportFileName);
  AddThirdPartyMemoLine("\tStarted at " + files::LocalStampText());
  if (!WriteHeader()) {
    DiscardExportFile();
    ExportStopped = true;
    return false;
  }
  return true;
}

// One file for the whole run: it takes its name, and the name goes to the clipboard; a file it
// would have replaced stays as it was after a stop, and its name is no result of the run.
void FinishSingleFile() {
  if (!ExportFileOpen()) return;
  const bool keepsOld = SingleFileReplaces && ExportStopped;
  CloseExportFile();
  std::error_code ec;
  if (keepsOld || !fs::exists(ExportFileName, ec)) return;
  clipboard().SetText(ExportFileName);
  AddThirdPartyMemoLine("\tFile name of results: " + ExportFileName + " is on the clipboard");
}

void Report() {
  if (ExportStopped || files::StopRequested) {
    AddThirdPartyMemoLine("Export stopped. " + StopReason);
    files::ShowMsg("Talvo-F derivitive export stopped. See notes for details.");
  } else {
    AddThirdPartyMemoLine("Export finished at " + files::LocalStampText());
    if (FilesNotExported > 0)
      files::ShowMsg("Talvo-F derivitive export finished. " + FilesNotExportedText(FilesNotExported) +
                     ". See notes for details.");
    else
      files::ShowMsg("Talvo-F derivitive export finished.");
  }
  AddThirdPartyMemoLine(kRule);
}

// Every flag of the run cleared, however it ends.
struct tRunFlags {
  ~tRunFlags() {
    classifier::DerivativesExportOn = false;
    files::BatchRunning = files::FeatureExportBusy = files::StopRequested = false;
    ResetExportOutput();
  }
};

}  // namespace

std::string DerivativesFileName(const std::string& vn1Path) {
  const std::string name = fs::path(vn1Path).filename().string();
  return name.substr(0, name.size() > 4 ? name.size() - 4 : 0) + "_TN.txt";
}

void WriteDerivativesLine(int32_t slot) {
  // The file's name, made once per file rather than once per train.
  static std::string rawName, fileId;
  if (files::Fs[1].ShortName != rawName || fileId.empty()) {
    rawName = files::Fs[1].ShortName;
    fileId = DerivativesFileId(rawName);
  }
  EmitExportLine(DerivativesLine(fileId, classifier::Trains[slot], classifier::CurMinute));
  FlushExportBuffer();
}

void ExportTNDerivsBtnClick(Object* Sender) {
  if (files::FileMappingInProgress || files::BatchRunning || files::TrainFinderBusy || files::FeatureExportBusy) {
    files::ShowMsg("Another process was running. Please wait for that process to finish.");
    return;
  }
  Form* w = TPexpForm();
  if (!w) return;
  tRunFlags flags;
  ResetExportOutput();
  FilesNotExported = 0;
  classifier::DerivativesExportOn = true;
  AddThirdPartyMemoLine(" ");
  AddThirdPartyMemoLine("Exporting TALVO-F derivatives");
  display::AskAdminPassword();

  if (ChooseDestination(*w)) {
    w->Hide();
    classifier::TF_FindTrainsInBatchBtnClick(Sender);
    if (ExportDestination == "SingleFile") FinishSingleFile();
  }
  w->Show();
  Report();
  files::EndProgressBar("Click here to show or hide the menu");
}

void RegisterDerivativesExport() {
  ThirdPartyHooks.ExportTNDerivsBtnClick = ExportTNDerivsBtnClick;
  classifier::DerivativesWriter = &Writer;
}

}  // namespace exports
