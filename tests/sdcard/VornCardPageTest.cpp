// The Vorn conversion on the main window's "Read SD" page: its controls, the size limit label,
// the button run inside the long-job frame, and the throttled window side of a conversion.

#include "sdcard/VornCardPage.h"

#include <gmock/gmock.h>

#include "cards/VornCard.h"
#include "display/LongJob.h"
#include "display/MainWindowFixture.h"
#include "files/HeaderInts.h"
#include "files/ProgressBar.h"
#include "files/TimeTexts.h"
#include "platform/Headless.h"
#include "sdcard/ReadSdPage.h"
#include "TestFolder.h"

namespace sdcard {
namespace {

namespace fs = std::filesystem;
using platform::Button;
using platform::Label;

class VornCardPageTest : public displaytest::MainWindowTest {
 protected:
  VornCardPageTest() {
    RegisterReadSdPage();
    Create();
    root = testsupport::TestFolderPath("vorn-readsd-");
    card = root / "card";
    out = root / "out";
    fs::remove_all(root);
    fs::create_directories(card);
    fs::create_directories(out);
    VornOutputFolder.clear();
  }
  ~VornCardPageTest() override {
    files::CloseAllFileSlots();
    fs::remove_all(root);
  }

  // Six minutes of three clicks, five records to a card file.
  static cards::VornSeries FirstSeries() {
    cards::VornSeries s;
    s.RecordsPerFile = 5;
    for (int m = 0; m < 6; ++m) s.Minutes.push_back(cards::VornMinute{}.Clicks(3));
    return s;
  }
  // Two series; the second has more minutes.
  void WriteCard() {
    cards::VornCard c;
    cards::VornSeries s = FirstSeries();
    c.Series.push_back(s);
    s.Start = {2024, 6, 1, 0, 0};
    s.Minutes.resize(9, cards::VornMinute{}.Clicks(2));
    c.Series.push_back(s);
    written = cards::WriteVornCard(c, card);
  }
  // Reads the card from `cardFile` into mine.VN1.
  void Read(const std::string& cardFile) {
    env.dialogs.ChooseFiles({(card / cardFile).string()});
    env.dialogs.ChooseFiles({(out / "mine.VN1").string()});
    C<Button>("ReadVorn_SD").Click();
  }
  std::vector<std::string> Upload() {
    std::vector<std::string> lines;
    const auto& memo = C<platform::Memo>("UploadMemo");
    for (int i = 0; i < memo.Lines().Count(); ++i) lines.push_back(memo.Lines()[i]);
    return lines;
  }

