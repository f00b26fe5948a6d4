// The export runs driven through the Export page as the user drives them: open files into one
// file or several, batches of chosen files or folder trees, their failures, and the species codes
// of a train file.

#include "exports/ExportRuns.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "ExportsFixture.h"
#include "analysis/ClickRateInflections.h"
#include "exports/ExportOptions.h"
#include "exports/ExportOutput.h"
#include "exports/ExportState.h"
#include "files/BatchFileChoice.h"
#include "files/FileDialogs.h"
#include "files/TimeTexts.h"
#include "support/ClickTrains.h"
#include "support/LkFileBuilder.h"
#include "support/TableCheck.h"
#include "support/VnFileBuilder.h"

namespace exportstest {
namespace {

namespace fs = std::filesystem;
using namespace exports;
using platform::CheckBox;
using platform::RadioGroup;

// Twenty logged minutes with an NBHF train in minutes 3 and 12.
ts::VnFile TwentyMinutes() {
  // Both flags are set on every minute, and the expected rows later report MinsOn 10 for each
  // 10-minute period.
  ts::VnFile file{.Type = ts::VnType::VN3, .Header = {.FollowingMinValsSet = true}};
  file.Minutes.resize(20);
  for (auto& m : file.Minutes) m.Record.Flags = ts::VnMinuteFlag::PriorMinON | ts::VnMinuteFlag::FollowingMinON;
  // The same ten-click train goes into minutes 3 and 12, one in each 10-minute period, so both DPM
  // rows read 1.
  for (int m : {3, 12}) {
    const auto clicks = ts::PorpoiseTrain({.StartTick = 400'000, .Count = 10});
    file.Minutes[static_cast<size_t>(m)].Items = ts::Items(ts::AsTrain(clicks, ts::TrainRecordFor(clicks, 1, 0)));
  }
  return file;
}

// Returns the file's bytes unchanged as a string, so CR LF line ends can still be checked.
std::string ReadText(const fs::path& p) {
  const auto bytes = ts::ReadBytes(p);
  return {bytes.begin(), bytes.end()};
}

// The files of a folder, by name.
std::vector<std::string> Names(const fs::path& folder) {
  // directory_iterator gives no fixed order, so the names are sorted before they are compared.
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// Label builds the first three fields of an expected row: the name, slot 1's yebN text, and S plus
// the minute. Header and Kinds describe the expected table for ts::TableReads, where every column
// is numeric except File and yebN.
class ExportRunsTest : public ExportsTest {
 protected:
  // DPM per 10 minutes into text files, NBHF alone (" NB" in the names).
  void SetUp() override {
    program.C<CheckBox>("OtherCetBox").SetChecked(false);
    program.C<CheckBox>("SonarBox").SetChecked(false);
    program.C<RadioGroup>("ExpWhatRadioGp").SetItemIndex(egDPM);
    program.C<RadioGroup>("FileOrMemo").SetItemIndex(0);
    // Date format "neither" leaves the Minute column as a plain number, S plus the minute index,
    // as the expected rows build it.
    program.C<RadioGroup>("ExportTimeFormatGp").SetItemIndex(2);
  }
  // Returns the data path from the builder. The folder listings further down show a companion
  // ".v3m" file written beside each ".VN3".
  fs::path Write(const std::string& name, const ts::VnFile& file = TwentyMinutes()) {
    return ts::WriteVnFile(dir / name, file).DataPath;
  }
  void Tick(const char* name, bool on = true) { program.C<CheckBox>(name).SetChecked(on); }
  std::string Label(const std::string& name, int m) const {
    // The yebN text is taken from slot 1, and the expected rows use it for files in every slot.
    return name + "," + files::Fs[1].YEBset.YebNstr5char + "," + std::to_string(S + m);
  }
  std::vector<std::string> Header() const { return {"File", "yebN", "Minute", "DPM", "MinsOn"}; }
  static ts::tColumnKinds Kinds() { return {.Numbers = {"*"}, .Texts = {"File", "yebN"}}; }
};

TEST_F(ExportRunsTest, OpenFilesIntoOneFileThenOneFileEach) {
  // The comma in "a,b.VN3" checks that a name holding the separator is quoted in the CSV output.
  const fs::path a = Write("a,b.VN3"), c = Write("c.VN3");
  // Slots 1 and 3 are used, so the run must follow the ticked ExportFile boxes rather than
  // consecutive slots.
  Open(a, 1, true);
  Open(c, 3, true);
  Tick("ExportFile1");
  Tick("ExportFile3");
  Tick("CSVchk");
  Click("ExportFromOpenFilesBtn");

  // One file named after the first slot, one header, both files' rows; a comma in a name quoted.
  const fs::path one = dir / "a,b NB DPM.csv";
  ASSERT_TRUE(fs::exists(one)) << ::testing::PrintToString(Names(dir.Path()));
  const std::string text = ReadText(one);
  const std::string yeb = files::Fs[1].YEBset.YebNstr5char;
  EXPECT_EQ(CrLfLines(text), (std::vector<std::string>{"File,yebN,Minute,DPM,MinsOn", "\"a,b.VN3\"," + yeb + "," +
                                                        std::to_string(S + 9) + ",1,10",
                                                    "\"a,b.VN3\"," + yeb + "," + std::to_string(S + 19) + ",1,10",
                                                    "c.VN3," + yeb + "," + std::to_string(S + 9) + ",1,10",
                                                    "c.VN3," + yeb + "," + std::to_string(S + 19) + ",1,10"}));
  EXPECT_TRUE(ts::TableReads(text, Header(), Kinds(), ','));
  // With CSV ticked, the memo puts a comma after "exported to". The tab-separated runs further
  // down put a tab there instead.
  EXPECT_EQ(MemoLines("DataMemo"), (std::vector<std::string>{"File1 exported to ," + one.string(),
                                                             "File3 exported to ," + one.string()}));
  const std::string base = (dir / "a,b").string();
  EXPECT_EQ(MemoLines("ExportListingMemo"), std::vector<std::string>{base});
  // The button caption back on "Export data from:" and an empty BigLbl show the run put the page
  // back when it ended.
  EXPECT_EQ(Caption("ExportFromOpenFilesBtn"), "Export data from:");
  EXPECT_EQ(Caption("BigLbl"), "");
  EXPECT_FALSE(files::BatchRunning);

  // One file each: the name taken gets " file2 ", the file made before stays as it was.
  Tick("SeparateFiles");
  Click("ExportFromOpenFilesBtn");
  // The combined file from the first run is unchanged, so a name already taken is not overwritten.
  EXPECT_EQ(ReadText(one), text);
  const fs::path second = dir / "a,b file2  NB DPM.csv", third = dir / "c NB DPM.csv";
  for (const fs::path& p : {second, third}) {
    SCOPED_TRACE(p.filename().string());
    ASSERT_TRUE(fs::exists(p));
    const std::string t = ReadText(p);
    // Each file has three lines: the header and its two rows.
    EXPECT_EQ(CrLfLines(t).size(), 3u);
    EXPECT_TRUE(ts::TableReads(t, Header(), Kinds(), ','));
  }
  // No name holding ".part" is left in the folder after either run.
  for (const std::string& name : Names(dir.Path())) EXPECT_EQ(name.find(".part"), std::string::npos) << name;
}

TEST_F(ExportRunsTest, OpenFileRefusals) {
  // The output goes to Results and no ExportFile box is ticked, so the run refuses with a request
  // to select a file.
  program.C<RadioGroup>("FileOrMemo").SetItemIndex(1);
  Open(Write("a.VN3"), 1, true);
  Click("ExportFromOpenFilesBtn");
  EXPECT_EQ(Messages(), std::vector<std::string>{"Please select an open file to export from"});

  // A VN1 file in slot 2 is refused for DPM with a message naming the slot, and nothing reaches
  // the Results.
  ts::VnFile raw{.Type = ts::VnType::VN1};
  raw.Minutes.resize(2);
  Open(ts::WriteVnFile(dir / "r.VN1", raw).DataPath, 2, true);
  Tick("ExportFile2");
  program.env.dialogs.ClearRecords();
  Click("ExportFromOpenFilesBtn");
  EXPECT_EQ(Messages(), std::vector<std::string>{"File 2: This can only be exported from F/LK3 files"});
  EXPECT_TRUE(MemoLines("DataMemo").empty());
}

TEST_F(ExportRunsTest, AnOutputThatCannotBeMadeIsNamedAndTheRunGoesOn) {
  fs::create_directory(dir / "gone");
  const fs::path a = ts::WriteVnFile(dir / "gone" / "a.VN3", TwentyMinutes()).DataPath;
  const fs::path c = Write("c.VN3");
  Open(a, 1, true);
  Open(c, 2, true);
  // The first file's folder is no folder any more.
  fs::rename(dir / "gone", dir / "moved");
  // A plain file named "gone" takes the folder's place, so creating slot 1's output there fails
  // with "Not a directory".
  std::ofstream(dir / "gone") << "a file";
  Tick("ExportFile1");
  Tick("ExportFile2");
  Tick("SeparateFiles");
  Click("ExportFromOpenFilesBtn");
  const std::string name = (dir / "gone" / "a NB DPM.txt").string();
  // The failure gives one dialog naming the intended output path and one ErrorsMemo line, while
  // slot 2 still exports beside its own source.
  EXPECT_EQ(Messages(), std::vector<std::string>{"Failed to create report file " + name});
  ASSERT_EQ(MemoLines("ErrorsMemo").size(), 1u);
  EXPECT_EQ(MemoLines("ErrorsMemo")[0], "ExpData file IO error Not a directory");
  EXPECT_TRUE(fs::exists(dir / "c NB DPM.txt"));
  EXPECT_EQ(MemoLines("DataMemo"), std::vector<std::string>{"File2 exported to \t" + (dir / "c NB DPM.txt").string()});
}

TEST_F(ExportRunsTest, AWriteFailureIsReportedAndTheRunSaysItFailed) {
  // One-minute periods give twenty rows, more than the 100-byte limit lets the output hold.
  program.C<RadioGroup>("ExpPeriodRadioGp").SetItemIndex(ep1Min);
  Open(Write("a.VN3"), 1, true);
  Tick("ExportFile1");
  {
    // The limit object lives only for the click, so the checks below run without it.
    const ts::FileSizeLimit disk(100);
    Click("ExportFromOpenFilesBtn");
  }
  const std::string out = (dir / "a NB DPM.txt").string();
  const auto errors = MemoLines("ErrorsMemo");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "ExpData file write error " + out + ": File too large");
  // Results get the per-file failure and a closing line saying the output was not made. BigLbl
  // also says the run failed.
  EXPECT_EQ(MemoLines("DataMemo"), (std::vector<std::string>{"File1 export failed: " + out + ": File too large",
                                                             out + " was not made: the export failed"}));
  EXPECT_EQ(Messages(), std::vector<std::string>{"Data export failed: " + out + "\nFile too large"});
  EXPECT_EQ(Caption("BigLbl"), "Data export failed");
  // No table, whole or part, under its name or beside it.
  EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"a.VN3", "a.v3m"}));

