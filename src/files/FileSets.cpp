/*
 * Opens data files from the main window into the six slots of Fs. OpenFileSet asks for one file
 * and refuses the program's other file kinds. It then picks a first slot with FirstSlotOfSet,
 * which closes every slot when the set will not fit. OpenCopies opens NofVN1InSet copies of the
 * raw file and then NofVN3InSet copies of the train file into consecutive slots, sharing the
 * running slot and count between its calls. The unrelated-files handler instead orders the chosen
 * names and puts each into the lowest free slot.
 */
#include "files/FileSets.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "files/DisplayCallbacks.h"
#include "files/FileDetails.h"
#include "files/FileDialogs.h"
#include "files/FileOpen.h"
#include "files/FileSlot.h"
#include "files/MainWindowControls.h"
#include "files/Messages.h"
#include "files/NeighbourServices.h"
#include "files/SharedState.h"
#include "files/DiskFiles.h"
#include "files/TextHelpers.h"
#include "platform/Controls.h"
#include "platform/TextCodec.h"

namespace files {

namespace {

constexpr const char* kBraq = "This is a Braq file that can be read using Braq.exe";

// True only when prefix sits at position 0, since rfind from 0 cannot match later: ".BQ" matches
// ".BQ2" but not ".XBQ".
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Refuses the program's other file kinds with their hint; true when the name was refused.
bool RefusedAsOtherKind(const std::string& ext) {
  // ext comes upper-cased from UpperExtension, so every test compares upper-case text, and any
  // extension beginning ".BQ" is refused.
  if (ext == ".QZE") {
    ShowTimedMessage(5000, "This is an SDcard file that can be read via the 'Read SD' page");
  } else if (ext == ".LKF") {
    ShowMsg("This is a settings file that you can open via the 'load lkf' button on the right hand side of the "
            "Filters/files page");
  } else if (ext == ".LKT") {
    ShowMsg("This is a train classifier settings file, and is not a data file.");
  } else if (ext == ".LKE") {
    ShowMsg("This is an export settings file that you can load via the 'Load export settings .. ' button at the "
            "bottom of the Export page");
  } else if (StartsWith(ext, ".BQ")) {
    ShowTimedMessage(5000, kBraq);
  } else {
    return false;
  }
  return true;
}

// The first slot of a set: the lowest free one, when the set fits from there to slot 6 and no
// open slot lies after a free one; otherwise all slots are closed and the set starts at 1.
int FirstSlotOfSet() {
  // The scan stops at the first free slot below 6, or at 6 when slots 1..5 are open, whether or
  // not slot 6 is.
  int slot = 1;
  while (slot < MaxFileSlots && Fs[slot].Open) ++slot;
  // Room from slot to 6 is 7 - slot; with four in a set and slots 1..3 open, 7 - 4 = 3 < 4 closes
  // all. The second test catches an open slot beyond a free one: with 1, 2 and 4 open, slot is 3
  // and NofOpenFiles is 3, so 3 < 4 closes all.
  if (MaxFileSlots + 1 - slot < NofInSet || slot < NofOpenFiles + 1) {
    CloseAllFileSlots();
    slot = 1;
  }
  return slot;
}

// Opens `copies` copies of the set's file of `extension` from `slot` on; false when one failed.
bool OpenCopies(const std::string& chosen, const char* extension, int32_t copies, int& slot, int& opened,
                std::string& lastName) {
  // A count below one opens nothing and leaves lastName as it was.
  if (copies < 1) return true;
  // lastName is set before the existence test, so OpenFileSet's "not completed" message names the
  // last file tried even when that file is missing.
  lastName = SiblingFile(chosen, extension).string();
  std::error_code ec;
  // A missing file or a seventh slot skips every copy left: a count as typed may be huge.
  if (!std::filesystem::is_regular_file(lastName, ec)) return true;
  // slot and opened carry over into the next call, so train copies follow raw ones: counts 2 and 2
  // from slot 1 put the raw file in 1 and 2 and the train file in 3 and 4.
  for (int32_t j = 1; j <= copies && slot <= MaxFileSlots; ++j) {
    OpenFileInSlot(lastName, slot, false);
    // Success is judged by the slot's Open flag, not by a return value.
    if (!Fs[slot].Open) {
      ShowTimedMessage(3000, "Failed to open " + lastName);
      return false;
    }
    ++opened;
    ++slot;
  }
  return true;
}

int LastDigit(const std::string& name) {
  const char c = name.empty() ? ' ' : name.back();
  // A name whose last character is not a digit throws std::invalid_argument, and an empty name is
  // reported as a blank; nothing here catches it.
  if (c < '0' || c > '9') throw std::invalid_argument("'" + std::string(1, c) + "' is not a valid integer value");
  return c - '0';
}

// Raw files before train files: the first three names by the digit that ends each.
void OrderByLastDigit(std::vector<std::string>& n) {
  // One bubble pass over the first three names, then a last compare of the first two, sorts them
  // by final digit while equal digits keep their order. Digits 3, 3, 1 become 3, 1, 3 and then 1,
  // 3, 3; names after the third stay in dialog order.
  if (n.size() >= 3) {
    if (LastDigit(n[1]) < LastDigit(n[0])) std::swap(n[0], n[1]);
    if (LastDigit(n[2]) < LastDigit(n[1])) std::swap(n[1], n[2]);
  }
  if (n.size() >= 2 && LastDigit(n[1]) < LastDigit(n[0])) std::swap(n[0], n[1]);
}

int LowestFreeSlot() {
  for (int s = 1; s <= MaxFileSlots; ++s)
    if (!Fs[s].Open) return s;
  // 0 when all six are open; the caller checks NofOpenFiles before asking.
  return 0;
}

void CloseFromLabel(int FN) { CloseFileSlot(FN); }

void NotesHint(int FN, platform::Object* Sender) {
  // A sender that is not a Control gets no hint.
  if (auto* edit = dynamic_cast<platform::Control*>(Sender)) edit->SetHint(Fs[FN].YEBset.NotesText);
}

}  // namespace

void NofVN1InSetEditChange(platform::Object*) {
  auto* raw = MainWindowControl<platform::Edit>("NofVN1InSetEdit");
  auto* trains = MainWindowControl<platform::Edit>("NofVN3InSetEdit");
  // Either control missing leaves all three counts unchanged.
  if (!raw || !trains) return;
  NofVN1InSet = StrToIntDef(raw->Text(), 1);
  NofVN3InSet = StrToIntDef(trains->Text(), 2);
  // The sum is formed in 64 bits and clamped, so two huge typed counts cannot overflow NofInSet.
  NofInSet = static_cast<int32_t>(std::clamp<int64_t>(int64_t{NofVN1InSet} + NofVN3InSet, INT32_MIN, INT32_MAX));
}

void OpenFileSet() {
  if (FileMappingInProgress || TrainFinderBusy) return;
  // While the minute screen is painting, a click only asks it to stop and opens nothing.
  if (MinuteScreenPainting) {
    StopRequested = true;
    return;
  }
  if (ArrayViewActive) {
    ShowMsg("Canceling the array view first");
    AnalysisServices().TF_StartGridFileClick(MainWindowControl<platform::Control>("StartGridFile"));
  }
  StopRequested = false;
  platform::app().SetTitle("Vorn.exe");

  platform::OpenDialog& dialog = MainOpenDialog();
  dialog.Title = "Open YEB data file set";
  dialog.FilterIndex = 1;
  if (!dialog.Execute()) {
    ShowTimedMessage(2000, "No file selected            ");
    return;
  }
  const std::string chosen = dialog.FileName;
  const std::string ext = UpperExtension(chosen);
  // Refusal comes before FirstSlotOfSet, so a refused file leaves the open slots as they are.
  if (RefusedAsOtherKind(ext)) return;

  int slot = FirstSlotOfSet();
  ScreenDrawn = false;
  // During a batch run the question is not asked and the selection stays; otherwise any answer but
  // Yes drops it.
  if (SelectionActive && !BatchRunning &&
      MsgDlgAt("Do you wish to continue with the present time selection?\r\nNO will show the whole duration of "
               "open files",
               platform::MsgDlgType::Confirmation, platform::mbYesNo) != platform::mrYes) {
    SelectionActive = false;
    UpdateRangeLabels();
  }

  const std::string lower = platform::AsciiLower(ext);
  // Only these four count as Vorn, so .VN2 and .V2M reach the refusal below. Any other extension
  // starting .LK counts as Lisk, since .LKF, .LKT and .LKE were refused above.
  const bool vorn = lower == ".vn1" || lower == ".vn3" || lower == ".v1m" || lower == ".v3m";
  const bool lisk = StartsWith(ext, ".LK");
  if (!vorn && !lisk) {
    ShowTimedMessage(2000, "No Lisk or Vorn file found");
    return;
  }
  int opened = 0;
  std::string lastName;
  // A failed raw open skips the train file, but a missing raw file does not.
  if (!OpenCopies(chosen, vorn ? ".VN1" : ".LK1", NofVN1InSet, slot, opened, lastName)) return;
  if (!OpenCopies(chosen, vorn ? ".VN3" : ".LK3", NofVN3InSet, slot, opened, lastName)) return;
  // opened counts only successful opens, so a missing file or running out of slots brings this
  // message.
  if (opened < NofInSet) ShowTimedMessage(3000, lastName + ": not completed");
}

void TF_OpenFileSetBtnClick(platform::Object*) { OpenFileSet(); }

void TF_OpenUnrelatedFilesBtnClick(platform::Object*) {
  if (FileMappingInProgress || TrainFinderBusy) return;
  platform::OpenDialog& dialog = MainOpenDialog();
  dialog.Title = "Open YEB data file";
  dialog.FilterIndex = 1;
  dialog.MultiSelect = true;
  if (NofOpenFiles == MaxFileSlots) {
    ShowTimedMessage(5000, "No slot free for another file.  Close a file");
    return;
  }
  if (!dialog.Execute()) return;
  std::vector<std::string> names = dialog.Files;
  OrderByLastDigit(names);
  for (const std::string& name : names) {
    if (NofOpenFiles >= MaxFileSlots) break;
    const int slot = LowestFreeSlot();
    const std::string ext = UpperExtension(name);
    // A Braq or SD-card name ends the loop, so the names after it are not opened either; every
    // other kind goes on to OpenFileInSlot.
    if (StartsWith(ext, ".BQ")) {
      ShowTimedMessage(5000, kBraq);
      break;
    }
    if (ext == ".QZE") {
      ShowTimedMessage(5000, "This is an SDcard file that can be read using from the 'Get YEB data' page");
      break;
    }
    if (!OpenFileInSlot(name, slot, false)) ShowTimedMessage(3000, "This is not a YEB file");
  }
  if (SeekFN == 0 && NofOpenFiles > 0) Display().TF_SetSkipFile();
}

// Each label handler closes its own fixed slot.
void TF_File1NameLblClick(platform::Object*) { CloseFromLabel(1); }
void TF_File2NameLblClick(platform::Object*) { CloseFromLabel(2); }
void TF_File3NameLblClick(platform::Object*) { CloseFromLabel(3); }
void TF_File4NameLblClick(platform::Object*) { CloseFromLabel(4); }
void TF_File5NameLblClick(platform::Object*) { CloseFromLabel(5); }
void TF_File6NameLblClick(platform::Object*) { CloseFromLabel(6); }

void TF_Notes1EditChange(platform::Object* Sender) { NotesHint(1, Sender); }
void TF_Notes2EditChange(platform::Object* Sender) { NotesHint(2, Sender); }
void TF_Notes3EditChange(platform::Object* Sender) { NotesHint(3, Sender); }
void TF_Notes4EditChange(platform::Object* Sender) { NotesHint(4, Sender); }
void TF_Notes5EditChange(platform::Object* Sender) { NotesHint(5, Sender); }
void TF_Notes6EditChange(platform::Object* Sender) { NotesHint(6, Sender); }

}  // namespace files
