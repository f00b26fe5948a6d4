/*
 * Runs a row's action in a headless copy of the program once without faults, then once for each
 * call kind, each of EIO and ENOSPC and each call number up to the count that the unfaulted run
 * made, with that single call made to fail. Each run starts from the same folder snapshot, and
 * tWorld installs fresh headless dialogs and records label captions so that Told can collect what
 * the user was shown. CheckRun then compares every file of the faulted folder with the folder
 * before and the unfaulted one after, applying the row's Keep, AlsoWhole and Check rules. It also
 * requires that no busy flag stays set and that the user was told when files differ or the failed
 * call can lose data.
 */
#include "FaultMatrix.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <iostream>
#include <set>

#include "classifier/ClassifierRun.h"
#include "classifier/Records.h"
#include "files/FileOpen.h"
#include "files/FileSlot.h"
#include "files/LocalClock.h"
#include "files/PartFile.h"
#include "files/SharedState.h"
#include "platform/Headless.h"
#include "support/VnFileBuilder.h"

namespace faultmatrix {

namespace {

using testsupport::tCall;
using testsupport::tFaultScope;

// Visits a component before its children, depth first, so every nested control of a form is
// reached.
template <class Visit>
void EachControl(platform::Component& c, Visit visit) {
  visit(c);
  for (const auto& child : c.Children()) EachControl(*child, visit);
}

template <class Visit>
void EachWindowControl(Visit visit) {
  for (platform::Form* f : platform::app().Forms()) EachControl(*f, visit);
}

}  // namespace

// Each run sees one fixed local time, so runs that stamp files with it write the same bytes and
// their folders can be compared byte for byte.
tWorld::tWorld(const fs::path& dir) : dir_(dir) {
  files::LocalClock = [] { return files::tLocalTime{2024, 3, 5, 14, 7, 9}; };
  program_ = std::make_unique<testsupport::tHeadlessProgram>(1920, 1080);
}

// EndRun comes first so the program's own services are back in place before the program is
// destroyed; the rest puts the shared settings and the clock back for later tests.
tWorld::~tWorld() {
  EndRun();
  program_.reset();
  files::LocalClock = files::SystemLocalTime;
  classifier::Settings = classifier::tClassifierSettings{};
  files::NBHFsettings = files::tNBHFsettings{};
  files::SetNBHFranges();
  classifier::FreeClassifierArrays();
}

// A missing window throws instead of returning null, so a misnamed form stops the row at once.
platform::Form& tWorld::FindWindow(std::string_view name) {
  platform::Form* form = platform::app().FindForm(std::string(name));
  if (!form) throw std::logic_error("no window " + std::string(name));
  return *form;
}

// ASSERT_TRUE returns from this void method on failure, so the Open flag is checked only when the
// slot opened.
void tWorld::Open(int FN, const std::string& name, bool readOnly) {
  ASSERT_TRUE(files::OpenFileInSlot(Path(name), FN, readOnly));
  ASSERT_TRUE(files::Fs[FN].Open) << name;
}

// The click runs as an event; a component that is neither a menu item nor a control makes the
// reference cast throw std::bad_cast.
void tWorld::Click(const std::string& control, const std::string& form) {
  platform::Component& c = FindWindow(form).Get<platform::Component>(control);
  platform::RunEvent([&] {
    if (auto* item = dynamic_cast<platform::MenuItem*>(&c))
      item->Click();
    else
      dynamic_cast<platform::Control&>(c).Click();
  });
}

void tWorld::Type(const std::string& edit, const std::string& text, const std::string& form) {
  platform::Edit& e = FindWindow(form).Get<platform::Edit>(edit);
  platform::RunEvent([&] { e.SetText(text); });
}

// Names that do not start with '/' are taken as files in the run's folder; empty names are passed
// on as they are.
void tWorld::Choose(std::vector<std::string> names) {
  for (std::string& n : names)
    if (!n.empty() && n[0] != '/') n = Path(n);
  Dialogs().ChooseFiles(std::move(names));
}

// EndRun first restores any services still saved from an earlier run, which InstallServices would
// otherwise replace with this run's headless ones. The raw dialogs pointer is owned by the
// installed services and stays valid until EndRun. Captions are recorded so that Told reports only
// labels this run changed.
void tWorld::BeginRun() {
  EndRun();
  files::CloseAllFileSlots();
  files::FileMappingInProgress = files::TrainFinderBusy = files::BatchRunning = files::FeatureExportBusy = false;
  files::StopRequested = false;
  platform::Services fresh;
  fresh.dialogs = std::make_unique<platform::HeadlessDialogs>();
  dialogs_ = static_cast<platform::HeadlessDialogs*>(fresh.dialogs.get());
  programServices_ = platform::InstallServices(std::move(fresh));
  captions_.clear();
  EachWindowControl([&](platform::Component& c) {
    if (auto* memo = dynamic_cast<platform::Memo*>(&c)) memo->Lines().Clear();
    if (auto* label = dynamic_cast<platform::Label*>(&c)) captions_[label] = label->Caption();
  });
}

// Does nothing when no run is open, so the destructor and BeginRun may both call it; slots close
// while the headless services are still installed.
void tWorld::EndRun() {
  if (!dialogs_) return;
  files::CloseAllFileSlots();
  platform::InstallServices(std::move(programServices_));
  programServices_ = {};
  dialogs_ = nullptr;
}

// Valid only between BeginRun and EndRun, since dialogs_ is dereferenced. A label with no recorded
// caption, one created during the run, is always included.
std::string tWorld::Told() const {
  std::string out;
  for (const auto& r : dialogs_->Records()) out += r.Text + "\n";
  EachWindowControl([&](platform::Component& c) {
    if (const auto* memo = dynamic_cast<const platform::Memo*>(&c)) out += memo->Lines().Text() + "\n";
    const auto* label = dynamic_cast<const platform::Label*>(&c);
    if (!label) return;
    const auto was = captions_.find(label);
    if (was == captions_.end() || was->second != label->Caption()) out += label->Caption() + "\n";
  });
  return out;
}

// True only for a .VN3 file of the same size as its unfaulted copy that equals that copy with
// bytes 63, 241, 242 and 244 set to zero.
bool WholeWithoutWarnings(const tRow::tFileState& s) {
  const auto clean = s.Clean.find(s.Name);
  if (!s.Name.ends_with(".VN3") || clean == s.Clean.end() || s.Faulted.size() != clean->second.size()) return false;
  Bytes without = clean->second;
  for (size_t at : {63, 241, 242, 244}) without[at] = 0;
  return s.Faulted == without;
}

namespace {

// Any text left after the last CRLF makes the whole result empty, so a table cut mid-line counts
// as having no lines; empty input also gives none.
std::vector<std::string> CrLfLines(const Bytes& b) {
  std::vector<std::string> lines;
  const std::string text(b.begin(), b.end());
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find("\r\n", at);
    if (end == std::string::npos) return {};  // a cut line
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

}  // namespace

// The first lines must match, and each faulted line must appear in the whole table in order. With
// prefix the lines must follow one another from the start: for whole {h, a, b} and part {h, b},
// skipping a is allowed only without prefix. j++ reaching the end means the line was not found.
bool LinesOfTable(const tRow::tFileState& s, bool prefix) {
  const auto clean = s.Clean.find(s.Name);
  if (clean == s.Clean.end()) return false;
  const std::vector<std::string> part = CrLfLines(s.Faulted), whole = CrLfLines(clean->second);
  if (part.empty() || whole.empty() || part[0] != whole[0]) return false;
  size_t j = 0;
  for (const std::string& line : part) {
    while (j < whole.size() && whole[j] != line) {
      if (prefix) return false;
      ++j;
    }
    if (j++ == whole.size()) return false;
  }
  return true;
}

void WriteText(const fs::path& path, const std::string& text) {
  testsupport::WriteBytes(path, Bytes(text.begin(), text.end()));
}

// Three minutes whose ticks fall back within a minute, one click with a nine-point wave and a
// stray end record between two clicks of the second minute.
void WriteFileToRepair(const fs::path& path) {
  using namespace testsupport;
  VnFile f{.Start = kDefaultStart, .Header = {.FollowingMinValsSet = true}};
  f.Minutes.resize(3);
  const std::vector<WavePoint> wave(9, WavePoint{.IPI = 31, .SPL = 40});
  f.Minutes[0].Items = Items(VnClick{.Tick = 10'000}, VnClick{.Tick = 10'100}, VnClick{.Tick = 500, .Wave = wave},
                             VnClick{.Tick = 600}, VnClick{.Tick = 700});
  f.Minutes[1].Items = Items(VnClick{.Tick = 7000}, StrayEndRecord(), VnClick{.Tick = 7100});
  f.Minutes[2].Items = Items(VnClick{.Tick = 8000}, VnClick{.Tick = 8100}, VnClick{.Tick = 8200}, VnClick{.Tick = 300},
                             VnClick{.Tick = 400});
  WriteVnFile(path, f);
}

// Eight bytes: four from offset 260, then four from offset 276.
Bytes HeaderEndFields(const Bytes& file) {
  Bytes fields;
  for (size_t at : {260, 276}) fields.insert(fields.end(), file.begin() + at, file.begin() + at + 4);
  return fields;
}

// Directories are entered with a trailing '/' and no bytes, so an added or removed empty directory
// also shows as a difference; entries that are neither files nor directories are left out.
tFolder ReadFolder(const fs::path& dir) {
  tFolder files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const std::string name = fs::relative(e.path(), dir).string();
    if (e.is_directory())
      files[name + "/"] = {};
    else if (e.is_regular_file())
      files[name] = testsupport::ReadBytes(e.path());
  }
  return files;
}

namespace {

// Owner permissions are added first, ignoring errors, so a folder left unwritable by a run can
// still be emptied; names ending in '/' only create directories.
void WriteFolder(const fs::path& dir, const tFolder& files) {
  std::error_code ec;
  fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
  for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
  for (const auto& [name, bytes] : files) {
    fs::create_directories((dir / name).parent_path());
    if (!name.ends_with('/')) testsupport::WriteBytes(dir / name, bytes);
  }
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Matches the extension without regard to case, so ".V1M" counts too.
bool IsMap(const std::string& name) {
  static const std::set<std::string> maps = {".v1m", ".v2m", ".v3m", ".l1m", ".l2m", ".l3m"};
  return maps.count(Lower(fs::path(name).extension().string())) > 0;
}

const Bytes* Find(const tFolder& f, const std::string& name) {
  const auto it = f.find(name);
  return it == f.end() ? nullptr : &it->second;
}

// Two absent files are the same; pointer equality also covers a file compared with itself.
bool Same(const Bytes* a, const Bytes* b) { return a == b || (a && b && *a == *b); }

std::string Describe(const Bytes* b) { return b ? std::to_string(b->size()) + " bytes" : std::string("absent"); }

// Where a file differs from another: the first few offsets with both bytes.
std::string Differences(const Bytes* f, const Bytes* other) {
  if (!f || !other) return "";
  std::string out;
  int shown = 0;
  // At most eight differing offsets, each written as " @offset:this/other", with -1 for a byte
  // past the end of the shorter file.
  for (size_t i = 0; i < std::max(f->size(), other->size()) && shown < 8; ++i) {
    const int x = i < f->size() ? (*f)[i] : -1, y = i < other->size() ? (*other)[i] : -1;
    if (x == y) continue;
    out += " @" + std::to_string(i) + ":" + std::to_string(x) + "/" + std::to_string(y);
    ++shown;
  }
  return out;
}

// Each record (the header one of 1024 bytes, then 16 bytes each) as in one file or the other.
bool RecordsOfEither(const Bytes& f, const Bytes& b, const Bytes& a) {
  for (size_t at = 0; at < f.size();) {
    const size_t n = std::min<size_t>(at == 0 ? 1024 : 16, f.size() - at);
    const auto same = [&](const Bytes& x) { return std::equal(f.begin() + at, f.begin() + at + n, x.begin() + at); };
    if (!same(b) && !same(a)) return false;
    at += n;
  }
  return true;
}

// The calls whose failure can lose data: the user must always hear of them, unless the failed
// flush or close was of a file that the run went on to remove, whose data went nowhere.
bool MustBeTold(tCall kind, bool fileRemoved) {
  if (kind == tCall::Sync || kind == tCall::Close || kind == tCall::StdioClose) return !fileRemoved;
  return kind != tCall::Open;
}

// The user was told of the failure: the system's text for it, or a line that names the file (by
// the name it was to take) and says that something failed.
bool ToldOfFailure(const std::string& told, const std::string& reason, const fs::path& file) {
  if (told.find(reason) != std::string::npos) return true;
  std::string name = file.filename().string();
  if (name.ends_with(".part")) name.resize(name.size() - 5);
  if (const size_t tmp = name.rfind(".tmp"); tmp != std::string::npos) name.resize(tmp);
  static const char* const failed[] = {"fail", "not ", "error", "cannot", "incomplete", "stopped"};
  for (size_t at = 0; at < told.size();) {
    const size_t end = std::min(told.find('\n', at), told.size());
    const std::string line = Lower(told.substr(at, end - at));
    at = end + 1;
    if (name.empty() || line.find(Lower(name)) == std::string::npos) continue;
    for (const char* word : failed)
      if (line.find(word) != std::string::npos) return true;
  }
  return false;
}

struct tRun {
  tFolder Files;
  std::string Told;
  // One counter for each call kind, indexed by its enum value.
  int Counts[testsupport::kCallKinds] = {};
  bool Fired = false;
  std::string FiredAt;
  fs::path FiredFile;
  std::string Busy;  // busy flags the run left set
};

// The names of the busy flags still set, joined by ", "; empty when none is set.
std::string BusyFlags() {
  std::string busy;
  const std::pair<const char*, bool> flags[] = {{"FileMappingInProgress", files::FileMappingInProgress},
                                                {"TrainFinderBusy", files::TrainFinderBusy},
                                                {"BatchRunning", files::BatchRunning},
                                                {"FeatureExportBusy", files::FeatureExportBusy}};
  for (const auto& [name, set] : flags)
    if (set) busy += std::string(busy.empty() ? "" : ", ") + name;
  return busy;
}

// BeginRun closes the slots before the folder is rewritten, and Prepare runs before the fault
// scope exists, so its calls are neither counted nor faulted. A null kind gives a scope that only
// counts.
tRun RunOnce(const tRow& row, tWorld& world, const tFolder& before, const tCall* kind, int n, int err) {
  const fs::path& dir = world.Dir();
  world.BeginRun();
  WriteFolder(dir, before);
  tRun run;
  row.Prepare(world);
  {
    std::unique_ptr<tFaultScope> scope = kind ? std::make_unique<tFaultScope>(dir, *kind, n, err)
                                              : std::make_unique<tFaultScope>(dir);
    row.Act(world);
    // The user closes the files afterwards: a slot's last writes may fail only at its close.
    platform::RunEvent([] { files::CloseAllFileSlots(); });
    // The scope's counts and fired state are read before it is destroyed at the end of the block.
    for (tCall c : testsupport::kAllCalls) run.Counts[static_cast<int>(c)] = scope->Count(c);
    run.Fired = scope->Fired();
    run.FiredAt = scope->FiredAt();
    run.FiredFile = scope->FiredFile();
  }
  // Told must be read before EndRun, which drops the headless dialogs holding the records; the
  // folder is read after EndRun has closed the slots again.
  run.Told = world.Told();
  run.Busy = BusyFlags();
  world.EndRun();
  run.Files = ReadFolder(dir);
  return run;
}

// The faulted run's folder against the folders before and after the unfaulted run.
void CheckRun(const tRow& row, const fs::path& dir, const std::string& fault, tCall kind, int err,
              const tFolder& before, const tFolder& clean, const tRun& run) {
  // The names of all three folders are checked, so files that appear or vanish in any of them are
  // compared too. asClean stays true only if every file ends as in the unfaulted run.
  SCOPED_TRACE(row.Name + ": " + fault);
  std::set<std::string> names;
  for (const tFolder* f : {&before, &clean, &run.Files})
    for (const auto& [name, bytes] : *f) names.insert(name);
  bool asClean = true;
  int changed = 0, kept = 0;
  for (const std::string& name : names) {
    const Bytes *b = Find(before, name), *a = Find(clean, name), *f = Find(run.Files, name);
    // A file whose removal was the failed call stays; the user must have been told.
    if (kind == tCall::Unlink && dir / name == run.FiredFile) {
      asClean = false;
      continue;
    }
    if (!Same(f, a)) asClean = false;
    if (IsMap(name)) {
      // A minute map is rebuilt when missing, and one that does not fit its file is rebuilt when
      // loaded; a removal that failed was told.
      EXPECT_TRUE(!f || Same(f, b) || Same(f, a)) << name << " is a map of neither state";
      continue;
    }
    if (row.Keep == tKeep::Records && f && b && a && f->size() == b->size() && b->size() == a->size()) {
      EXPECT_TRUE(RecordsOfEither(*f, *b, *a)) << name << ": a record of neither state";
      continue;
    }
    // kept counts files the fault left as before although the unfaulted run changes them; changed
    // counts the reverse. OneChange accepts only one of the two being non-zero.
    if (Same(f, b) && !Same(b, a)) ++kept;
    if (Same(f, a) && !Same(b, a)) ++changed;
    const bool alsoWhole = f && row.AlsoWhole && row.AlsoWhole({name, *f, clean, run.Told});
    EXPECT_TRUE(Same(f, b) || Same(f, a) || alsoWhole)
        << name << ": " << Describe(f) << ", before " << Describe(b) << ", unfaulted " << Describe(a)
        << "; differs from unfaulted at" << Differences(f, a) << "\nThe user was told:\n" << run.Told.substr(0, 1500);
  }
  if (row.Keep == tKeep::OneChange) {
    EXPECT_TRUE(kept == 0 || changed == 0) << changed << " files changed and " << kept << " kept: not one change";
  }
  if (row.Check) row.Check(before, clean, run.Files);
  EXPECT_EQ(run.Busy, "") << "the job did not end";
  // The failed call's file counts as removed when the fault named a file that no longer exists.
  if (!asClean || MustBeTold(kind, !run.FiredFile.empty() && !fs::exists(run.FiredFile))) {
    EXPECT_TRUE(ToldOfFailure(run.Told, files::ErrnoText(err), run.FiredFile))
        << "the user was not told (" << (asClean ? "files as unfaulted" : "files not as unfaulted") << "); they read:\n"
        << run.Told.substr(0, 1500);
  }
}

}  // namespace

// The unfaulted run gives the number of calls of each kind that can be faulted. A row with 3
// writes and 2 closes costs 1 + 2 x 5 = 11 runs. One tWorld serves all runs, since each run
// rewrites the folder from the snapshot taken before.
tRowCost RunRow(const tRow& row) {
  const auto start = std::chrono::steady_clock::now();
  testsupport::ScratchDir scratch;
  const fs::path dir = scratch.Path();
  row.Build(dir);
  const tFolder before = ReadFolder(dir);
  tRowCost cost;
  tWorld world(dir);
  const tRun clean = RunOnce(row, world, before, nullptr, 0, 0);
  ++cost.Runs;
  EXPECT_TRUE(clean.Files != before) << row.Name << ": the unfaulted run changed nothing; it said:\n" << clean.Told;
  for (const int err : {EIO, ENOSPC}) {
    EXPECT_EQ(clean.Told.find(files::ErrnoText(err)), std::string::npos) << row.Name << ": the unfaulted run failed";
  }
  for (tCall kind : testsupport::kAllCalls) {
    const int calls = clean.Counts[static_cast<int>(kind)];
    cost.Calls[static_cast<int>(kind)] = calls;
    // A run whose fault comes after its last call is the unfaulted run again.
    for (const int err : {EIO, ENOSPC}) {
      for (int n = 1; n <= calls; ++n) {
        const tRun run = RunOnce(row, world, before, &kind, n, err);
        ++cost.Runs;
        const std::string fault = std::string(testsupport::CallName(kind)) + " #" + std::to_string(n) + " fails (" +
                                  files::ErrnoText(err) + ")" + (run.FiredAt.empty() ? "" : ": " + run.FiredAt);
        // The faulted run took a different path from the unfaulted one before reaching call n, so
        // there is nothing to check.
        if (!run.Fired) {
          ADD_FAILURE() << row.Name << ": " << fault << " was not reached, though the unfaulted run reached it";
          continue;
        }
        CheckRun(row, dir, fault, kind, err, before, clean.Files, run);
      }
    }
  }
  cost.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::cout << "[ matrix   ] " << row.Name << ": " << cost.Runs << " runs in " << cost.Seconds << " s; calls:";
  for (tCall kind : testsupport::kAllCalls)
    std::cout << " " << testsupport::CallName(kind) << " " << cost.Calls[static_cast<int>(kind)];
  std::cout << std::endl;
  return cost;
}

}  // namespace faultmatrix
