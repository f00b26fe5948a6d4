// The Lisk panel of the Read SD page on the program's main window: the button runs the whole
// conversion in the long-job frame, the block dump and the notes check.

#include <gmock/gmock.h>

#include "cards/CardSeries.h"
#include "cards/Content.h"
#include "cards/LiskCard.h"
#include "display/LongJob.h"
#include "display/MainWindowFixture.h"
#include "files/HeaderInts.h"
#include "files/PartFile.h"
#include "files/TextHelpers.h"
#include "files/TimeTexts.h"
#include "platform/TextCodec.h"
#include "sdcard/LiskCardHeader.h"
#include "sdcard/LiskCardPage.h"
#include "sdcard/ReadSdPage.h"
#include "FileImage.h"
#include "TestFolder.h"

namespace sdcard {
namespace {

namespace fs = std::filesystem;
using namespace platform;

class LiskPageTest : public displaytest::MainWindowTest {
 protected:
  void SetUp() override {
    RegisterReadSdPage();
    Create();
    dir = testsupport::TestFolderPath("vorn-liskpage-");
    fs::remove_all(dir);
    fs::create_directories(CardDir());
    fs::create_directories(OutDir());
    C<Edit>("FileYearEdit").SetText("2012");
    C<Edit>("FileMonthEdit").SetText("3");
    C<Edit>("FileDayEdit").SetText("5");
    C<Edit>("PlaceEdit").SetText("Bay");
    LK1OutputFolder.clear();
    SDCardFolder.clear();
  }

  fs::path CardDir() const { return dir / "card"; }
  fs::path OutDir() const { return dir / "LISK data"; }
  fs::path Lk1() const { return OutDir() / "Bay 2012 03 05 YEB123 file01.LK1"; }

  void WriteCard(int minutes) {
    cards::LiskCard card;
    for (int i = 0; i < minutes; ++i) card.Minutes.push_back(cards::LiskMinute{}.Clicks(5));
    Data0 = cards::WriteLiskCard(card, CardDir()).Files[0].Path;
  }

  std::vector<std::string> Lines(const char* memo) {
    std::vector<std::string> out;
    const StringList& l = C<Memo>(memo).Lines();
    for (int i = 0; i < l.Count(); ++i) out.push_back(l[i]);
    return out;
  }

  void ExpectWindowGivenBack() {
    EXPECT_FALSE(files::BatchRunning);
    EXPECT_FALSE(display::LongJobRunning());
    EXPECT_TRUE(tf->KeyPreview());
    EXPECT_TRUE(C<Button>("StartBtn").Enabled());
    EXPECT_FALSE(env.keepAwake.Awake());
  }

