// Random walks over the display's commands in the real window, each from its own seed, over small
// files whose every click the test wrote: one file, a VN1 with its VN3, two files that overlap in
// part, a file with days logged without a click, and a VN1 with its VN3 whose clicks lie where
// screens start, walked at the click units near the ends of its data. After each command the
// display is checked as a user can check it on the screen:
//  - refresh right after a drawn screen draws it again: picture band for band, status line, times;
//    and a second refresh draws what the first did;
//  - the time labels span one screen of a unit, the status line counts each file's clicks between
//    them (those that pass the filters in force when it was drawn), and a screen of no clicks shows
//    none; a click screen counts exactly the clicks from its start up to its end, which its labels
//    name to the second, whichever command chose it;
//  - a command whose rule shows data never shows a screen wholly outside them;
//  - the pointer's read-out shows a time within the screen's times (on a click screen the time of
//    the pixel under the pointer), and none over a picture that is not of the screen the commands
//    act on; it shows no tilt at a minute unit nor over a click screen wholly outside File 1's
//    minutes, and a value at a minute unit only over a band that gives one there; with "hide
//    pointer text" ticked the line under the display says the same;
//  - "show next screen" then "move back" returns to the data.
// On a failure the message names the files, the seed, the step and every command so far. The
// environment runs other walks by hand: VORN_WALK_SEED=7 (or 7,8,9), VORN_WALK_STEPS=200,
// VORN_WALK_SET=silent_days; VORN_WALK_ALL=1 goes on past a fault.

#include "display/Bands.h"
#include "display/Pointer.h"
#include "display/State.h"
#include "display/TimeUnits.h"
#include "files/FileSlot.h"
#include "files/SharedState.h"
#include "files/TextHelpers.h"
#include "files/TimeTexts.h"
#include "support/ClickTrains.h"
#include "support/VnFileBuilder.h"
#include "QtDisplayTest.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace displaywalk {

namespace fs = std::filesystem;
namespace ts = testsupport;
using display::TDisplayTimeUnit;
using platform::Button;
using platform::CheckBox;
using platform::Edit;
using platform::Label;

constexpr int32_t S = ts::kDefaultStart;  // 1/5/2024 12:00
constexpr int64_t kMinute = files::TicksPerMinute;
constexpr int64_t kSecond = kMinute / 60;
constexpr int kDay = 1440;

int64_t Ticks(const files::tRecTime& t) { return int64_t{t.Mn} * kMinute + t.FiveMuSec; }

// ---- The files

struct tClick {
  int64_t At;  // ticks from minute 0
  int Khz;
};

// A logger's file: minute records from Start, each holding the clicks of MinuteClicks (but of a set
// of ScreenStarts), but none in minutes SilentFrom .. SilentTo - 1 of it (logged without a click).
// A VN3 holds them as train clicks.
struct tFileSpec {
  const char* Name;
  int32_t Start;
  int Minutes;
  int SilentFrom = 0, SilentTo = 0;
};

