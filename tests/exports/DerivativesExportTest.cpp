// The classifier derivatives export: the table's columns and lines, and button B's run over the
// batch classifier with its destinations, the files it passes over or replaces, the long header
// of admin mode, the inputs whose export file fails, a stop, and a whole run whose lines match the
// trains of the VN3 file it writes.

#include "exports/DerivativesExport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "ExportsFixture.h"
#include "classifier/DerivativesExport.h"
#include "classifier/Records.h"
#include "display/AdminMode.h"
#include "exports/DerivativesTable.h"
#include "exports/ThirdPartyExportWindow.h"
#include "exports/ThirdPartyOutput.h"
#include "files/PartFile.h"
#include "support/ClickTrains.h"
#include "support/TableCheck.h"

namespace exportstest {
namespace {

using namespace exports;
using namespace platform;
namespace fs = std::filesystem;

// The short names, group by group, as the table's users know them.
// The file's name, then numbers.
const testsupport::tColumnKinds kDerivativeKinds{.Numbers = {"*"}, .Texts = {"FileID"}};

// Builds the expected short header: three text columns, then each group's letter followed by 1 up
// to its count. The counts 23+8+38+15+6+26+93 give 209, plus 3 makes 212. A group column's number
// is 3 plus the counts of the groups before it plus its index. For example, f10 is 3+23+8+10 = 44
// and tm24 is 3+116+24 = 143.
std::vector<std::string> ShortNames() {
  std::vector<std::string> names{"FileID", "Minute", "StartTime5musec"};
  for (const auto& [group, count] : std::vector<std::pair<std::string, int>>{
           {"a", 23}, {"c", 8}, {"f", 38}, {"m", 15}, {"s", 6}, {"t", 26}, {"tm", 93}})
    for (int k = 1; k <= count; ++k) names.push_back(group + std::to_string(k));
  return names;
}

// Turns the bytes into a string one for one, so comparisons see every byte as written, "\r\n"
// pairs included.
std::string TextOf(const fs::path& p) {
  const std::vector<uint8_t> b = ts::ReadBytes(p);
  return std::string(b.begin(), b.end());
}

// Column numbers count from 1, as in the table's description.
const std::string& At(const std::vector<std::string>& fields, int column) { return fields.at(column - 1); }

TEST(DerivativesTableTest, TheHeaderHas212ColumnsUnderShortOrLongNames) {
  const std::vector<std::string> shortHeader = Fields(BuildDerivativesHeader(false, false));
  EXPECT_EQ(shortHeader, ShortNames());
  // A set of the short names with 212 members proves that no short name repeats.
  EXPECT_EQ(std::set<std::string>(shortHeader.begin(), shortHeader.end()).size(), 212u);
  // Long names only in admin mode with the password given.
  for (const auto& [admin, accepted] : {std::pair{true, false}, std::pair{false, true}})
    EXPECT_EQ(Fields(BuildDerivativesHeader(admin, accepted)), shortHeader);

  // Only this combination of admin mode and accepted password is expected to differ from the short
  // header.
  const std::vector<std::string> longHeader = Fields(BuildDerivativesHeader(true, true));
  ASSERT_EQ(longHeader.size(), 212u);
  const std::map<int, std::string> named{{1, "FileID"},
                                         {2, "Minute"},
                                         {3, "StartTime5musec"},
                                         {4, "NfallingAmpsAtEnd"},
                                         {55, "tIPIanyMatchFrac "},
                                         {119, "tHPisWUTSscore"},
                                         {120, "AdjustedMinSPLforTDA"},
                                         {180, "mSedNoiseFound"},
                                         {205, "mTruncated"},
                                         {212, "mSONscore"}};
  // Spot checks of single columns. The trailing space in "tIPIanyMatchFrac " is part of the
  // expected field.
  for (const auto& [column, name] : named) EXPECT_EQ(At(longHeader, column), name) << "column " << column;
  // Six values stand twice, under two short names each; every other long name once.
  std::map<std::string, std::vector<std::string>> shortsOf;
  // Pairs long and short names by position. This relies on both headers having 212 fields: the
  // long one is asserted above, and the short one equals ShortNames().
  for (size_t k = 0; k < longHeader.size(); ++k) shortsOf[longHeader[k]].push_back(shortHeader[k]);
  std::map<std::string, std::vector<std::string>> twice;
  // Keeps only the long names that head more than one column.
  for (const auto& [name, shorts] : shortsOf)
    if (shorts.size() > 1) twice[name] = shorts;
  const std::map<std::string, std::vector<std::string>> expected{
      {"tavIPIpostMaxDiff", {"f10", "f37"}}, {"tavIPIpreMaxDiff", {"f11", "f38"}}, {"ICIdownSeqN", {"t1", "t18"}},
      {"ICIupSeqN", {"t2", "t19"}},          {"mtRcrntPRF", {"tm24", "tm85"}},     {"mSONscore", {"tm63", "tm93"}}};
  // The whole map is compared, so any further repeated long name, or a missing pair, fails the
  // test.
  EXPECT_EQ(twice, expected);
}

TEST(DerivativesTableTest, ALineHoldsTheTrainsAndTheMinutesValuesAsTheyStand) {
  classifier::tFtrainRec train;
  // Values well above the range of a 16-bit field, so a field that narrowed them would show up.
  train.tMinute = 65'000'123;
  train.StartTime5musec = 11'999'999;
  train.NfallingAmpsAtEnd = -7;                  // column 4
  train.tIPIanyMatchFrac = -1;                   // f21, column 55
  // The extremes of int32 check that the full signed range is written as decimal text, sign
  // included.
  train.tavIPIpostMaxDiff = INT32_MIN;           // f10 and f37
  train.ICIupSeqN = 42;                          // t2 and t19
  train.tHPisWUTSscore = INT32_MAX;              // column 119
  classifier::tCurMinuteRec minute;
  minute.AdjustedSPLmin = -3;                    // column 120
  minute.RcrntICIpeakRate = -250;                // tm24 and tm85
  minute.MinuteSonarRisk = 9;                    // tm91
  struct tFlags {
    bool SedNoise, Truncated;
    const char* Col180;
    const char* Col205;
  };
  // Two cases, so that each of the two flags is seen both set and clear. A set flag is expected as
  // "-1" and a clear one as "0".
  for (const tFlags& f : {tFlags{true, false, "-1", "0"}, tFlags{false, true, "0", "-1"}}) {
    minute.SedNoiseMinute = f.SedNoise;
    minute.MinuteTruncated = f.Truncated;
    const std::string line = DerivativesLine("DEPLOY", train, minute);
    // The line itself carries no trailing tab and no line break. Otherwise Fields would count an
    // extra empty field, or the line would split in two.
    EXPECT_NE(line.back(), '\t');
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
    const std::vector<std::string> v = Fields(line);
    ASSERT_EQ(v.size(), 212u);
    EXPECT_EQ(At(v, 1), "DEPLOY");
    EXPECT_EQ(At(v, 2), "65000123");
    EXPECT_EQ(At(v, 3), "11999999");
    EXPECT_EQ(At(v, 4), "-7");
    EXPECT_EQ(At(v, 55), "-1");
    // Column 44 is f10 (3+23+8+10) and column 71 is f37 (3+23+8+37). Both show the same train
    // value.
    EXPECT_EQ(At(v, 44), "-2147483648");
    EXPECT_EQ(At(v, 71), "-2147483648");
    // Columns 95 and 112 are t2 and t19: 3+23+8+38+15+6 = 93, plus 2 or 19.
    EXPECT_EQ(At(v, 95), "42");
    EXPECT_EQ(At(v, 112), "42");
    EXPECT_EQ(At(v, 119), "2147483647");
    EXPECT_EQ(At(v, 120), "-3");
    // Columns 143 and 204 are tm24 and tm85, counted from 119, the last t column.
    EXPECT_EQ(At(v, 143), "-250");
    EXPECT_EQ(At(v, 204), "-250");
    EXPECT_EQ(At(v, 210), "9");
    // Column 180 is tm61 and column 205 is tm86, the two flag columns named in the long header.
    EXPECT_EQ(At(v, 180), f.Col180);
    EXPECT_EQ(At(v, 205), f.Col205);
    // A metric this classifier does not keep is written as a fresh record holds it.
    EXPECT_EQ(At(v, 182), "0");
    EXPECT_EQ(At(v, 212), "0");
  }
}

// The directory and the extension, in either letter case, are dropped, and "_TN.txt" is appended.
// Spaces in the stem are kept.
TEST(DerivativesTableTest, FileNamesAndFileIds) {
  for (const auto& [vn1, name] : std::vector<std::pair<std::string, std::string>>{
           {"/data/DEPLOY.VN1", "DEPLOY_TN.txt"}, {"site 3.vn1", "site 3_TN.txt"}, {"x.VN1", "x_TN.txt"}})
    EXPECT_EQ(DerivativesFileName(vn1), name);
  // A name that would split the line or is not UTF-8 still makes one valid field.
  EXPECT_EQ(DerivativesFileId("a\tb\nc"), "a b c");
  // A lone 0xE9 byte is not valid UTF-8. It is expected as its Latin-1 reading, é, encoded as the
  // two bytes C3 A9.
  EXPECT_EQ(DerivativesFileId("Baie \xE9t\xE9"), "Baie \xC3\xA9t\xC3\xA9");
  // Text that is already valid UTF-8 passes unchanged, so it is not encoded twice.
  EXPECT_EQ(DerivativesFileId("Baie \xC3\xA9t\xC3\xA9"), "Baie \xC3\xA9t\xC3\xA9");
}

// The trains of a VN3 file, (minute, train number) -> the tick of its first click.
std::map<std::pair<int32_t, int>, int32_t> TrainStarts(const fs::path& vn3) {
  // Walks 16-byte records from offset 1024. It stops at a record whose first byte is 255, or when
  // fewer than 32 bytes remain. That bound keeps the reads of the following record in range.
  const std::vector<uint8_t> b = ts::ReadBytes(vn3);
  std::map<std::pair<int32_t, int>, int32_t> starts;
  // Starts one below S, so the first record whose first byte is 254 brings the count to S.
  int32_t minute = S - 1;
  for (size_t at = 1024; at + 32 <= b.size() && b[at] != 255; at += 16) {
    // Each 254 record advances the minute that later 249 records are filed under.
    if (b[at] == 254) ++minute;
    if (b[at] != 249) continue;
    // The tick is the first three bytes of the next record, read big-endian. For example, 01 00 00
    // gives 65536.
    const int32_t tick = b[at + 16] << 16 | b[at + 17] << 8 | b[at + 18];
    // The key is the minute and byte 15 of the 249 record. A key already present keeps the smaller
    // tick, so the result is the earliest.
    auto [it, fresh] = starts.try_emplace({minute, b[at + 15]}, tick);
    if (!fresh) it->second = std::min(it->second, tick);
  }
  return starts;
}

class DerivativesExportTest : public ExportsTest {
 protected:
  // Binds w to the export window, and clears export output before each test so none sees another's
  // leftovers.
  DerivativesExportTest() : w(*TPexpForm()) { ResetExportOutput(); }
  // Also clears both admin flags, so the admin test cannot turn on long headers in a later test.
  ~DerivativesExportTest() override {
    ResetExportOutput();
    display::AdminPasswordAccepted = false;
    files::AdminMode = false;
  }