  fs::path Data0;
};

// Counts the caption changes of a label.
struct CaptionCount : Observer {
  void PropertyChanged(Component&, Prop p) override { Count += p == Prop::Caption ? 1 : 0; }
  int Count = 0;
};

constexpr const char* kHead = "Event\tYEB\tLog_Mins\tLog_MB\tDelay\tDutyCyc\tSummary\tLKfile\tLK_mins\tLK_MB";

TEST_F(LiskPageTest, ButtonConvertsTheCard) {
  WriteCard(20);
  C<Edit>("LatEdit").SetText("51N12.345");
  C<Memo>("NotesEditMemo").Lines().Add("ab");
  C<Memo>("NotesEditMemo").Lines().Add("cd");
  env.dialogs.ChooseFiles({Data0.string()});
  env.dialogs.Answer(mrYes);
  env.dialogs.ChooseFiles({Lk1().string()});
  CaptionCount minutesShown;
  C<Label>("MinutesReadLbl").AddObserver(&minutesShown);
  C<Button>("ReadSDdataBtn").Click();
  C<Label>("MinutesReadLbl").RemoveObserver(&minutesShown);
  EXPECT_TRUE(env.dialogs.ScriptDone());
  // The clock stands still here: the label shows the first minute and then the total, not all 20.
  EXPECT_EQ(minutesShown.Count, 2);

  ASSERT_TRUE(fs::exists(Lk1()));
  const std::string summary = "123\t20m\t0\t0\tno OFF\tYES";
  EXPECT_THAT(Lines("UploadMemo"),
              testing::ElementsAre(kHead, "file\t" + summary + "\t" + Lk1().string() + "\t20\t" +
                                              files::FormatByteSize(static_cast<int64_t>(fs::file_size(Lk1())))));
  EXPECT_THAT(Lines("ErrorsMemo"), testing::IsEmpty());
  EXPECT_EQ(C<Label>("DataSummaryLbl").Caption(), "Time YEB ON reported  20m    0Mb");
  EXPECT_EQ(C<Label>("MinutesReadLbl").Caption(), "20m");
  EXPECT_EQ(C<Label>("ClickCountLbl").Caption(), "100 clicks written to file");
  EXPECT_EQ(C<Edit>("FileMonthEdit").Text(), "03");
  EXPECT_EQ(C<Edit>("FileDayEdit").Text(), "05");
  EXPECT_EQ(C<OpenDialog>("OpenDialog").FileName, Lk1().string());
  EXPECT_EQ(SDCardFolder, CardDir().string());
  EXPECT_EQ(LK1OutputFolder, OutDir().string());
  ExpectWindowGivenBack();

  const auto bytes = cards::ReadFileBytes(Lk1());
  EXPECT_EQ(std::string(bytes.begin() + 13, bytes.begin() + 21), "51N12.34");
  EXPECT_EQ(std::string(bytes.begin() + 211, bytes.begin() + 216), std::string("abcd\0", 5));
  EXPECT_FALSE(files::Fs[1].Open);
}

// The stop button, pressed while the conversion pumps the window's messages, ends it after the
// minute in hand; the file is closed properly, the log says why it is short, the minutes shown
// are those the file holds, and the file opens.
TEST_F(LiskPageTest, StopButtonEndsTheConversion) {
  WriteCard(50);
  C<CheckBox>("OpenFileAfterDownload").SetChecked(true);
  env.dialogs.ChooseFiles({Data0.string()});
  env.dialogs.Answer(mrYes);
  env.dialogs.ChooseFiles({Lk1().string()});
  Post([this] { C<Button>("StopShowBtn").Click(); });
  C<Button>("ReadSDdataBtn").Click();
  const auto lines = Lines("UploadMemo");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_THAT(lines[1], testing::StartsWith("STOP\t123\t"));
  EXPECT_THAT(lines[1], testing::EndsWith("\tUpload terminated by STOP button:"));
  EXPECT_THAT(lines[2], testing::StartsWith("file\t123\t"));
  const std::string inFile = lines[2].substr(lines[2].find(Lk1().string() + "\t") + Lk1().string().size() + 1);
  EXPECT_EQ(C<Label>("MinutesReadLbl").Caption(), files::MinutesToDurationText(std::stoi(inFile)));
  EXPECT_LT(fs::file_size(Lk1()), 360u + 50 * 60 + 20);
  ExpectWindowGivenBack();
  EXPECT_FALSE(files::StopRequested);
  ASSERT_TRUE(files::Fs[1].Open);
  EXPECT_EQ(files::Fs[1].Name, Lk1().string());
  EXPECT_EQ(files::Fs[1].FirstLoggedMin, testsupport::MinuteOf(2012, 3, 5, 9, 1));
}

// A card without data makes no file: the file an earlier conversion left under the name is not
// opened as if it were the result.
TEST_F(LiskPageTest, NoFileMadeNoFileOpened) {
  WriteCard(5);
  env.dialogs.ChooseFiles({Data0.string()});
  env.dialogs.Answer(mrYes);
  env.dialogs.ChooseFiles({Lk1().string()});
  C<Button>("ReadSDdataBtn").Click();
  ASSERT_TRUE(fs::exists(Lk1()));

  fs::remove_all(CardDir());
  fs::create_directories(CardDir());
  WriteCard(0);
  C<CheckBox>("OpenFileAfterDownload").SetChecked(true);
  env.dialogs.ChooseFiles({Data0.string()});
  env.dialogs.Answer(mrYes);
  env.dialogs.ChooseFiles({Lk1().string()});
  C<Button>("ReadSDdataBtn").Click();
  EXPECT_TRUE(env.dialogs.ScriptDone());
  EXPECT_THAT(Lines("UploadMemo").back(), testing::EndsWith("\tno data\tdeleted"));
  EXPECT_FALSE(files::Fs[1].Open);
}

// The disk fills while the LK1 file is written: the conversion ends, and the page says so in the
// upload log, naming the file and the reason, and in a message. The file is closed with a header
// that counts the minutes and clicks it holds.
TEST_F(LiskPageTest, FullDiskShowsTheConversionIncomplete) {
  constexpr int kKept = 7;      // minutes that fit
  constexpr int kMinute = 60;   // a minute record and five clicks
  WriteCard(20);
  env.dialogs.ChooseFiles({Data0.string()});
  env.dialogs.Answer(mrYes);
  env.dialogs.ChooseFiles({Lk1().string()});
  {
    const testsupport::FileSizeLimit disk(LK1HeaderBytes + kKept * kMinute + 30);
    C<Button>("ReadSDdataBtn").Click();
  }
  const auto lines = Lines("UploadMemo");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_THAT(lines[1], testing::StartsWith("file\t123\t"));
  const std::string reason = files::ErrnoText(EFBIG);
  EXPECT_EQ(lines[2], "Error\t" + Lk1().string() + "\t" + reason);
  EXPECT_EQ(lines[3], "Conversion incomplete");
  EXPECT_THAT(env.dialogs.Messages(),
              testing::Contains("The conversion is incomplete: " + Lk1().string() + ": " + reason));
  EXPECT_EQ(C<Label>("ClickCountLbl").Caption(), "") << "the clicks of the minute that failed are in no file";
  ExpectWindowGivenBack();

  const auto bytes = cards::ReadFileBytes(Lk1());
  int32_t minutes = 0, clicks = 0;
  size_t at = LK1HeaderBytes;
  for (; at + 10 <= bytes.size() && bytes[at + 9] != 255; at += 10) (bytes[at + 9] == 254 ? minutes : clicks) += 1;
  EXPECT_EQ(minutes, kKept);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + static_cast<ptrdiff_t>(at), bytes.end()),
            std::vector<uint8_t>(20, 255)) << "the terminator ends the file";
  const int32_t first = testsupport::MinuteOf(2012, 3, 5, 9, 1);
  EXPECT_EQ(files::ReadBigEndian(bytes, 256, 4), first);
  EXPECT_EQ(files::ReadBigEndian(bytes, 260, 4), first + minutes - 1);
  EXPECT_EQ(files::ReadBigEndian(bytes, 276, 4), first + minutes - 1);
  EXPECT_EQ(files::ReadBigEndian(bytes, 128, 4), clicks);
  EXPECT_EQ(files::ReadBigEndian(bytes, 340, 3), minutes) << "every minute of this card lies in the switch range";
}

