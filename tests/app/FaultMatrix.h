#pragma once
// The fault matrix: every writer of the program run again and again on a small fixture while the
// disk fails one call of one kind (tFaultScope), for each call of each kind that the writer makes,
// with EIO and with ENOSPC. After each run every file of the folder must be as it was before or
// as the writer left it without a fault, no temporary or empty file may be left, and the user must
// have been told (the system's text for the error, or a line naming the file and saying that it
// failed, shows in a message, a memo or a label) whenever a file is not as the unfaulted run left
// it or a write, flush, close, rename or removal failed.
//
// A row describes one writer: the files it starts from, what the user did before (opening files,
// unarmed) and the command itself (armed). The runs of a row share one program, started once (a
// start costs more than most runs): each run begins with the row's files as they were, no file
// open, empty memos, fresh dialogs and no busy flag.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "support/FaultShim.h"
#include "support/FileImage.h"
#include "support/HeadlessProgram.h"

namespace faultmatrix {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
// The files of a folder and its subfolders by their names relative to it, and each subfolder by its
// name and a '/', holding nothing.
using tFolder = std::map<std::string, Bytes>;

// The program as the user has it, on the row's folder.
class tWorld {
 public:
  explicit tWorld(const fs::path& dir);
  ~tWorld();

  const fs::path& Dir() const { return dir_; }
  fs::path operator/(const std::string& name) const { return dir_ / name; }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // A control of the main window, or of the window named.
  template <class T = platform::Control>
  T& C(std::string_view name, std::string_view form = "F") {
    return FindWindow(form).Get<T>(name);
  }
  platform::HeadlessDialogs& Dialogs() { return *dialogs_; }
  // A file into slot FN as the open dialogs open it.
  void Open(int FN, const std::string& name, bool readOnly = false);
  // Clicks a control or menu item of any window, as the user does: an error it raises is shown.
  void Click(const std::string& control, const std::string& form = "F");
  void Type(const std::string& edit, const std::string& text, const std::string& form = "F");
  void Choose(std::vector<std::string> names);

  // What the user reads: messages and questions, the memos and the labels of every window that
  // changed since the run began.
  std::string Told() const;
  static platform::Form& FindWindow(std::string_view name);

  // A run's beginning and end.
  void BeginRun();
  void EndRun();

 private:
  fs::path dir_;
  std::unique_ptr<testsupport::tHeadlessProgram> program_;
  platform::HeadlessDialogs* dialogs_ = nullptr;
  platform::Services programServices_;
  std::map<const platform::Control*, std::string> captions_;
};

// What a faulted run may leave.
enum class tKeep {
  // Each file as before or as the unfaulted run left it.
  Whole,
  // As Whole, and the data files all as before or all as the unfaulted run left them: one change.
  OneChange,
  // A repair in place, record by record: each 16-byte record, and the 1024-byte header, of a file
  // as before or as the unfaulted run left it.
  Records,
};

struct tRow {
  std::string Name;
  // Writes the row's files into the folder (once).
  std::function<void(const fs::path& dir)> Build;
  // What the user did before the command: unarmed.
  std::function<void(tWorld&)> Prepare = [](tWorld&) {};
  // The command: the disk fails while it runs.
  std::function<void(tWorld&)> Act;
  tKeep Keep = tKeep::Whole;
  // A state of a file that counts as whole besides the two, given the folder the unfaulted run
  // left and what the faulted run told: a file complete in itself though a later step missed it,
  // or the part of its output that a conversion keeps.
  struct tFileState {
    const std::string& Name;
    const Bytes& Faulted;
    const tFolder& Clean;
    const std::string& Told;
  };
  std::function<bool(const tFileState&)> AlsoWhole = {};
  // A further check of a faulted run's folder against the folders before and after the unfaulted
  // run; it adds failures itself.
  std::function<void(const tFolder& before, const tFolder& clean, const tFolder& faulted)> Check = {};
};

// The faults one row was run with, for the report.
struct tRowCost {
  int Runs = 0;
  int Calls[testsupport::kCallKinds] = {};
  double Seconds = 0;
};

// Runs the row unfaulted, then once for every call of every kind it made, with each errno.
tRowCost RunRow(const tRow& row);

tFolder ReadFolder(const fs::path& dir);
// A user's file of this text.
void WriteText(const fs::path& path, const std::string& text);

// A VN1 for verify and repair with NewTimeStampAfter "2": two clicks back in time (the first with
// wave records) and a stray end record. The two minutes the repair puts back take the file past
// its header's end minute, so the header's end minute and saved selection end move as well; with
// one of them the header would stay as it is.
void WriteFileToRepair(const fs::path& path);
// Bytes 260 and 276 of a data file (VN or LK): its header's end minute and saved selection end.
Bytes HeaderEndFields(const Bytes& file);

// A train file as the unfaulted run left it but for the warning fields that a batch writes into
// it last: the risk version (byte 63), the warnings (241, 242) and the mode (244) as the train
// finder left them.
bool WholeWithoutWarnings(const tRow::tFileState& s);
// A text table of whole lines (CR LF), each a line of the unfaulted table in its order, the header
// first: the table of the inputs that could be read, or (`prefix`) the start of the whole table.
bool LinesOfTable(const tRow::tFileState& s, bool prefix);

}  // namespace faultmatrix