  // Looks a control up by name on the export window. The caller picks the control type, which
  // defaults to Control.
  template <class T = Control>
  T& W(std::string_view name) {
    return w.Get<T>(name);
  }
  HeadlessDialogs& Dialogs() { return program.env.dialogs; }
  // The lines of the export window's memo, where the run writes its notes.
  std::vector<std::string> Memo() { return W<platform::Memo>("ThirdPartyMemo").Lines().Lines(); }
  // True if any memo line contains `part` anywhere, not only at the start.
  bool MemoHas(const std::string& part) {
    for (const std::string& l : Memo())
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  void RunB() {
    platform::RunEvent([&] { W("ExportTNDerivsBtn").Click(); });
  }
  // Runs button B into a file per VN1 file in `folder`.
  void RunMultiFile(const fs::path& folder, const std::vector<fs::path>& vn1s) {
    // Item 0 is the file-per-input destination. Two dialogs are scripted: the folder is answered
    // first, then the file choice for the VN1 inputs.
    W<RadioGroup>("TPexportWhatRadioGroup").SetItemIndex(0);
    Dialogs().ChooseFolder(folder.string());
    std::vector<std::string> names;
    for (const fs::path& p : vn1s) names.push_back(p.string());
    Dialogs().ChooseFiles(names);
    RunB();
  }

  // A VN1 file of `minutes` minutes, each with a porpoise and a dolphin train among noise.
  fs::path WriteVn1(const std::string& name, int minutes = 2) {
    // The header flag is set before the minutes are written.
    ts::VnFile f;
    f.Header.FollowingMinValsSet = true;
    for (int m = 0; m < minutes; ++m) {
      // The porpoise train starts 50,000 ticks later in each minute, so the trains of different
      // minutes do not all begin at the same tick.
      const auto porpoise = ts::PorpoiseTrain({.StartTick = 400'000 + 50'000 * m, .Count = 30, .IntervalStep = 100});
      const auto dolphin = ts::DolphinTrain({.StartTick = 5'000'000, .Count = 20, .IntervalStep = 200});
      // A different seed in each minute gives each minute its own noise.
      const auto noise = ts::NoiseClicks({.Seed = 7u + static_cast<uint64_t>(m), .Count = 60});
      // ByTick merges the three lists into one tick order for the minute.
      f.Minutes.push_back({.Items = ts::ByTick(porpoise, dolphin, noise)});
    }
    return ts::WriteVnFile(dir / name, f).DataPath;
  }

  // Every flag of the run is clear after it, however it ended.
  void ExpectIdle(const std::string& label) {
    // Checked after every run, finished or not, so that a flag left set by one path would block
    // the next run.
    EXPECT_FALSE(classifier::DerivativesExportOn) << label;
    EXPECT_FALSE(files::BatchRunning || files::FeatureExportBusy || files::TrainFinderBusy || files::StopRequested)
        << label;
    EXPECT_FALSE(ExportStopped) << label;
    EXPECT_TRUE(StopReason.empty()) << label;
    EXPECT_EQ(ExportDestination, "None") << label;
    EXPECT_FALSE(ExportFileOpen()) << label;
    // The window must be shown again once the run ends. The stop test checks that it is hidden
    // while lines are written.
    EXPECT_TRUE(w.Visible()) << label;
  }

  Form& w;
};

TEST_F(DerivativesExportTest, NothingStartsWhileAnotherJobRuns) {
  // Each flag is set alone in its turn and cleared right after the click, so each pass tests one
  // job.
  for (bool* busy : {&files::FileMappingInProgress, &files::BatchRunning, &files::TrainFinderBusy,
                     &files::FeatureExportBusy}) {
    *busy = true;
    // Clears the dialog records, so that Messages() shows only what this click produced.
    Dialogs().ClearRecords();
    const size_t memo = Memo().size();
    RunB();
    *busy = false;
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"Another process was running. Please wait for that process to finish."});
    // An unchanged memo length shows the refusal added no notes.
    EXPECT_EQ(Memo().size(), memo);
  }
}

TEST_F(DerivativesExportTest, ARunThatCannotWriteStopsBeforeTheClassifierStarts) {
  const fs::path vn1 = WriteVn1("early.VN1", 1);
  struct tCase {
    int Destination;
    std::string Chosen;  // "": the dialog cancelled
    std::string Reason;
  };
  // A path inside a folder that does not exist, so creating the file must fail.
  const std::string missing = (dir / "no such folder" / "out.txt").string();
  const tCase cases[] = {
      {0, "", "No directory selected"},
      {1, "", "No file selected to save Talvo-F derivatives to"},
      {2, "", "Clipboard not supported"},
      {1, (dir / "a.b").string(), "No file name to save Talvo-F derivatives to: " + (dir / "a.b").string()},
      {1, missing, "Failed to create output text file " + missing},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.Reason);
    W<RadioGroup>("TPexportWhatRadioGroup").SetItemIndex(c.Destination);
    Dialogs().ClearRecords();
    // The clipboard destination (2) asks for no file, so no dialog is scripted for it.
    if (c.Destination < 2) {
      if (c.Chosen.empty())
        Dialogs().CancelNext();
      else
        Dialogs().ChooseFiles({c.Chosen});
    }
    RunB();
    // Every scripted dialog answer was used, so the run got as far as asking.
    EXPECT_TRUE(Dialogs().ScriptDone());
    // The reason is the memo's second-to-last line; a separator line closes the notes.
    EXPECT_EQ(Memo().at(Memo().size() - 2), "Export stopped. " + c.Reason);
    EXPECT_EQ(Memo().back(), "-------------------------------------------------");
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().back(), "Talvo-F derivitive export stopped. See notes for details.");
    // No VN3 beside the input shows the run stopped before classifying.
    EXPECT_FALSE(fs::exists(fs::path(vn1).replace_extension(".VN3"))) << "the classifier did not run";
    ExpectIdle(c.Reason);
  }
  // The refused name "a.b" must not have been created as a file.
  EXPECT_FALSE(fs::exists(dir / "a.b"));
}

