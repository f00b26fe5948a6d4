// Classification warnings: the warning bits of VN3 files, the assessment of LK counters and what
// the warnings page shows for each kind of file.

#include "files/FileWarnings.h"

#include "SlotFixture.h"

namespace files {
namespace {

// Fixture for the warnings page. It fills the warning risk texts, then adds the memo and the
// six-item radio group that the show handler reads. Shown(FN) selects item FN-1, runs the handler
// and returns the memo lines.
class WarningsTest : public SlotTest {
 protected:
  WarningsTest() {
    FillWarningRiskTexts();
    memo = window.form.Add<platform::Memo>("WarningsMemo");
    group = window.form.Add<platform::RadioGroup>("WarningsFileNumberGp");
    for (const char* item : {"1", "2", "3", "4", "5", "6"}) group->Items().Add(item);
  }
  // Marks a slot open with a file type and short name. Its other fields keep whatever the fixture
  // or earlier steps left.
  TFileRec& Slot(int FN, TFileType type, const char* name) {
    TFileRec& f = Fs[FN];
    f.Open = true;
    f.FileType = type;
    f.ShortName = name;
    return f;
  }
  std::vector<std::string> Shown(int FN) {
    group->SetItemIndex(FN - 1);
    TF_ShowWarningsFromOpenFileBtnClick(nullptr);
    return Lines(memo);
  }
  platform::Memo* memo = nullptr;
  platform::RadioGroup* group = nullptr;
};

// For VN3 files only the low twelve bits are counted. 4097 has bits 0 and 12 set and counts 1;
// 0xFFF counts 12; 0x7000 | 0x801 counts only bits 0 and 11. Any other type gives -1 whatever its
// bits.
TEST_F(WarningsTest, CountFileWarningsCountsTheTwelveBitsOfTrainFilesOnly) {
  const struct {
    TFileType Type;
    int32_t Bits;
    int32_t Count;
  } kCases[] = {{ftVN3, 0, 0},       {ftVN3, 4097, 1}, {ftVN3, 0xFFF, 12}, {ftVN3, 0x7000 | 0x801, 2},
                {ftVN1, 0xFFF, -1}, {ftLK3, 1, -1}};
  for (const auto& c : kCases) {
    Fs[2].FileType = c.Type;
    Fs[2].WarningsInt = c.Bits;
    EXPECT_EQ(CountFileWarnings(2), c.Count) << c.Bits;
  }
}

// What the page shows: a VN3 file's set bits and summed risk, or why it shows nothing; an LK3
// file's assessment; a note for other files below what the memo held.
TEST_F(WarningsTest, ThePageShowsTheWarningsOfTheChosenSlot) {
  TFileRec& vn3 = Slot(2, ftVN3, "a.VN3");
  vn3.UsedTDAversion = 1.0f;
  vn3.UsedErrorVersion = 2;
  vn3.WarningsInt = 0;
  // With no bits set, the page shows the name with (0) and an empty line, with no phrase and no
  // count.
  EXPECT_EQ(Shown(2), (std::vector<std::string>{"a.VN3:    (0)", ""}));
  vn3.WarningsInt = 4097;
  EXPECT_EQ(Shown(2), (std::vector<std::string>{"a.VN3:    (4097)", "Low% of Hi Q trains or high% of Lo Q trains",
                                                "File warnings: 1"}));
  // 7<<12 | 1<<11 | 1<<5 is 30752, which gives two phrases for the two low bits and a count line
  // of 7. In both of these cases the count line shows the value held above the low twelve bits
  // (4097 gives 1, 30752 gives 7), not the number of phrases.
  vn3.WarningsInt = (7 << 12) | (1 << 11) | (1 << 5);
  EXPECT_EQ(Shown(2), (std::vector<std::string>{"a.VN3:    (30752)", "very high incidence of sonars at NBHF frequencies",
                                                "YEB often far from vertical", "File warnings: 7"}));
  EXPECT_TRUE(Messages().empty());

  // With UsedErrorVersion 1, the page asks for the report to be updated and leaves the memo as it
  // was. With UsedTDAversion below 1.0, it also asks for reprocessing, so two messages have been
  // shown by then.
  vn3.UsedErrorVersion = 1;
  EXPECT_EQ(Shown(2).size(), 4u) << "the memo is left as it was";
  vn3.UsedTDAversion = 0.99f;
  Shown(2);
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "The warnings report for this file should be updated. See Trains page of the menu",
                            "This file should be reprocessed with TALVO-F version 1 or later"}));

  // For an LK1 file the note is appended, so the line added just before stays above it.
  Slot(4, ftLK1, "b.LK1");
  memo->Lines().Add("earlier line");
  const std::vector<std::string> lk1 = Shown(4);
  EXPECT_EQ(lk1.back(), "Warnings are only available from LK3 and VN3 files");
  EXPECT_EQ(lk1[lk1.size() - 2], "earlier line");

  // An LK3 file gets a name line and its four assessment lines. Its counters keep their fixture
  // values, so the NBHF line reports no trains, and shortening replaces the noise line.
  TFileRec& lk3 = Slot(5, ftLK3, "c.LK3");
  lk3.Shortened = true;
  const std::vector<std::string> lines = Shown(5);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "c.LK3:");
  EXPECT_EQ(lines[1], "no NBHF trains");
  EXPECT_EQ(lines[3], "Sonars not evaluated");
  EXPECT_EQ(lines[4], "This LK3 has been shortened. Reprocess the cropped LK1 file to revise any warnings.");

  // Slot 6 was never opened, so the page shows a message and empties the memo.
  Shown(6);
  EXPECT_EQ(Messages().back(), "The selected file is not open");
  EXPECT_TRUE(Lines(memo).empty());
}

