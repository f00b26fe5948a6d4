#include "files/FileSetActions.h"

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "files/DiskFiles.h"
#include "files/DisplayCallbacks.h"
#include "files/FileDialogs.h"
#include "files/FileOpen.h"
#include "files/FileReports.h"
#include "files/FileSlot.h"
#include "files/Messages.h"
#include "files/MinuteMaps.h"
#include "files/SharedState.h"

namespace files {

namespace {

namespace fs = std::filesystem;

bool Exists(const fs::path& p) {
  std::error_code ec;
  return !p.empty() && fs::is_regular_file(p, ec);
}

fs::path WithExtension(fs::path p, std::string_view ext) { return p.replace_extension(std::string(ext)); }

// Moves a file silently (a map); true when it moved. A failure goes to the errors memo.
bool MoveQuietly(const fs::path& from, const fs::path& to) {
  std::string error;
  if (MoveFileNoReplace(from, to, error)) return true;
  AddErrorsMemoLine("Not renamed: " + error);
  return false;
}

// A file's minute map follows it, or moves alone when there is no such file; it stays with a file
// that could not move.
void MoveMap(const fs::path& oldData, bool dataMoved, const fs::path& newData, std::string_view mapExt) {
  const fs::path oldMap = FindFileAnyCase(WithExtension(oldData, mapExt));
  if (oldMap.empty() || (!dataMoved && !FindFileAnyCase(oldData).empty())) return;
  MoveQuietly(oldMap, WithExtension(newData, mapExt));
}

// The slot a single-file action works on: the file for action, else File 1 when the user agrees;
// 0 (after the message) for none.
int SlotForAction(const char* question, const char* message) {
  int FN = FileForAction;
  if (FN == 0 && Fs[1].Open && MsgDlgAt(question, platform::MsgDlgType::Confirmation, platform::mbYesNo) ==
                                   platform::mrYes)
    FN = 1;
  if (FN < 1 || FN > MaxFileSlots || !Fs[FN].Open) {
    ShowMsg(message);
    return 0;
  }
  return FN;
}

// The new name from the save dialog, proposing the slot's own; empty when cancelled. A name typed
// without an extension keeps the file's own, since the program finds its files by extension.
std::string AskNewName(const TFileRec& f) {
  platform::SaveDialog& dialog = MainSaveDialog();
  const std::string ownExt = fs::path(f.Name).extension().string();
  const std::string otherUsersExt = dialog.DefaultExt;
  dialog.FilterIndex = SaveFilterYebFiles;
  dialog.Title = "Save " + f.Name + " as ..";
  dialog.FileName = f.Name;
  dialog.DefaultExt = ownExt.empty() ? "" : ownExt.substr(1);
  const bool chosen = dialog.Execute();
  dialog.DefaultExt = otherUsersExt;
  if (!chosen || dialog.FileName.empty()) return "";
  fs::path name = dialog.FileName;
  if (!name.has_extension()) name += ownExt;
  return name.string();
}

// The files of the new set's names that exist already, in any letter case. The set's own files
// do not count, so that a change of letter case alone still renames it.
std::vector<std::string> TakenNames(const fs::path& oldName, const fs::path& newName, std::span<const tSetMember> set) {
  std::vector<std::string> taken;
  for (const tSetMember& m : set)
    for (std::string_view ext : {m.Data, m.Map}) {
      const fs::path existing = FindFileAnyCase(WithExtension(newName, ext));
      if (!existing.empty() && existing != FindFileAnyCase(WithExtension(oldName, ext))) taken.push_back(existing.string());
    }
  return taken;
}

// Moves a file the user renames: "Saved as" and its new name, or `failure`; true when it moved.
bool MoveAndSay(const fs::path& from, const fs::path& to, const std::string& failure) {
  std::string error;
  if (MoveFileNoReplace(from, to, error)) {
    ShowTimedMessage(2000, "Saved as " + to.string());
    return true;
  }
  AddErrorsMemoLine("Not renamed: " + error);
  ShowTimedMessage(10'000, failure);
  return false;
}

}  // namespace

std::span<const tSetMember> FileSetMembers(bool vorn) {
  static constexpr tSetMember kVornSet[] = {{".VN1", ".v1m"}, {".VN2", ".v2m"}, {".VN3", ".v3m"}};
  static constexpr tSetMember kLiskSet[] = {{".LK1", ".l1m"}, {".LK2", ".l2m"}, {".LK3", ".l3m"}};
  return vorn ? std::span<const tSetMember>(kVornSet) : std::span<const tSetMember>(kLiskSet);
}

void TF_SelectFileClick(platform::Object*) {
  const int FN = Display().GetFNofRightClickMousePosn();
  if (FN == FileForAction) return;
  if (FileForAction >= 1 && FileForAction <= MaxFileSlots) SlotLabels().SetActionLabelColour(FileForAction, platform::clGray);
  FileForAction = FN;
  if (FN >= 1 && FN <= MaxFileSlots) SlotLabels().SetActionLabelColour(FN, platform::clRed);
}

void TF_RenameBtnClick(platform::Object*) {
  if (!Fs[1].Open) {
    ShowTimedMessage(10'000, "File 1 must be open. No changes made.");
    return;
  }
  const fs::path oldName = Fs[1].Name;
  const bool vorn = Fs[1].VORN;
  const std::string newName = AskNewName(Fs[1]);
  if (newName.empty()) {
    ShowTimedMessage(10'000, "No new name. No files renamed");
    return;
  }
  const std::span<const tSetMember> set = FileSetMembers(vorn);
  // Moving part of a set beside another set's files would mix the two (deleting one set would then
  // take the other's files), so any taken name stops the whole rename.
  if (const std::vector<std::string> taken = TakenNames(oldName, newName, set); !taken.empty()) {
    std::string text = "FAILED to rename file set. These files already exist:";
    for (const std::string& t : taken) text += "\r\n" + t;
    ShowTimedMessage(10'000, text + "\r\nNo change made");
    return;
  }
  CloseAllFileSlots();
  for (const tSetMember& m : set) {
    const fs::path from = FindFileAnyCase(WithExtension(oldName, m.Data));
    const fs::path to = WithExtension(newName, m.Data);
    const bool moved =
        !from.empty() && MoveAndSay(from, to, "FAILED to rename " + std::string(m.Data) + ". \r\nNo change made");
    MoveMap(WithExtension(oldName, m.Data), moved, to, m.Map);
  }
}

void TF_Rename1FileBtnClick(platform::Object*) {
  const int FN = SlotForAction("No open file selected for action. Use File 1?",
                               "No open file selected for action. Use right-click menu in display area of file of "
                               "interest");
  if (FN == 0) return;
  const fs::path oldName = Fs[FN].Name;
  const std::string_view mapExt = MapExtension(Fs[FN].FileType);
  const std::string newName = AskNewName(Fs[FN]);
  if (newName.empty()) {
    ShowTimedMessage(10'000, "No files renamed");
    return;
  }
  CloseFileSlot(FN);
  const bool moved = Exists(oldName) && MoveAndSay(oldName, newName, "FAILED to rename file. \r\nNo change made");
  if (!mapExt.empty()) MoveMap(oldName, moved, newName, mapExt);
}

void TF_DeleteFileBtnClick(platform::Object*) {
  const int FN = SlotForAction("No open file selected for action. Delete set of File 1?",
                               "No open file selected for action. Use right-click menu in display area to designate "
                               "file for deletion");
  if (FN == 0) return;
  const fs::path stem = Fs[FN].Name;
  const bool vorn = Fs[FN].VORN;
  if (MsgDlgAt("Are you SURE you wish to permanently delete all files in the set " + Fs[FN].ShortName + "\r\n" +
                   "They will NOT be in the Recycle Bin",
               platform::MsgDlgType::Confirmation, platform::mbYesNo) != platform::mrYes) {
    ShowTimedMessage(10'000, "No files deleted");
    return;
  }
  CloseAllFileSlots();
  // A set of the current generation keeps its VN2 file and map.
  static constexpr std::string_view kVornDeleted[] = {".VN1", ".v1m", ".VN3", ".v3m"};
  static constexpr std::string_view kLiskDeleted[] = {".LK1", ".l1m", ".LK2", ".l2m", ".LK3", ".l3m"};
  std::vector<std::string> failures;
  for (std::string_view ext : vorn ? std::span<const std::string_view>(kVornDeleted) : std::span<const std::string_view>(kLiskDeleted)) {
    std::string error;
    if (!RemoveSiblingFiles(stem, ext, error, true)) failures.push_back(error);
  }
  if (!failures.empty()) {
    std::string text = "These files could not be deleted:";
    for (const std::string& f : failures) text += "\r\n" + f;
    ShowMsg(text);
  }
  Display().ClearPlotArea(platform::clBlack);
}

}  // namespace files