// The clicks of the i-th minute of a file, (tick, kHz): 2 to 6 spread over the minute as the hours
// pass, every second one of 60 kHz; every 13th minute also a burst of 6 clicks 15 ms apart, which the
// finest units show.
std::vector<std::pair<int32_t, int>> MinuteClicks(int i) {
  std::vector<std::pair<int32_t, int>> clicks;
  const int n = 2 + i / 150 % 5;
  for (int k = 0; k < n; ++k) clicks.push_back({1'000'000 + k * 10'000'000 / n, k % 2 ? 60 : 130});
  if (i % 13 == 5)
    for (int k = 0; k < 6; ++k) clicks.push_back({6'100'000 + 3'000 * k, 130});
  std::sort(clicks.begin(), clicks.end());
  return clicks;
}

// The clicks of a file of spec's minutes from MinuteClicks, in time order.
std::vector<tClick> SpreadClicks(const tFileSpec& spec) {
  std::vector<tClick> clicks;
  for (int i = 0; i < spec.Minutes; ++i)
    if (i < spec.SilentFrom || i >= spec.SilentTo)
      for (const auto& [tick, khz] : MinuteClicks(i))
        clicks.push_back({(int64_t{spec.Start} + i) * kMinute + tick, khz});
  return clicks;
}

// Writes spec's file holding `clicks` (in time order, within its minutes); a VN3 holds them as
// train clicks.
std::vector<tClick> WriteFile(const fs::path& dir, const tFileSpec& spec, const std::vector<tClick>& clicks) {
  const bool vn3 = fs::path(spec.Name).extension() == ".VN3";
  ts::VnFile file{.Type = vn3 ? ts::VnType::VN3 : ts::VnType::VN1, .Start = spec.Start};
  file.Minutes.resize(static_cast<size_t>(spec.Minutes));
  for (const tClick& c : clicks) {
    const ts::VnClick click = ts::ClickAt(static_cast<int32_t>(c.At % kMinute), c.Khz, 12, 200);
    auto& items = file.Minutes.at(static_cast<size_t>(c.At / kMinute - spec.Start)).Items;
    if (vn3)
      items.push_back(ts::VnTrainClick{.Smoothed = ts::VnSmoothedIci{.IciCode = 20'000}, .Click = click});
    else
      items.push_back(click);
  }
  ts::WriteVnFile(dir / spec.Name, file);
  return clicks;
}

// ---- A set whose clicks lie where screens start

// Twenty minutes of a VN1 and its VN3. The first and the last three minutes hold a click every
// 10 ms from tick 1: the range's first screen starts at tick 0 (a click there would be dropped),
// and every pixel of 10 ms or more, wherever it starts, holds one. Each of the others holds one
// burst. The VN3 holds the bursts only, three clicks 1.5 ms apart, every 2 s near the ends: the
// seek through it shows screens whose first pixel holds VN1 clicks that it lacks. For the finer
// units, whose pixels the clicks every 10 ms miss, the VN1 also holds a click at the start of the
// screens that Home and End show, of the two after Home's and the two before End's, and of the
// screen that the seek shows for each burst: these depend on the display's width.
constexpr int kStartsMinutes = 20, kEndMinutes = 3;

struct tStartsFiles {
  std::vector<tClick> Vn1, Vn3;
};

int KhzAt(int64_t t) { return t / 2'000 % 3 == 1 ? 60 : 130; }

tStartsFiles ScreenStartClicks(int32_t first, int width) {
  const int64_t from = int64_t{first} * kMinute, to = from + kStartsMinutes * kMinute;
  std::set<int64_t> vn1, bursts;
  // A reader drops a click at tick 0: one tick on lies in the same first pixel.
  const auto add = [&vn1](int64_t t) { vn1.insert(t % kMinute == 0 ? t + 1 : t); };
  for (int i = 0; i < kStartsMinutes; ++i) {
    const int64_t m = from + i * kMinute;
    if (i >= kEndMinutes && i < kStartsMinutes - kEndMinutes) {
      bursts.insert(m + 6'000'007);
      continue;
    }
    for (int64_t t = 1; t < kMinute; t += 2'000) add(m + t);
    for (int64_t b = 300'007; b < kMinute - 1'000; b += 400'000) bursts.insert(m + b);
  }
  tStartsFiles out;
  for (const int64_t b : bursts)
    for (const int64_t t : {b, b + 300, b + 600}) {
      out.Vn3.push_back({t, KhzAt(t)});
      add(t);
    }
  for (const TDisplayTimeUnit u : {display::td10us, display::td100us, display::td1Ms}) {
    const int64_t pixel = display::UnitRow(u).TicksPerPixel, span = width * pixel;
    for (int k = 0; k < 3; ++k) {
      add(from + k * span);
      add(to - (k + 1) * span);
    }
    // The seek hands over a start an eighth of a screen before the burst; the screen starts a
    // pixel earlier, or at the whole minute when that lies within the pixel.
    for (const int64_t b : bursts) {
      const int64_t handed = b - span / 2 / 4;
      add(handed % kMinute > pixel ? handed - pixel : handed - handed % kMinute);
    }
  }
  for (const int64_t t : vn1) out.Vn1.push_back({t, KhzAt(t)});
  return out;
}

struct tDataSet {
  const char* Name;
  const char* Button;    // of the Files page
  const char* Vn3InSet;  // a file set's number of VN3s
  std::vector<tFileSpec> Files;
  std::vector<const char*> Chosen;  // in the open dialog
  bool ScreenStarts = false;        // a VN1 and its VN3 of ScreenStartClicks, walked at the click units
};

// The files start inside a 5-minute column.
const tDataSet kDataSets[] = {
    {"one file", "OpenFileSetBtn", "0", {{"one.VN1", S + 7, 3 * kDay}}, {"one.VN1"}},
    {"a set", "OpenFileSetBtn", "1", {{"set.VN1", S + 3, kDay + 720}, {"set.VN3", S + 3, kDay + 720}}, {"set.VN3"}},
    {"overlapping files",
     "OpenUnrelatedFilesBtn",
     "0",
     {{"early.VN1", S + 2, 1500}, {"late.VN1", S + 1001, 1500}},
     {"early.VN1", "late.VN1"}},
    {"silent days", "OpenFileSetBtn", "0", {{"quiet.VN1", S + 11, 3 * kDay, 720, 720 + 2 * kDay}}, {"quiet.VN1"}},
    {"screen starts",
     "OpenFileSetBtn",
     "1",
     {{"starts.VN1", S + 13, kStartsMinutes}, {"starts.VN3", S + 13, kStartsMinutes}},
     {"starts.VN1"},
     true},
};

std::string CaseName(const char* name) {
  std::string s = name;
  std::replace(s.begin(), s.end(), ' ', '_');
  return s;
}

// ---- The walks

struct tWalkCase {
  int Set;
  uint32_t Seed;
  int Steps;
};

void PrintTo(const tWalkCase& c, std::ostream* os) {
  *os << kDataSets[c.Set].Name << ", seed " << c.Seed << ", " << c.Steps << " steps";
}

// The walks CI runs, one or two for each set of files. VORN_WALK_SEED (a seed, or seeds "7,8,9")
// walks every set with each seed instead, VORN_WALK_STEPS sets the length, VORN_WALK_SET keeps one
// set. The screen starts stay at the click units, mostly, whose screens take little time: their
// walks are longer.
constexpr int kCiSteps = 20;
struct tCiWalk {
  const char* Set;
  uint32_t Seed;
  int Steps = kCiSteps;
};
constexpr tCiWalk kCiWalks[] = {{"one file", 8},           {"a set", 2}, {"overlapping files", 8}, {"silent days", 2},
                                {"screen starts", 5, 150}, {"screen starts", 30, 150}};

// The walks over the sets of screen starts, or over the others: two suites, which the test runner
// can run side by side.
std::vector<tWalkCase> WalkCases(bool screenStarts) {
  std::vector<uint32_t> seeds;
  if (const char* text = std::getenv("VORN_WALK_SEED")) {
    std::stringstream list(text);
    for (std::string seed; std::getline(list, seed, ',');) seeds.push_back(static_cast<uint32_t>(std::stoul(seed)));
  }
  const char* steps = std::getenv("VORN_WALK_STEPS");
  const char* only = std::getenv("VORN_WALK_SET");
  std::vector<tWalkCase> cases;
  for (int set = 0; set < static_cast<int>(std::size(kDataSets)); ++set) {
    if (only && CaseName(kDataSets[set].Name) != only) continue;
    if (kDataSets[set].ScreenStarts != screenStarts) continue;
    std::vector<uint32_t> ofSet = seeds;
    int ciSteps = kCiSteps;
    for (const tCiWalk& w : kCiWalks)
      if (std::string(w.Set) == kDataSets[set].Name) {
        if (seeds.empty()) ofSet.push_back(w.Seed);
        ciSteps = w.Steps;
      }
    for (const uint32_t seed : ofSet) cases.push_back({set, seed, steps ? std::stoi(steps) : ciSteps});
  }
  return cases;
}

enum class tFilter { All, Above100kHz, None };
const char* FilterName(tFilter f) {
  return f == tFilter::All ? "ignore all filters" : f == tFilter::Above100kHz ? "min kHz 100" : "min kHz 200";
}
bool Passes(tFilter f, const tClick& c) { return f == tFilter::All || (f == tFilter::Above100kHz && c.Khz >= 100); }

// A span of time in ticks, [From, To).
struct tSpan {
  int64_t From = 0, To = 0;
};

// A screen as its time labels give it: a minute screen's exactly, a click screen's to the second
// (each end lies within the second its label names).
struct tLabelScreen {
  bool Minutes = false;
  int64_t From = 0, To = 0;  // as the labels read
  int64_t FromLate() const { return Minutes ? From : From + kSecond; }
  int64_t ToLate() const { return Minutes ? To : To + kSecond; }
};

std::string Trimmed(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// " 2024/5/3 8:25 " at a minute unit, " 2024m5d4 11:58 58s " at a click unit.
std::optional<std::pair<int64_t, bool>> LabelTime(const std::string& label) {
  const std::string t = Trimmed(label);
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  char tail = 0;
  if (std::sscanf(t.c_str(), "%d/%d/%d %d:%d%c", &y, &mo, &d, &h, &mi, &tail) == 5)
    return std::pair{int64_t{ts::MinuteOf(y, mo, d, h, mi)} * kMinute, true};
  if (std::sscanf(t.c_str(), "%dm%dd%d %d:%d %ds%c", &y, &mo, &d, &h, &mi, &s, &tail) == 6)
    return std::pair{int64_t{ts::MinuteOf(y, mo, d, h, mi)} * kMinute + s * kSecond, false};
  return std::nullopt;
}

std::optional<tLabelScreen> LabelScreenOf(const ts::tShown& shown) {
  const auto from = LabelTime(shown.StartLabel), to = LabelTime(shown.EndLabel);
  if (!from || !to || from->second != to->second) return std::nullopt;
  return tLabelScreen{from->second, from->first, to->first};
}

// The read-out's time: " 3/5/2024 08:25 " at a minute unit, " 04/05/2024 11:58:58.8 " (and " *|* "
// on the centre mark) at a click unit.
std::optional<int64_t> ReadOutTicks(const std::string& text) {
  int d = 0, mo = 0, y = 0, h = 0, mi = 0, s = 0, used = 0;
  const std::string t = Trimmed(text);
  if (std::sscanf(t.c_str(), "%d/%d/%d %d:%d%n", &d, &mo, &y, &h, &mi, &used) != 5) return std::nullopt;
  int64_t at = int64_t{ts::MinuteOf(y, mo, d, h, mi)} * kMinute;
  int more = 0;
  if (std::sscanf(t.c_str() + used, ":%d%n", &s, &more) == 1) {
    at += s * kSecond;
    used += more;
    if (t[static_cast<size_t>(used)] == '.') {
      std::string micro;
      for (size_t i = static_cast<size_t>(used) + 1; i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])); ++i)
        micro += t[i];
      micro.resize(6, '0');
      at += std::stoll(micro) / 5;
    }
  }
  return at;
}

// "Clicks shown:   f1: 6,699;  f3: 6,699" -> slot: count.
std::map<int, int64_t> ShownCounts(const std::string& text) {
  std::map<int, int64_t> counts;
  static const std::regex kCount("f([1-6]): ([0-9,]+)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), kCount); it != std::sregex_iterator(); ++it) {
    std::string digits = (*it)[2];
    digits.erase(std::remove(digits.begin(), digits.end(), ','), digits.end());
    counts[std::stoi((*it)[1])] = std::stoll(digits);
  }
  return counts;
}

// Pixels that only a click or a bar of clicks paints: not the background of a click screen or a
// minute screen, an empty column, a dashed minute line or a band separator. A minute screen paints
// the bands only: the rows under the last band keep what an earlier screen left there.
int ClickPixels(const QImage& display) {
  static const QRgb kScreenOnly[] = {qRgb(0, 30, 30), qRgb(0, 0, 0), qRgb(4, 4, 4), qRgb(128, 128, 128),
                                     qRgb(192, 192, 192)};
  int n = 0;
  const QImage image = display.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < image.height() - 2; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if (std::find(std::begin(kScreenOnly), std::end(kScreenOnly), row[x] | 0xff000000u) == std::end(kScreenOnly)) ++n;
  }
  return n;
}

// What a command's own rule says of the screen it shows.
struct tRun {
  std::string Did;             // as the log names it
  bool MayShowNoData = false;  // its rule may show a screen wholly outside the data
  bool NoTime = false;         // it chose a screen without drawing it, or drew a graph: no time to read
  bool Graph = false;          // the picture is a graph
  bool NextThenBack = false;   // "show next screen" then "move back"
};

class QtDisplayWalkTest : public ts::tQtDisplayTest, public ::testing::WithParamInterface<tWalkCase> {
 public:
  // A smaller window than the other suites': each minute screen repaints the window at each of its
  // 120 progress steps, which is most of a walk's time.
  QtDisplayWalkTest() : tQtDisplayTest(800, 600) {}
  // Each set's files are written once, and copied afresh for each walk: every walk opens them for
  // the first time, as its replay does.
  static void SetUpTestSuite() {
    written = new ts::ScratchDir();
    clicks = new std::map<std::string, std::vector<tClick>>();
    for (const tDataSet& set : kDataSets) {
      if (set.ScreenStarts) continue;
      const fs::path folder = (*written) / CaseName(set.Name);
      fs::create_directories(folder);
      for (const tFileSpec& file : set.Files) (*clicks)[file.Name] = WriteFile(folder, file, SpreadClicks(file));
    }
  }
  static void TearDownTestSuite() {
    delete written;
    delete clicks;
    written = nullptr;
    clicks = nullptr;
  }

 protected:
  using tCommand = tRun (QtDisplayWalkTest::*)();

  // The files of a set of screen starts, for the display's width: written when its first walk
  // opens them.
  static void WriteScreenStartFiles(const tDataSet& set) {
    const fs::path folder = *written / CaseName(set.Name);
    if (fs::exists(folder)) {
      ASSERT_EQ(display::DisplayWidth, startsWidth) << "the width the files of " << set.Name << " were written for";
      return;
    }
    fs::create_directories(folder);
    startsWidth = display::DisplayWidth;
    const tStartsFiles c = ScreenStartClicks(set.Files.at(0).Start, startsWidth);
    for (const tFileSpec& file : set.Files)
      (*clicks)[file.Name] = WriteFile(folder, file, fs::path(file.Name).extension() == ".VN3" ? c.Vn3 : c.Vn1);
  }

  void OpenDataSet() {
    const tDataSet& s = Set();
    if (s.ScreenStarts) WriteScreenStartFiles(s);
    fs::copy(*written / CaseName(s.Name), dir.Path(), fs::copy_options::recursive);
    F().Get<Edit>("NofVN3InSetEdit").SetText(s.Vn3InSet);
    std::vector<std::string> chosen;
    for (const char* name : s.Chosen) chosen.push_back((dir / name).string());
    if (chosen.size() == 1)
      Open(s.Button, chosen[0]);
    else
      Open(s.Button, chosen);
    Click(F().Get<Button>("MenuBtn"));  // the Files page goes, the display is in view
    int32_t first = INT32_MAX, last = INT32_MIN;
    for (const tFileSpec& f : s.Files) {
      first = std::min(first, f.Start);
      last = std::max(last, f.Start + f.Minutes - 1);
    }
    ASSERT_EQ(files::RangeStartMin, first) << s.Name;
    ASSERT_EQ(files::RangeEndMin, last) << s.Name;
    data = {int64_t{first} * kMinute, (int64_t{last} + 1) * kMinute};
    for (int FN = 1; FN <= files::MaxFileSlots; ++FN) {
      if (!files::Fs[FN].Open) continue;
      const std::string name = fs::path(files::Fs[FN].Name).filename().string();
      ASSERT_TRUE(clicks->count(name)) << name;
      slotClicks[FN] = &clicks->at(name);
      for (const tFileSpec& f : s.Files)
        if (name == f.Name) slotMinutes[FN] = {int64_t{f.Start} * kMinute, (int64_t{f.Start} + f.Minutes) * kMinute};
    }
    // The screen starts are walked from 100 ms on, on a display as wide as their clicks were placed for.
    if (s.ScreenStarts) {
      ASSERT_EQ(display::DisplayWidth, startsWidth);
      Click(F().Get<Label>(display::UnitRow(display::td100Ms).LabelName));
    }
  }

  const tDataSet& Set() const { return kDataSets[GetParam().Set]; }

  // ---- Randomness

  int Below(int n) { return static_cast<int>(std::uniform_int_distribution<int>(0, n - 1)(rng)); }
  // A pointer x over the display, often at one of its edges, where the ends of the data are reached.
  int PointerX() {
    switch (Below(4)) {
      case 0: return display::DisplayLeft;
      case 1: return display::DisplayRight;
      default: return display::DisplayLeft + Below(display::DisplayWidth + 1);
    }
  }
  std::string Named(const char* what, int x) { return std::string(what) + " at x=" + std::to_string(x - display::DisplayLeft); }

  // ---- What the rules show, from the screen the commands act on

  static TDisplayTimeUnit Unit() { return display::DisplayTimeUnit; }
  static int64_t SpanOf(TDisplayTimeUnit u) {
    const auto& row = display::UnitRow(u);
    return display::IsClickUnit(u) ? int64_t{display::DisplayWidth} * row.TicksPerPixel
                                   : int64_t{display::ColumnCount} * row.BinMinutes * kMinute;
  }
  // The screen of unit u that starts at `start` (a minute screen at the first minute of its column).
  static tSpan ScreenFrom(int64_t start, TDisplayTimeUnit u) {
    if (!display::IsClickUnit(u)) {
      const int64_t bin = display::UnitRow(u).BinMinutes;
      int64_t m = start >= 0 ? start / kMinute : -((-start + kMinute - 1) / kMinute);
      m -= ((m % bin) + bin) % bin;
      start = m * kMinute;
    }
    return {start, start + SpanOf(u)};
  }
  static tSpan Centred(int64_t t, TDisplayTimeUnit u) { return ScreenFrom(t - SpanOf(u) / 2, u); }
  static int64_t TimeAt(int x) { return Ticks(display::XposnToRecTime(x)); }
  static tSpan OnDisplay() { return {Ticks(display::ShownScreenStart()), Ticks(display::ShownScreenEnd())}; }
  bool WhollyOutside(const tSpan& s, int64_t slack = 0) const {
    return s.To <= data.From + slack || s.From >= data.To - slack;
  }
  // The screen a rule shows may lie wholly outside the data: at a minute unit, but for a column,
  // which the rule's arithmetic may round either way.
  bool NoData(const tSpan& s, TDisplayTimeUnit u) const {
    return WhollyOutside(s, display::IsClickUnit(u) ? 0 : display::UnitRow(u).BinMinutes * kMinute);
  }
  // "Show next screen" at a minute unit: the screen after the one on display, or the one a command
  // chose or stopped, or the range's first after the end of the range.
  bool NextMayShowNoData() const {
    if (display::IsClickUnit(Unit())) return false;
    switch (files::ScreenOnShow) {
      case files::tScreenOnShow::FilesOpened: return false;
      case files::tScreenOnShow::Fitted:
      case files::tScreenOnShow::Stopped: return NoData(OnDisplay(), Unit());
      default: break;
    }
    if (files::ScreenEndTime.Mn > files::RangeEndMin) return false;
    return NoData(ScreenFrom(Ticks(files::ScreenEndTime), Unit()), Unit());
  }
  // Move back: the screen that ends where the one on display starts; after the end of the data the
  // last screen of data.
  bool BackMayShowNoData() const {
    if (files::ScreenOnShow == files::tScreenOnShow::FilesOpened) return false;
    const tSpan on = OnDisplay();
    return on.From < data.To && NoData(ScreenFrom(on.From - SpanOf(Unit()), Unit()), Unit());
  }

  // ---- The commands

  tRun ShowFromStart() {
    Press("StartBtn");
    return {"show from start"};
  }
  tRun ShowNext() {
    tRun r{"show next screen", NextMayShowNoData()};
    Press("GoOnBtn");
    return r;
  }
  tRun Refresh() {
    tRun r{"refresh", NoData(OnDisplay(), Unit())};
    Press("RefreshBtn");
    return r;
  }
  tRun MoveBack() {
    tRun r{"move back", BackMayShowNoData()};
    Press("GoBackBtn");
    return r;
  }
  tRun FastForward() {
    tRun r{"fast forward (Esc held)", NextMayShowNoData()};
    Press("FastForwardButton");
    return r;
  }
  tRun NextThenBack() {
    Press("GoOnBtn");
    tRun r{"show next screen, move back", BackMayShowNoData()};
    r.NextThenBack = true;
    Press("GoBackBtn");
    return r;
  }
  tRun ArrowKey(Qt::Key key, const char* name, int mode) {
    const int x = PointerX();
    const TDisplayTimeUnit u = Unit();
    const int64_t t = TimeAt(x);
    tSpan target;
    switch (mode) {
      case 1: target = ScreenFrom(t - SpanOf(u), u); break;
      case 2: target = ScreenFrom(t, u); break;
      case 3: target = Centred(t, u == display::td10us ? u : TDisplayTimeUnit(u - 1)); break;
      default: target = Centred(t, u == display::td10days ? u : TDisplayTimeUnit(u + 1)); break;
    }
    const TDisplayTimeUnit after = mode == 3 && u != display::td10us   ? TDisplayTimeUnit(u - 1)
                                   : mode == 4 && u != display::td10days ? TDisplayTimeUnit(u + 1)
                                                                          : u;
    tRun r{Named(name, x), NoData(target, after)};
    Key(key, tQtDisplayTest::At(x));
    return r;
  }
  tRun Left() { return ArrowKey(Qt::Key_Left, "Left", 1); }
  tRun Right() { return ArrowKey(Qt::Key_Right, "Right", 2); }
  tRun Down() { return ArrowKey(Qt::Key_Down, "Down", 3); }
  tRun Up() { return ArrowKey(Qt::Key_Up, "Up", 4); }
  tRun Home() {
    Key(Qt::Key_Home, tQtDisplayTest::At(PointerX()));
    return {"Home"};
  }
  tRun End() {
    Key(Qt::Key_End, tQtDisplayTest::At(PointerX()));
    return {"End"};
  }
  // Half a screen on or back, at a click unit; the wheel waits 400 ms between steps, which the
  // user has waited.
  tRun Wheel() {
    const bool down = Below(2) == 0;
    const int middle = display::DisplayLeft + display::DisplayWidth / 2;
    const TDisplayTimeUnit u = Unit();
    const int64_t t = TimeAt(middle);
    const tSpan target = ScreenFrom(down ? t : t - SpanOf(u), u);
    tRun r{down ? "wheel down" : "wheel up", display::IsClickUnit(u) && NoData(target, u)};
    auto& timer = F().Get<platform::Timer>("ScrollTimer");
    if (!display::ScrollReady && timer.OnTimer) timer.OnTimer(&timer);
    const QPoint at = tQtDisplayTest::At(middle);
    QCursor::setPos(Window()->mapToGlobal(at));
    QWheelEvent wheel(at, Window()->mapToGlobal(at), QPoint(), QPoint(0, down ? -120 : 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Window(), &wheel);
    ts::Settle();
    return r;
  }
  // A click on the slider's track beside its bar: one screen back ending there, or the screen
  // starting there.
  tRun Track() {
    const auto& track = F().Get<platform::Shape>("BackBar");
    const auto& bar = F().Get<platform::Panel>("FrontBar");
    std::vector<int> beside;
    for (int x = track.Left(); x < track.Left() + track.Width(); ++x)
      if (x < bar.Left() || x >= bar.Left() + bar.Width()) beside.push_back(x);
    if (beside.empty()) return Drag();
    const int x = beside[static_cast<size_t>(Below(static_cast<int>(beside.size())))];
    const bool back = x < bar.Left();
    const TDisplayTimeUnit u = Unit();
    const int64_t t = TimeAt(x);
    tRun r{Named(back ? "slider track left of the bar" : "slider track right of the bar", x),
           NoData(ScreenFrom(back ? t - SpanOf(u) : t, u), u)};
    QWidget* w = backend->WidgetOf(track);
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(x - track.Left(), w->height() / 2));
    ts::Settle();
    return r;
  }
  // The slider's bar grasped near its left edge and dragged, in steps of a few pixels as a hand
  // moves, until the pointer rests at x.
  tRun Drag() {
    const int x = display::DisplayLeft - 8 + Below(display::DisplayWidth + 17);
    QWidget* bar = backend->WidgetOf(F().Get<platform::Panel>("FrontBar"));
    const QPoint grip(2, bar->height() / 2);
    QPoint pointer = bar->mapToGlobal(grip);
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, grip);
    const QPoint target = Window()->mapToGlobal(QPoint(x + grip.x(), 0));
    while (pointer.x() != target.x()) {
      pointer.rx() += std::clamp(target.x() - pointer.x(), -7, 7);
      QCursor::setPos(pointer);
      // The bar holds the pointer while the button is down: the move is told in its coordinates.
      const QPoint local = bar->mapFromGlobal(pointer);
      QMouseEvent move(QEvent::MouseMove, local, pointer, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(bar, &move);
    }
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, bar->mapFromGlobal(pointer));
    ts::Settle();
    return {Named("slider bar dragged to", x)};
  }
  tRun UnitLabel() {
    // Click units and minute units alike, the common ones most.
    static const std::pair<TDisplayTimeUnit, int> kUnits[] = {
        {display::td10us, 1},  {display::td100us, 1}, {display::td1Ms, 1},  {display::td10Ms, 2},
        {display::td50Ms, 1},  {display::td100Ms, 4}, {display::td1Min, 4}, {display::td5mins, 4},
        {display::td30Mins, 3}, {display::tdHours, 1}, {display::tdTides, 1}, {display::td6h, 1},
        {display::tdDiurnal, 1}, {display::tdDays, 1}, {display::tdWk, 1},  {display::td10days, 1}};
    return UnitLabelOf(kUnits);
  }
  tRun ClickUnitLabel() {
    static const std::pair<TDisplayTimeUnit, int> kUnits[] = {{display::td10us, 2}, {display::td100us, 2},
                                                              {display::td1Ms, 2},  {display::td10Ms, 2},
                                                              {display::td50Ms, 2}, {display::td100Ms, 3}};
    return UnitLabelOf(kUnits);
  }
  template <size_t N>
  tRun UnitLabelOf(const std::pair<TDisplayTimeUnit, int> (&units)[N]) {
    TDisplayTimeUnit target = display::td100Ms;
    if (const auto* u = Weighted(units)) target = *u;
    const bool opened = files::ScreenOnShow == files::tScreenOnShow::FilesOpened;
    const int64_t centre = TimeAt(display::DisplayLeft + display::DisplayWidth / 2);
    const bool draws = display::IsClickUnit(target) && !opened;
    tRun r{std::string("unit ") + display::UnitRow(target).Caption, draws && NoData(Centred(centre, target), target)};
    r.NoTime = !draws && (target != Unit() || opened);
    Click(F().Get<Label>(display::UnitRow(target).LabelName));
    return r;
  }
  tRun Fit() {
    Press("FitToScreenBtn");
    tRun r{"Fit to screen"};
    r.NoTime = true;
    return r;
  }
  tRun Graph() {
    Press("GraphCurrentWindowBtn");
    tRun r{"graph"};
    r.NoTime = r.Graph = true;
    return r;
  }
  tRun Undo() {
    tRun r{"Ctrl+Z", outsideShown};
    Key(Qt::Key_Z, tQtDisplayTest::At(PointerX()), Qt::ControlModifier);
    return r;
  }
  // One of three filters whose effect the test counts, then refresh.
  tRun Filter() {
    const tFilter now = FilterInForce();
    tFilter next = static_cast<tFilter>(Below(3));
    if (next == now) next = static_cast<tFilter>((static_cast<int>(now) + 1) % 3);
    if (next != tFilter::All) F().Get<Edit>("MinKHzEdit").SetText(next == tFilter::Above100kHz ? "100" : "200");
    F().Get<CheckBox>("IgnoreFilters").SetChecked(next == tFilter::All);
    tRun r{std::string("filter: ") + FilterName(next) + ", refresh", NoData(OnDisplay(), Unit())};
    Press("RefreshBtn");
    return r;
  }
  // "Show next screen" with a threshold no span reaches: at a click unit the search finds nothing.
  tRun FindNothing() {
    tRun r{"show next screen with 99999999 to show", NextMayShowNoData()};
    Edit& threshold = F().Get<Edit>("MinNToShowEdit");
    threshold.SetText("99999999");
    Press("GoOnBtn");
    threshold.SetText("1");
    return r;
  }
  // "Show next screen", and "stop" as soon as the search or the painting lets the window in.
  tRun Stopped() {
    tRun r{"show next screen, stop", NextMayShowNoData()};
    Edit& threshold = F().Get<Edit>("MinNToShowEdit");
    if (display::IsClickUnit(Unit())) threshold.SetText("99999999");
    QTimer::singleShot(0, [this] { Click(F().Get<Button>("StopShowBtn")); });
    Press("GoOnBtn");
    threshold.SetText("1");
    // A stop that came when nothing ran stands for the next command: the user takes it back.
    if (files::StopRequested) {
      Click(F().Get<Button>("StopShowBtn"));
      r.Did += ", stop again";
    }
    return r;
  }
  tRun MoveToTime() {
    const int32_t minute = static_cast<int32_t>(data.From / kMinute + Below(static_cast<int>((data.To - data.From) / kMinute)));
    MoveTo(minute);
    return {"Move to: " + files::MinuteToDateTimeText(minute)};
  }
  // A drag with the left button over the display: the span dragged fills the new screen.
  tRun DragZoom() {
    const int x1 = display::DisplayLeft + 1 + Below(display::DisplayWidth - 60);
    const int x2 = std::min(display::DisplayRight - 1, x1 + 11 + Below(200));
    const TDisplayTimeUnit u = Unit();
    const int64_t a = TimeAt(x1);
    const files::tRecTime span = files::RecTimeSub(display::XposnToRecTime(x2), display::XposnToRecTime(x1));
    const TDisplayTimeUnit after =
        u == display::td10us ? u : display::DragZoomUnit(u, display::DisplayWidth, span.Mn, span.FiveMuSec);
    tRun r{"drag zoom from x=" + std::to_string(x1 - display::DisplayLeft) + " to x=" +
               std::to_string(x2 - display::DisplayLeft),
           NoData(ScreenFrom(a, after), after)};
    const QPoint from = tQtDisplayTest::At(x1), to = tQtDisplayTest::At(x2);
    QCursor::setPos(Window()->mapToGlobal(from));
    QTest::mousePress(Window(), Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, to, Window()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Window(), &move);
    QCursor::setPos(Window()->mapToGlobal(to));
    QTest::mouseRelease(Window(), Qt::LeftButton, Qt::NoModifier, to);
    ts::Settle();
    return r;
  }

  // "hide pointer text" ticked or cleared: the read-out's texts go to the line under the display.
  tRun HidePointerText() {
    CheckBox& box = F().Get<CheckBox>("HidePointerTxtChk");
    box.SetChecked(!box.Checked());
    return {box.Checked() ? "hide pointer text ticked" : "hide pointer text cleared"};
  }

  // An entry of a table of (choice, weight), as likely as its weight.
  template <class T, size_t N>
  const T* Weighted(const std::pair<T, int> (&table)[N]) {
    int total = 0;
    for (const auto& [c, w] : table) total += w;
    int pick = Below(total);
    for (const auto& [c, w] : table)
      if ((pick -= w) < 0) return &c;
    return nullptr;
  }

  tCommand PickCommand() {
    static const std::pair<tCommand, int> kCommands[] = {
        {&QtDisplayWalkTest::ShowFromStart, 3}, {&QtDisplayWalkTest::ShowNext, 10},
        {&QtDisplayWalkTest::Refresh, 3},       {&QtDisplayWalkTest::MoveBack, 8},
        {&QtDisplayWalkTest::FastForward, 3},   {&QtDisplayWalkTest::NextThenBack, 4},
        {&QtDisplayWalkTest::Left, 5},          {&QtDisplayWalkTest::Right, 6},
        {&QtDisplayWalkTest::Down, 4},          {&QtDisplayWalkTest::Up, 4},
        {&QtDisplayWalkTest::Home, 2},          {&QtDisplayWalkTest::End, 5},
        {&QtDisplayWalkTest::Wheel, 3},         {&QtDisplayWalkTest::Track, 4},
        {&QtDisplayWalkTest::Drag, 3},          {&QtDisplayWalkTest::UnitLabel, 10},
        {&QtDisplayWalkTest::Fit, 3},           {&QtDisplayWalkTest::Graph, 1},
        {&QtDisplayWalkTest::Undo, 2},          {&QtDisplayWalkTest::Filter, 2},
        {&QtDisplayWalkTest::FindNothing, 2},   {&QtDisplayWalkTest::Stopped, 2},
        {&QtDisplayWalkTest::MoveToTime, 1},    {&QtDisplayWalkTest::DragZoom, 1}};
    // Near the ends of the data at the click units: the screens that end it, the ones beside and
    // past them, and the seek.
    static const std::pair<tCommand, int> kNearEnds[] = {
        {&QtDisplayWalkTest::ShowFromStart, 3},   {&QtDisplayWalkTest::ShowNext, 8},
        {&QtDisplayWalkTest::Refresh, 3},         {&QtDisplayWalkTest::MoveBack, 6},
        {&QtDisplayWalkTest::NextThenBack, 2},    {&QtDisplayWalkTest::Left, 6},
        {&QtDisplayWalkTest::Right, 7},           {&QtDisplayWalkTest::Down, 3},
        {&QtDisplayWalkTest::Up, 2},              {&QtDisplayWalkTest::Home, 4},
        {&QtDisplayWalkTest::End, 7},             {&QtDisplayWalkTest::Wheel, 2},
        {&QtDisplayWalkTest::Track, 3},           {&QtDisplayWalkTest::ClickUnitLabel, 8},
        {&QtDisplayWalkTest::Undo, 3},            {&QtDisplayWalkTest::Filter, 1},
        {&QtDisplayWalkTest::FindNothing, 1},     {&QtDisplayWalkTest::HidePointerText, 2}};
    const tCommand* c = Set().ScreenStarts ? Weighted(kNearEnds) : Weighted(kCommands);
    return c ? *c : &QtDisplayWalkTest::ShowFromStart;
  }

  // ---- The checks

  static tFilter FilterInForce() {
    if (display::F->Get<CheckBox>("IgnoreFilters").Checked()) return tFilter::All;
    const std::string min = display::F->Get<Edit>("MinKHzEdit").Text();
    return min == "100" ? tFilter::Above100kHz : min == "200" ? tFilter::None : tFilter::All;
  }

  void Fail(const std::string& what) {
    if (failed && !keepGoing) return;
    failed = true;
    std::string log;
    for (size_t i = 0; i < done.size(); ++i) log += "  " + std::to_string(i + 1) + ". " + done[i] + "\n";
    ADD_FAILURE() << Set().Name << ", seed " << GetParam().Seed << ", step " << done.size() << " (" << done.back()
                  << "): " << what << "\ncommands from the open:\n"
                  << log << "replay: VORN_WALK_SET=" << CaseName(Set().Name) << " VORN_WALK_SEED=" << GetParam().Seed
                  << " VORN_WALK_STEPS=" << done.size();
  }

  static std::string Text(int64_t t, bool minutes) {
    const files::tRecTime r{static_cast<int32_t>(t / kMinute), static_cast<int32_t>(t % kMinute)};
    return minutes ? files::MinuteToDateTimeText(r.Mn) : files::RecTimeToFullText(r, false).substr(0, 19);
  }
  static std::string Text(const tLabelScreen& s) {
    return "[" + Text(s.From, s.Minutes) + ", " + Text(s.To, s.Minutes) + (s.Minutes ? ")" : "] to the second");
  }
  static std::string FullText(int64_t t) {
    return files::RecTimeToFullText({static_cast<int32_t>(t / kMinute), static_cast<int32_t>(t % kMinute)}, false);
  }
  static std::string Text(const tSpan& s) { return "[" + FullText(s.From) + ", " + FullText(s.To) + ")"; }

  int64_t ClicksIn(int FN, int64_t from, int64_t to, tFilter filter) const {
    const std::vector<tClick>& c = *slotClicks.at(FN);
    const auto lo = std::lower_bound(c.begin(), c.end(), from, [](const tClick& k, int64_t t) { return k.At < t; });
    const auto hi = std::lower_bound(lo, c.end(), to, [](const tClick& k, int64_t t) { return k.At < t; });
    return std::count_if(lo, hi, [filter](const tClick& k) { return Passes(filter, k); });
  }

  // A click screen is the picture of the screen on display: it ends one screen of its unit after
  // it starts, where the next screen starts.
  void NoteClickScreen(const ts::tShown& s) {
    if (!PictureOfScreenOnDisplay() || !display::IsClickUnit(Unit())) return;
    clickScreenUnit = Unit();
    const std::optional<tSpan> exact = ExactScreen(s);
    if (!exact)
      Fail("a click screen under the time labels \"" + s.StartLabel + "\" to \"" + s.EndLabel + "\"");
    else if (Ticks(files::ScreenEndTime) != exact->To)
      Fail("the click screen " + Text(*exact) + " of unit " + display::UnitRow(Unit()).Caption + " ends at " +
           FullText(Ticks(files::ScreenEndTime)) + " to the commands");
  }

  // The exact times of the click screen whose time labels show: from its start, one screen of the
  // unit it was drawn at. None while the labels show a minute screen or none.
  std::optional<tSpan> ExactScreen(const ts::tShown& s) const {
    const auto screen = LabelScreenOf(s);
    if (!screen || screen->Minutes || !clickScreenUnit) return std::nullopt;
    return tSpan{Ticks(s.Start), Ticks(s.Start) + SpanOf(*clickScreenUnit)};
  }

  // The times span one screen of a unit, and the counts are those of the clicks between them: at a
  // click unit every click from the screen's start up to (not at) its end, the labels naming both
  // to the second.
  void CheckOneScreen(const ts::tShown& s, bool counted, bool picture) {
    const auto screen = LabelScreenOf(s);
    if (!screen) {
      if (!Trimmed(s.StartLabel).empty() || !Trimmed(s.EndLabel).empty())
        Fail("time labels that name no screen: \"" + s.StartLabel + "\" to \"" + s.EndLabel + "\"");
      return;
    }
    const std::optional<tSpan> exact = ExactScreen(s);
    const auto second = [](int64_t t) { return t / kSecond * kSecond; };
    if (exact && (screen->From != second(exact->From) || screen->To != second(exact->To)))
      Fail("the time labels " + Text(*screen) + " of the click screen " + Text(*exact));
    bool unitFound = false;
    for (int u = display::td10us; u <= display::td10days; ++u) {
      const auto unit = static_cast<TDisplayTimeUnit>(u);
      if (display::IsClickUnit(unit) == screen->Minutes) continue;
      const int64_t span = SpanOf(unit), d = screen->To - screen->From;
      if (screen->Minutes ? d == span : d > span - kSecond && d < span + kSecond) unitFound = true;
    }
    if (!unitFound) Fail("the time labels " + Text(*screen) + " span no unit's screen");
    if (!counted) return;
    const std::map<int, int64_t> shown = ShownCounts(s.Counts);
    bool anyShown = false;
    for (const auto& [FN, count] : shown) {
      if (!slotClicks.count(FN)) {
        Fail("\"" + s.Counts + "\" counts slot " + std::to_string(FN) + ", which is not open");
        continue;
      }
      if (exact) {
        if (const int64_t n = ClicksIn(FN, exact->From, exact->To, drawnFilter); count != n)
          Fail("\"" + Trimmed(s.Counts) + "\" under the click screen " + Text(*exact) + ": f" + std::to_string(FN) +
               " has " + std::to_string(n) + " clicks there that pass \"" + FilterName(drawnFilter) + "\"");
        anyShown = anyShown || count > 0;
        continue;
      }
      // Without its exact times a click screen is known to the second that its labels name.
      const int64_t most = ClicksIn(FN, screen->From, screen->ToLate(), drawnFilter);
      const int64_t least = screen->Minutes ? most : ClicksIn(FN, screen->FromLate() + 20'000, screen->To, drawnFilter);
      if (count < least || count > most)
        Fail("\"" + Trimmed(s.Counts) + "\" under the times " + Text(*screen) + ": f" + std::to_string(FN) + " has " +
             (least == most ? std::to_string(most) : std::to_string(least) + " to " + std::to_string(most)) +
             " clicks there that pass \"" + FilterName(drawnFilter) + "\"");
      anyShown = anyShown || count > 0;
    }
    if (shown.empty() && !slotClicks.empty()) Fail("no counts in \"" + s.Counts + "\"");
    if (!picture) return;
    const int painted = ClickPixels(s.Display);
    if (!anyShown && painted > 0)
      Fail("\"" + Trimmed(s.Counts) + "\" over a picture with " + std::to_string(painted) + " pixels of clicks");
    if (anyShown && !screen->Minutes && painted == 0) Fail("\"" + Trimmed(s.Counts) + "\" over a picture without clicks");
  }

  // What the read-out says with the pointer at `at`: its rows, or with "hide pointer text" ticked
  // the line under the display. Empty where it says nothing.
  struct tReadOut {
    std::string Time, Value, Angle;
    int Slot = 0;  // of the band under the pointer
  };
  tReadOut ReadOutAt(QPoint at) {
    const bool line = F().Get<CheckBox>("HidePointerTxtChk").Checked();
    Label& under = F().Get<Label>("CurrentActivityLbl");
    if (line) under.SetCaption("");  // so that it holds what the pointer wrote there, or nothing
    const tReadOutRows rows = ReadOutRows(at);
    tReadOut r;
    r.Slot = display::PointerSlot;
    if (!line) {
      r.Time = rows.Time;
      r.Value = rows.Value;
      r.Angle = rows.Angle;
      return r;
    }
    // time + "   " + value + "   " + angle; over a graph, its value alone.
    std::string text = under.Caption();
    if (display::GraphShown) {
      r.Value = Trimmed(text);
      return r;
    }
    if (const size_t angle = text.find(" angle:"); angle != std::string::npos) {
      r.Angle = text.substr(angle);
      text.resize(angle);
    }
    const size_t gap = text.find("   ");
    r.Time = Trimmed(text.substr(0, gap));
    if (gap != std::string::npos) r.Value = Trimmed(text.substr(gap));
    return r;
  }

  // The pointer at x over the band of an open slot, at a height within it.
  QPoint InABand(int x) {
    std::vector<int> open;
    for (int FN = 1; FN <= files::MaxFileSlots; ++FN)
      if (files::Fs[FN].Open) open.push_back(FN);
    const auto below = [this](int n) { return std::uniform_int_distribution<int>(0, std::max(0, n - 1))(aside); };
    const files::TFileRec& f = files::Fs[open.at(static_cast<size_t>(below(static_cast<int>(open.size()))))];
    return {x, f.FileYTop + 2 + below(f.FileYbottom - f.FileYTop - 3)};
  }

  // The read-out at a random x: a time within the screen's times, or none where the picture is not
  // of the screen the commands act on.
  void CheckReadOut(const ts::tShown& s, bool noTime) {
    const int x = display::DisplayLeft + Below(display::DisplayWidth + 1);
    const tReadOut r = ReadOutAt(InABand(x));
    CheckReadOutRows(s, r, x);
    const std::string& text = r.Time;
    if (text.empty()) return;
    if (noTime) {
      Fail("the read-out shows \"" + text + "\" over a picture that is not of the screen on display");
      return;
    }
    const auto t = ReadOutTicks(text);
    const auto screen = LabelScreenOf(s);
    if (!t || !screen) {
      Fail("the read-out shows \"" + text + "\" over the times \"" + s.StartLabel + "\" to \"" + s.EndLabel + "\"");
      return;
    }
    // At a click unit the time of the pixel under the pointer.
    if (const auto exact = ExactScreen(s); exact && PictureOfScreenOnDisplay() && display::IsClickUnit(Unit())) {
      const int64_t pixel = display::UnitRow(*clickScreenUnit).TicksPerPixel;
      if (const int64_t at = exact->From + (x - display::DisplayLeft) * pixel; *t != at)
        Fail("the read-out at x=" + std::to_string(x - display::DisplayLeft) + " shows \"" + Trimmed(text) +
             "\" over the click screen " + Text(*exact) + ", whose pixel there starts at " + FullText(at));
      return;
    }
    if (*t < screen->From || *t > screen->ToLate())
      Fail("the read-out at x=" + std::to_string(x - display::DisplayLeft) + " shows \"" + Trimmed(text) +
           "\", outside the screen's times " + Text(*screen));
  }

  // The rows say only what the place under the pointer gives: no tilt at a minute unit, nor over a
  // click screen wholly outside File 1's minutes; a value at a minute unit only over a band whose
  // type gives one there.
  void CheckReadOutRows(const ts::tShown& s, const tReadOut& r, int x) {
    if (display::GraphShown) return;  // a graph's value only
    const std::string at = " at x=" + std::to_string(x - display::DisplayLeft);
    const bool minutes = !display::IsClickUnit(Unit());
    if (!r.Angle.empty()) {
      const std::optional<tSpan> exact = ExactScreen(s);
      if (minutes)
        Fail("the read-out shows \"" + Trimmed(r.Angle) + "\"" + at + " at a minute unit");
      else if (exact && slotMinutes.count(1) && (exact->To <= slotMinutes[1].From || exact->From >= slotMinutes[1].To))
        Fail("the read-out shows \"" + Trimmed(r.Angle) + "\"" + at + " over the click screen " + Text(*exact) +
             ", wholly outside File 1's minutes " + Text(slotMinutes[1]));
    }
    if (minutes && !r.Value.empty() && !GivesMinuteValue(r.Slot))
      Fail("the read-out shows \"" + Trimmed(r.Value) + "\"" + at + " over the band of slot " + std::to_string(r.Slot) +
           " (type " + std::to_string(r.Slot >= 1 ? static_cast<int>(files::Fs[r.Slot].FileYaxisType) : -1) +
           ") at a minute unit");
  }

  // Classes, battery, and any band while "deg C" is ticked give a value at a minute unit.
  static bool GivesMinuteValue(int FN) {
    if (FN < 1 || FN > files::MaxFileSlots || !files::Fs[FN].Open) return false;
    const auto* temps = display::F->Find<CheckBox>("ShowTemps");
    const files::TYaxisType type = files::Fs[FN].FileYaxisType;
    return (temps && temps->Checked()) || type == files::tyQClass || type == files::tySpClass ||
           type == files::tyBatteryVoltage;
  }

  static std::string Difference(const ts::tShown& a, const ts::tShown& b) {
    std::string d = tQtDisplayTest::Difference(a, b);
    if (a.Position != b.Position) d += "position \"" + a.Position + "\" against \"" + b.Position + "\"; ";
    return d;
  }

  // A screen is drawn with the filters then in force. Only a filter change and Ctrl+Z change them,
  // and each draws the screen on display, or leaves a picture that is not of it.
  void NoteFilterDrawnWith() {
    if (PictureOfScreenOnDisplay() || files::ScreenOnShow == files::tScreenOnShow::Stopped) drawnFilter = FilterInForce();
  }

  bool PictureOfScreenOnDisplay() const {
    return files::ScreenOnShow == files::tScreenOnShow::Drawn && !display::GraphShown;
  }

  // A new screen wholly outside the data only where the command's rule shows one.
  void CheckScreenOfData(const tRun& run, const ts::tShown& before, const ts::tShown& after, const tLabelScreen& was) {
    const auto screen = LabelScreenOf(after);
    const bool newScreen = after.StartLabel != before.StartLabel || after.EndLabel != before.EndLabel;
    if (!screen || !newScreen || !WhollyOutside({screen->From, screen->ToLate()})) return;
    outsideShown = true;
    if (run.MayShowNoData) return;
    const std::string where = " (the data " + Text({true, data.From, data.To}) + ", the screen on display before " +
                              Text(was) + ")";
    if (run.NextThenBack)
      Fail("\"show next screen\" then \"move back\" shows " + Text(*screen) + ", wholly outside the data" + where);
    else
      Fail("the screen " + Text(*screen) + " lies wholly outside the data" + where);
  }

  // A drawn screen: refresh draws it again, and so does a second refresh. The walk goes on from there.
  void CheckRefreshes(const ts::tShown& drawn) {
    Press("RefreshBtn");
    NoteFilterDrawnWith();
    const ts::tShown again = Screen();
    NoteClickScreen(again);
    if (const std::string d = Difference(drawn, again); !d.empty()) Fail("refresh right after it draws another screen: " + d);
    Press("RefreshBtn");
    NoteFilterDrawnWith();
    const ts::tShown third = Screen();
    NoteClickScreen(third);
    if (const std::string d = Difference(again, third); !d.empty()) Fail("two refreshes in a row differ: " + d);
    CheckOneScreen(third, true, true);
    shown = third;
  }

  // One command and the checks after it.
  void Step() {
    const ts::tShown before = shown;
    const tSpan on = OnDisplay();
    const tLabelScreen was{!display::IsClickUnit(Unit()), on.From, on.To};
    const tRun run = (this->*PickCommand())();
    done.push_back(run.Did);
    const ts::tShown after = Screen();
    // A stopped minute screen counts the clicks of the columns it painted, until another is drawn.
    const bool painted = after.StartLabel != before.StartLabel || after.EndLabel != before.EndLabel ||
                         after.Counts != before.Counts;
    if (files::ScreenOnShow == files::tScreenOnShow::Stopped)
      partial = true;
    else if (painted || PictureOfScreenOnDisplay())
      partial = false;
    CheckScreenOfData(run, before, after, was);
    NoteFilterDrawnWith();
    NoteClickScreen(after);
    CheckOneScreen(after, !partial, !run.Graph);
    CheckReadOut(after, run.NoTime);
    shown = after;
    if (PictureOfScreenOnDisplay() && (!failed || keepGoing)) CheckRefreshes(after);
  }

  static ts::ScratchDir* written;
  static std::map<std::string, std::vector<tClick>>* clicks;
  static int startsWidth;  // the display's width the screen starts were written for

  std::mt19937 rng;
  std::mt19937 aside;  // the checks' own choices, which leave the commands of a seed as they are
  std::optional<TDisplayTimeUnit> clickScreenUnit;  // of the last click screen drawn
  tSpan data;
  std::map<int, const std::vector<tClick>*> slotClicks;
  std::map<int, tSpan> slotMinutes;  // the minutes each slot's file logged
  std::vector<std::string> done;
  ts::tShown shown;
  tFilter drawnFilter = tFilter::All;
  bool outsideShown = false;
  bool partial = false;
  bool failed = false;
  const bool keepGoing = std::getenv("VORN_WALK_ALL") != nullptr;  // on past a fault, by hand
};

ts::ScratchDir* QtDisplayWalkTest::written = nullptr;
std::map<std::string, std::vector<tClick>>* QtDisplayWalkTest::clicks = nullptr;
int QtDisplayWalkTest::startsWidth = 0;

// Each walk ends at its first fault: what follows a wrong screen says little more.
TEST_P(QtDisplayWalkTest, EveryCommandShowsOneScreenOfData) {
  OpenDataSet();
  std::seed_seq seeds{GetParam().Seed, static_cast<uint32_t>(GetParam().Set)};
  rng.seed(seeds);
  std::seed_seq asideSeeds{GetParam().Seed, static_cast<uint32_t>(GetParam().Set), 1u};
  aside.seed(asideSeeds);
  shown = Screen();
  for (int step = 0; step < GetParam().Steps && (!failed || keepGoing); ++step) Step();
}

std::string WalkName(const ::testing::TestParamInfo<tWalkCase>& info) {
  return CaseName(kDataSets[info.param.Set].Name) + "_seed_" + std::to_string(info.param.Seed);
}

INSTANTIATE_TEST_SUITE_P(Walks, QtDisplayWalkTest, ::testing::ValuesIn(WalkCases(false)), WalkName);
INSTANTIATE_TEST_SUITE_P(ScreenStartWalks, QtDisplayWalkTest, ::testing::ValuesIn(WalkCases(true)), WalkName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(QtDisplayWalkTest);

}  // namespace displaywalk