TEST_F(DerivativesExportTest, AFilePerVn1FileIsPassedOverWhenItExistsUnlessOverwriteIsTicked) {
  const fs::path vn1 = WriteVn1("DEPLOY.VN1");
  ts::ScratchDir out;
  const fs::path tn = out / "DEPLOY_TN.txt";
  RunMultiFile(out.Path(), {vn1});
  ExpectIdle("first run");
  ASSERT_TRUE(fs::exists(tn));
  const std::string made = TextOf(tn);
  const std::vector<std::string> lines = CrLfLines(made);
  EXPECT_EQ(Fields(lines.at(0)), ShortNames());
  EXPECT_GT(lines.size(), 2u);
  EXPECT_TRUE(MemoHas("\tFile 1 of 1 (" + vn1.string() + ") started at "));
  EXPECT_EQ(Messages().back(), "Talvo-F derivitive export finished.");
  EXPECT_TRUE(testsupport::TableReads(made, ShortNames(), kDerivativeKinds));

  // Exists, box clear: passed over, not even classified.
  fs::remove(fs::path(vn1).replace_extension(".VN3"));
  // A placeholder content that the export would never write, so replacing the file would show.
  std::ofstream(tn, std::ios::binary) << "kept";
  RunMultiFile(out.Path(), {vn1});
  EXPECT_EQ(TextOf(tn), "kept");
  EXPECT_TRUE(MemoHas("\tFile 1 of 1 (DEPLOY_TN.txt) already exported"));
  EXPECT_FALSE(fs::exists(fs::path(vn1).replace_extension(".VN3")));
  ExpectIdle("passed over");

  // Ticked: made anew.
  W<CheckBox>("OverwriteExportFilesChkBox").SetChecked(true);
  RunMultiFile(out.Path(), {vn1});
  // Equality with the first run shows the same input gives the same bytes when written again.
  EXPECT_EQ(TextOf(tn), made);
  ExpectIdle("overwritten");
}