// A card of realistic content converts into a file that "Verify File 1" finds sound: the times of
// its clicks, taken back to their starts as the readers take them, never run backwards within a
// minute, and the header's span is the minutes the file holds.
TEST_F(LiskPageTest, ConvertedSyntheticCardVerifiesWithoutTimeReversals) {
  cards::LiskCard card;
  cards::LiskContent content({.Seed = 5, .ClicksPerMinute = 150});
  for (int i = 0; i < 40; ++i) card.Minutes.push_back(content.Next());
  Data0 = cards::WriteLiskCard(card, CardDir()).Files[0].Path;
  C<CheckBox>("OpenFileAfterDownload").SetChecked(true);
  env.dialogs.ChooseFiles({Data0.string()});
  env.dialogs.Answer(mrYes);
  env.dialogs.ChooseFiles({Lk1().string()});
  C<Button>("ReadSDdataBtn").Click();
  ASSERT_TRUE(files::Fs[1].Open);
  C<Button>("VerifyBtn").Click();
  EXPECT_THAT(env.dialogs.Messages(), testing::Contains("No errors found. Detailed report in Results"));
  const std::string line = Lines("DataMemo").back();
  std::vector<std::string> row(1);
  for (char c : line) {
    if (c == '\t')
      row.emplace_back();
    else
      row.back().push_back(c);
  }
  ASSERT_EQ(row.size(), 13u);
  EXPECT_EQ(row[0], Lk1().filename().string());
  EXPECT_EQ(row[9], "40") << "minute records";
  EXPECT_EQ(row[11], "0") << "time reversals";
  EXPECT_EQ(row[12], "1") << "found minutes less the logged span (last minute - first): a sound header";
}

TEST_F(LiskPageTest, EarlyEndGivesTheWindowBackAndWritesNothing) {
  WriteCard(5);
  env.dialogs.ChooseFiles({Data0.string()});
  env.dialogs.Answer(mrCancel);
  C<Button>("ReadSDdataBtn").Click();
  EXPECT_TRUE(env.dialogs.ScriptDone());
  EXPECT_THAT(Lines("UploadMemo"), testing::ElementsAre(kHead));
  EXPECT_TRUE(fs::is_empty(OutDir()));
  ExpectWindowGivenBack();
}

