/*
 * Tests PrepareLiskJob, which asks its questions in a fixed order and then either returns a
 * tLiskJob (header, summary, progress step, first LK1 path) or nothing. The order is YEB number,
 * then delay, then OFF minutes, then the save dialog, with an early-start or future-end question
 * in some cases. The fixture writes a five-minute card for logger 456 with preset settings and
 * fills a tLiskPanel for Bay on 2012-03-05. Dialog answers are scripted before Prepare runs and
 * are used in the order the questions appear, so each test lists them in that order. QuietHost
 * records what the preparation would log.
 */
#include <gmock/gmock.h>

#include "cards/LiskCard.h"
#include "files/SlotFixture.h"
#include "files/TextHelpers.h"
#include "files/TimeTexts.h"
#include "sdcard/LiskCardSetup.h"

namespace sdcard {
namespace {

namespace fs = std::filesystem;
using platform::mrCancel;
using platform::mrNo;
using platform::mrYes;

// Puts upload lines and error lines into the same Upload vector, so one list shows every logged
// line in order. Poll always answers false.
class QuietHost : public tLiskHost {
 public:
  void UploadLine(const std::string& line) override { Upload.push_back(line); }
  void ErrorsLine(const std::string& line) override { Upload.push_back(line); }
  bool Poll() override { return false; }
  void SummaryLabel(const std::string& text) override { Summary = text; }
  std::vector<std::string> Upload;
  std::string Summary;
};

class LiskSetupTest : public files::SlotTest {
 public:
  using files::SlotTest::dir;
  using files::SlotTest::env;

  LiskSetupTest() {
    fs::create_directories(CardDir);
    fs::create_directories(OutDir);
    // The test below reads these values back: 11 and 99 appear at header bytes 64 and 65, and 7 at
    // byte 69. The questions name a 7-minute delay and 3 OFF minutes.
    Card.Logger = 456;
    Card.Settings = {11, 99, 3, 7, 0};
    for (int i = 0; i < 5; ++i) Card.Minutes.push_back(cards::LiskMinute{}.Clicks(3));
    Panel.StartMinute = testsupport::MinuteOf(2012, 3, 5, 10, 0);
    Panel.Year = "2012";
    Panel.Month = "3";
    Panel.Day = "5";
    Panel.Place = "Bay";
    Panel.LK1Folder = OutDir.string();
    // NowMinute reads Now when it is called, so a case can move "now" before Prepare. For example,
    // setting Now to the start minute makes the card's five minutes end in the future.
    Panel.NowMinute = [this] { return Now; };
  }

  // Writes the card again on every call and opens its first file as a series. The ending and
  // typed-number cases clear CardDir before each call, so each run starts from an empty card
  // folder.
  std::optional<tLiskJob> Prepare() {
    const auto written = cards::WriteLiskCard(Card, CardDir);
    tLiskCardSeries series(written.Files[0].Path);
    EXPECT_TRUE(series.Open());
    return PrepareLiskJob(series, Panel, Host);
  }

  // The default name follows the panel: place, year, zero-padded month and day, YEB456 and
  // file01.LK1.
  std::string Chosen(const std::string& name = "Bay 2012 03 05 YEB456 file01.LK1") const {
    return (OutDir / name).string();
  }