TEST_F(DerivativesExportTest, AnInputWhoseExportFileCannotBeMadeIsPassedOverAndTheRunGoesOn) {
  const fs::path first = WriteVn1("first.VN1"), second = WriteVn1("second.VN1");
  ts::ScratchDir out;
  // A read-only file of the name is not replaced.
  std::ofstream(out / "first_TN.txt") << "read-only";
  // Removes owner write permission, so that even with overwrite ticked the file cannot be reopened
  // for writing.
  fs::permissions(out / "first_TN.txt", fs::perms::owner_write, fs::perm_options::remove);
  W<CheckBox>("OverwriteExportFilesChkBox").SetChecked(true);
  RunMultiFile(out.Path(), {first, second});
  EXPECT_EQ(TextOf(out / "first_TN.txt"), "read-only");
  // The first input's VN3 is absent, so it was passed over before classification, not after.
  EXPECT_FALSE(fs::exists(fs::path(first).replace_extension(".VN3"))) << "passed over before its classification";
  EXPECT_TRUE(MemoHas("\tFile 1 of 2 (" + first.string() + ") not exported: Failed to create output text file " +
                      (out / "first_TN.txt").string()));
  // The second input is still classified and exported after the first failure.
  EXPECT_TRUE(fs::exists(out / "second_TN.txt"));
  EXPECT_TRUE(fs::exists(fs::path(second).replace_extension(".VN3")));
  EXPECT_EQ(Messages().back(), "Talvo-F derivitive export finished. 1 file(s) not exported. See notes for details.");
  // No ".part" file may remain in the output folder.
  for (const auto& e : fs::directory_iterator(out.Path())) EXPECT_NE(e.path().extension(), ".part") << e.path();
  ExpectIdle("one passed over");
}