  // A batch likewise, and its end is as ever.
  files::CloseAllFileSlots();
  program.env.dialogs.ClearRecords();
  program.env.dialogs.ChooseFiles({(dir / "a.VN3").string(), (dir / "a.VN3").string()});
  {
    const ts::FileSizeLimit disk(100);
    Click("ExportBatchBtn");
  }
  // The batch ends with the same "not made" line as the open-file run.
  EXPECT_EQ(MemoLines("DataMemo").back(), out + " was not made: the export failed");
  EXPECT_TRUE(MainMemoHas("DataMemo", "a.VN3 export failed: " + out + ": File too large"));
  EXPECT_EQ(Messages(), std::vector<std::string>{"Data export failed: " + out + "\nFile too large"});
  EXPECT_EQ(Caption("BigLbl"), "Data export failed");
  // The batch flag is off and keepAwake is released, so the batch's ending steps also ran after a
  // failed write.
  EXPECT_FALSE(files::BatchRunning);
  EXPECT_FALSE(program.env.keepAwake.Awake());
  EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"a.VN3", "a.v3m"}));
}

TEST_F(ExportRunsTest, FolderSearchTakesTheTickedTypesInEveryLetterCase) {
  const fs::path tree = dir / "tree";
  fs::create_directories(tree / "Sub" / "Deeper");
  // The file under ".hidden" is in neither expected list, so the folder walk skips hidden folders.
  fs::create_directories(tree / ".hidden");
  // The extensions come in three letter cases, and the lower-case "e.lk3" below is also expected,
  // so type matching ignores case.
  for (const char* name : {"a.VN3", "Sub/b.vn3", "Sub/Deeper/c.Vn3", "d.VN1", ".hidden/h.VN3"})
    ts::WriteVnFile(tree / name, TwentyMinutes());
  ts::LkFile lk{.Type = ts::LkType::LK3};
  lk.Minutes.resize(2);
  ts::WriteLkFile(tree / "e.lk3", lk);
  Tick("ExpVN1Chk");
  Tick("ExpLK3Chk");
  struct Case {
    int group;
    std::vector<std::string> found;
  };
  const Case cases[] = {
      // Only "N of clicks" takes raw files: for DPM the VN1 box is unticked first.
      {egDPM, {"a.VN3", "e.lk3", "Sub/b.vn3", "Sub/Deeper/c.Vn3"}},
      {egClickCounts, {"a.VN3", "d.VN1", "e.lk3", "Sub/b.vn3", "Sub/Deeper/c.Vn3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    program.C<RadioGroup>("ExpWhatRadioGp").SetItemIndex(c.group);
    // VN1 is ticked again on each pass, since choosing a group other than click counts unticks it.
    Tick("ExpVN1Chk");
    program.env.dialogs.ChooseFolder(tree.string());
    // With a folder chosen, the batch list is filled by walking the tree. The expected order puts
    // files in the root before those in subfolders.
    ASSERT_TRUE(files::ChooseBatchFiles(true, files::OpenFilterYebFiles));
    std::vector<std::string> found;
    for (const std::string& p : files::BatchFileList) found.push_back(fs::relative(p, tree).string());
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(program.C<CheckBox>("ExpVN1Chk").Checked(), c.group == egClickCounts);
  }
}

TEST_F(ExportRunsTest, BatchRunningEndsOnEveryPath) {
  const fs::path a = Write("a.VN3");
  struct Case {
    const char* what;
    std::function<void()> script;
    std::vector<std::string> messages;
  };
  // Each case scripts the dialogs before the click. The empty script leaves no files chosen; the
  // second cancels the folder dialog; the third picks a file twice and asks for a stop.
  const Case cases[] = {
      {"no files", [] {}, {"No Files selected", "No files selected"}},
      {"no folder",
       [&] {
         Tick("SearchDirectories2");
         program.env.dialogs.CancelNext();
       },
       {"No directory selected", "No files selected"}},
      {"a stop request", [&] {
         Tick("SearchDirectories2", false);
         program.env.dialogs.ChooseFiles({a.string(), a.string()});
         // The user stops as the first file is opened: the second is not read.
         platform::Post([] { files::StopRequested = true; });
       },
       {}},
  };
  // Every path must end with the batch flag off, keepAwake released, the list emptied and the
  // open-files button enabled again.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    program.env.dialogs.ClearRecords();
    c.script();
    Click("ExportBatchBtn");
    EXPECT_EQ(Messages(), c.messages);
    EXPECT_FALSE(files::BatchRunning);
    EXPECT_FALSE(program.env.keepAwake.Awake());
    EXPECT_TRUE(files::BatchFileList.empty());
    EXPECT_TRUE(program.C<platform::Button>("ExportFromOpenFilesBtn").Enabled());
  }
  const std::string out = (dir / "a NB DPM.txt").string();
  // Only the stopped case writes Results lines: the file stopped, the partial output, the file
  // partly exported and the file never read.
  EXPECT_EQ(MemoLines("DataMemo"), (std::vector<std::string>{"a.VN3 export stopped: " + out,
                                                             "Data export stopped: " + out + " (partial)",
                                                             "Partly exported: " + a.string(),
                                                             "Not exported: " + a.string()}));
}

// A stop during the second file's walk: the run says so, names its output as partial, the file it
// exported and the files it did not, as the detail exports do.
TEST_F(ExportRunsTest, AStoppedBatchSaysSoAndNamesWhatItDidNotExport) {
  ts::VnFile file = TwentyMinutes();
  // Each file gets 300 minutes, every one a copy of minute 3, so a and b are long enough for the
  // stop set up below to land inside a's export.
  file.Minutes.resize(300, file.Minutes[3]);
  const fs::path t = Write("t.VN3"), a = Write("a.VN3", file), b = Write("b.VN3", file);
  program.env.dialogs.ChooseFiles({t.string(), a.string()});
  // The first batch of t and a runs to the end, giving t's complete output, which the stopped
  // run's output is then compared against.
  Click("ExportBatchBtn");
  const std::string whole = ReadText(dir / "t NB DPM.txt");
  EXPECT_EQ(Caption("BigLbl"), "Batch export completed      ");
  StopAtPump(60);
  program.env.dialogs.ChooseFiles({t.string(), a.string(), b.string()});
  Click("ExportBatchBtn");
  ExpectStoppedRun("Data", dir / "t file2  NB DPM.txt", whole, a, b);
  EXPECT_TRUE(MainMemoHas("DataMemo", "Exported: " + t.string()));
  EXPECT_EQ(Caption("CurrentActivityLbl"), "Data export stopped");
}

TEST_F(ExportRunsTest, BatchReadsItsFilesWithoutChangingThem) {
  // A stray end record inside the data: a reader that may write voids it in place.
  ts::VnFile damaged = TwentyMinutes();
  damaged.Minutes[5].Items.push_back(ts::StrayEndRecord());
  const fs::path a = Write("a.VN3", damaged);
  // The source's bytes are kept so they can be compared after the batch, which must leave them as
  // they were.
  const auto before = ts::ReadBytes(a);
  ts::VnFile raw{.Type = ts::VnType::VN1};
  raw.Minutes.resize(2);
  const fs::path r = ts::WriteVnFile(dir / "r.VN1", raw).DataPath;
  const std::string missing = (dir / "missing.VN3").string();
  // A missing file and a VN1 file go in the same batch; each gets its own Results line and the run
  // goes on to the end.
  program.env.dialogs.ChooseFiles({a.string(), missing, r.string()});
  Click("ExportBatchBtn");

  EXPECT_EQ(ts::ReadBytes(a), before);
  const std::string out = (dir / "a NB DPM.txt").string();
  EXPECT_EQ(MemoLines("DataMemo"), (std::vector<std::string>{"a.VN3 exported to \t" + out, "ERROR\t\t" + missing,
                                                             "r.VN1  -  not an VN3 or LK3 file"}));
  EXPECT_EQ(CrLfLines(ReadText(out)).size(), 3u);
  EXPECT_TRUE(ts::TableReads(ReadText(out), Header(), Kinds()));
  // The first dialog recorded is the file chooser with this title, and the open dialog is left on
  // the LK3 and VN3 filter.
  EXPECT_EQ(program.env.dialogs.Records().front().Text, "Select one or more files to process");
  EXPECT_EQ(files::MainOpenDialog().FilterIndex, files::OpenFilterLK3andVN3);
  EXPECT_EQ(Caption("BigLbl"), "Batch export completed      ");
  EXPECT_EQ(Caption("CurrentActivityLbl"), "Batch export completed      ");
  EXPECT_EQ(Caption("ExportBatchBtn"), "Export from batch of files");
  EXPECT_FALSE(files::BatchRunning);
  // The batch closes the files it opened, leaving no open slots.
  EXPECT_EQ(files::NofOpenFiles, 0);
}

TEST_F(ExportRunsTest, BatchOfModalIntervalsAnnotatesItsFiles) {
  ts::VnFile file{.Type = ts::VnType::VN3, .Header = {.SocialVersionN = 3, .FollowingMinValsSet = true}};
  file.Minutes.resize(2);
  // The train has 302 clicks at 10'000-tick intervals, placed in minute 0.
  const auto clicks = ts::PorpoiseTrain({.StartTick = 100'000, .Count = 302, .IntervalTicks = 10'000});
  file.Minutes[0].Items = ts::Items(ts::AsTrain(clicks, ts::TrainRecordFor(clicks, 1, 0)));
  const ts::BuiltFile b = ts::WriteVnFile(dir / "m.VN3", file);
  program.C<RadioGroup>("ExpWhatRadioGp").SetItemIndex(egModalICIs);
  program.env.dialogs.ChooseFiles({b.DataPath.string()});
  Click("ExportBatchBtn");
  // After the run, byte 13 of minute 0 must read 175. So this batch writes into its source file,
  // unlike the DPM batch above, which leaves it unchanged.
  EXPECT_EQ(ts::ReadBytes(b.DataPath)[static_cast<size_t>(b.MinuteOffsets[0] + 13)], 175);
  EXPECT_FALSE(files::BatchRunning);
  const auto lines = ClipboardLines();
  ASSERT_GE(lines.size(), 2u);
  // The clipboard table is read with its own first line as header, Minute as a y-m-d h:m date and
  // File as text.
  EXPECT_TRUE(ts::TableReads(program.env.clipboard.Text(), Fields(lines[0]),
                             {.Numbers = {"*"}, .DatesYMDhm = {"Minute"}, .Texts = {"File"}}));
}

TEST_F(ExportRunsTest, BatchOfInflectionsPutsItsLinesUnderTheirHeaderOnTheClipboard) {
  ts::VnFile file{.Type = ts::VnType::VN3, .Header = {.FollowingMinValsSet = true}};
  file.Minutes.resize(2);
  const auto clicks = ts::PorpoiseTrain({.StartTick = 100'000, .Count = 40, .IntervalTicks = 8'000, .IntervalStep = 150});
  file.Minutes[0].Items = ts::Items(ts::AsTrain(clicks, ts::TrainRecordFor(clicks, 1, 0)));
  const fs::path p = ts::WriteVnFile(dir / "i.VN3", file).DataPath;
  const std::vector<std::string> header = Fields(analysis::InflectionListingHeader());
  // The header has 30 fields, and the third is "<5/s".
  ASSERT_EQ(header.size(), 30u);
  EXPECT_EQ(header[2], "<5/s");
  std::vector<ts::tTable> tables;
  // The header reaches the Results only when they were empty; the clipboard has it either way, and
  // only the listing's lines under it.
  const std::string missing = (dir / "missing.VN3").string();
  // One pass starts with empty Results. The other starts after an earlier line and also chooses a
  // missing file before the real one.
  for (const bool earlierResult : {false, true}) {
    SCOPED_TRACE(earlierResult);
    auto& results = program.C<platform::Memo>("DataMemo");
    results.Lines().Clear();
    if (earlierResult) results.Lines().Add("an earlier result");
    program.C<RadioGroup>("ExpWhatRadioGp").SetItemIndex(egInflections);
    // A file that does not open leaves its note in the Results only.
    program.env.dialogs.ChooseFiles(earlierResult ? std::vector<std::string>{missing, p.string()}
                                                  : std::vector<std::string>{p.string()});
    Click("ExportBatchBtn");
    const auto lines = MemoLines("DataMemo");
    // Into empty Results: the header and two listing lines make 3. After an earlier result: that
    // line, the ERROR line and two listing lines make 4, with no header.
    ASSERT_EQ(lines.size(), earlierResult ? 4u : 3u);
    EXPECT_EQ(lines[lines.size() - 3], earlierResult ? "ERROR\t\t" + missing : analysis::InflectionListingHeader());
    const auto clip = ClipboardLines();
    ASSERT_EQ(clip.size(), 3u);
    EXPECT_EQ(clip[0], analysis::InflectionListingHeader());
    // The clipboard always holds the header and then exactly the last two Results lines.
    EXPECT_EQ(std::vector<std::string>(clip.begin() + 1, clip.end()), std::vector<std::string>(lines.end() - 2, lines.end()));
    EXPECT_EQ(Fields(clip[1])[1], "nICIs");
    tables.push_back({earlierResult ? "after a result" : "into empty Results", program.env.clipboard.Text(), header,
                      {.Numbers = {"*"}, .Texts = {"file", "param"}}});
    EXPECT_EQ(Messages().back(), "Results on clipboard");
    EXPECT_FALSE(files::BatchRunning);
    EXPECT_FALSE(program.env.keepAwake.Awake());
    EXPECT_EQ(Caption("ExportBatchBtn"), "Export from batch of files");
  }
  // Both clipboard texts must read as tables with the same header.
  EXPECT_TRUE(ts::TablesRead(tables));
}

TEST_F(ExportRunsTest, SpeciesCodesOfATrainFile) {
  ts::VnFile file = TwentyMinutes();
  // Six names and codes are given; only the first two are set.
  file.Header.SpeciesNames = {"Porp", "Dolph", "", "", "", ""};
  file.Header.SpeciesCodes = {246, 247, 0, 0, 0, 0};
  const fs::path p = Write("s.VN3", file);
  Open(p, 2);
  files::FileForAction = 2;
  const auto before = ts::ReadBytes(p);
  // The preset reply answers the confirmation; No must leave every byte as it was.
  program.env.dialogs.Answer(platform::mrNo);
  Click("EnableSpCodesBtn");
  EXPECT_EQ(ts::ReadBytes(p), before) << "answered No";

  program.env.dialogs.Answer(platform::mrYes);
  Click("EnableSpCodesBtn");
  const auto after = ts::ReadBytes(p);
  // After Yes, bytes 360 to 407 are zero, bytes 440 to 445 hold 1 to 6, and bytes 448 to 459 hold
  // "user" padded with zeros.
  EXPECT_EQ(std::vector<uint8_t>(after.begin() + 360, after.begin() + 408), std::vector<uint8_t>(48, 0));
  EXPECT_EQ(std::vector<uint8_t>(after.begin() + 440, after.begin() + 446), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(std::vector<uint8_t>(after.begin() + 448, after.begin() + 460),
            (std::vector<uint8_t>{'u', 's', 'e', 'r', 0, 0, 0, 0, 0, 0, 0, 0}));
  // The file is open again in slot 2, its first user code reads back as 1, and FileForAction is
  // kept.
  ASSERT_TRUE(files::Fs[2].Open) << "reopened";
  EXPECT_EQ(files::Fs[2].UserSpByteCode[0], 1);
  EXPECT_EQ(files::FileForAction, 2);

  // The previous generation's header may be too short; a file that cannot be written is named.
  ts::LkFile lk{.Type = ts::LkType::LK3};
  lk.Minutes.resize(2);
  Open(ts::WriteLkFile(dir / "l.LK3", lk).DataPath, 3);
  files::FileForAction = 3;
  program.env.dialogs.ClearRecords();
  Click("EnableSpCodesBtn");
  // An LK3 file in the action slot is refused with a message, before anything is written.
  EXPECT_EQ(Messages(), std::vector<std::string>{"Species codes can only be enabled in VN3 files"});
  const fs::path locked = Write("t.VN3");
  Open(locked, 4);
  // Read-only permissions make the header write fail, and the failure lands in ErrorsMemo instead
  // of stopping the program.
  fs::permissions(locked, fs::perms::owner_read | fs::perms::group_read);
  files::FileForAction = 4;
  Click("EnableSpCodesBtn");
  ASSERT_FALSE(MemoLines("ErrorsMemo").empty());
  EXPECT_NE(MemoLines("ErrorsMemo").back().find("Species codes not written: "), std::string::npos);
  // FileForAction 0 selects no file, which brings the right-click instruction.
  files::FileForAction = 0;
  program.env.dialogs.ClearRecords();
  Click("EnableSpCodesBtn");
  EXPECT_EQ(Messages(), std::vector<std::string>{
                            "No open LK3 / VN3 file selected for action. Use right-click menu in display area of "
                            "file of interest"});
}

TEST_F(ExportRunsTest, ListingMemoHandlers) {
  auto& memo = program.C<platform::Memo>("ExportListingMemo");
  memo.Lines().Add("/data/a");
  memo.Lines().Add("/data/b");
  Click("CopyExportMemoToClipBtn");
  // The copy button puts the memo's lines on the clipboard and then empties the memo.
  EXPECT_EQ(ClipboardLines(), (std::vector<std::string>{"/data/a", "/data/b"}));
  EXPECT_EQ(memo.Lines().Count(), 0);
  auto& edit = program.C<platform::Edit>("MinIPIforRawExportEdit");
  edit.SetText("40");
  // Double-clicking the edit puts back its start-up value 27, whatever it held.
  platform::RunEvent([&] { edit.OnDblClick(&edit); });
  EXPECT_EQ(edit.Text(), "27");
}

}  // namespace
}  // namespace exportstest