// One row for each phrase of the assessment, from counters that otherwise give no warning.
TEST_F(WarningsTest, TheAssessmentOfLiskCountersNamesEachFinding) {
  // The baseline file gets a good classification for both groups and no noise warning. It covers
  // one day of logging (1440 minutes), 10 000 NBHF with 100 high-quality trains, 1000 other cet
  // with 10, and a modal kHz of 130. Each case then changes only what its name says.
  const auto baseline = [](TFileRec& f) {
    f.nNBHFcetAll = 10'000;
    f.NBhiTrns = 100;
    f.Clx120to140KHZinFile = 0;
    f.nNBWutRiskClks = 0;
    f.FileNofSonarMins = 0;
    f.nNNcetAll = 1000;
    f.NNhiTrns = 10;
    f.nNNWutRiskClks = 0;
    f.ModalNBHFkHzLisk = 130;
    f.SedNoiseFrac = 0;
    f.nLoggingMins = 1440;
    f.FileSedMinFraction = 0;
    f.LiskNoisyMin256 = 0;
    f.Shortened = false;
  };
  const std::string nbGood = "NBHF classification is good", nnGood = "Other cet classification is good";
  const std::string nb = "NBHF validation required: ", nn = "Other cet validation required: ";
  const std::string quiet = "No ambient noise warnings ";
  // Each case expects three strings: the NBHF line, the other cet line and the ambient noise line.
  // The good and quiet strings are the baseline's results; each finding appends its phrase after
  // the "validation required: " prefix.
  const struct {
    const char* Case;
    std::function<void(TFileRec&)> Change;
    std::string Nbhf, OtherCet, Noise;
  } kCases[] = {
      {"baseline", [](TFileRec&) {}, nbGood, nnGood, quiet},
      {"no NBHF", [](TFileRec& f) { f.nNBHFcetAll = 0; }, "no NBHF trains", nnGood, quiet},
      {"no hi Q NBHF trains", [](TFileRec& f) { f.NBhiTrns = 0; }, nb + "Low % Hi Q trains. ", nnGood, quiet},
      {"few hi Q NBHF trains (product)", [](TFileRec& f) { f.NBhiTrns = 19; }, nb + "Low % Hi Q trains. ", nnGood, quiet},
      {"255 hi Q NBHF trains count as many", [](TFileRec& f) {
         // With 255 high-quality trains among 200 000, NBHF is still good, so 255 is not taken as
         // too few.
         f.NBhiTrns = 255;
         f.nNBHFcetAll = 200'000;
         f.nNNcetAll = 20'000;
         f.NNhiTrns = 100;
       },
       nbGood, nnGood, quiet},
      {"high kHz clicks", [](TFileRec& f) { f.Clx120to140KHZinFile = 10'001 * 128; }, nb + "Low % high kHz in file. ",
       nnGood, quiet},
      {"high kHz count shifted unsigned", [](TFileRec& f) { f.Clx120to140KHZinFile = -1; },
       nb + "Low % high kHz in file. ", nnGood, quiet},
      {"NBHF WUTS", [](TFileRec& f) { f.nNBWutRiskClks = 2501; }, nb + "WUTS risk high. ", nnGood, quiet},
      {"sonar minutes", [](TFileRec& f) { f.FileNofSonarMins = 2501; }, nb + "High % of sonars. ",
       nn + "High % of sonars. ", "Sonar minutes/day = 2501.00; "},
      {"sonar code at its top",
       [](TFileRec& f) {
         f.FileNofSonarMins = 3968;  // the counts are far above 4 and 8 times it
         f.nNBHFcetAll = f.nNNcetAll = 40'000;
         f.NNhiTrns = 100;
       },
       nb + "High % of sonars. ", nn + "High % of sonars. ", "Sonar minutes/day = 3968.00; "},
      {"other cet dominate", [](TFileRec& f) { f.nNNcetAll = 80'008; f.NNhiTrns = 200; },
       nb + "High % of other cet. ", nnGood, quiet},
      {"modal kHz low", [](TFileRec& f) { f.ModalNBHFkHzLisk = 124; }, nb + "Modal kHz atypical. ", nnGood, quiet},
      {"modal kHz high", [](TFileRec& f) { f.ModalNBHFkHzLisk = 137; }, nb + "Modal kHz atypical. ", nnGood, quiet},
      {"sediment", [](TFileRec& f) { f.SedNoiseFrac = 2; }, nb + "Sediment noise issue. ", nnGood, quiet},
      {"no other cet", [](TFileRec& f) { f.nNNcetAll = 0; }, nbGood, "no Other cet trains", quiet},
      {"no hi Q other cet trains", [](TFileRec& f) { f.NNhiTrns = 0; }, nbGood, nn + "Low % Hi Q trains. ", quiet},
      {"few hi Q other cet trains (quotient)", [](TFileRec& f) { f.nNNcetAll = 1024; f.NNhiTrns = 1; }, nbGood,
       nn + "Low % Hi Q trains. ", quiet},
      {"other cet WUTS", [](TFileRec& f) { f.nNNWutRiskClks = 251; }, nbGood, nn + "WUTS risk high. ", quiet},
      {"NBHF dominate", [](TFileRec& f) { f.nNBHFcetAll = 16'016; }, nbGood, nn + "High % of NBHF. ", quiet},
      {"short file", [](TFileRec& f) { f.nLoggingMins = 60; f.LiskNoisyMin256 = 9; }, nbGood, nnGood,
       "File too short to assess ambient noise"},
      {"noise, halves to even",
       [](TFileRec& f) {
         f.FileSedMinFraction = 32;  // 12.5 %
         // Over 1440 logging minutes, 2 sonar minutes give 2.00 a day. The percentages are rounded
         // half to even, so 12.5 becomes 12.00 and 37.5 becomes 38.00.
         f.FileNofSonarMins = 2;
         f.LiskNoisyMin256 = 96;  // 37.5 %
       },
       nbGood, nnGood, "Sediment transport noise % 12.00; Sonar minutes/day = 2.00; % of minutes >2000 clicks = 38.00"},
      {"shortened", [](TFileRec& f) { f.Shortened = true; f.LiskNoisyMin256 = 9; }, nbGood, nnGood,
       "This LK3 has been shortened. Reprocess the cropped LK1 file to revise any warnings."},
  };
  // Every case starts again from the baseline on slot 3, so no change carries over. The sonar line
  // is the same in all cases, and the "old" line added before each run shows that the assessment
  // empties the memo every time.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.Case);
    TFileRec& f = Fs[3];
    baseline(f);
    c.Change(f);
    memo->Lines().Add("old");
    AssessLiskWarnings(3);
    EXPECT_EQ(f.WarningStrings[0], c.Nbhf);
    EXPECT_EQ(f.WarningStrings[1], c.OtherCet);
    EXPECT_EQ(f.WarningStrings[2], "Sonars not evaluated");
    EXPECT_EQ(f.WarningStrings[3], c.Noise);
    EXPECT_TRUE(Lines(memo).empty());
  }
}

}  // namespace
}  // namespace files
