// The "Files" page: each slot's details and the site texts saved into the headers of the open files.

#include "FilePagesFixture.h"

#include "files/FileDetails.h"

using namespace platform;
using testsupport::LkFile;
using testsupport::VnFile;

namespace displaytest {
namespace {

class FileDetailsPageTest : public FilePagesTest {
 protected:
  std::string Text(const std::string& name) { return C<Edit>(name).Text(); }
  std::string Caption(const std::string& name) { return C<Control>(name).Caption(); }
  void Type(const std::string& name, const std::string& text) { C<Edit>(name).SetText(text); }
};

TEST_F(FileDetailsPageTest, EachSlotShowsWhatItHolds) {
  VnFile file;
  file.Header.LocationText = "North pier";
  file.Header.NotesText = "buoy 4, chain";
  file.Header.DeploymentDepth = 12;
  file.Header.WaterDepth = 30;
  file.Header.LatText = "50N12.345";
  file.Header.LongText = "4W30.5";
  file.Header.GMTText = "0";
  file.Header.SiteCodeText = "NP4";
  Open(Vn("pier.VN1", file), 2);
  Open(Vn("one.VN1", {}, 1), 3);

  EXPECT_EQ(Caption("File2NameLbl"), "pier.VN1");
  EXPECT_EQ(Caption("Yeb2IDLbl"), "YEB 1234");
  EXPECT_EQ(Text("Location2Edit"), "North pier");
  EXPECT_EQ(Text("Notes2Edit"), "buoy 4, chain");
  EXPECT_EQ(C<Edit>("Notes2Edit").Hint(), "buoy 4, chain");
  EXPECT_EQ(Text("Depth2Edit"), "12");
  EXPECT_EQ(Text("WaterDepth2Edit"), "30");
  EXPECT_EQ(Text("Lat2Edit"), "50N12.345");
  EXPECT_EQ(Text("Long2Edit"), "4W30.5");
  EXPECT_EQ(Text("GMT2Edit"), "0");
  EXPECT_EQ(Caption("SiteCodeLbl2"), "NP4");
  EXPECT_EQ(Caption("Date2Lbl"), "Start 1/5/2024 12:00");
  EXPECT_EQ(Caption("File2EndTimeLbl"), "End  1/5/2024 12:02");
  EXPECT_EQ(Caption("Duration2Lbl"), "2m/3m");
  EXPECT_EQ(Caption("Duration3Lbl"), "/1m") << "a logged span of one minute has no duration";

  EXPECT_EQ(Caption("File1NameLbl"), "(File 1 - vacant)");
  EXPECT_EQ(Caption("Yeb1IDLbl"), "");
  EXPECT_EQ(Text("Location1Edit"), "");

  files::CloseFileSlot(2);
  EXPECT_EQ(Caption("File2NameLbl"), "(File 2 - vacant)");
  for (const char* name : {"Location2Edit", "Notes2Edit", "Depth2Edit", "Lat2Edit", "GMT2Edit"})
    EXPECT_EQ(Text(name), "") << name;
  EXPECT_EQ(Caption("Duration2Lbl"), "");
}

// The page's buttons open and close files, "Close all files" only while a file is open, and each
// of a slot's number, name and logger labels closes that slot.
TEST_F(FileDetailsPageTest, ThePageOpensAndClosesFiles) {
  const std::string vn1 = Vn("bay.VN1").string();
  EXPECT_FALSE(C<Button>("CloseAllFilesBtn").Enabled());
  env.dialogs.ChooseFiles({vn1});
  Click("OpenUnrelatedFilesBtn");
  EXPECT_EQ(files::NofOpenFiles, 1);
  EXPECT_TRUE(C<Button>("CloseAllFilesBtn").Enabled());
  env.dialogs.ChooseFiles({vn1});
  Click("OpenFileSetBtn");
  EXPECT_EQ(files::NofOpenFiles, 3) << "the set's two copies of the VN1 beside it, no VN3";
  Click("CloseAllFilesBtn");
  EXPECT_EQ(files::NofOpenFiles, 0);

  const struct {
    int slot;
    const char* label;
  } labels[] = {{1, "Label110"}, {4, "YEBN4Lbl"}, {6, "Label267"}, {2, "File2NameLbl"}, {5, "Yeb5IDLbl"}};
  for (const auto& c : labels) {
    Open(Vn("bay.VN1"), c.slot);
    Open(Vn("bay.VN1"), 3);
    Click(c.label);
    EXPECT_FALSE(files::Fs[c.slot].Open) << c.label;
    EXPECT_TRUE(files::Fs[3].Open) << c.label;
    files::CloseAllFileSlots();
  }
}

// The two set sizes take effect as they are typed: a set opens that many copies of its VN1 and of
// its VN3, and a text that is no number takes the size's default (1 and 2).
TEST_F(FileDetailsPageTest, TheSetSizesFollowTheirEdits) {
  Vn("bay.VN1");
  VnFile trains;
  trains.Type = testsupport::VnType::VN3;
  const std::string vn3 = Vn("bay.VN3", trains).string();
  const struct {
    const char* Raw;
    const char* Trains;
    std::vector<files::TFileType> Opened;
  } cases[] = {
      {"2", "2", {files::ftVN1, files::ftVN1, files::ftVN3, files::ftVN3}},
      {"0", "2", {files::ftVN3, files::ftVN3}},
      {"1", "1", {files::ftVN1, files::ftVN3}},
      {"3", "0", {files::ftVN1, files::ftVN1, files::ftVN1}},
      {"x", "", {files::ftVN1, files::ftVN3, files::ftVN3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Raw) + "/" + c.Trains);
    Type("NofVN1InSetEdit", c.Raw);
    Type("NofVN3InSetEdit", c.Trains);
    env.dialogs.ChooseFiles({vn3});
    Click("OpenFileSetBtn");
    std::vector<files::TFileType> opened;
    for (int FN = 1; FN <= files::MaxFileSlots; ++FN)
      if (files::Fs[FN].Open) opened.push_back(files::Fs[FN].FileType);
    // Printed as numbers.
    const auto numbers = [](const std::vector<files::TFileType>& types) { return std::vector<int>(types.begin(), types.end()); };
    EXPECT_EQ(numbers(opened), numbers(c.Opened));
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    files::CloseAllFileSlots();
  }
}

// File 1's texts go into every open file, each in its own layout, and nothing else of any header
// changes; the same file open twice is written once, to the same bytes.
TEST_F(FileDetailsPageTest, SavedTextsGoIntoTheirFieldsOfEveryOpenFile) {
  VnFile vn;
  vn.Header.NotesText = std::string(70, 'n');
  vn.Header.SocialVersionN = 3;
  const auto first = Vn("first.VN1", vn);
  const auto train = Vn("first.VN3", VnFile{.Type = testsupport::VnType::VN3});
  LkFile lk;
  lk.Header.NotesText = testsupport::SpacedText("harbour");
  lk.Header.SiteCodeText = "HB1";
  const auto lisk = Lk("harbour.LK1", lk);
  Open(first, 1);
  Open(lisk, 2);
  Open(train, 3);
  Open(first, 4);
  const std::vector<uint8_t> vnBefore = Bytes(first), trainBefore = Bytes(train), lkBefore = Bytes(lisk);

  Type("Depth1Edit", "25");
  Type("WaterDepth1Edit", "40");
  Type("Lat1Edit", "51N01.5");
  Type("Long1Edit", "1E02.25");
  Type("Location1Edit", "Outer bank");
  Type("Notes1Edit", "moved");
  Type("GMT1Edit", "+01");
  Click("SaveTextBtn");
  EXPECT_EQ(Messages(), std::vector<std::string>{"Notes are not saved in LK files: harbour.LK1"});
  EXPECT_EQ(Caption("SaveTextBtn"), "Save text in File 1 boxes into the file");
  EXPECT_TRUE(C<PageControl>("pp").Visible());

  const auto changedRanges = [](const std::vector<uint8_t>& before, const std::vector<uint8_t>& after) {
    std::vector<std::pair<int, int>> runs;
    for (size_t i = 0; i < before.size(); ++i) {
      if (before[i] == after[i]) continue;
      if (!runs.empty() && runs.back().second == static_cast<int>(i) - 1)
        runs.back().second = static_cast<int>(i);
      else
        runs.emplace_back(static_cast<int>(i), static_cast<int>(i));
    }
    return runs;
  };
  const std::vector<uint8_t> vnAfter = Bytes(first), lkAfter = Bytes(lisk);
  ASSERT_EQ(vnAfter.size(), vnBefore.size());
  ASSERT_EQ(lkAfter.size(), lkBefore.size());
  for (const auto& [from, to] : changedRanges(vnBefore, vnAfter)) {
    EXPECT_TRUE((from >= 129 && to <= 233) || (from >= 290 && to <= 325)) << from << ".." << to;
  }
  for (const auto& [from, to] : changedRanges(lkBefore, lkAfter))
    EXPECT_TRUE((from >= 13 && to <= 63) || (from >= 280 && to <= 282)) << from << ".." << to;
  const std::vector<uint8_t> trainAfter = Bytes(train);
  for (const auto& [from, to] : changedRanges(trainBefore, trainAfter))
    EXPECT_TRUE((from >= 129 && to <= 233) || (from >= 290 && to <= 325)) << from << ".." << to;
  for (const auto& [from, to] : {std::pair{129, 233}, std::pair{290, 325}})
    EXPECT_TRUE(std::equal(trainAfter.begin() + from, trainAfter.begin() + to + 1, vnAfter.begin() + from))
        << "the train file takes the same texts";
  EXPECT_EQ(vnAfter[234], 3) << "the social-call byte between the fields";

  // Read back as the openers decode them.
  files::CloseAllFileSlots();
  Open(first, 5);
  Open(lisk, 6);
  EXPECT_EQ(Text("Location5Edit"), "Outer bank");
  EXPECT_EQ(Text("Notes5Edit"), "moved");
  EXPECT_EQ(Text("GMT5Edit"), "+0");
  EXPECT_EQ(Text("Depth5Edit"), "25");
  EXPECT_EQ(Text("Lat6Edit"), "51N01.5");
  EXPECT_EQ(Text("Long6Edit"), "1E02.25");
  EXPECT_EQ(Text("Location6Edit"), "Outer bank");
  EXPECT_EQ(Text("WaterDepth6Edit"), "40");
  EXPECT_EQ(Text("GMT6Edit"), "+01");
  EXPECT_EQ(Text("Notes6Edit"), "harbour") << "LK notes are not written";
  EXPECT_EQ(Caption("SiteCodeLbl6"), "HB1");
}

// After a save every slot holding a saved file keeps what the file now holds, so that the page's
// next refresh and the listings show the saved texts as the file keeps them (a time-zone text
// cut to two characters in a VN header). Notes typed while LK files are open are not saved in
// them, and the user is told which.
TEST_F(FileDetailsPageTest, SavedTextsStayAfterTheNextRefresh) {
  VnFile vn;
  vn.Header.LocationText = "old place";
  vn.Header.NotesText = "old notes";
  const auto first = Vn("first.VN1", vn);
  LkFile lk;
  lk.Header.NotesText = testsupport::SpacedText("harbour");
  const auto lisk = Lk("harbour.LK1", lk), other = Lk("bay.LK1", lk);
  const struct {
    const char* Notes;
    std::vector<std::string> Messages;
  } cases[] = {{"moved", {"Notes are not saved in LK files: harbour.LK1, bay.LK1"}}, {"", {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Notes);
    files::CloseAllFileSlots();
    env.dialogs.ClearRecords();
    Open(first, 1);
    Open(lisk, 2);
    Open(other, 3);
    Open(first, 5);
    Type("Location1Edit", "Outer bank");
    Type("Notes1Edit", c.Notes);
    Type("GMT1Edit", "+01");
    Type("Depth1Edit", "25");
    Click("SaveTextBtn");
    EXPECT_EQ(Messages(), c.Messages);

    files::RefreshFileDetailsPage();
    for (const char* name : {"Location1Edit", "Location2Edit", "Location3Edit", "Location5Edit"})
      EXPECT_EQ(Text(name), "Outer bank") << name;
    EXPECT_EQ(Text("GMT1Edit"), "+0");
    EXPECT_EQ(Text("GMT2Edit"), "+01");
    EXPECT_EQ(Text("Depth5Edit"), "25");
    EXPECT_EQ(Text("Notes1Edit"), c.Notes);
    EXPECT_EQ(Text("Notes2Edit"), "harbour");
    EXPECT_EQ(files::Fs[5].YEBset.NotesText, c.Notes) << "what the listings read";
  }
}

// Texts no header can hold stop the save before any file is touched; a file that cannot be written
// is named with the reason while the others take the texts.
TEST_F(FileDetailsPageTest, ASaveThatCannotBeDoneIsRefusedOrReportedByName) {
  Click("SaveTextBtn");
  EXPECT_EQ(Messages(), std::vector<std::string>{"Text changes must be made on File 1"});

  const auto vn = Vn("a.VN1"), other = Vn("b.VN1"), lk = Lk("c.LK1");
  Open(vn, 1);
  Open(lk, 2);
  Open(other, 3);
  const std::vector<uint8_t> vnBefore = Bytes(vn), lkBefore = Bytes(lk), otherBefore = Bytes(other);
  for (const auto& [edit, text] : std::vector<std::pair<std::string, std::string>>{
           {"Location1Edit", "Caf\xC3\xA9 \xE2\x82\xAC"}, {"Depth1Edit", "70000"}}) {
    SCOPED_TRACE(text);
    env.dialogs.ClearRecords();
    Type("Location1Edit", "");
    Type("Depth1Edit", "");
    Type(edit, text);
    Click("SaveTextBtn");
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].rfind("Range check error", 0), 0u) << Messages()[0];
    EXPECT_EQ(Bytes(vn), vnBefore);
    EXPECT_EQ(Bytes(lk), lkBefore);
    EXPECT_EQ(Bytes(other), otherBefore);
  }

  env.dialogs.ClearRecords();
  Type("Depth1Edit", "7");
  std::filesystem::permissions(lk, std::filesystem::perms::owner_read);
  Click("SaveTextBtn");
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], "Text not saved in\r\n" + lk.string() + ": the file is read-only");
  EXPECT_EQ(Bytes(lk), lkBefore);
  EXPECT_NE(Bytes(vn), vnBefore);
  EXPECT_NE(Bytes(other), otherBefore);
}

}  // namespace
}  // namespace displaytest
