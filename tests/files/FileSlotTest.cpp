/*
 * Checks the slot records Fs[1..6] and the helpers around them: ResetFileSlot returning one slot
 * to its vacant values and relabelling it, InitFileSlots preparing every slot at start-up,
 * RecountOpenFiles, the checked index ranges, and the blank click and minute records. The fixture
 * resets shared state, LocalSp and the slots, then installs a RecordingLabels so that the label
 * calls ResetFileSlot makes can be inspected. TearDown detaches the recorder and reinitialises the
 * slots. FillSlot3 puts non-default values in slot 3, so a reset shows which fields it restores
 * and which it leaves alone.
 */
#include "files/FileSlot.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/DisplayCallbacks.h"
#include "files/SharedState.h"
#include "files/SpeciesTable.h"

namespace files {
namespace {

// Records the file-label and number-colour calls in the order they are made, one Call each, and
// ignores action-label colours. A label call stores colour 0, and a colour call stores an empty
// caption and hint.
class RecordingLabels : public TSlotLabels {
 public:
  struct Call {
    int fn;
    std::string caption, hint;
    platform::Color colour;
  };
  void SetFileLabel(int FN, const std::string& caption, const std::string& hint) override {
    calls.push_back({FN, caption, hint, 0});
  }
  void SetFileNumberColour(int FN, platform::Color colour) override { calls.push_back({FN, "", "", colour}); }
  void SetActionLabelColour(int, platform::Color) override {}
  std::vector<Call> calls;
};

class FileSlotTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetSharedState();
    InitLocalSp();
    InitFileSlots();
    SetSlotLabels(&labels);
  }
  void TearDown() override {
    SetSlotLabels(nullptr);
    InitFileSlots();
  }

  // Slot 3 as an opener would leave it, with a file of the given type.
  TFileRec& FillSlot3(TFileType type) {
    TFileRec& f = Fs[3];
    f.FileType = type;
    f.Open = f.InPlay = f.Mapped = f.PasteWavData = f.FileHasEncSpecies = true;
    f.NBHFiValsNeeded = f.ThisFileNotaRepeat = false;
    f.Name = "/data/a.VN3";
    f.ShortName = f.ShortNameV = "a.VN3";
    f.FirstLoggedMin = 100;
    f.LastLoggedMin = 200;
    f.NrTime = {150, 77};
    f.YEBset.YEBID = 1234;
    f.MinuteRec.AngleDeg = 45;
    f.MinuteRec.OKclicksReadInThisMin = 9;
    f.LastMinuteRec.DegC = 12;
    f.NrClk.Ncyc = 30;
    f.NrClk.SpClass = spHP;
    // Entries 5 and 6 are both set, so the reset shows where its clearing of SightedSp stops.
    f.SightedSp[5] = 7;
    f.SightedSp[6] = 8;
    f.UserSpNames[0] = "LocalSp_B";
    // RecBytes, FirstProcessMin, WarningsInt and FileYaxisType get values here to show that the
    // reset leaves them alone.
    f.RecBytes = 16;
    f.FirstProcessMin = 120;
    f.WarningsInt = 5;
    f.NclxInVN1file = 99;
    f.NNhiTrns = 4;
    f.FileYaxisType = tyPRFs;
    return f;
  }

  RecordingLabels labels;
};