  fs::path root;
  fs::path card;
  fs::path out;
  std::vector<cards::WrittenSeries> written;
};

TEST_F(VornCardPageTest, PageControlsAtStart) {
  EXPECT_EQ(C<Button>("ReadVorn_SD").Caption(), "Vorn: read  SD card");
  EXPECT_EQ(C<Label>("VN1sizeLimitLbl").Caption(), "VN1 file size limit  3GB");
  EXPECT_EQ(VN1SizeLimitGiB, 3);
  EXPECT_EQ(SDCardFolder, "/");
  for (const char* name : {"PlaceEdit", "SiteCodeEdit", "LatEdit", "LongEdit", "LocationEdit", "DeploymentDepthEdit",
                           "WaterDepthEdit", "GMTEdit"})
    EXPECT_NE(tf->Find<platform::Edit>(name), nullptr) << name;
  EXPECT_NE(tf->Find<platform::Memo>("UploadMemo"), nullptr);
  EXPECT_NE(tf->Find<platform::Memo>("NotesEditMemo"), nullptr);
}

// Beside the latitude and longitude: their reading in decimal degrees, or what is wrong with them.
TEST_F(VornCardPageTest, LatitudeAndLongitudeShowTheirDecimalDegrees) {
  const auto caption = [&](const char* name) { return C<Label>(name).Caption(); };
  C<platform::Edit>("LatEdit").SetText("50 30 15 N");
  EXPECT_EQ(caption("LatDecDegLbl"), "50.50417");
  EXPECT_EQ(caption("LatErrorLbl"), "");
  C<platform::Edit>("LongEdit").SetText("4 12.5W");
  EXPECT_EQ(caption("LongDecDegLbl"), "-4.20833");
  C<platform::Edit>("LongEdit").SetText("200E");
  EXPECT_EQ(caption("LongDecDegLbl"), "");
  EXPECT_NE(caption("LongErrorLbl"), "");
  EXPECT_EQ(caption("LatDecDegLbl"), "50.50417") << "each edit has its own labels";
}

TEST_F(VornCardPageTest, SizeLimitLabelSteps) {
  Label& label = C<Label>("VN1sizeLimitLbl");
  std::vector<int> values;
  for (int i = 0; i < 8; ++i) {
    label.Click();
    values.push_back(VN1SizeLimitGiB);
  }
  EXPECT_EQ(values, (std::vector<int>{2, 1, 4, 6, 8, 16, 32, 3}));
  EXPECT_EQ(label.Caption(), "VN1 file size limit  3GB");
  label.Click();
  label.Click();
  EXPECT_EQ(label.Caption(), "VN1 file size limit  1GB");
  label.SetCaption("VN1 file size limit 5GB");
  label.Click();
  EXPECT_EQ(label.Caption(), "VN1 file size limit 5GB");
  EXPECT_EQ(VN1SizeLimitGiB, 1);
}

TEST_F(VornCardPageTest, ConvertsTheChosenCardAndOpensTheLongestFile) {
  WriteCard();
  C<platform::Edit>("PlaceEdit").SetText("North Bay");
  C<platform::Edit>("SiteCodeEdit").SetText("NB1");
  C<platform::Memo>("NotesEditMemo").Lines().Add("first");
  C<platform::Memo>("NotesEditMemo").Lines().Add("second");
  C<platform::CheckBox>("OpenFileAfterDownload").SetChecked(true);
  C<platform::Memo>("UploadMemo").Lines().Add("an earlier line");
  Read("0VORN001.QZE");

  const auto lines = Upload();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "VNI \tSource files\tClicks/m");
  EXPECT_THAT(lines, testing::Contains("Reading series\t" + (card / "1VORN000.QZE").string()));
  const auto& dialogs = env.dialogs.Records();
  ASSERT_GE(dialogs.size(), 2u);
  EXPECT_EQ(dialogs[0].Text, "Open any .QZE file on SD card");
  EXPECT_EQ(C<platform::OpenDialog>("OpenFonSDdialog").InitialDir, "/");
  EXPECT_EQ(SDCardFolder, card.string());
  EXPECT_EQ(VornOutputFolder, out.string());
  const fs::path second = out / "North Bay 2024 06 01 VORN_2345 file1.VN1";
  ASSERT_TRUE(fs::exists(second));
  const auto bytes = cards::ReadFileBytes(second);
  EXPECT_EQ(std::string(bytes.begin() + 346, bytes.begin() + 349), "NB1");
  EXPECT_EQ(std::string(bytes.begin() + 188, bytes.begin() + 199), "firstsecond");

  ASSERT_TRUE(files::Fs[1].Open);
  EXPECT_EQ(files::Fs[1].Name, second.string());
  EXPECT_FALSE(files::BatchRunning);
  EXPECT_FALSE(env.keepAwake.Awake());
  EXPECT_FALSE(display::LongJobRunning());
  EXPECT_TRUE(tf->KeyPreview());
}

// The minutes read are shown as the conversion goes, at most once per interval; at its end the
// label gives the length converted, the same on every run of the card.
TEST_F(VornCardPageTest, MinutesReadShowTheLengthConvertedAtTheEnd) {
  WriteCard();
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    fs::remove_all(out);
    fs::create_directories(out);
    // The clock goes on as the conversion works: the label's last progress value is of some
    // minute of the last file read.
    std::function<void()> tick = [&] {
      platform::WaitMs(70);
      if (display::LongJobRunning()) platform::Post(tick);
    };
    platform::Post(tick);
    Read("0VORN000.QZE");
    EXPECT_EQ(C<Label>("MinutesReadLbl").Caption(), "15m") << "6 minutes and 9 minutes";
  }
}

