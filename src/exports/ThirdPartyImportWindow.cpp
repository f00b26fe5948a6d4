/*
 * Takes a third party classifier's species classes, given per train, back into VN3 files. The user
 * goes through steps whose buttons are enabled in turn. First, confirming the classifier name and
 * up to six ticked class boxes, each resolved to a default code, a default name or a new user code
 * from 246 upward and registered as an encounter species. Second, reading the classifier's class
 * list file into ImportFiles. Third, for each picked file, gathering the patches with it open in
 * slot 1 and then, after one Yes, applying them. ImportClassifierName, ConfirmedClasses,
 * ConfirmedClassCount and ImportFiles carry the state between steps; ClearImportData empties them
 * and returns to the first step. Every control is reached through Win, which throws when the
 * window does not exist.
 */
#include "exports/ThirdPartyImportWindow.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <stdexcept>

#include "display/FilterControls.h"
#include "display/Placer.h"
#include "display/SettingsLoad.h"
#include "display/SpeciesSlots.h"
#include "display/State.h"
#include "exports/SettingsDialogs.h"
#include "exports/ThirdPartyClassWrite.h"
#include "exports/ThirdPartyExportWindow.h"
#include "files/FileDialogs.h"
#include "files/FileOpen.h"
#include "files/FileSlot.h"
#include "files/MainWindowControls.h"
#include "files/Messages.h"
#include "files/ProgressBar.h"
#include "files/SharedState.h"
#include "files/SpeciesTable.h"

