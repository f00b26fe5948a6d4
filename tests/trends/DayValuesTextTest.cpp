/*
 * Tests reading and writing the tab-separated day-values text: a DayN header with site codes, one
 * line per day number, #N/A for no value and an optional "Filters Used" footer. tTextHarness gives
 * each test a confirmed one-year frame. Its Load runs ReadTrendTextHeader on the given lines, and
 * ReadData then sets up a one-run trend and calls ReadTrendTextData, so the header must be read
 * first. The tests check values in SourceDayValArr, messages and olive warnings in the sink, and
 * the stop flag on refused headers. ReadTextFileLines and SaveOriginalDataFile are checked for
 * line ends, encodings, a missing file and a failed save.
 */
#include "trends/DayValuesText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "trends/TrendText.h"
#include "TrendTestSupport.h"

namespace trends {
namespace {

using test::FrameEdits;
using test::tEngineHarness;
using test::tSplitMixRandom;

const tTimeFrameEdits kOneYear = FrameEdits("17", "1", "1", "17", "12", "31");

class TempDir {
 public:
  // mkdtemp fills in the X's and creates the folder; the destructor removes it together with
  // everything in it.
  TempDir() {
    char pattern[] = "/tmp/vorn_trends_XXXXXX";
    Path = mkdtemp(pattern);
  }
  ~TempDir() { std::filesystem::remove_all(Path); }
  std::string File(const std::string& name) const { return Path + "/" + name; }
  std::string Path;
};

// Binary mode writes the line ends exactly as given.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary);
  f << bytes;
}

// A harness whose time frame is confirmed and whose text file is `lines`, header read.
struct tTextHarness : tEngineHarness {
  tSplitMixRandom Random{1};
  // Confirms kOneYear on construction; the tests read ArrStartDay from the harness right
  // afterwards.
  tTextHarness() { EXPECT_TRUE(ConfirmTimeFrame(State, kOneYear, Sink)); }
  tTrendServices Sv() { return Services(Random); }
  tTextHeaderInfo Load(std::vector<std::string> lines) {
    State.TextFileLines = std::move(lines);
    return ReadTrendTextHeader(State, Sv());
  }
  // NRuns and InitTrendRun must be set up before ReadTrendTextData, and this must come after Load.
  bool ReadData() {
    State.NRuns = 1;
    InitTrendRun(State, Sv(), "0");
    return ReadTrendTextData(State, Sv());
  }
  // Maps a day number to its array slot. at() throws for a day outside the array or for an unknown
  // site.
  const tDayVals& Day(int site, int32_t dayNumber) const {
    return State.SiteArr.at(static_cast<size_t>(site)).SourceDayValArr.at(static_cast<size_t>(dayNumber - State.ArrStartDay));
  }
};

TEST(DayValuesFile, SavedDaysReadBackIntoTheSameFrame) {
  TempDir dir;
  tEngineHarness h;
  tTimeFrameEdits edits = kOneYear;
  edits.ApplyExclude1 = true;
  h.Frame(edits, 2);
  tSplitMixRandom random(4);
  const tTrendServices sv = h.Services(random);
  h.State.NRuns = 1;
  InitTrendRun(h.State, sv, "0");
  test::FillDays(h.State, 8, 0.7, 1000);
  test::SetDay(h.State, 1, h.State.NDays - 1, 6);
  ASSERT_TRUE(MarkSiteDays(h.State, sv));
  // These three texts become the footer lines after "Filters Used".
  h.State.FilterTexts = {"Clicks: all", "Trains: Hi, Mod", "Metric: DPM/day"};
  const std::string path = dir.File("days.txt");
  std::string error;
  ASSERT_TRUE(SaveOriginalDataFile(h.State, path, error)) << error;

  std::vector<std::string> lines;
  ASSERT_TRUE(ReadTextFileLines(path, lines, error)) << error;
  const tTrendState& saved = h.State;
  // One header line, one line per array day, then "Filters Used" and the three filter texts.
  ASSERT_EQ(lines.size(), static_cast<size_t>(1 + saved.NDays + 4));
  EXPECT_EQ(lines[0], "DayN\tS0\tS1");
  EXPECT_EQ(lines[static_cast<size_t>(saved.NDays) + 1], "Filters Used");
  EXPECT_EQ(lines.back(), "Metric: DPM/day");
  // 1 June 2017 lies inside the excluded span, so its line holds #N/A for both sites.
  const int32_t excluded = files::DateToSerial(2017, 6, 1) - saved.ArrStartDay;  // 28/05 .. 04/07
  EXPECT_EQ(lines[static_cast<size_t>(excluded) + 1], std::to_string(saved.ArrStartDay + excluded) + "\t#N/A\t#N/A");
  std::ifstream raw(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>());
  // The file is written with CR LF, including after the last line.
  EXPECT_EQ(bytes.substr(0, 12), "DayN\tS0\tS1\r\n");
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");

  tTextHarness back;
  const tTextHeaderInfo info = back.Load(lines);
  EXPECT_EQ(info.SitesFound, 2);
  EXPECT_EQ(back.State.FirstDataDay, saved.ArrStartDay);
  EXPECT_EQ(back.State.LastDataDay, saved.ArrStartDay + saved.NDays - 1);
  ASSERT_TRUE(back.ReadData());
  // Reading the data empties TextFileLines.
  EXPECT_TRUE(back.State.TextFileLines.empty());
  for (int site = 0; site < 2; ++site) {
    const auto& orig = saved.SiteArr[static_cast<size_t>(site)].SourceDayValArr;
    const auto& read = back.State.SiteArr[static_cast<size_t>(site)].SourceDayValArr;
    int wrong = 0;
    // The last array day is checked separately below. A day should read back only if it had data
    // and was not excluded, and the exclusion is taken from site 0.
    for (size_t i = 0; i + 1 < orig.size(); ++i) {
      const bool expected = orig[i].OriginalData && !saved.SiteArr[0].SourceDayValArr[i].Excluded;
      wrong += read[i].OriginalData != expected || (expected && read[i].Value != orig[i].Value);
    }
    EXPECT_EQ(wrong, 0) << "site " << site;
    EXPECT_FALSE(read.back().OriginalData);  // the last array day, which data files never supply either
  }
}

// Hand-made files: gaps between days, days outside the array, any line ends.
TEST(DayValuesFile, LinesArePlacedByTheirDayNumberWhateverTheLineEnds) {
  tTextHarness probe;
  const int32_t a = probe.State.ArrStartDay;
  // A has values on a+3, a+10 and a+400, which is 3 valid days; B has values on a+10 and a+400,
  // which is 2. Lines before or after the array count for neither.
  const std::vector<std::string> body = {
      "DayN\tA\tB",
      std::to_string(a - 5) + "\t1\t1",  // before the array
      std::to_string(a + 3) + "\t30\t#N/A",
      std::to_string(a + 10) + "\t0\t12",
      std::to_string(a + 400) + "\t5\t6",
      std::to_string(a + probe.State.NDays + 9) + "\t2\t2",  // after it
  };
  // Puts the given line end after every line, including the last.
  const auto join = [&](const std::string& end) {
    std::string text;
    for (const auto& line : body) text += line + end;
    return text;
  };
  // The five variants cover a footer, LF only, no final line end, a stray CR at the end and CR
  // alone. Each must give the same days.
  const struct { const char* name; std::string bytes; } variants[] = {
      {"CR LF with footer", join("\r\n") + "Filters Used\r\nNo click filters\r\nNo train filters\r\nMetric: x\r\n"},
      {"LF", join("\n")},
      {"CR LF, no final line end", join("\r\n").substr(0, join("\r\n").size() - 2)},
      {"trailing CR on the last line", join("\n").substr(0, join("\n").size() - 1) + "\r"},
      {"CR only", join("\r")},
  };
  TempDir dir;
  for (const auto& v : variants) {
    SCOPED_TRACE(v.name);
    WriteBytes(dir.File("hand.txt"), v.bytes);
    tTextHarness h;
    std::string error;
    ASSERT_TRUE(ReadTextFileLines(dir.File("hand.txt"), h.State.TextFileLines, error));
    const tTextHeaderInfo info = h.Load(h.State.TextFileLines);
    EXPECT_FALSE(h.State.PyraStop);
    EXPECT_EQ(info.SitesFound, 2);
    ASSERT_TRUE(h.ReadData());
    EXPECT_EQ(h.Day(0, a + 3).Value, 30);
    EXPECT_FALSE(h.Day(1, a + 3).OriginalData);
    EXPECT_TRUE(h.Day(0, a + 10).OriginalData);  // a zero is a value
    EXPECT_EQ(h.Day(1, a + 10).Value, 12);
    EXPECT_EQ(h.Day(0, a + 400).Value, 5);
    EXPECT_EQ(h.Day(1, a + 400).Value, 6);
    EXPECT_EQ(h.State.SiteArr[0].NvalidDays, 3);
    EXPECT_EQ(h.State.SiteArr[1].NvalidDays, 2);
    // No variant may produce a user message, not even for the lines outside the array.
    EXPECT_TRUE(h.Sink.Messages.empty());
  }
}

TEST(DayValuesFile, ALineWithoutDayNumberStopsReadingAndNamesTheLine) {
  // A number with trailing letters, an empty line and day 0 are each refused as a day number.
  const struct { const char* bad; } cases[] = {{"12x\t6"}, {""}, {"0\t4"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bad);
    tTextHarness h;
    const int32_t a = h.State.ArrStartDay;
    h.Load({"DayN\tA", std::to_string(a + 1) + "\t5", c.bad, std::to_string(a + 3) + "\t7"});
    EXPECT_FALSE(h.ReadData());
    EXPECT_EQ(h.Sink.Messages, std::vector<std::string>{"Data reading failed. Invalid day number on line 2. Error code: ERVD0003"});
    EXPECT_EQ(h.Day(0, a + 1).Value, 5);
    EXPECT_FALSE(h.Day(0, a + 3).OriginalData);
  }
}

TEST(DayValuesFile, CellsThatAreNoValuesAndLinesThatDoNotFit) {
  tTextHarness h;
  const int32_t d = h.State.ArrStartDay + 20;
  const auto day = [&](int k) { return std::to_string(d + k); };
  h.Load({"DayN\tA\tB\tC", day(1) + "\t#N/A\t-5\tword", day(2) + "\t5\t\t7", day(3) + "\t1\t2\t3\t4",
          day(3) + "\t9\t#N/A\t8"});
  ASSERT_TRUE(h.ReadData());
  for (int s = 0; s < 3; ++s) EXPECT_FALSE(h.Day(s, d + 1).OriginalData);
  EXPECT_EQ(h.Day(0, d + 2).Value, 5);
  EXPECT_FALSE(h.Day(2, d + 2).OriginalData);  // after the empty cell the line is ignored
  EXPECT_EQ(h.Day(0, d + 3).Value, 1);           // the first of two lines of a day counts
  EXPECT_EQ(h.Day(2, d + 3).Value, 3);
  EXPECT_EQ(h.Sink.Messages,
            (std::vector<std::string>{
                "Data reading from line 2 skipped due to empty data position. Error code: ERVD0005",
                "Data reading failed. Check line 3 for errors or tabs at the end of the data line. Error code: ERVD0004"}));
  std::vector<std::string> warnings;
  for (const auto& [colour, text] : h.Sink.Log)
    if (colour == tLogColour::Olive) warnings.push_back(text);
  // The repeated day warns for each of A, B and C, even for B, whose repeated cell is #N/A.
  EXPECT_EQ(warnings, (std::vector<std::string>{"\tWARNING: Data duplication in A. Warning code: WRVD0001",
                                                "\tWARNING: Data duplication in B. Warning code: WRVD0001",
                                                "\tWARNING: Data duplication in C. Warning code: WRVD0001"}));
}

TEST(DayValuesFile, HeadersThatAreNotDayValuesAreRefused) {
  // No tab after DayN, a space before the tab, lower case and an empty file each give ERVDH0001. A
  // first data line without a day number, or no data line at all, gives ERVDH0002.
  const struct {
    std::vector<std::string> lines;
    const char* message;
  } cases[] = {
      {{"DayN", "43000\t5"}, "Unexpected file headers. Please check the data file or rerun the original data files. Error code: ERVDH0001"},
      {{"DayN \tA", "43000\t5"}, "Unexpected file headers. Please check the data file or rerun the original data files. Error code: ERVDH0001"},
      {{"dayn\tA", "43000\t5"}, "Unexpected file headers. Please check the data file or rerun the original data files. Error code: ERVDH0001"},
      {{}, "Unexpected file headers. Please check the data file or rerun the original data files. Error code: ERVDH0001"},
      {{"DayN\tA", "abc\t5"}, "The file structure does not match that of PYRA data file. Please check it or rerun the original data files. Error code: ERVDH0002"},
      {{"DayN\tA"}, "The file structure does not match that of PYRA data file. Please check it or rerun the original data files. Error code: ERVDH0002"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    tTextHarness h;
    h.Load(c.lines);
    // Each refusal sets PyraStop, leaves BatchRunning false and gives exactly one message.
    EXPECT_TRUE(h.State.PyraStop);
    EXPECT_EQ(h.Sink.Messages, std::vector<std::string>{c.message});
    EXPECT_FALSE(h.BatchRunning);
  }
}

TEST(DayValuesFile, HeaderGivesTheSitesAndTheExtentOfTheData) {
  tTextHarness h;
  // One site exists already, so the file's two sites become sites 1 and 2, three in all, and are
  // added as virtual sites under the header's codes.
  AddTrendSite(h.State, "FromFiles", false);
  const int32_t d = 43000;
  const auto day = [&](int k) { return std::to_string(d + k); };
  const tTextHeaderInfo info =
      h.Load({"DayN\tA\tB", day(0) + "\t#N/A\t#N/A", day(1) + "\t3\t#N/A", day(50) + "\t#N/A\t4",
              day(60) + "\t#N/A\t#N/A", "Filters Used", "No click filters", "No train filters", "Metric: x"});
  EXPECT_EQ(info.SitesFound, 2);
  EXPECT_EQ(info.TrendValuesInData, 49);
  EXPECT_EQ(h.State.FirstTextSite, 1);
  EXPECT_EQ(h.State.LastTextSite, 2);
  EXPECT_EQ(h.State.NSites, 3);
  EXPECT_TRUE(h.State.SiteArr[2].VirtualSite);
  EXPECT_EQ(h.State.SiteArr[2].SiteCode, "B");
  // The extent runs from the first data line to the last, including lines with only #N/A; footer
  // lines are not days. DataDaySpan is (d+60) - d = 60, and LastDataMinute is the first minute of
  // the last day, (d+60) × 1440.
  EXPECT_EQ(h.State.FirstDataDay, d);
  EXPECT_EQ(h.State.LastDataDay, d + 60);
  EXPECT_EQ(h.State.DataDaySpan, 60);
  EXPECT_EQ(h.State.LastDataMinute, (d + 60) * 1440);
}

TEST(TextFiles, Utf8AndWindows1252ReadAsUtf8) {
  TempDir dir;
  // The byte-order mark is dropped and the Windows-1252 byte becomes its two-byte UTF-8 form. Both
  // files then give the same lines with the CR LF removed.
  const struct { const char* name; std::string bytes; } files[] = {
      {"utf8 with mark", "\xEF\xBB\xBF" "DayN\tSt\xC3\xA5n\r\n1\t2\r\n"},
      {"windows-1252", "DayN\tSt\xE5n\r\n1\t2\r\n"},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    WriteBytes(dir.File("f.txt"), f.bytes);
    std::vector<std::string> lines;
    std::string error;
    ASSERT_TRUE(ReadTextFileLines(dir.File("f.txt"), lines, error));
    EXPECT_EQ(lines, (std::vector<std::string>{"DayN\tSt\xC3\xA5n", "1\t2"}));
  }
  std::vector<std::string> lines;
  std::string error;
  // A missing file returns false with an error that names the file.
  EXPECT_FALSE(ReadTextFileLines(dir.File("missing.txt"), lines, error));
  EXPECT_NE(error.find("missing.txt not opened"), std::string::npos);
}

TEST(TextFiles, AFailedSaveSaysSoAndLeavesNothing) {
  TempDir dir;
  tTrendState s;
  std::string error;
  // The folder does not exist, so the save fails. The error names the file and the system's
  // reason, and dir is left empty.
  EXPECT_FALSE(SaveOriginalDataFile(s, dir.File("no/such/folder/x.txt"), error));
  EXPECT_NE(error.find("x.txt"), std::string::npos);
  EXPECT_NE(error.find("No such file"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path));
}

}  // namespace
}  // namespace trends