TEST_F(DerivativesExportTest, AHeaderThatCannotBeWrittenStopsOneFileOrPassesOverEachInput) {
  const fs::path first = WriteVn1("first.VN1", 1), second = WriteVn1("second.VN1", 1);
  for (const int destination : {0, 1}) {
    SCOPED_TRACE(destination == 0 ? "a file per input" : "one file");
    ts::ScratchDir out;
    Dialogs().ClearRecords();
    W<RadioGroup>("TPexportWhatRadioGroup").SetItemIndex(destination);
    if (destination == 0) {
      Dialogs().ChooseFolder(out.Path().string());
      Dialogs().ChooseFiles({first.string(), second.string()});
    } else {
      Dialogs().ChooseFiles({(out / "all.txt").string()});
    }
    {
      // The size limit holds only inside this scope, so the file reads and the checks below are
      // not cut short.
      ts::FileSizeLimit limit(200);
      // Any 212-field header is well over 200 bytes, so writing it fails with EFBIG.
      RunB();
    }
    const std::string tooLarge = ": " + files::ErrnoText(EFBIG);
    if (destination == 0) {
      for (const auto& [i, name] : {std::pair{1, "first"}, std::pair{2, "second"}})
        EXPECT_TRUE(MemoHas("\tFile " + std::to_string(i) + " of 2 (" + (dir / name).string() +
                            ".VN1) not exported: Failed to write " + (out / name).string() + "_TN.txt" + tooLarge));
      EXPECT_EQ(Messages().back(),
                "Talvo-F derivitive export finished. 2 file(s) not exported. See notes for details.");
    } else {
      EXPECT_EQ(Memo().at(Memo().size() - 2),
                "Export stopped. Failed to write " + (out / "all.txt").string() + tooLarge);
      // In one-file mode the failed header stops the run before any VN1 files are asked for.
      for (const auto& r : Dialogs().Records())
        EXPECT_NE(r.What, HeadlessDialogs::Kind::OpenFile) << "no VN1 files were asked for";
    }
    // The output folder is empty: neither a whole file nor a part file is left behind.
    EXPECT_TRUE(fs::is_empty(out.Path())) << "no file, whole or part";
    EXPECT_FALSE(fs::exists(dir / "first.VN3") || fs::exists(dir / "second.VN3")) << "nothing was classified";
    ExpectIdle("header not written");
  }
}

