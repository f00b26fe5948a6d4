/*
 * Runs the batch edits that take their files through ChooseFilesForBatch, each file opened in turn
 * into slot 1 and closed again: clearing train marks and writing a site code into headers, with
 * two small handlers for the GMT edit and the display menu. Each batch returns at once while
 * another batch, the train finder or file mapping is running, and polls its TJobFrame between
 * files, so a stop takes effect only at a file boundary.
 */
#include "files/BatchFileEdits.h"

#include <string>
#include <vector>

#include "files/DataFileChanges.h"
#include "files/DirectoryScans.h"
#include "files/DisplayCallbacks.h"
#include "files/FileDialogs.h"
#include "files/FileOpen.h"
#include "files/FileReports.h"
#include "files/FileSlot.h"
#include "files/LkHeader.h"
#include "files/MainWindowControls.h"
#include "files/Messages.h"
#include "files/NeighbourServices.h"
#include "files/SharedState.h"
#include "files/TextHelpers.h"
#include "files/VnHeader.h"
#include "platform/Controls.h"
#include "platform/Services.h"
#include "platform/TextCodec.h"

namespace files {

namespace {

// Site-code fields: 13 bytes at 346 in the current generation's header, 7 at 246 in the previous
// one's (whose reader never looks at 346).
constexpr size_t kVnSiteCodeBytes = 13;

// A cancelled dialog gives an empty list, which ChooseFilesForBatch then reports with NoFilesText.
std::vector<std::string> FromOpenDialog(const tBatchChoice& choice) {
  platform::OpenDialog& dialog = MainOpenDialog();
  dialog.FilterIndex = choice.FilterIndex;
  dialog.Title = choice.Title;
  dialog.MultiSelect = true;
  if (!dialog.Execute()) return {};
  return dialog.Files;
}

bool SearchDirectoriesTicked() {
  const auto* box = MainWindowControl<platform::CheckBox>("SearchDirectories");
  return box && box->Checked();
}

// The folder route needs folders allowed and, when BoxDecides, the SearchDirectories box ticked (a
// missing box counts as unticked); an empty FolderQuestion then goes straight to the folder
// dialog, otherwise only a Yes does.
bool FolderWanted(const tBatchChoice& choice) {
  if (!choice.FoldersAllowed || (choice.BoxDecides && !SearchDirectoriesTicked())) return false;
  return choice.FolderQuestion.empty() ||
         MsgDlgAt(choice.FolderQuestion, platform::MsgDlgType::Confirmation, platform::mbYesNo) == platform::mrYes;
}

// The code's characters as header bytes, blanks after a shorter code.
std::vector<uint8_t> SiteCodeBytes(const std::string& code, size_t width) {
  // Example: width 13 and code "AB" give "AB" and eleven blanks; a code longer than the width
  // keeps only its first width Latin-1 bytes.
  std::string bytes = platform::Utf8ToLatin1(code).substr(0, width);
  bytes.resize(width, ' ');
  return {bytes.begin(), bytes.end()};
}

}  // namespace

std::vector<std::string> ChooseFilesForBatch(const tBatchChoice& choice) {
  std::vector<std::string> names;
  if (FolderWanted(choice)) {
    std::string folder = MainOpenDialog().InitialDir;
    // Cancelling the folder dialog shows NoFolderText for NoFolderMs and returns without the
    // NoFilesText notice.
    if (!platform::dialogs().SelectFolder(choice.FolderCaption, folder)) {
      ShowTimedMessage(choice.NoFolderMs, choice.NoFolderText);
      return {};
    }
    names = TF_GetAllFilePathsInSubDirsFromDir(folder, choice.Types);
  } else {
    names = FromOpenDialog(choice);
  }
  if (names.empty()) ShowTimedMessage(choice.NoFilesMs, choice.NoFilesText);
  return names;
}

void TF_ClearMarksFromBatchBtnClick(platform::Object*) { TF_ClearMarksFromBatch(); }

void TF_ClearMarksFromBatch() {
  if (BatchRunning || TrainFinderBusy || FileMappingInProgress) return;
  const std::vector<std::string> names = ChooseFilesForBatch(
      {.Types = {".LK*"},
       .FolderCaption = "Select a directory: LK3 files will be processed in it, and in its sub-directories",
       .NoFolderText = "No Files selected",
       .FilterIndex = OpenFilterYebFiles,
       .Title = "Select one or more files for removal of marks"});
  if (names.empty()) return;
  {
    TJobFrame job;
    SetMainWindowCaption("BigLbl", "Clearing marks from files");
    for (size_t i = 0; i < names.size(); ++i) {
      CloseAllFileSlots();
      OpenFileInSlot(names[i], 1, false);
      ScreenEndTime.Mn = 0;
      // Only files whose type is above ftLK2 get the remove-all-marks click and a caption step;
      // other files are opened and closed unchanged.
      if (Fs[1].Open && Fs[1].FileType > ftLK2) {
        ClassifierServices().TF_MarkSelectedTrainsClick(MainWindowControl<platform::Control>("RemoveAllSelectedMarksBtn"));
        SetMainWindowCaption("BigLbl", "File " + std::to_string(i + 1) + " of " + std::to_string(names.size()));
      }
      CloseFileSlot(1);
      if (job.Poll()) break;
    }
    CloseAllFileSlots();
  }
  SetMainWindowCaption("BigLbl", "completed");
}

void TF_SiteCodeUpdateBtnClick(platform::Object*) {
  if (BatchRunning || TrainFinderBusy || FileMappingInProgress) return;
  std::string code;
  if (auto* edit = MainWindowControl<platform::Edit>("SiteCodeEdit")) {
    code = edit->Text();
    // The edit's text is padded with blanks to 13 Latin-1 bytes and shown back, so the code fills
    // the VN field; a longer text is kept whole here and cut only when its bytes are made.
    const size_t bytes = platform::Utf8ToLatin1(code).size();
    if (bytes < kVnSiteCodeBytes) code += std::string(kVnSiteCodeBytes - bytes, ' ');
    edit->SetText(code);
  }
  const std::vector<std::string> names = ChooseFilesForBatch(
      {.FilterIndex = OpenFilterYebFiles, .Title = "Select one or more YEB files to process", .FoldersAllowed = false});
  if (names.empty()) return;
  int written = 0, lkShortened = 0;
  // LK headers hold fewer characters than the code may have: the user is told what those files got.
  const std::vector<uint8_t> lkBytes = SiteCodeBytes(code, lkhdr::SiteCodeTextLength);
  const std::string lkCode = platform::Latin1ToUtf8(std::string(lkBytes.begin(), lkBytes.end()));
  const std::string codeBytes = platform::Utf8ToLatin1(code);
  // Whether the code, trailing blanks ignored, has more bytes than the LK field holds; if that
  // field held 8 bytes, a 10-byte code would count every LK file written as shortened.
  const bool lkCodeShort = codeBytes.find_last_not_of(' ') + 1 > lkBytes.size();
  {
    TJobFrame job;
    for (const std::string& name : names) {
      CloseAllFileSlots();
      OpenFileInSlot(name, 1, false);
      if (!Fs[1].Open) {
        AddDataMemoLine("ERROR\t\t" + name);
      } else {
        const bool vorn = Fs[1].VORN;
        // Field and width follow the file's kind: VN files get the 13-byte field, LK files the LK
        // field, each through a single-patch write to the file on disk while it is open in slot 1.
        const tBytePatch patch{vorn ? vnhdr::SiteCodeText : lkhdr::SiteCodeText,
                               SiteCodeBytes(code, vorn ? kVnSiteCodeBytes : lkhdr::SiteCodeTextLength)};
        const tPatchResult r = PatchDataFile(name, {&patch, 1});
        if (r.Ok) {
          ++written;
          if (!vorn && lkCodeShort) ++lkShortened;
        } else {
          AddErrorsMemoLine("Site code not written: " + r.Error);
          AddDataMemoLine("ERROR\t" + r.Error + "\t" + name);
        }
        CloseFileSlot(1);
      }
      if (job.Poll()) break;
    }
  }
  std::string text = "Site codes set to " + code + " in " + std::to_string(written) + " files";
  if (lkShortened > 0)
    text += "\r\nLK files hold " + std::to_string(lkBytes.size()) + " characters: " + std::to_string(lkShortened) +
            " set to " + lkCode;
  ShowTimedMessage(4000, text);
}

void TF_GMTEditChange(platform::Object*) {
  auto* gmt = MainWindowControl<platform::Edit>("GMTEdit");
  int32_t hours = 0;
  if (gmt && (!TryStrToInt(gmt->Text(), hours) || hours == 0)) gmt->SetText("0");
}

void TF_AdjustYscales1Click(platform::Object*) {
  auto* pp = MainWindowControl<platform::PageControl>("pp");
  auto* navigation = MainWindowControl<platform::TabSheet>("dev");
  if (pp && navigation) pp->SetActivePage(navigation);
  Display().TF_MenuBtnClick();
}

}  // namespace files