  fs::path CardDir = dir / "card";
  fs::path OutDir = dir / "LISK data";
  cards::LiskCard Card;
  tLiskPanel Panel;
  int32_t Now = testsupport::MinuteOf(2013, 1, 1);
  QuietHost Host;
};

// Reads four header bytes as one integer, most significant byte first, matching how the tests read
// the minute fields.
int32_t BigEndianAt(const tLK1Header& h, int at) { return h[at] << 24 | h[at + 1] << 16 | h[at + 2] << 8 | h[at + 3]; }

TEST_F(LiskSetupTest, QuestionsInOrderAndTheJobTheyMake) {
  env.dialogs.Answer(mrYes);  // YEB number
  env.dialogs.Answer(mrYes);  // delay
  env.dialogs.Answer(mrNo);   // OFF minutes
  env.dialogs.ChooseFiles({Chosen()});
  const auto job = Prepare();
  ASSERT_TRUE(job);
  EXPECT_THAT(Messages(), testing::ElementsAre("YEB number = 456         OK?", "Start was delayed by 7 mins.  Accept?",
                                               "YEB was set to be OFF for 3 mins between ON minutes .  Accept?"));
  EXPECT_TRUE(env.dialogs.ScriptDone());
  EXPECT_EQ(job->Yeb, 456);
  // The first minute is the panel's start plus 1 plus the accepted 7-minute delay; the header's
  // minute field at offset 256 holds the same value.
  EXPECT_EQ(job->FirstMinute, Panel.StartMinute + 1 + 7);
  EXPECT_EQ(job->FirstLK1, fs::path(Chosen()));
  EXPECT_EQ(BigEndianAt(job->Header, 256), job->FirstMinute);
  EXPECT_EQ(BigEndianAt(job->Header, 264), Now);
  EXPECT_EQ(job->Header[66], 0) << "OFF minutes declined (layout 1)";
  EXPECT_EQ(job->Header[64], 11);
  EXPECT_EQ(job->Header[65], 99);
  EXPECT_EQ(job->Header[69], 7);
  // The job's summary must equal LiskSummaryLine called directly with the card's YEB, delay and
  // OFF numbers.
  const tLiskSummary summary{2, 5, true};
  EXPECT_EQ(job->Summary, LiskSummaryLine(456, summary, 7, 3, false));
  EXPECT_EQ(Host.Summary, "Time YEB ON reported  5m    0Mb");
  // For this five-minute card the test expects a progress step of 1, a blanks limit of 12 and no
  // skipped bytes. Compare 16,666 when the card reports no blocks logged.
  EXPECT_EQ(job->ProgressStep, 1);
  EXPECT_EQ(job->BlanksLimit, 12);
  EXPECT_EQ(job->SkipBytes, 0);
  EXPECT_TRUE(Host.Upload.empty());
}

struct EndingCase {
  const char* What;
  std::function<void(LiskSetupTest&)> Arrange;
  std::string LastMessage;  // the last message or question shown
};

// Every answer that ends the conversion ends it before anything is written.
TEST_F(LiskSetupTest, AnswersThatEndTheConversion) {
  // Each case scripts only the answers up to the point where the conversion ends, and names the
  // last message shown. ScriptDone then proves that no later question was asked.
  const EndingCase cases[] = {
      {"early start declined",
       [](LiskSetupTest& t) {
         // A start minute this low draws the early-start question, and answering No ends the job.
         t.Panel.StartMinute = 56'939'999;
         t.env.dialogs.Answer(mrNo);
       },
       "Start time is impossibly early. Do you wish to proceed?"},
      {"YEB number cancelled", [](LiskSetupTest& t) { t.env.dialogs.Answer(mrCancel); },
       "YEB number = 456         OK?"},
      {"typed YEB number cancelled",
       [](LiskSetupTest& t) {
         t.env.dialogs.Answer(mrNo);
         // Answering No to the YEB number opens an input box, and CancelNext cancels it.
         t.env.dialogs.CancelNext();
       },
       "YEB number = 456         OK?"},
      {"start time to be changed",
       [](LiskSetupTest& t) {
         // Now equal to the start makes the card end after now. The two Yes answers accept the YEB
         // number and then choose to change the start time, which ends the job.
         t.Now = t.Panel.StartMinute;
         t.env.dialogs.Answer(mrYes);
         t.env.dialogs.Answer(mrYes);
       },
       "File appears to end in the future.\r\nDo wish to change the time entered as the YEB start time?"},
      {"save dialog cancelled",
       [](LiskSetupTest& t) {
         t.env.dialogs.Answer(mrYes);
         t.env.dialogs.Answer(mrNo);
         t.env.dialogs.Answer(mrYes);
         // The three answers accept the YEB number, decline the delay and accept the OFF minutes.
         // The save dialog is then cancelled.
         t.env.dialogs.CancelNext();
       },
       "YEB was set to be OFF for 3 mins between ON minutes .  Accept?"},
      {"a folder without LISK",
       [](LiskSetupTest& t) {
         t.env.dialogs.Answer(mrYes);
         t.env.dialogs.Answer(mrNo);
         t.env.dialogs.Answer(mrYes);
         // The card folder's path has no "LISK" in it, unlike OutDir, so this choice is refused.
         t.env.dialogs.ChooseFiles({(t.dir / "card" / "x file01.LK1").string()});
       },
       "You may have tried to save the file to the SD card,\r\nor to another folder with a name that does not include "
       "the word 'LISK'\r\n\r\nThis requirement is purely to prevent accidental damage to the special formatting of "
       "the SD card"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    // Arrange changes the start minute, Now and the dialog script, so all of them are reset before
    // each case.
    fs::remove_all(CardDir);
    fs::create_directories(CardDir);
    env.dialogs.ClearRecords();
    Panel.StartMinute = testsupport::MinuteOf(2012, 3, 5, 10, 0);
    Now = testsupport::MinuteOf(2013, 1, 1);
    c.Arrange(*this);
    EXPECT_FALSE(Prepare());
    EXPECT_TRUE(env.dialogs.ScriptDone());
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().back(), c.LastMessage);
    EXPECT_TRUE(fs::is_empty(OutDir));
  }
}

// A number typed into the input box replaces the card's: the settings it carried are cleared,
// so no delay or OFF question follows.
TEST_F(LiskSetupTest, TypedYebNumber) {
  // Spaces around a number are dropped. Text that is not a number, and the five-digit number, are
  // both expected to give YEB 0.
  const std::pair<const char*, int> cases[] = {{" 77 ", 77}, {"abc", 0}, {"12345", 0}};
  for (const auto& [typed, yeb] : cases) {
    SCOPED_TRACE(typed);
    fs::remove_all(CardDir);
    fs::create_directories(CardDir);
    env.dialogs.ClearRecords();
    env.dialogs.Answer(mrNo);
    env.dialogs.EnterText(typed);
    env.dialogs.ChooseFiles({Chosen()});
    const auto job = Prepare();
    ASSERT_TRUE(job);
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_EQ(job->Yeb, yeb);
    const std::string digits = files::PadInt(yeb, 4, true);
    // Header bytes 164 to 167 hold the YEB as four digits padded by PadInt. Clearing the settings
    // leaves byte 81 at 255, byte 64 at 0, the widest click limit and no delay.
    EXPECT_EQ(std::string(job->Header.begin() + 164, job->Header.begin() + 168), digits);
    EXPECT_EQ(job->Header[81], 255);
    EXPECT_EQ(job->Header[64], 0);
    EXPECT_EQ(job->Settings.ClickLimit, 65'536);
    EXPECT_EQ(job->FirstMinute, Panel.StartMinute + 1);
  }
}

// CutFile cuts the card's first file to 300 bytes. The questions and the save dialog still run,
// and only then does the header read fail. The failure is logged to the host before the
// create-failure message is shown.
TEST_F(LiskSetupTest, UnreadableHeaderIsLoggedAndRefusedAfterTheQuestions) {
  Card.Damage = {cards::CutFile(0, 300)};
  for (int i = 0; i < 3; ++i) env.dialogs.Answer(mrYes);  // YEB number, delay, OFF minutes as read
  env.dialogs.ChooseFiles({Chosen()});
  EXPECT_FALSE(Prepare());
  EXPECT_TRUE(env.dialogs.ScriptDone());
  EXPECT_THAT(Host.Upload,
              testing::ElementsAre("Error\treading header from DATA0 file\tI/O error\tthe file holds only 300 bytes"));
  EXPECT_EQ(Messages().back(), "Failed to create this PC data file :  " + Chosen());
}

// "No gaps" changes the blanks of the file name, never those of the folder; the extension becomes
// ".LK1".
TEST_F(LiskSetupTest, NoGapsApplyToTheFileNameOnly) {
  // With settings empty only the YEB question is asked, so one answer is enough. Zero blocks
  // logged gives "No summary found", "not known" fields and the 16,666 progress step.
  files::NoGapsInFileName = true;
  Card.Settings = {};
  Card.BlocksLogged = 0;
  Panel.Site.Notes = std::string(45, 'x');
  env.dialogs.Answer(mrYes);
  // The chosen name has a leading blank and a lowercase extension. The blanks of the name become
  // underscores, while the folder "LISK data" keeps its own.
  env.dialogs.ChooseFiles({Chosen(" Bay 2012 03 05 YEB456 file01.lk1")});
  const auto job = Prepare();
  ASSERT_TRUE(job);
  EXPECT_EQ(job->FirstLK1, OutDir / "Bay_2012_03_05_YEB456_file01.LK1");
  EXPECT_THAT(Messages(), testing::Contains("Notes will be limited to 44 characters"));
  EXPECT_EQ(Host.Summary, "No summary found");
  EXPECT_EQ(job->ProgressStep, 16'666);
  EXPECT_EQ(job->Summary, "456\tnot known\tnot known\t0\tno OFF\tNO");
}

}  // namespace
}  // namespace sdcard