TEST_F(DerivativesExportTest, OneFileHoldsOneHeaderAndEveryTrainOfEveryFileAndItsNameGoesToTheClipboard) {
  const fs::path a = WriteVn1("a.VN1"), b = WriteVn1("b.VN1", 1);
  W<RadioGroup>("TPexportWhatRadioGroup").SetItemIndex(1);
  // The save dialog is answered with a name that has no extension. The file is expected as
  // all.txt.
  W<Edit>("TPoutputFileNameEdit").SetText("all");
  // Dialog answers are queued in order: the first goes to the save dialog, the second to the
  // choice of VN1 inputs.
  Dialogs().ChooseFiles({(dir / "all").string()});
  Dialogs().ChooseFiles({a.string(), b.string()});
  RunB();
  const fs::path all = dir / "all.txt";
  ASSERT_TRUE(fs::exists(all));
  const auto& save = Dialogs().Records().front();
  EXPECT_EQ(save.Text, "Save output results text file as ....");
  const std::string text = TextOf(all);
  const std::vector<std::string> lines = CrLfLines(text);
  std::vector<std::string> ids;
  // Column 1 of each data line, skipping the header line.
  for (size_t k = 1; k < lines.size(); ++k) ids.push_back(Fields(lines[k]).at(0));
  ASSERT_FALSE(ids.empty());
  EXPECT_EQ(ids.front(), "a.VN1");
  EXPECT_EQ(ids.back(), "b.VN1");
  // "a.VN1" sorts before "b.VN1", so sorted IDs mean all of a's lines come before any of b's.
  EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end())) << "in processing order";
  EXPECT_TRUE(testsupport::TableReads(text, ShortNames(), kDerivativeKinds));
  // The clipboard holds the full path of the output file, not its text.
  EXPECT_EQ(program.env.clipboard.Text(), all.string());
  EXPECT_TRUE(MemoHas("\tTALVO-F derivatives will be saved to: " + all.string()));
  EXPECT_TRUE(MemoHas("\tStarted at "));
  EXPECT_TRUE(MemoHas("\tFile name of results: " + all.string() + " is on the clipboard"));
  EXPECT_TRUE(MemoHas("Export finished at "));
  ExpectIdle("one file");
}