// The first VN1 file cannot be made where the user chose it: nothing of the card is converted,
// and the caption says so as after any failed conversion.
TEST_F(VornCardPageTest, AConversionWhoseFirstFileCannotBeMadeEndsIncomplete) {
  WriteCard();
  env.dialogs.ChooseFiles({(card / "0VORN000.QZE").string()});
  env.dialogs.ChooseFiles({(root / "nowhere" / "mine.VN1").string()});
  C<Button>("ReadVorn_SD").Click();
  EXPECT_THAT(Upload(), testing::Contains("Conversion incomplete"));
  EXPECT_EQ(C<Label>("BigLbl").Caption(), "Conversion incomplete");
  EXPECT_EQ(C<Label>("MinutesReadLbl").Caption(), "");
}

TEST_F(VornCardPageTest, NoCardFileChosen) {
  C<Button>("ReadVorn_SD").Click();
  EXPECT_THAT(env.dialogs.Messages(), testing::ElementsAre("No SD card file selected"));
  EXPECT_FALSE(files::BatchRunning);
  EXPECT_EQ(SDCardFolder, "/");
}

// The stop button, pressed while the conversion pumps the window's messages, ends it; the log, a
// message and the caption say that the card is not converted whole.
TEST_F(VornCardPageTest, StopButtonEndsTheConversionAndSaysItIsIncomplete) {
  WriteCard();
  env.dialogs.ChooseFiles({(card / "0VORN000.QZE").string()});
  env.dialogs.ChooseFiles({(out / "mine.VN1").string()});
  std::function<void(int)> stopAfter = [&](int pumps) {
    if (pumps == 0)
      C<Button>("StopShowBtn").Click();
    else
      platform::Post([&, pumps] { stopAfter(pumps - 1); });
  };
  stopAfter(30);
  C<Button>("ReadVorn_SD").Click();
  const auto lines = Upload();
  EXPECT_THAT(lines, testing::Not(testing::Contains("Reading series\t" + (card / "1VORN000.QZE").string())));
  EXPECT_THAT(lines, testing::Contains(testing::MatchesRegex("STOP\t.*/0VORN00[0-9]\\.QZE\tUpload terminated by STOP button:")));
  EXPECT_THAT(lines, testing::Contains("Conversion incomplete"));
  EXPECT_THAT(env.dialogs.Messages(), testing::Contains(testing::StartsWith("The conversion is incomplete: ")));
  EXPECT_FALSE(files::StopRequested);
  EXPECT_EQ(C<Label>("BigLbl").Caption(), "Conversion incomplete");
  ASSERT_TRUE(fs::exists(out / "mine.VN1"));
  const auto bytes = cards::ReadFileBytes(out / "mine.VN1");
  const size_t records = (bytes.size() - 1024) / 16 - 1;
  EXPECT_LT(records, written[0].Records.size());
  int32_t minutes = 0;
  for (size_t at = 1024; at + 16 < bytes.size(); at += 16) minutes += bytes[at] == 254;
  EXPECT_EQ(files::ReadBigEndian(bytes, 260, 4), written[0].FirstMinute + minutes - 1);
  EXPECT_EQ(C<Label>("MinutesReadLbl").Caption(), files::MinutesToDurationText(minutes));
}