TEST_F(FileSlotTest, ResetGivesTheVacantState) {
  TFileRec& f = FillSlot3(ftVN3);
  ResetFileSlot(3);

  EXPECT_FALSE(f.Open || f.InPlay || f.Mapped || f.PasteWavData || f.FileHasEncSpecies);
  EXPECT_TRUE(f.NBHFiValsNeeded && f.ThisFileNotaRepeat && f.KHZvalsNeeded && f.BWvalsNeeded);
  EXPECT_EQ(f.Name, "");
  EXPECT_EQ(f.ShortNameV, "");
  // The sentinel values are compared exactly, so any change to them in ResetFileSlot must be
  // matched here.
  EXPECT_EQ(f.FirstLoggedMin, 77'777'777);
  EXPECT_EQ(f.LastLoggedMin, 99'999'999);
  EXPECT_EQ(f.NrTime, (tRecTime{100'000'000, 0}));
  EXPECT_EQ(f.NRtypeN, 254);
  EXPECT_EQ(f.NumBytesRead, 1'600'000'000);
  EXPECT_EQ(f.BufPosn, 100'000'000);
  EXPECT_EQ(f.FileMinutecountLimit, 65'536);
  EXPECT_EQ(f.FileType, ftUnknown);
  EXPECT_EQ(f.YEBset, DefaultYEBset);
  EXPECT_EQ(f.YEBset.SwitchNmax, 255);
  EXPECT_EQ(f.YEBset.FilterCode, 3);
  EXPECT_EQ(f.NrClk, BlankClk);
  EXPECT_EQ(f.NrClk.SpClass, spUNX);
  EXPECT_EQ(f.NclxInVN1file, 0);
  EXPECT_EQ(f.NNhiTrns, 0);
  EXPECT_EQ(f.UserSpNames[0], "");
  EXPECT_EQ(f.SightedSp[5], 0);
  EXPECT_EQ(f.SightedSp[6], 8);  // only entries 0..5 are cleared

  // The minute features take the default, and the current minute then loses its full-minute mark.
  EXPECT_EQ(f.MinuteRec.VirtLastClkTimeInMin, 0);
  EXPECT_EQ(f.LastMinuteRec.VirtLastClkTimeInMin, 183);
  EXPECT_EQ(f.MinuteRec.AngleDeg, 0);
  EXPECT_EQ(f.MinuteRec.OKclicksReadInThisMin, 0);
  EXPECT_EQ(f.LastMinuteRec.DegC, 0);

  // Left for the openers to set.
  EXPECT_EQ(f.RecBytes, 16);
  EXPECT_EQ(f.FirstProcessMin, 120);
  EXPECT_EQ(f.WarningsInt, 5);
  EXPECT_EQ(f.FileYaxisType, tyPRFs);
}

// A reset makes exactly two label calls: first the vacant caption with an empty hint, then the
// grey number colour. With BatchRunning set, it makes none.
TEST_F(FileSlotTest, ResetRelabelsTheSlotUnlessABatchRuns) {
  ResetFileSlot(4);
  ASSERT_EQ(labels.calls.size(), 2u);
  EXPECT_EQ(labels.calls[0].fn, 4);
  EXPECT_EQ(labels.calls[0].caption, "(File 4 - vacant)");
  EXPECT_EQ(labels.calls[0].hint, "");
  EXPECT_EQ(labels.calls[1].colour, platform::clGray);

  labels.calls.clear();
  BatchRunning = true;
  ResetFileSlot(4);
  EXPECT_TRUE(labels.calls.empty());
}

// Entries 1 to 6 each mark slots 3 and 5 as users. Resetting slot 3 while it holds an LK1, VN1 or
// LK2 file keeps its marks. Only the VN2 reset clears slot 3's mark in entries 1 to 6, and it
// leaves slot 5's mark.
TEST_F(FileSlotTest, ResetOfATrainFileReleasesItsEncounterSpecies) {
  for (int k = 1; k <= 6; ++k) {
    LocalSp[k].EncSpByte = static_cast<uint8_t>(22 + k);
    LocalSp[k].SpUsedByFile[3] = true;
    LocalSp[k].SpUsedByFile[5] = true;
  }
  for (TFileType type : {ftLK1, ftVN1, ftLK2}) {
    FillSlot3(type);
    ResetFileSlot(3);
    for (int k = 1; k <= 6; ++k) EXPECT_TRUE(LocalSp[k].SpUsedByFile[3]) << int(type);
  }
  FillSlot3(ftVN2);
  ResetFileSlot(3);
  for (int k = 1; k <= 6; ++k) {
    EXPECT_FALSE(LocalSp[k].SpUsedByFile[3]);
    EXPECT_TRUE(LocalSp[k].SpUsedByFile[5]);
  }
  EXPECT_TRUE(LocalSp[0].SpUsedByFile[3]);  // the unclassed entry serves every file
}

TEST_F(FileSlotTest, SlotNumbersOutsideOneToSixAreRangeErrors) {
  // Slot indexes outside 1 to 6 throw ERangeError, both for Fs directly and through ResetFileSlot.
  // Index 1024 is past the end of HeaderBuf.
  EXPECT_THROW(Fs[0], ERangeError);
  EXPECT_THROW(Fs[7], ERangeError);
  EXPECT_THROW(ResetFileSlot(7), ERangeError);
  EXPECT_THROW(HeaderBuf[1024], ERangeError);
}

// InitFileSlots closes every slot, gives each one a MinStarts of 1024 entries and an empty FBuf,
// clears every ReadErrorReports entry and zeroes HeaderBuf. The stale values set first show each
// of these being undone.
TEST_F(FileSlotTest, StartUpLeavesEverySlotVacantWithAMinuteIndex) {
  Fs[2].Open = true;
  HeaderBuf[5] = 9;
  ReadErrorReports[2].nAmpErr = 4;
  InitFileSlots();
  for (int FN = 1; FN <= 6; ++FN) {
    EXPECT_FALSE(Fs[FN].Open);
    EXPECT_EQ(Fs[FN].MinStarts.size(), 1024u);
    EXPECT_TRUE(Fs[FN].FBuf.empty());
    EXPECT_EQ(ReadErrorReports[FN], tErrorReport{});
  }
  EXPECT_EQ(HeaderBuf[5], 0);
}

// The count is rebuilt from the Open flags of the six slots, not adjusted from the stale 77.
TEST_F(FileSlotTest, OpenSlotsAreRecounted) {
  Fs[1].Open = Fs[4].Open = Fs[6].Open = true;
  NofOpenFiles = 77;
  RecountOpenFiles();
  EXPECT_EQ(NofOpenFiles, 3);
}

// BlankClk equals a default tClk except that SpClass is spUNX. BlankMinuteRec differs from a
// default minute record only in VirtLastClkTimeInMin, which is 183. PrintableChars runs from ' '
// to '~' and excludes 31 and 127.
TEST(BlankRecords, ClickAndMinute) {
  tClk expected;
  expected.SpClass = spUNX;
  EXPECT_EQ(BlankClk, expected);
  EXPECT_EQ(BlankClk.Ncyc, 0);
  EXPECT_EQ(BlankMinuteRec.VirtLastClkTimeInMin, 183);
  tMinuteFeatureRec m = BlankMinuteRec;
  m.VirtLastClkTimeInMin = 0;
  EXPECT_EQ(m, tMinuteFeatureRec{});
  EXPECT_TRUE(PrintableChars.Contains(' ') && PrintableChars.Contains('~'));
  EXPECT_FALSE(PrintableChars.Contains(31) || PrintableChars.Contains(127));
}

}  // namespace
}  // namespace files
