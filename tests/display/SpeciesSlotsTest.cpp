// The encounter-species slots behind Sp1Box..Sp6Box, and the trains that the readers deliver as
// the filter boxes stand.

#include "FilterFixture.h"

#include "display/Colours.h"
#include "display/SpeciesSlots.h"
#include "files/FileOpen.h"
#include "files/RecordStream.h"
#include "files/SpeciesTable.h"
#include "TestFolder.h"

#include <string>
#include <utility>
#include <vector>

using namespace platform;
using namespace display;
namespace ts = testsupport;

namespace displaytest {
namespace {

class SpeciesSlotTest : public FilterTest {
 protected:
  // Opens a VN3 file of one minute into slot FN: its header names `species` (code, name of up to
  // eight letters), its train clicks are `trains`, one click each.
  void OpenVn3(int FN, const std::vector<std::pair<uint8_t, std::string>>& species,
               const std::vector<ts::VnTrainRecord>& trains = {}) {
    if (dir.empty()) {
      dir = testsupport::TestFolderPath("vorn-species-");
      std::filesystem::create_directories(dir);
    }
    ts::VnFile file{.Type = ts::VnType::VN3};
    file.Header.EncounterClassifierName = "Encs v" + std::to_string(FN);
    for (size_t k = 0; k < species.size(); ++k) {
      file.Header.SpeciesCodes[k] = species[k].first;
      file.Header.SpeciesNames[k] = species[k].second;
    }
    ts::VnMinute minute;
    int32_t tick = 0;
    for (const ts::VnTrainRecord& t : trains)
      minute.Items.push_back(ts::VnTrainClick{.Train = t, .Click = {.Tick = tick += 20'000}});
    file.Minutes = {minute};
    const auto path = ts::WriteVnFile(dir / ("f" + std::to_string(FN) + ".VN3"), file).DataPath;
    ASSERT_TRUE(files::OpenFileInSlot(path.string(), FN, false));
    ASSERT_TRUE(files::Fs[FN].Open);
  }

  // The train numbers of the clicks that the reader delivers from slot FN.
  std::vector<int> TrainsRead(int FN) {
    std::vector<int> trains;
    files::GoToTimeInFile(FN, ts::kDefaultStart, 0);
    while (files::Fs[FN].InPlay) {
      files::ReadNextRecord(FN);
      if (files::Fs[FN].NRtypeN < 184) trains.push_back(files::Fs[FN].NrClk.TrnIDn);
    }
    return trains;
  }

  std::string Caption(int k) { return EncSpBoxes[k]->Caption(); }
  static bool Free(int k) { return files::LocalSp[k].EncSpByte == 0; }
};

TEST_F(SpeciesSlotTest, ANameMetAgainSharesItsSlotAndADifferentOneTakesAnother) {
  RegisterEncounterSpecies(1, 23, "Beluga");
  RegisterEncounterSpecies(2, 23, "Beluga \t");
  EXPECT_EQ(files::LocalSp[1].EncSpByte, 23);
  EXPECT_TRUE(files::LocalSp[1].SpUsedByFile[1]);
  EXPECT_TRUE(files::LocalSp[1].SpUsedByFile[2]);
  EXPECT_TRUE(Free(2));
  EXPECT_EQ(Caption(1), "Beluga");
  EXPECT_TRUE(EncSpBoxes[1]->Enabled());
  EXPECT_FALSE(EncSpBoxes[2]->Enabled());
  EXPECT_TRUE(env.dialogs.Messages().empty());

  RegisterEncounterSpecies(3, 23, "Narwhal");
  EXPECT_EQ(env.dialogs.Messages(),
            std::vector<std::string>{
                "Species code 23 (Narwhal) is already registered with a different species name (Beluga)"});
  EXPECT_EQ(files::LocalSp[2].EncSpByte, 23);
  EXPECT_EQ(Caption(2), "Narwhal");
  EXPECT_FALSE(files::LocalSp[1].SpUsedByFile[3]);

  RegisterEncounterSpecies(3, 0, "nothing");
  EXPECT_TRUE(Free(3));
}

TEST_F(SpeciesSlotTest, CaptionsHintsAndColours) {
  files::Fs[4].EncounterClassifierName = "Encs 2.1";
  RegisterEncounterSpecies(4, 249, "Tursiops");
  RegisterEncounterSpecies(4, 142, "Porpoise");
  EXPECT_EQ(Caption(1), "U3: Tursiops");
  EXPECT_EQ(Caption(2), "Porpoise");
  EXPECT_EQ(EncSpBoxes[2]->Hint(), "Porpoise as identified by an encounter classifier, which, for File4 was Encs 2.1");
  EXPECT_EQ(files::LocalSp[1].Colour, SpeciesColours[23]);
  EXPECT_EQ(files::LocalSp[2].Colour, SpeciesColours[24]);
  EXPECT_NE(SpeciesColours[23], SpeciesColours[24]);
}

TEST_F(SpeciesSlotTest, ASlotNoFileUsesIsFreedAndItsBoxUnticked) {
  RegisterEncounterSpecies(1, 23, "Beluga");
  RegisterEncounterSpecies(2, 24, "Orca");
  Tick("Sp1Box");
  ASSERT_TRUE(Box("AllQClass").Checked());
  files::LocalSp[1].SpUsedByFile[1] = false;  // as when the file closes

  L("RefreshSpListLbl").Click();
  EXPECT_TRUE(Free(1));
  EXPECT_EQ(files::LocalSp[2].EncSpByte, 24);
  EXPECT_FALSE(Box("Sp1Box").Checked());
  EXPECT_FALSE(Box("Sp1Box").Enabled());
  EXPECT_EQ(Caption(1), "");
  EXPECT_FALSE(Box("AllQClass").Checked());  // the box's handler ran: no encounter box is ticked now
  EXPECT_FALSE(files::Filters.EncSpBoxes[1]);
}

TEST_F(SpeciesSlotTest, ASeventhSpeciesIsDroppedAndItsTrainsCountAsUnclassed) {
  OpenVn3(1, {{22, "SpA"}, {23, "SpB"}, {24, "SpC"}, {25, "SpD"}, {26, "SpE"}, {27, "SpF"}});
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(files::LocalSp[k].EncSpByte, 21 + k) << k;
  EXPECT_EQ(Caption(6), "SpF     ");  // the header's name field, eight bytes
  env.dialogs.ClearRecords();

  const std::vector<ts::VnTrainRecord> trains = {{.EncSpN = 110, .TrnIDn = 1}, {.EncSpN = 0, .TrnIDn = 2},
                                                 {.EncSpN = 22, .TrnIDn = 3}};
  OpenVn3(2, {{110, "Rissos"}}, trains);  // silently outside admin mode
  EXPECT_TRUE(env.dialogs.Messages().empty());
  for (int k = 1; k <= 6; ++k) EXPECT_NE(files::LocalSp[k].EncSpByte, 110);

  // Neither 110 nor 22 has a slot of File 2's (its header does not name 22): with every species
  // box ticked, their trains still go with the unclassed ones.
  for (int k = 1; k <= 6; ++k) Tick("Sp" + std::to_string(k) + "Box");
  EXPECT_EQ(TrainsRead(2), std::vector<int>{});
  Tick("EncSpUnclassedBox");
  EXPECT_EQ(TrainsRead(2), (std::vector<int>{1, 2, 3}));

  files::CloseFileSlot(2);
  files::AdminMode = true;
  OpenVn3(2, {{110, "Rissos"}});
  const std::string drop = "This version of Vorn.exe cannot handle more than 6 species from encounter classifiers";
  EXPECT_EQ(env.dialogs.Messages(), std::vector<std::string>{drop});
  EXPECT_EQ(C<Memo>("DataMemo").Lines().Count(), 1);
  EXPECT_EQ(C<Memo>("DataMemo").Lines()[0],
            "Failed to add new encounter-defined species: this version of Vorn.exe cannot handle more than 6 species "
            "from encounter classifiers");
  files::AdminMode = false;

  files::CloseFileSlot(1);  // outside a batch: its six species go
  for (int k = 1; k <= 6; ++k) EXPECT_TRUE(Free(k)) << k;
  RegisterEncounterSpecies(2, 110, "Rissos");  // now it finds a slot
  EXPECT_EQ(files::LocalSp[1].EncSpByte, 110);
}

TEST_F(SpeciesSlotTest, AFullTableFreesUnusedSlotsBeforeItDropsASpecies) {
  for (int code = 22; code <= 27; ++code) RegisterEncounterSpecies(1, code, "sp" + std::to_string(code));
  files::LocalSp[4].SpUsedByFile[1] = false;  // no file uses slot 4 any more
  RegisterEncounterSpecies(2, 110, "Rissos");
  EXPECT_EQ(files::LocalSp[4].EncSpByte, 110);
  EXPECT_EQ(Caption(4), "Rissos");
  EXPECT_EQ(files::LocalSp[5].EncSpByte, 26);
}

TEST_F(SpeciesSlotTest, TheReaderDeliversTheTrainsTheBoxesAllow) {
  const std::vector<ts::VnTrainRecord> trains = {
      {.Qn = 3, .SpClass = 0, .TrnIDn = 1},                  // Hi NBHF
      {.Qn = 2, .SpClass = 1, .TrnIDn = 2},                  // Mod dolphin
      {.Qn = 1, .SpClass = 0, .TrnIDn = 3},                  // Lo NBHF
      {.Qn = 0, .SpClass = 3, .TrnIDn = 4},                  // ?/echo sonar
      {.Qn = 3, .SpClass = 2, .TrnIDn = 5},                  // Hi unclassed
      {.Qn = 3, .SpClass = 3, .TrnIDn = 6},                  // Hi sonar
      {.Qn = 2, .SpClass = 0, .SpGood = false, .TrnIDn = 7},  // Mod NBHF, doubtful species
      {.EncSpN = 23, .Qn = 1, .SpClass = 1, .TrnIDn = 8},     // Lo dolphin, encounter species 23
  };
  OpenVn3(1, {{23, "Beluga"}}, trains);
  EXPECT_EQ(TrainsRead(1), (std::vector<int>{1, 2, 6}));

  Tick("DoubtfulBox");
  Tick("UnclassedSpBox");  // which unticks "high sp confidence only"
  EXPECT_EQ(TrainsRead(1), (std::vector<int>{1, 2, 3, 5, 6, 7, 8}));
  Tick("SonarBox", false);
  Tick("VdoubtfulBox");
  EXPECT_EQ(TrainsRead(1), (std::vector<int>{1, 2, 3, 5, 7, 8}));

  Tick("Sp1Box");  // encounter species 23 only, of every quality
  EXPECT_EQ(TrainsRead(1), (std::vector<int>{8}));
  Tick("EncSpUnclassedBox");
  EXPECT_EQ(TrainsRead(1), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  Tick("Sp1Box", false);
  EXPECT_EQ(TrainsRead(1), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));

  Tick("NBHFbox");  // back to the classes
  EXPECT_EQ(TrainsRead(1), (std::vector<int>{1, 3, 7}));
  Tick("IgnoreFilters");
  EXPECT_EQ(TrainsRead(1), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

}  // namespace
}  // namespace displaytest