TEST_F(DerivativesExportTest, AdminModeWithThePasswordGivenWritesTheLongHeader) {
  const fs::path vn1 = WriteVn1("admin.VN1", 1);
  files::AdminMode = true;
  struct tCase {
    const char* Password;
    bool Long;
  };
  // A wrong password gives the short names even in admin mode. Only the right one gives the long
  // header.
  for (const tCase& c : {tCase{"wrong", false}, tCase{"RabTov", true}}) {
    ts::ScratchDir out;
    Dialogs().ClearRecords();
    W<RadioGroup>("TPexportWhatRadioGroup").SetItemIndex(0);
    Dialogs().EnterText(c.Password);
    // The wrong password also brings a refusal message, which needs an OK answer scripted for it.
    if (!c.Long) Dialogs().Answer(mrOk);  // the refusal
    Dialogs().ChooseFolder(out.Path().string());
    Dialogs().ChooseFiles({vn1.string()});
    RunB();
    const std::string text = TextOf(out / "admin_TN.txt");
    const std::vector<std::string> header = Fields(CrLfLines(text).at(0));
    EXPECT_EQ(header, Fields(BuildDerivativesHeader(true, c.Long))) << c.Password;
    // Column 55 shows which header was written: f21 for short, "tIPIanyMatchFrac " for long.
    EXPECT_EQ(At(header, 55), c.Long ? "tIPIanyMatchFrac " : "f21");
    EXPECT_TRUE(testsupport::TableReads(text, header, kDerivativeKinds)) << c.Password;
    const std::vector<std::string> messages = Messages();
    // The refusal message must appear exactly once for the wrong password and never for the right
    // one.
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "Incorrect password, user headers will be used."),
              c.Long ? 0 : 1);
  }
}

// Stops the run at the first train, as the Stop button of the main window would.
struct tStopAtFirstLine : classifier::TDerivativesWriter {
  // Wraps the installed writer. Every call is forwarded to it, so files are written exactly as in
  // a normal run.
  explicit tStopAtFirstLine(classifier::TDerivativesWriter& export_) : e(export_) {}
  // After the first line is written, sets the stop flag the main window's Stop button would set.
  // The run then stops after that train.
  void WriteDerivativesLine(int32_t Slot) override {
    e.WriteDerivativesLine(Slot);
    files::StopRequested = true;
    // Records whether the export window was ever visible while a line was written.
    windowShown = windowShown || TPexpForm()->Visible();
  }
  void BatchStarted() override { e.BatchStarted(); }
  bool OneFilePerInput() const override { return e.OneFilePerInput(); }
  bool AlreadyExported(const std::string& p, int32_t i, int32_t n, bool a) override {
    return e.AlreadyExported(p, i, n, a);
  }
  bool BeginFile(const std::string& p, int32_t i, int32_t n) override { return e.BeginFile(p, i, n); }
  void EndFile(bool completed) override { e.EndFile(completed); }
  void Stop(const std::string& text) override { e.Stop(text); }
  bool Stopped() const override { return e.Stopped(); }
  // Held by reference. The test keeps the installed writer alive and puts it back after the run.
  classifier::TDerivativesWriter& e;
  bool windowShown = false;
};

