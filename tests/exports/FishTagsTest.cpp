// The fish-tag search: the packet logic on crafted ping times, the protocol blocks and their
// refusals, and a search of a file through the button.

#include "exports/FishTags.h"

#include <gtest/gtest.h>

#include "ExportsFixture.h"
#include "exports/DetailExportsPage.h"
#include "files/SharedState.h"
#include "platform/Services.h"
#include "support/ClickTrains.h"
#include "support/TableCheck.h"
#include "support/VnFileBuilder.h"

namespace exportstest {
namespace {

namespace fs = std::filesystem;
using exports::tTagDetection;
using files::tRecTime;

// Copies the kDesignedTagProtocol array into a vector of lines, the form that ReadTagProtocols and
// the memo take, so tests can append blocks or edit single lines.
std::vector<std::string> Designed() { return {std::begin(exports::kDesignedTagProtocol), std::end(exports::kDesignedTagProtocol)}; }

// Parses the designed lines, expects no error, and overrides the first block's Threshold. The
// default is 2, and -100 lets every evaluated packet be reported. If parsing gave no block, at(0)
// throws.
exports::tTagProtocol DesignedProtocol(int threshold = 2) {
  auto p = exports::ReadTagProtocols(Designed());
  EXPECT_TRUE(p.Error.empty()) << p.Error;
  p.Blocks.at(0).Threshold = threshold;
  return p.Blocks.at(0);
}

constexpr int32_t kMn = 60'000'000;
constexpr int64_t kGap = 56'000;  // 280 ms, the designed first gap

// Clicks at absolute ticks from the start of minute kMn, all of amplitude 50 and 68 kHz.
struct tScript {
  // Ticks are offsets from the start of minute kMn and may run past it. Amps runs parallel, and
  // Search fills any missing entry with 50.
  std::vector<int64_t> Ticks;
  std::vector<int32_t> Amps{};
};

// Detections reach `found` through the callback. With endFile false, a packet still open at the
// last click is never evaluated, so only packets closed by a later click are reported.
std::vector<tTagDetection> Search(const exports::tTagProtocol& p, const tScript& s, bool endFile = true) {
  std::vector<tTagDetection> found;
  exports::tTagSearch search(p, {kMn + 100, 0}, [&](const tTagDetection& d) { found.push_back(d); });
  for (size_t i = 0; i < s.Ticks.size(); ++i) {
    const int64_t t = s.Ticks[i];
    const int32_t amp = i < s.Amps.size() ? s.Amps[i] : 50;
    // Splits the absolute offset into minute and tick. For example, t = 12,100,000 becomes {kMn +
    // 1, 100,000}. Every click is given 68 kHz.
    search.AddClick({static_cast<int32_t>(kMn + t / 12'000'000), static_cast<int32_t>(t % 12'000'000)}, amp, 68);
  }
  if (endFile) search.EndFile();
  return found;
}

// n pings, the first gap `first`, then kGap apart, from tick `from`.
std::vector<int64_t> Pings(int n, int64_t from = 1000, int64_t first = kGap) {
  // For example, Pings(3, 1000, 58,000) gives 1000, 59,000, 115,000.
  std::vector<int64_t> t = {from};
  for (int i = 1; i < n; ++i) t.push_back(t.back() + (i == 1 ? first : kGap));
  return t;
}

TEST(FishTagPacketTest, APacketOfLPingsWithThreeTagClicks) {
  tScript s;
  s.Ticks = Pings(10);
  // Tag clicks 1000 ticks behind pings 1, 3 and 5. Sorting keeps all clicks in time order before
  // they reach AddClick.
  for (int i : {1, 3, 5}) s.Ticks.push_back(s.Ticks[static_cast<size_t>(i)] + 1000);  // tag clicks close behind pings
  std::sort(s.Ticks.begin(), s.Ticks.end());
  // The late click closes the open packet even though endFile is false.
  s.Ticks.push_back(s.Ticks.back() + 200'000);  // beyond the expected-by time: evaluates
  const auto found = Search(DesignedProtocol(), s, false);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].Score, 4);  // 5, less 1 for three tag clicks
  EXPECT_EQ(found[0].TagClicks, 3);
  EXPECT_EQ(found[0].AmpNoise, 0);
  EXPECT_EQ(found[0].AvKHZ, 68);
  // Ten pings give nine intervals of 280 ms. The tag clicks add no intervals.
  EXPECT_EQ(found[0].IntervalsMs, std::vector<int64_t>(9, 280));
  EXPECT_EQ(found[0].First, (tRecTime{kMn, 1000}));
}

TEST(FishTagPacketTest, FirstGapWindowRestartsAndTheLongestPacket) {
  const exports::tTagProtocol p = DesignedProtocol(-100);  // every evaluated packet is reported
  // firstTick is the detection's First, in ticks from the start of minute kMn.
  struct Case {
    const char* what;
    tScript script;
    size_t detections;
    size_t intervals;
    int64_t firstTick;
  };
  // A click at the expected-by time (the window's upper edge) or later starts a new packet,
  // which then needs L pings of its own.
  const std::vector<int64_t> atEdge = Pings(11, 1000, kGap + 2000);
  // Three pings, then a pause of 130,000 ticks, which the case calls beyond MaxGapInPkt, before
  // ten more. The detection starts at restart[3].
  std::vector<int64_t> restart = Pings(3);
  for (int64_t t : Pings(10, restart.back() + 130'000)) restart.push_back(t);
  const Case cases[] = {
      {"lower edge", {Pings(10, 1000, kGap - 2000)}, 1, 9, 1000},
      {"inside the upper edge", {Pings(10, 1000, kGap + 1999)}, 1, 9, 1000},
      {"at the upper edge", {atEdge}, 1, 9, atEdge[1]},
      {"nine pings after the edge", {Pings(10, 1000, kGap + 2000)}, 0, 0, 0},
      {"beyond MaxGapInPkt", {restart}, 1, 9, restart[3]},
      {"L + 2 pings", {Pings(12)}, 1, 11, 1000},
  };
  // Case by case: 54,000 and 57,999 are accepted as first gaps. At 58,000 with ten pings, only
  // nine are left for the new packet, so nothing is found. Twelve pings give one packet of eleven
  // intervals.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto found = Search(p, c.script);
    ASSERT_EQ(found.size(), c.detections);
    if (found.empty()) continue;
    EXPECT_EQ(found[0].IntervalsMs.size(), c.intervals);
    EXPECT_EQ(exports::RecTimeDiff5us(found[0].First, {kMn, 0}), c.firstTick);
  }
}

TEST(FishTagPacketTest, TimesAcrossMinutes) {
  // 12,000,000 + 10,000 - 11,990,000 = 20,000.
  EXPECT_EQ(exports::RecTimeDiff5us({kMn + 1, 10'000}, {kMn, 11'990'000}), 20'000);
  EXPECT_EQ(exports::RecTimeDiff5us({kMn, 12'010'000}, {kMn + 1, 0}), 10'000);  // ticks beyond a minute carried
  // 24 days of ticks do not fit 32 bits.
  EXPECT_EQ(exports::RecTimeDiff5us({kMn + 40'000, 0}, {kMn, 0}), int64_t{40'000} * 12'000'000);
  // A packet across a minute's end keeps its intervals.
  const auto found = Search(DesignedProtocol(), {Pings(10, 12'000'000 - 100'000)}, true);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].IntervalsMs, std::vector<int64_t>(9, 280));
}

TEST(FishTagProtocolTest, BlocksAndTheirErrors) {
  std::vector<std::string> two = Designed();
  const std::vector<std::string> one = Designed();
  two.insert(two.end(), one.begin(), one.end());
  std::vector<std::string> badEnd = two;
  badEnd[23] = "ENDE";
  std::vector<std::string> shortBlock = Designed();
  shortBlock.insert(shortBlock.end(), {"title", "1 a", "2 b"});
  std::vector<std::string> word = Designed();
  word[5] = "two hundred = TargetFirstGap ms";
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    size_t blocks;
    std::string error;
  } const cases[] = {
      {"one block", Designed(), 1, ""},
      {"two blocks", two, 2, ""},
      {"second ends badly", badEnd, 0, "END expected in line 24"},
      {"short block", shortBlock, 0, "Number expected in line 16"},
      {"a word for a number", word, 0, "Number expected in line 6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto r = exports::ReadTagProtocols(c.lines);
    EXPECT_EQ(r.Error, c.error);
    // When there is an error, the block count is not checked.
    if (c.error.empty()) {
      EXPECT_EQ(r.Blocks.size(), c.blocks);
    }
  }
  // TargetFirstGap and MaxPktDuration are in ticks: 56,000 is 280 ms, and 1,200,000 is 6 s.
  const auto p = exports::ReadTagProtocols(Designed()).Blocks.at(0);
  EXPECT_EQ(p.TagType, "68 KHz fish tags");
  EXPECT_EQ(p.MinKHz, 65);
  EXPECT_EQ(p.MaxKHz, 72);
  EXPECT_EQ(p.MinNcyc, 5);
  EXPECT_EQ(p.TargetFirstGap, 56'000);
  EXPECT_EQ(p.MaxPktDuration, 1'200'000);
  EXPECT_EQ(p.PingLimit, 10);
}

class FishTagSearchTest : public ExportsTest {
 protected:
  // Replaces the lines of ReportMemo2, the memo the export button reads its protocol blocks from.
  void SetMemo(const std::vector<std::string>& lines) {
    auto& memo = program.C<platform::Memo>("ReportMemo2");
    memo.Lines().Clear();
    for (const auto& l : lines) memo.Lines().Add(l);
  }
};

TEST_F(FishTagSearchTest, ARefusedProtocolChangesNothing) {
  program.C<platform::Edit>("MinKHzEdit").SetText("40");
  std::vector<std::string> lines = Designed();
  const std::vector<std::string> one = Designed();
  lines.insert(lines.end(), one.begin(), one.end());
  lines[23] = "end";
  SetMemo(lines);
  Click("FISHTAGexportBtn");
  EXPECT_EQ(Messages(), std::vector<std::string>{"END expected in line 24"});
  EXPECT_EQ(program.C<platform::Edit>("MinKHzEdit").Text(), "40");
  EXPECT_FALSE(files::BatchRunning);
  EXPECT_FALSE(platform::keepAwake().Awake());
  EXPECT_TRUE(program.env.dialogs.ScriptDone());
}

TEST_F(FishTagSearchTest, AMemoWithoutAProtocolSaysWhereToTypeOne) {
  const std::string where = "Type the protocol into the memo on the Trains page: ";
  struct Case {
    const char* what;
    std::vector<std::string> memo;
    std::string message;
  } const cases[] = {
      {"cleared", {}, "No fish tag protocol found. "},
      {"blank lines", {"", "  "}, "No fish tag protocol found. "},
      // What the encounter export leaves there.
      {"a table", {"NClx.A\tavNcyc.A", "3\t10"}, "Number expected in line 2. "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    program.env.dialogs.ClearRecords();
    SetMemo(c.memo);
    Click("FISHTAGexportBtn");
    const auto messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    // rfind(x, 0) == 0 is a starts-with test. The message must begin with the reason, followed by
    // where to type.
    EXPECT_EQ(messages[0].rfind(c.message + where, 0), 0u) << messages[0];
    // The guidance also quotes the protocol's last lines.
    EXPECT_NE(messages[0].find("Limit on N of pings in packet) and END"), std::string::npos);
    EXPECT_TRUE(program.env.dialogs.ScriptDone()) << "no files are asked for";
    EXPECT_FALSE(files::BatchRunning);
  }
}

TEST_F(FishTagSearchTest, EachFileCountsItsDaysOnceWhateverTheBlocks) {
  ts::VnFile file{.Type = ts::VnType::VN1};
  // 720 minutes are half of a 1440-minute day. Two blocks search the file twice, yet it is counted
  // once.
  file.Minutes.resize(720);
  const fs::path path = ts::WriteVnFile(dir / "day.VN1", file).DataPath;
  std::vector<std::string> two = Designed();
  const std::vector<std::string> one = Designed();
  two.insert(two.end(), one.begin(), one.end());
  SetMemo(two);
  program.env.dialogs.ChooseFiles({path.string()});
  Click("FISHTAGexportBtn");
  const auto lines = ClipboardLines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[1], " Days of data: 0.50");
}

// A stop during the second file's search: the run says so, its days are those of the part
// searched, and the Results name the file searched, the one searched in part and the one not
// searched. Stopped in the second block, every file was searched, none by every block.
TEST_F(FishTagSearchTest, AStoppedSearchSaysSoAndCountsOnlyThePartSearched) {
  // a and b hold half a day each, and t one empty minute. StopAtPump(20) stops the run partway. t,
  // listed first, is reported as exported.
  ts::VnFile file{.Type = ts::VnType::VN1};
  file.Minutes.resize(720);
  const fs::path a = ts::WriteVnFile(dir / "a.VN1", file).DataPath;
  const fs::path b = ts::WriteVnFile(dir / "b.VN1", file).DataPath;
  const fs::path t = ts::WriteVnFile(dir / "t.VN1", {.Type = ts::VnType::VN1, .Minutes = {{}}}).DataPath;
  StopAtPump(20);
  program.env.dialogs.ChooseFiles({t.string(), a.string(), b.string()});
  Click("FISHTAGexportBtn");
  ExpectStoppedReport("FISH TAGS", "clipboard", a, b);
  EXPECT_TRUE(MainMemoHas("DataMemo", "Exported: " + t.string()));
  EXPECT_EQ(Caption("CurrentActivityLbl"), "FISH TAGS export stopped");
  EXPECT_EQ(Messages().back(),
            "FISH TAGS export stopped. Tags: 0/0 probable/possible tag detections on clipboard. Paste file list now");
  const auto lines = ClipboardLines();
  ASSERT_GE(lines.size(), 3u);
  const std::string days = " Days of data: ";
  ASSERT_EQ(lines[1].rfind(days, 0), 0u) << lines[1];
  const double searched = std::stod(lines[1].substr(days.size()));
  EXPECT_GT(searched, 0.0);
  EXPECT_LT(searched, 0.5) << "less than the first file's half day";
  EXPECT_EQ(lines[2], "FISH TAGS export stopped: the days and tags are those of the part searched");
  EXPECT_FALSE(platform::keepAwake().Awake());
  EXPECT_EQ(files::NofOpenFiles, 0);

  // Only the second block's MinKhz differs (66). During a run MinKHzEdit shows the current block's
  // value, which tells when the second block has begun.
  std::vector<std::string> blocks = Designed(), second = Designed();
  second[1] = "66 = MinKhz";
  blocks.insert(blocks.end(), second.begin(), second.end());
  SetMemo(blocks);
  program.C<platform::Memo>("DataMemo").Lines().Clear();
  int pumps = 20;
  // Held in a std::function so the lambda can repost itself. pumps is decremented only once the
  // edit reads "66", so the stop comes on the 20th pump inside the second block.
  std::function<void()> stopInSecondBlock = [&] {
    if (program.C<platform::Edit>("MinKHzEdit").Text() == "66" && --pumps == 0)
      program.C<platform::Control>("StopShowBtn").Click();
    else
      platform::Post(stopInSecondBlock);
  };
  platform::Post(stopInSecondBlock);
  program.env.dialogs.ChooseFiles({a.string(), b.string()});
  Click("FISHTAGexportBtn");
  EXPECT_EQ(MemoLines("DataMemo"), (std::vector<std::string>{"FISH TAGS export stopped: clipboard (partial)",
                                                             "Partly exported: " + a.string(),
                                                             "Partly exported: " + b.string()}));
  // The first block searched both half-day files, giving 1.00.
  EXPECT_EQ(ClipboardLines().at(1), " Days of data: 1.00");
}

TEST_F(FishTagSearchTest, SearchesAFileAndLeavesNoFilter) {
  // This test runs with the memo's starting 12 lines, without SetMemo.
  EXPECT_EQ(program.C<platform::Memo>("ReportMemo2").Lines().Count(), 12);
  ts::VnFile file{.Type = ts::VnType::VN1};
  file.Minutes.resize(2);
  std::vector<ts::VnClick> clicks;
  for (int64_t t : Pings(10, 100'000)) clicks.push_back(ts::ClickAt(static_cast<int32_t>(t), 68, 8, 60));
  // Three tag clicks, and loud noise of another frequency that the filters leave out.
  for (int i : {1, 3, 5}) clicks.push_back(ts::ClickAt(clicks[static_cast<size_t>(i)].Tick + 2000, 68, 8, 60));
  clicks.push_back(ts::ClickAt(clicks[2].Tick + 30'000, 130, 14, 90));
  file.Minutes[0].Items = ts::ByTick(clicks);
  const fs::path path = ts::WriteVnFile(dir / "tags.VN1", file).DataPath;
  program.env.dialogs.ChooseFiles({path.string()});
  Click("FISHTAGexportBtn");
  const auto messages = Messages();
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(), "Tags: 0/1 probable/possible tag detections on clipboard. Paste file list now");
  const auto lines = ClipboardLines();
  std::string table;
  // The table is every line before " Days of data", joined with CRLF as TableReads expects.
  for (const auto& l : lines) {
    if (l.rfind(" Days of data", 0) == 0) break;
    table += l + "\r\n";
  }
  // Ten pings and two more: eleven intervals.
  EXPECT_TRUE(ts::TableReads(table, Fields(exports::TagSearchHeader(11)),
                             {.Numbers = {"*"}, .DatesYMDhm = {"Time"}, .Texts = {"Path", "File", "TagType"}}));
  ASSERT_GE(lines.size(), 3u);
  const auto row = Fields(lines[1]);
  EXPECT_EQ(row[0], "1");
  EXPECT_EQ(row[2], "tags.VN1");
  EXPECT_EQ(row[3], "68 KHz fish tags");
  EXPECT_EQ(row.back(), "4");
  // Two minutes are 2/1440 of a day, which rounds to 0.00.
  EXPECT_EQ(lines[2], " Days of data: 0.00");
  // The click filters are off again, and the run let the computer sleep.
  EXPECT_EQ(program.C<platform::Edit>("MinKHzEdit").Text(), "0");
  EXPECT_FALSE(platform::keepAwake().Awake());
  EXPECT_FALSE(files::BatchRunning);
}

}  // namespace
}  // namespace exportstest