// A card file whose blank header starts no VN1 file gets no row naming a VN1 file: its "header
// blank" line stands for it, and the next card file starts the series' file.
TEST_F(VornCardPageTest, CardFileWithBlankHeaderGetsNoRow) {
  cards::VornCard c;
  cards::VornSeries s = FirstSeries();
  c.Series.push_back(s);
  s.Start = {2024, 6, 1, 0, 0};
  s.Damage = {cards::PatchFile(0, 0, std::vector<uint8_t>(512, 0))};
  c.Series.push_back(s);
  cards::WriteVornCard(c, card);
  C<platform::Edit>("PlaceEdit").SetText("North Bay");
  Read("0VORN000.QZE");

  const std::string blank = (card / "1VORN000.QZE").string();
  const auto lines = Upload();
  EXPECT_THAT(lines, testing::Contains(blank + " header blank, no file created"));
  EXPECT_THAT(lines, testing::Not(testing::Contains(testing::HasSubstr("\t" + blank + "\t"))));
  EXPECT_THAT(lines, testing::Contains(testing::StartsWith("North Bay 2024 06 01 VORN_2345 file1.VN1\t" +
                                                           (card / "1VORN001.QZE").string() + "\t")));
}

// The "Closed" line of the older card layout gives the duration of the minutes the file holds.
TEST_F(VornCardPageTest, ClosedLineGivesTheMinutesWritten) {
  cards::VornCard c;
  c.Layout = cards::VornLayout::VData;
  cards::VornSeries s;
  s.RecordsPerFile = 40;
  for (int m = 0; m < 61; ++m) s.Minutes.push_back(cards::VornMinute{}.Clicks(1));
  c.Series.push_back(s);
  cards::WriteVornCard(c, card);
  Read("V_DATA0.QZE");
  EXPECT_THAT(Upload(), testing::Contains("Closed\t" + (out / "mine.VN1").string() + "\t1h 1m"));
}

// The acoustic-release report and the message about it end with the address they name.
TEST_F(VornCardPageTest, ReleaseReportNamesWhereToSendIt) {
  cards::VornCard c;
  cards::VornSeries s;
  s.Minutes = {cards::VornMinute{}.Clicks(1),
               cards::VornMinute{}.Release({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15})};
  c.Series.push_back(s);
  cards::WriteVornCard(c, card);
  Read("0VORN000.QZE");
  const auto text = cards::ReadFileBytes(out / "SendTo Quarnell mine AR.txt");
  EXPECT_THAT(std::string(text.begin(), text.end()),
              testing::StartsWith("This is a performance report on the Acoustic Release function of this Vorn. "
                                  "Please email it to Quarnell's support e-mail address\r\n"));
  EXPECT_THAT(env.dialogs.Messages(),
              testing::Contains("Please email the 'SendTo Quarnell... ' acoustic release report file to "
                                "Quarnell's support e-mail address"));
}

// Labels change at most once per interval; the progress bar follows the bytes read.
TEST_F(VornCardPageTest, LabelsAreThrottled) {
  tVornCardPageHost host(200);
  files::StartProgressBar("");
  tVornCardProgress p;
  p.BytesTotal = 1000;
  p.CardPath = "/card/0VORN000.QZE";
  host.Poll(p);
  EXPECT_EQ(C<Label>("BigLbl").Caption(), "Reading /card/0VORN000.QZE");
  p.CardPath = "/card/0VORN001.QZE";
  p.Minutes = 90;
  p.BytesDone = 500;
  host.Poll(p);
  EXPECT_EQ(C<Label>("BigLbl").Caption(), "Reading /card/0VORN000.QZE");
  EXPECT_EQ(C<Label>("PbarValueLbl").Caption(), "80") << "60 steps of the bar for half the bytes";
  platform::WaitMs(250);
  host.Poll(p);
  EXPECT_EQ(C<Label>("BigLbl").Caption(), "Reading /card/0VORN001.QZE");
  EXPECT_EQ(C<Label>("MinutesReadLbl").Caption(), "1h 30m");
  p.OddRecords = 7;
  host.Poll(p);
  EXPECT_EQ(C<Label>("BigLbl").Caption(), "Reading /card/0VORN001.QZE");
  platform::WaitMs(250);
  host.Poll(p);
  EXPECT_EQ(C<Label>("BigLbl").Caption(), "7");
}

}  // namespace
}  // namespace sdcard