TEST_F(LiskPageTest, CardFileThatCannotBeRead) {
  env.dialogs.ChooseFiles({(CardDir() / "DATA0.QZE").string()});
  C<Button>("ReadSDdataBtn").Click();
  platform::WriteWholeFile((CardDir() / "DATA0.QZE").string(), "short");
  env.dialogs.ChooseFiles({(CardDir() / "DATA0.QZE").string()});
  C<Button>("ReadSDdataBtn").Click();
  EXPECT_THAT(env.dialogs.Messages(), testing::ElementsAre("1. Failed to Open " + (CardDir() / "DATA0.QZE").string(),
                                                           "2. Failed to Open " + (CardDir() / "DATA0.QZE").string()));
  EXPECT_FALSE(files::BatchRunning);
}

struct BlockCase {
  const char* Typed;
  std::string Shown;  // the edit afterwards
  int Lines;
  int FirstByte;  // offset in the file of the first byte listed
};

TEST_F(LiskPageTest, ShowBlockListsTheBytesOfBlockN) {
  std::string file(700, '\0');
  for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<char>(i * 7 % 256);
  const fs::path path = dir / "any.bin";
  platform::WriteWholeFile(path.string(), file);
  const BlockCase cases[] = {{"2", "2", 188, 512}, {"0", "1", 512, 0}, {"3", "3", 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Typed);
    C<Edit>("BlockNEdit").SetText(c.Typed);
    env.dialogs.ChooseFiles({path.string()});
    C<Button>("ShowBlockBtn").Click();
    EXPECT_EQ(C<Edit>("BlockNEdit").Text(), c.Shown);
    const auto lines = Lines("SDMemo");
    ASSERT_EQ(static_cast<int>(lines.size()), c.Lines);
    if (c.Lines > 0) {
      EXPECT_EQ(lines.front(), "0\t" + std::to_string(static_cast<uint8_t>(file[static_cast<size_t>(c.FirstByte)])));
      EXPECT_EQ(lines.back(),
                std::to_string(c.Lines - 1) + "\t" +
                    std::to_string(static_cast<uint8_t>(file[static_cast<size_t>(c.FirstByte + c.Lines - 1)])));
    }
  }
  C<Edit>("BlockNEdit").SetText("x");
  RunEvent([this] { C<Button>("ShowBlockBtn").Click(); });
  EXPECT_THAT(env.dialogs.Messages(), testing::ElementsAre("'x' is not a valid integer value"));
}

TEST_F(LiskPageTest, NotesOnTwoLinesAtMostAndThePanelShows) {
  Memo& notes = C<Memo>("NotesEditMemo");
  notes.Lines().Add("one");
  notes.Lines().Add("two");
  EXPECT_THAT(env.dialogs.Messages(), testing::IsEmpty());
  notes.Lines().Add("three");
  EXPECT_THAT(env.dialogs.Messages(), testing::ElementsAre("Maximum of 80 characters on two lines only"));

  C<Button>("HideReadLiskBtn").Click();
  EXPECT_FALSE(C<Panel>("ReadLiskpanel").Visible());
  C<Button>("ShowLiskpanelBtn").Click();
  EXPECT_TRUE(C<Panel>("ReadLiskpanel").Visible());
}

// The site code of the page goes into chosen files from the button beside its edit; typing it
// puts a GMT offset that is no whole number right.
TEST_F(LiskPageTest, SiteCodeButtonStandsBesideItsEdit) {
  const auto& button = C<Button>("SiteCodeUpdateBtn");
  const auto& code = C<Edit>("SiteCodeEdit");
  EXPECT_EQ(button.Caption(), "Change site codes");
  EXPECT_TRUE(button.OnClick);
  EXPECT_EQ(button.Parent(), code.Parent());
  EXPECT_GT(button.Left(), code.Left() + code.Width());
  C<Edit>("GMTEdit").SetText("2");
  C<Edit>("GMTEdit").OnChange = nullptr;  // only the site code's handler now
  C<Edit>("GMTEdit").SetText("GMT");
  C<Edit>("SiteCodeEdit").SetText("AB1");
  EXPECT_EQ(C<Edit>("GMTEdit").Text(), "0");
}

}  // namespace
}  // namespace sdcard