namespace exports {

using namespace platform;
using display::Put;
using display::PutLabel;

namespace {

TThirdPartyImportForm* gForm = nullptr;

// Six class rows, numbered 1..6 like the local species records LocalSp[1..6] that ClearImportData
// and WriteClassesIntoVN3Header reset.
constexpr int kClasses = 6;
// Numeric class texts and default names are limited to codes 1..235, and new names are numbered
// from 246. No class here is ever given a code from 236 to 245.
constexpr int kFirstUserCode = 246;
constexpr int kLastDefaultCode = 235;
const std::string kDashes(89, '-');

// Design geometry: the memo and the class panel in one column, the code grid right of them.
constexpr int kMemoLeft = 8, kMemoTop = 8, kMemoWidth = 600, kMemoHeight = 250;
constexpr int kPanelTop = 266, kPanelHeight = 338;
constexpr int kGridLeft = 640, kGridWidth = 300;

const char* const kStepButtons[] = {"ImportClassesListBtn", "ImportThirdPartySpeciesClassDataBtn",
                                    "WriteThirdPartySpeciesIntoVN3TrnsBtn", "ClearThirdPartyImportDataBtn"};

// Throws std::logic_error so a handler reached after the window is gone fails loudly instead of
// touching freed controls.
Form& Win() {
  if (!gForm) throw std::logic_error("The third party import window does not exist");
  return *gForm;
}
template <class T>
T& Ctl(const std::string& name) {
  return Win().Get<T>(name);
}
// Row("Edit", 3) gives "TPImportSpClass3Edit". The same names serve as control names and as the
// .tpi3 keys.
std::string Row(const char* kind, int i) { return "TPImportSpClass" + std::to_string(i) + kind; }
CheckBox& ClassBox(int i) { return Ctl<CheckBox>(Row("ChkBox", i)); }
Label& ClassLabel(int i) { return Ctl<Label>(Row("Lbl", i)); }
Edit& ClassEdit(int i) { return Ctl<Edit>(Row("Edit", i)); }

void AddMemoLine(const std::string& line) { Ctl<Memo>("ThirdPartyImportMemo").Lines().Add(line); }

// Which of the four step buttons are enabled: confirm, import, write, restart.
void EnableSteps(bool confirm, bool import, bool write, bool restart) {
  const bool on[] = {confirm, import, write, restart};
  for (size_t k = 0; k < std::size(kStepButtons); ++k) Ctl<Button>(kStepButtons[k]).SetEnabled(on[k]);
}

// Strips every byte at or below the space character from both ends. Bytes from 128 up, the parts
// of UTF-8 characters, are kept.
std::string Trim(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return std::string(s);
}

// Header texts are one byte a character: a text with a character above code 255 cannot be stored.
bool FitsHeaderBytes(const std::string& utf8) {
  // A character outside Latin-1 becomes '\x01' on the way to Latin-1, so the round trip no longer
  // returns the same text.
  return platform::IsValidUtf8(utf8) && platform::Latin1ToUtf8(platform::Utf8ToLatin1(utf8, '\x01')) == utf8;
}

// Only digits and the two signs count as code text, so "-5" or "1+2" are taken as codes. An empty
// text also counts, which is why the callers test for empty first.
bool IsCodeText(const std::string& t) { return t.find_first_not_of("0123456789+-") == std::string::npos; }

// One leading '+' is dropped, and from_chars takes a leading '-'. The whole text must be used and
// fit an int: "+12" gives 12, while "1+2", "--3" and a value beyond int range throw
// std::runtime_error.
int ParseCode(const std::string& t) {
  int value = 0;
  std::string_view digits = t;
  if (digits.starts_with('+')) digits.remove_prefix(1);
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size())
    throw std::runtime_error("'" + t + "' is not a valid integer value");
  return value;
}

// A class box's text as an encounter species: a default code, a default name or a new name.
struct tResolved {
  uint8_t Code = 0;
  std::string Name;
  std::string Memo;
};

// The order is code, then default name, then new name. A default name is matched without regard to
// case from code 1 up, and the first match wins. A new name takes nextUserCode and advances it.
// The caller passes a copy so that a skipped class does not use up a code.
tResolved Resolve(const std::string& t, int& nextUserCode) {
  if (IsCodeText(t)) {
    const int c = ParseCode(t);
    // c lies within 1..235 here, because the check pass of ConfirmClassList rejects other codes
    // before any Resolve call.
    const std::string name(files::SpeciesNames[c]);
    return {static_cast<uint8_t>(c), name,
            "\tSpecies defined by default code: " + std::to_string(c) + " (" + name + ") confirmed"};
  }
  // Code 0 is the unclassed category, not a species a class can take.
  for (int l = 1; l <= kLastDefaultCode; ++l) {
    const std::string name(files::SpeciesNames[l]);
    if (!name.empty() && SameTextAscii(name, t))
      return {static_cast<uint8_t>(l), name,
              "\tSpecies defined by default name: " + std::to_string(l) + " (" + name + ") confirmed"};
  }
  const int code = nextUserCode++;
  return {static_cast<uint8_t>(code), t,
          "\tSpecies defined by user defined name: " + std::to_string(code) + " (" + t + ") confirmed"};
}

// The classes the list may name: the unclassed record, then the confirmed ones.
std::vector<tImportClass> ListClasses() {
  // Element 0 is always the unclassed record with code 0, so a class list line may name it without
  // it being confirmed.
  std::vector<tImportClass> classes{{files::LocalSp[0].LocalSpStr, 0}};
  classes.insert(classes.end(), ConfirmedClasses.begin(), ConfirmedClasses.end());
  return classes;
}

// Classes A and B with 3 and 10 trains give "A = 3, B = 10": the last ", " is cut off.
std::string FileSummary(const FileRec& f) {
  std::string line;
  for (const tImportClass& c : ListClasses())
    line += c.Name + " = " + std::to_string(f.SpSummary[c.Code]) + ", ";
  if (line.size() >= 2) line.resize(line.size() - 2);
  return line;
}

const FileRec* ListedFile(const std::string& path) {
  // Only the file name is compared, without regard to case. Picked files of the same name in
  // different folders all match the same listed entry.
  const std::string name = std::filesystem::path(path).filename().string();
  for (const FileRec& f : ImportFiles)
    if (SameTextAscii(BareFileName(f.YEBFileName), name)) return &f;
  return nullptr;
}

bool ReadOnlyFile(const std::string& path) {
  struct stat st {};
  // A file counts as read-only only when stat succeeds and the owner's write bit is clear. When
  // stat fails, opening the file decides instead.
  return ::stat(path.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0;
}

// Asked between the minutes or blocks of a long pass (about `polls` times): steps the progress bar
// once per 1/120 of them, keeps the window responsive and says whether the user asked to stop.
std::function<bool()> StopPoll(int64_t polls) {
  // With 60,000 polls the step is 500 and the bar moves 120 times. Under 120 polls the step is 1,
  // and the bar moves on every poll.
  const int64_t step = std::max<int64_t>(1, polls / 120);
  return [step, n = int64_t{0}]() mutable {
    if (++n % step == 0) files::StepProgressBar();
    platform::ProcessMessages();
    return files::StopRequested;
  };
}

// The import window's top just below the main window's back bar, out of the way of the display.
void MoveBelowBackBar() {
  auto* bar = files::MainWindowControl<Control>("BackBar");
  if (!bar || !display::F) return;
  Win().SetTop(display::F->Top() + bar->Top() + bar->Height());
}

constexpr const char* kTpi3Filter = "Import settings (*.tpi3)|*.tpi3;*.TPI3|All files|*";
constexpr const char* kEnabledSection = "Enabled Components";
constexpr const char* kCheckedSection = "Checked Components";
constexpr const char* kClassSection = "Species Classes";
constexpr const char* kClassifierSection = "Classifier";

// ---- building the window

void BuildClassRows(Panel& p) {
  for (int i = 1; i <= kClasses; ++i) {
    // Rows start at 62, under the classifier name edit, and lie 30 apart, so class 6 sits at 212.
    const int top = 62 + (i - 1) * 30;
    auto* box = Put<CheckBox>(p, Row("ChkBox", i), 8, top, 24, 26);
    box->SetHint("Unlock species control");
    box->OnClick = TPImportSpClassChkBoxClick;
    auto* label = PutLabel(p, Row("Lbl", i), "Classification " + std::to_string(i) + ":", 34, top + 4, 110);
    // The label and the edit start locked. Ticking the row's box unlocks both through
    // TPImportSpClassChkBoxClick.
    label->SetEnabled(false);
    auto* edit = Put<Edit>(p, Row("Edit", i), 148, top, 140, 26);
    // Sp1..Sp6 are also the defaults that LoadTpi3Settings falls back to.
    edit->SetText("Sp" + std::to_string(i));
    edit->SetHint("A default species code (1 to 235), a default species name or a new name of at most 8 characters");
    edit->SetEnabled(false);
  }
}

void BuildButtons(Panel& p) {
  struct tButtonRow {
    const char* Name;
    const char* Caption;
    const char* Hint;
    NotifyEvent Click;
    int Top;
    bool Enabled;
  };
  // Only confirm, save and load start enabled. The import, write and restart steps wait for
  // EnableSteps.
  const tButtonRow rows[] = {
      {"ImportClassesListBtn", "Confirm classification list", "Confirm the list of classes or class codes. ",
       ImportClassesListBtnClick, 30, true},
      {"ImportThirdPartySpeciesClassDataBtn", "Import new train classifications",
       "Reads third party data containing a list of trains and their new species classiifications",
       ImportThirdPartySpeciesClassDataBtnClick, 66, false},
      {"WriteThirdPartySpeciesIntoVN3TrnsBtn", "Write new classifications into VN3 trains",
       "Writes the species classification assigned by the third-party software into each classified click of the "
       "VN3 file. Sets to unclassed if not found in the data or the class has not been listed and confirmed. ",
       WriteThirdPartySpeciesIntoVN3TrnsBtnClick, 102, false},
      {"ClearThirdPartyImportDataBtn", "Restart import and clear stored data",
       "Clear all data including the classification list and imported trains with new classifications",
       ClearThirdPartyImportDataBtnClick, 138, false},
      {"TPImportSaveSpClassesBtn", "Save classification list to .tpi3 file",
       "Save the class boxes and the classifier name to a .tpi3 settings file", TPImportSaveSpClassesBtnClick, 200,
       true},
      {"TPImportLoadSpClassesBtn", "Load classification list from .tpi3 file",
       "Load the class boxes and the classifier name from a .tpi3 settings file", TPImportLoadSpClassesBtnClick, 236,
       true},
  };
  for (const tButtonRow& r : rows) {
    auto* b = Put<Button>(p, r.Name, 302, r.Top, 290, 30);
    b->SetCaption(r.Caption);
    b->SetHint(r.Hint);
    b->OnClick = r.Click;
    b->SetEnabled(r.Enabled);
  }
  auto* show = Put<CheckBox>(p, "ShowSpCodesChkBox", 302, 290, 290, 22);
  show->SetCaption("Show/Hide classification codes");
  show->SetHint("Show the species codes and their names beside the window");
  show->OnClick = ShowSpCodesChkBoxClick;
}

void BuildControls(Form& f) {
  f.SetCaption("Third Party Train Import");
  f.SetHint("Import labelled trains for reclassification of VN3 trains");
  f.SetBorderStyle(BorderStyle::Single);
  // This width has room for the code grid. ImportWindowShown hides the grid and narrows the window
  // at once.
  f.SetClientSize(kGridLeft + kGridWidth + StringGrid::ScrollBarWidth + 10, kTPImportClientHeight);

  auto* memo = Put<Memo>(f, "ThirdPartyImportMemo", kMemoLeft, kMemoTop, kMemoWidth, kMemoHeight);
  memo->SetHint("Progress and errors of the import");
  memo->Lines().Add("Third party train import: this feature is still in development and testing.");
  memo->Lines().Add(kDashes);

  auto* p = Put<Panel>(f, "ThirdPartyImportPanel", kMemoLeft, kPanelTop, kMemoWidth, kPanelHeight);
  p->SetBevelOuter(Panel::Bevel::Lowered);
  PutLabel(*p, "ThirdPartyImportPanelLbl", "Injecting your results into the source files:", 8, 6, 400);
  auto* name = Put<Edit>(*p, "ClassifierNameEdit", 8, 30, 280, 26);
  name->SetText(kClassifierNamePrompt);
  name->SetHint("The name of your classifier; at most 12 characters reach the file");
  BuildClassRows(*p);
  BuildButtons(*p);

  // The grid fills the client height but for 8 pixels above and 8 below.
  auto* grid = Put<StringGrid>(f, "TPImportSpCodeStrGrid", kGridLeft, kMemoTop, kGridWidth, kTPImportClientHeight - 16);
  grid->SetColCount(2);
  grid->SetRowCount(2);
  grid->SetFixedRows(1);
  grid->SetHint("The species codes and their names");
}

}  // namespace

TThirdPartyImportForm::TThirdPartyImportForm() { gForm = this; }

TThirdPartyImportForm::~TThirdPartyImportForm() {
  if (gForm == this) gForm = nullptr;
  // Clearing the hub's hook keeps the hub from calling into a destroyed window.
  ThirdPartyHooks.ImportWindowShown = nullptr;
}

std::unique_ptr<Component> CreateThirdPartyImportForm(const char* name) {
  auto f = std::make_unique<TThirdPartyImportForm>();
  f->SetName(name);
  BuildControls(*f);
  if (display::ScreenRescaled && display::F && display::F->ClientHeight() > 0)
    f->ScaleBy(display::TargetClientHeight, display::F->ClientHeight());
  ThirdPartyHooks.ImportWindowShown = ImportWindowShown;
  // The constructor has already set gForm, so Ctl can find the controls before the form is
  // returned.
  ImportWindowShown(f.get());  // filled and narrow from the start, as the hub shows it
  return f;
}

TThirdPartyImportForm* ThirdPartyImportForm() { return gForm; }

// ---- the steps

bool ConfirmClassList() {
  const std::string typed = Ctl<Edit>("ClassifierNameEdit").Text();
  const std::string name = Trim(typed);
  // The untouched prompt or a blank name stops here, before any file slot is closed.
  if (typed == kClassifierNamePrompt || name.empty()) {
    files::ShowMsg("Please enter a classifier name");
    return false;
  }
  std::vector<int> ticked;
  for (int i = 1; i <= kClasses; ++i)
    if (ClassBox(i).Checked()) ticked.push_back(i);
  if (ticked.empty()) {
    files::ShowMsg("Please select at least one species class");
    return false;
  }
  // Every file slot is closed as soon as the name and the ticks pass, even when a later check
  // fails.
  files::CloseAllFileSlots();
  ImportClassifierName = name;
  AddMemoLine("Species classifier set to: \"" + name + "\"");
  // The name replaces ImportClassifierName before its byte check, so a rejected name is stored all
  // the same.
  if (!FitsHeaderBytes(name)) {
    AddMemoLine("\tThe classifier name holds characters that a VN3 header cannot store");
    return false;
  }

  // Check pass: the first fault ends the confirmation before anything is registered.
  for (int i : ticked) {
    const std::string t = Trim(ClassEdit(i).Text());
    const std::string cls = "\tSpecies class " + std::to_string(i);
    if (t.empty()) {
      AddMemoLine(cls + " does not contain a user defined species name or a default species name/code");
      return false;
    }
    if (IsCodeText(t)) {
      const int c = ParseCode(t);
      if (c < 1 || c > kLastDefaultCode) {
        AddMemoLine(cls + " is numeric but not one of the default codes (between 1 and 235)");
        return false;
      }
    } else if (!FitsHeaderBytes(t)) {
      AddMemoLine(cls + " (" + t + ") holds characters that a VN3 header cannot store");
      return false;
    }
  }

  // The registration pass rebuilds the confirmed list from nothing, in the order of the ticked
  // rows, with user codes from 246.
  ConfirmedClassCount = 0;
  ConfirmedClasses.clear();
  int nextUserCode = kFirstUserCode;
  for (int i : ticked) {
    const std::string t = Trim(ClassEdit(i).Text());
    const std::string cls = "\tSpecies class " + std::to_string(i) + " (" + t + ") ";
    // Unused species slots are freed before the first class registers. Because the count stays 0
    // while classes are skipped, this can run more than once.
    if (ConfirmedClassCount == 0) display::FreeUnusedSpeciesSlots();
    // Compared without regard to case, so the unclassed record's text is never confirmed as a
    // class.
    if (SameTextAscii(t, files::LocalSp[0].LocalSpStr)) {
      AddMemoLine(cls + " is the same as the Vorn default unclassed category. Use \"?\" to select this species class");
      continue;
    }
    // userCode is committed at nextUserCode = userCode only when the class is kept. Classes "Foo",
    // "foo", "Bar" give Foo 246 and Bar 247, and "foo" is skipped.
    int userCode = nextUserCode;
    tResolved r = Resolve(t, userCode);
    // A repeat of a class confirmed before, by its text, its name or its code, is skipped.
    const auto same = std::find_if(ConfirmedClasses.begin(), ConfirmedClasses.end(), [&](const tImportClass& c) {
      // A repeat is the same typed text as an earlier class, or the same default code, below 246.
      // A full name kept in ListName is compared in place of the stored name. So "1" and the
      // default name of code 1 collapse into one class, while new names are compared by text only.
      return SameTextAscii(c.ListName.empty() ? c.Name : c.ListName, t) || (r.Code < kFirstUserCode && c.Code == r.Code);
    });
    if (same != ConfirmedClasses.end()) {
      AddMemoLine(cls + " is the same as Species class " + std::to_string(same - ConfirmedClasses.begin() + 1));
      continue;
    }
    nextUserCode = userCode;
    ++ConfirmedClassCount;
    AddMemoLine(r.Memo);
    // A reopened file names the class by what its header holds; a longer name would clash with it.
    const std::string stored = HeaderClassName(r.Name);
    if (stored != r.Name)
      AddMemoLine("\tSpecies name " + r.Name + " is longer than a VN3 file holds: it is stored and shown as \"" +
                  stored + "\"");
    display::RegisterEncounterSpecies(1, r.Code, stored);
    // ListName keeps the typed name only when it differs from the stored one; otherwise it is
    // empty.
    ConfirmedClasses.push_back({stored, r.Code, stored == r.Name ? "" : r.Name});
  }
  // When every ticked class was skipped, nothing is confirmed, and the window goes back to its
  // first step.
  if (ConfirmedClassCount == 0) {
    ClearImportData();
    return false;
  }
  AddMemoLine(std::to_string(ConfirmedClassCount) + " defined species.");
  return true;
}

void ClearImportData() {
  // The six class slots are released in every file before the free, so none of them stays in use.
  for (int k = 1; k <= kClasses; ++k) files::LocalSp[k].SpUsedByFile.fill(false);
  display::FreeUnusedSpeciesSlots();
  ImportFiles.clear();
  ConfirmedClasses.clear();
  ConfirmedClassCount = 0;
  AddMemoLine("");
  AddMemoLine("All species codes and data has been cleared. Please restart the data import");
  AddMemoLine(kDashes);
  EnableSteps(true, false, false, false);
}

void ToggleClassControls(CheckBox& ChkBox, Label& Lbl, Edit& Edit) {
  Lbl.SetEnabled(ChkBox.Checked());
  Edit.SetEnabled(ChkBox.Checked());
}

bool ReadClassList(const std::string& path) {
  const std::vector<tImportClass> classes = ListClasses();
  // Any rejected line rejects the whole list, and ImportFiles keeps what it held before.
  tClassListResult list = ReadThirdPartyClassFile(path, classes);
  if (!list.Faults.empty()) {
    for (const std::string& fault : list.Faults) AddMemoLine(fault);
    AddMemoLine("The class list was not taken: " + std::to_string(list.Faults.size()) + " line(s) rejected.");
    AddMemoLine(kDashes);
    return false;
  }
  ImportFiles = std::move(list.Files);
  for (const FileRec& f : ImportFiles) {
    AddMemoLine("");
    AddMemoLine(f.YEBFileName);
    AddMemoLine(FileSummary(f));
    AddMemoLine(kDashes);
  }
  return true;
}

// Drops file FN's own species in slots 1..6, then registers each confirmed class for it. The
// result has six entries in slot order. A slot with no code, or one FN does not use, stays a
// default entry with code 0. Any used slot marks the file as having encounter species.
std::vector<tImportClass> WriteClassesIntoVN3Header(int FN) {
  // The file's own species go: every train of it is given a new code.
  for (int k = 1; k <= kClasses; ++k) files::LocalSp[k].SpUsedByFile[FN] = false;
  display::FreeUnusedSpeciesSlots();
  for (const tImportClass& c : ConfirmedClasses) display::RegisterEncounterSpecies(FN, c.Code, c.Name);
  std::vector<tImportClass> header(kClasses);
  for (int k = 0; k < kClasses; ++k) {
    const files::tLocalSpRec& r = files::LocalSp[k + 1];
    if (r.EncSpByte == 0 || !r.SpUsedByFile[FN]) continue;
    header[static_cast<size_t>(k)] = {r.LocalSpStr, r.EncSpByte};
    files::Fs[FN].FileHasEncSpecies = true;
  }
  return header;
}

// Runs in two passes. The first opens each picked file in slot 1 only to gather its patches, then
// closes it. The second writes the gathered plans after a single confirmation. A stop during the
// first pass skips the second, so no file is written.
void WriteClassesIntoTrains(const std::vector<std::string>& picked) {
  AddMemoLine("Assigning third party species classes... ");
  files::BatchRunning = true;
  files::StopRequested = false;
  const auto n = static_cast<int>(picked.size());
  std::vector<tClassPlan> plans;
  // Each plan's header classes, named in the memo once the file has them.
  std::vector<std::vector<tImportClass>> headers;
  bool stopped = false;
  for (int j = 0; j < n && !stopped; ++j) {
    const std::string& path = picked[static_cast<size_t>(j)];
    AddMemoLine(" ");
    AddMemoLine(path + ": ");
    MoveBelowBackBar();
    const FileRec* listed = ListedFile(path);
    if (!listed) {
      AddMemoLine("\tFile not found in new species classification list.  Species list not added to file.");
      continue;
    }
    if (ReadOnlyFile(path)) {
      AddMemoLine("\t" + path + ": the file is read-only.  Not changed.");
      continue;
    }
    // Every slot is closed so the picked file is the only one open, in slot 1.
    files::CloseAllFileSlots();
    if (!files::OpenFileInSlot(path, 1, true) || !files::Fs[1].Open) {
      AddMemoLine("\tThe file could not be opened.  Not changed.");
      continue;
    }
    const std::vector<tImportClass> header = WriteClassesIntoVN3Header(1);
    files::StartProgressBar("Assigning species classes to file " + std::to_string(j + 1) + " of " + std::to_string(n) +
                            ": " + path);
    const files::TFileRec& f = files::Fs[1];
    // One poll per logged minute: minutes 0..1439 give 1440 polls and a progress step every 12.
    tClassPlan plan = GatherClassPatches(1, *listed, header, ImportClassifierName,
                                         StopPoll(int64_t{f.LastLoggedMin} - f.FirstLoggedMin + 1));
    files::CloseFileSlot(1);
    if (plan.Stopped) {
      stopped = true;
    } else if (!plan.Ok) {
      AddMemoLine("\t" + plan.Error + ".  Not changed.");
    } else {
      AddMemoLine("\t" + std::to_string(plan.Listed) + " trains listed, " + std::to_string(plan.Found) + " found, " +
                  std::to_string(plan.Listed - plan.Found) + " not found.");
      plans.push_back(std::move(plan));
      // headers runs parallel to plans, so headers[j] names the classes of plans[j].
      headers.push_back(header);
    }
  }
  // The question is asked only when there is something to write and nothing was stopped. No
  // empties plans, so the write loop does not run and written stays 0.
  if (!stopped && !plans.empty() &&
      files::MsgDlgAt("Write the new species classes into " + std::to_string(plans.size()) + " file(s)?",
                      MsgDlgType::Confirmation, mbYesNo) != mrYes) {
    AddMemoLine("No file changed.");
    plans.clear();
  }
  size_t written = 0;
  for (size_t j = 0; j < plans.size() && !stopped; ++j) {
    tClassPlan& plan = plans[j];
    files::StartProgressBar("Assigning species classes to file " + std::to_string(j + 1) + " of " +
                            std::to_string(plans.size()) + ": " + plan.Path);
    AddMemoLine(" ");
    AddMemoLine(plan.Path + ": ");
    std::error_code ec;
    // Polls are the copy blocks plus one; a file of 2.5 blocks gives 3. When the size cannot be
    // read, the count is 1.
    const auto bytes = static_cast<int64_t>(std::filesystem::file_size(plan.Path, ec));
    if (ApplyClassPatches(plan, StopPoll(ec ? 1 : bytes / kClassCopyBlockBytes + 1))) {
      ++written;
      // Entries with code 0 are empty header slots and are not named.
      for (const tImportClass& c : headers[j])
        if (c.Code != 0)
          AddMemoLine("User defined species added to file: " + c.Name + " - code " + std::to_string(c.Code));
      AddMemoLine(plan.TrainsUpdated == 0 ? "\tNo trains found."
                                          : "\t" + std::to_string(plan.TrainsUpdated) +
                                                " trains updated with new species class.");
    } else if (plan.Stopped) {
      stopped = true;
    } else {
      AddMemoLine("\t" + plan.Error + ".  Not changed.");
    }
  }
  if (stopped) AddMemoLine("\tStopped: the file was left as it was.");
  AddMemoLine(" ");
  // The last line reports nothing assigned, a partial count after a stop, or success.
  if (written == 0)
    AddMemoLine("No new species classes assigned");
  else if (stopped)
    AddMemoLine("Stopped: new species classes assigned to " + std::to_string(written) + " of " +
                std::to_string(plans.size()) + " file(s)");
  else
    AddMemoLine("New species classes assigned");
  AddMemoLine(kDashes);
  // The batch flag, slot 1 and the progress bar are reset, whatever happened in the loops.
  files::BatchRunning = false;
  files::CloseFileSlot(1);
  files::EndProgressBar("Click here to show or hide the menu");
}

// ---- the .tpi3 file

void SaveTpi3Settings(const std::string& path) {
  // Writes each row's enabled state of the label and the edit, its tick and its text, then the
  // classifier name. BeginUpdate and EndUpdate bracket the writes.
  IniFile ini(path);
  ini.BeginUpdate();
  for (int i = 1; i <= kClasses; ++i) {
    ini.WriteBool(kEnabledSection, Row("Lbl", i), ClassLabel(i).Enabled());
    ini.WriteBool(kCheckedSection, Row("ChkBox", i), ClassBox(i).Checked());
    ini.WriteString(kClassSection, Row("Edit", i), ClassEdit(i).Text());
    ini.WriteBool(kEnabledSection, Row("Edit", i), ClassEdit(i).Enabled());
  }
  ini.WriteString(kClassifierSection, "ClassifierNameEdit", Ctl<Edit>("ClassifierNameEdit").Text());
  ini.EndUpdate();
}

void LoadTpi3Settings(const std::string& path) {
  const IniFile ini(path);
  // Missing keys leave a row unticked and locked. The edits get Sp<i> and the prompt as their
  // defaults. The enabled states are read apart from the tick, so they are restored exactly as
  // saved.
  display::tSettingsLoad load(ini);
  for (int i = 1; i <= kClasses; ++i) {
    ClassLabel(i).SetEnabled(ini.ReadBool(kEnabledSection, Row("Lbl", i), false));
    ClassBox(i).SetChecked(ini.ReadBool(kCheckedSection, Row("ChkBox", i), false));
    load.SetEdit(ClassEdit(i), kClassSection, Row("Edit", i), "Sp" + std::to_string(i));
    ClassEdit(i).SetEnabled(ini.ReadBool(kEnabledSection, Row("Edit", i), false));
  }
  load.SetEdit(Ctl<Edit>("ClassifierNameEdit"), kClassifierSection, "ClassifierNameEdit", kClassifierNamePrompt);
  load.Report();
}

// ---- handlers

void ImportWindowShown(Object*) {
  auto& grid = Ctl<StringGrid>("TPImportSpCodeStrGrid");
  std::vector<int> codes;
  // One grid row for each code from 0 to 255 that has a name, under the header row.
  for (int c = 0; c <= 255; ++c)
    if (!files::SpeciesNames[c].empty()) codes.push_back(c);
  grid.SetRowCount(static_cast<int>(codes.size()) + 1);
  grid.SetCell(0, 0, "Code");
  grid.SetCell(1, 0, "Classification");
  for (size_t r = 0; r < codes.size(); ++r) {
    grid.SetCell(0, static_cast<int>(r) + 1, std::to_string(codes[r]));
    grid.SetCell(1, static_cast<int>(r) + 1, std::string(files::SpeciesNames[codes[r]]));
  }
  grid.SetColWidth(0, 80);
  // The grid's client area lies inside its frame of two pixels a side.
  grid.SetColWidth(1, std::max(0, grid.Width() - 4 - 80 - StringGrid::ScrollBarWidth));
  // The grid starts hidden. Calling the handler directly applies the narrow width.
  Ctl<CheckBox>("ShowSpCodesChkBox").SetChecked(false);
  ShowSpCodesChkBoxClick(&Ctl<CheckBox>("ShowSpCodesChkBox"));
}

void ShowSpCodesChkBoxClick(Object*) {
  Form& w = Win();
  const bool show = Ctl<CheckBox>("ShowSpCodesChkBox").Checked();
  auto& grid = Ctl<StringGrid>("TPImportSpCodeStrGrid");
  const auto& memo = Ctl<Memo>("ThirdPartyImportMemo");
  grid.SetVisible(show);
  // Shown, the window reaches past the grid's right edge by the scroll bar plus 10. Hidden, it
  // ends past the memo by the scroll bar plus 6.
  w.SetClientSize(show ? grid.Left() + grid.Width() + StringGrid::ScrollBarWidth + 10
                       : memo.Left() + memo.Width() + StringGrid::ScrollBarWidth + 6,
                  w.ClientHeight());
  auto& panel = Ctl<Panel>("ThirdPartyImportPanel");
  // The panel is kept at the memo's left and width in both states.
  panel.SetBounds(memo.Left(), panel.Top(), memo.Width(), panel.Height());
}

void ImportClassesListBtnClick(Object*) {
  if (!ConfirmClassList()) return;
  // A confirmed list locks confirm and opens the import and restart steps.
  EnableSteps(false, true, false, true);
}

void ImportThirdPartySpeciesClassDataBtnClick(Object*) {
  OpenDialog dialog;
  dialog.Title = "Select the class list of your classifier";
  if (!dialog.Execute()) return;
  if (!ReadClassList(dialog.FileName)) return;
  // A list read without faults opens the write and restart steps.
  EnableSteps(false, false, true, true);
}

void WriteThirdPartySpeciesIntoVN3TrnsBtnClick(Object*) {
  // With "Ignore all filters" ticked, TF_IgnoreFiltersClick is called with that box. Otherwise the
  // user must agree to continue with the filters in place.
  if (auto* ignore = files::MainWindowControl<CheckBox>("IgnoreFilters"); ignore && ignore->Checked()) {
    display::TF_IgnoreFiltersClick(ignore);
  } else if (files::MsgDlgAt("There are currently filters in place. Would you like to continue?",
                             MsgDlgType::Confirmation, mbYesNo) != mrYes) {
    files::ShowMsg("Please select \"Ignore all filters\" to the left of the screen");
    return;
  }
  OpenDialog& dialog = files::MainOpenDialog();
  // The main open dialog is shared, so its filter, index, title and multi-select setting are put
  // back after this use.
  const std::string savedFilter = dialog.Filter, savedTitle = dialog.Title;
  const int savedIndex = dialog.FilterIndex;
  const bool savedMulti = dialog.MultiSelect;
  dialog.Filter = files::kOpenDialogFilter;
  dialog.FilterIndex = files::OpenFilterVN3;
  dialog.Title = "Select files for trend analysis";
  dialog.MultiSelect = true;
  dialog.Files.clear();
  const bool chosen = dialog.Execute();
  std::vector<std::string> picked = dialog.Files;
  // When Files is empty but a file was chosen, FileName alone is taken.
  if (picked.empty() && chosen && !dialog.FileName.empty()) picked.push_back(dialog.FileName);
  dialog.Filter = savedFilter;
  dialog.FilterIndex = savedIndex;
  dialog.Title = savedTitle;
  dialog.MultiSelect = savedMulti;
  // A cancel or an empty pick clears all import data, so the user starts again from confirming the
  // class list.
  if (!chosen || picked.empty()) {
    files::ShowMsg(
        "No YEB files selected for reclassification. Species classification updating aborted and species list "
        "cleared. Please restart. ");
    ClearImportData();
    files::BatchRunning = false;
    files::CloseFileSlot(1);
    files::EndProgressBar("Click here to show or hide the menu");
    return;
  }
  WriteClassesIntoTrains(picked);
}

void ClearThirdPartyImportDataBtnClick(Object*) { ClearImportData(); }

void TPImportSaveSpClassesBtnClick(Object*) { SaveSettingsFile(".tpi3", kTpi3Filter, SaveTpi3Settings); }

void TPImportLoadSpClassesBtnClick(Object*) { LoadSettingsFile(kTpi3Filter, LoadTpi3Settings); }

void TPImportSpClassChkBoxClick(Object* Sender) {
  // Finds the row whose box sent the click and locks or unlocks its label and edit.
  for (int i = 1; i <= kClasses; ++i)
    if (Sender == &ClassBox(i)) ToggleClassControls(ClassBox(i), ClassLabel(i), ClassEdit(i));
}

}  // namespace exports