TEST_F(DerivativesExportTest, AStoppedRunKeepsTheTrainsItWroteAndAFileItWouldReplaceAndSaysSo) {
  const fs::path first = WriteVn1("first.VN1"), second = WriteVn1("second.VN1");
  // The installed writer is saved so it can be restored after each pass. Otherwise later tests
  // would run through a stopper pointing at a dead local.
  ASSERT_NE(classifier::DerivativesWriter, nullptr);
  classifier::TDerivativesWriter& installed = *classifier::DerivativesWriter;
  for (const int destination : {0, 1}) {
    SCOPED_TRACE(destination == 0 ? "a file per input, new" : "one file, replacing");
    ts::ScratchDir out;
    const fs::path written = out / (destination == 0 ? "first_TN.txt" : "all.txt");
    // In one-file mode the output file exists already, so the test can check it is left untouched
    // by a stopped run.
    if (destination == 1) std::ofstream(written, std::ios::binary) << "old\r\n";
    // Emptied first, so any path written to the clipboard by the stopped run would show.
    program.env.clipboard.SetText("");
    W<RadioGroup>("TPexportWhatRadioGroup").SetItemIndex(destination);
    if (destination == 0)
      Dialogs().ChooseFolder(out.Path().string());
    else
      Dialogs().ChooseFiles({written.string()});
    Dialogs().ChooseFiles({first.string(), second.string()});
    tStopAtFirstLine stopper(installed);
    // Swapped in only around RunB, and restored before the checks so a failing assertion cannot
    // leave it installed.
    classifier::DerivativesWriter = &stopper;
    RunB();
    classifier::DerivativesWriter = &installed;
    EXPECT_FALSE(stopper.windowShown) << "the window is hidden while the classifier runs";
    if (destination == 0) {
      // The file-per-input output keeps what was written before the stop: the header and at least
      // one train line.
      EXPECT_GE(CrLfLines(TextOf(written)).size(), 2u) << "the header and at least the first train";
      // The stop came during the first input, so the second was never started.
      EXPECT_FALSE(fs::exists(out / "second_TN.txt"));
    } else {
      EXPECT_EQ(TextOf(written), "old\r\n");
      EXPECT_TRUE(MemoHas("\t" + written.string() + " was left as it was: the export did not finish"));
      // A stopped one-file run puts nothing on the clipboard.
      EXPECT_EQ(program.env.clipboard.Text(), "");
    }
    EXPECT_TRUE(MemoHas("Export stopped. Export stopped or incurred an error ("));
    EXPECT_EQ(Messages().back(), "Talvo-F derivitive export stopped. See notes for details.");
    // A stopped run leaves no ".part" file, in either mode.
    for (const auto& e : fs::directory_iterator(out.Path())) EXPECT_NE(e.path().extension(), ".part") << e.path();
    ExpectIdle("stopped");
  }
}

// The whole road: each train the classifier wrote into the VN3 file has its one line, at its
// minute and first click.
TEST_F(DerivativesExportTest, ASmallVn1GivesOneLinePerTrainOfItsVn3File) {
  const fs::path vn1 = WriteVn1("road.VN1", 3);
  ts::ScratchDir out;
  RunMultiFile(out.Path(), {vn1});
  // Reads the VN3 the classifier wrote beside the input, to compare its trains with the exported
  // lines.
  const auto trains = TrainStarts(fs::path(vn1).replace_extension(".VN3"));
  // At least three trains, so a run over three minutes is actually exercised.
  ASSERT_GE(trains.size(), 3u);
  std::multiset<std::pair<int32_t, int32_t>> fromVn3, fromLines;
  // Keeps only minute and start tick. A multiset keeps two trains with the same key as two
  // entries.
  for (const auto& [key, start] : trains) fromVn3.insert({key.first, start});
  const std::string text = TextOf(out / "road_TN.txt");
  // The last line is also terminated by CR LF.
  EXPECT_TRUE(text.ends_with("\r\n"));
  const std::vector<std::string> lines = CrLfLines(text);
  for (size_t k = 1; k < lines.size(); ++k) {
    const std::vector<std::string> v = Fields(lines[k]);
    ASSERT_EQ(v.size(), 212u);
    EXPECT_EQ(v[0], "road.VN1");
    // Columns 2 and 3 are Minute and StartTime5musec, the same pair taken from the VN3.
    fromLines.insert({std::stoi(v[1]), std::stoi(v[2])});
  }
  // Equal multisets mean each VN3 train has exactly one line and no line lacks its train.
  EXPECT_EQ(fromLines, fromVn3);
}

}  // namespace
}  // namespace exportstest
