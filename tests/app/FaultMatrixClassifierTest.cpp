// The fault matrix of the classifier's writers and the third party class import: the batch train
// finder's VN3 files and their warning fields, both VN3 upgrades, trains edited by hand in VN3 and
// LK3 files, and re-classified trains written into VN3 files.

#include "FaultMatrix.h"

#include "display/Bands.h"
#include "display/Navigation.h"
#include "display/State.h"
#include "display/TimeUnits.h"
#include "exports/ThirdPartyImportWindow.h"
#include "files/FileSlot.h"
#include "files/SharedState.h"
#include "support/LkFileBuilder.h"
#include "support/VnFileBuilder.h"

namespace faultmatrix::classifier_rows {
namespace {

using namespace testsupport;

// The class list of the import row names its minutes S and S + 1, the first two minutes of
// pier.VN3 as that list has them.
constexpr int32_t S = kDefaultStart;

// Three minutes of scattered clicks.
void ScatteredVn1(const fs::path& path) {
  VnFile f{.Header = {.FollowingMinValsSet = true}};
  for (int m = 0; m < 3; ++m) {
    VnMinute minute;
    // Seven clicks a minute, 150,000 ticks apart: 1,000, 151,000, and so on up to 901,000.
    for (int c = 0; c < 7; ++c) minute.Items.push_back(VnClick{.Tick = 1000 + 150'000 * c});
    f.Minutes.push_back(minute);
  }
  WriteVnFile(path, f);
}

// A VN3 of one minute with a train of 8 clicks, at the given format version.
void Vn3OfVersion(const fs::path& path, int version, int minor) {
  VnFile f{.Type = VnType::VN3, .Header = {.FollowingMinValsSet = true}};
  f.Header.VN3Version = static_cast<uint8_t>(version);
  f.Header.VN3MinorVersion = static_cast<uint8_t>(minor);
  VnMinute m;
  for (int k = 0; k < 8; ++k) {
    VnTrainClick c;
    c.Train.NinIncGaps = 8;
    // Eight clicks 2,500 ticks apart, from 10,000 to 27,500.
    c.Click.Tick = 10'000 + 2'500 * k;
    // Only a version 1 file gets smoothed intervals: 0 for the first click, then 2,500 + 10 × k,
    // so 2,510 at k = 1 up to 2,570 at k = 7.
    if (version == 1) c.Smoothed = VnSmoothedIci{static_cast<uint16_t>(k == 0 ? 0 : 2'500 + 10 * k), 0};
    m.Items.push_back(c);
  }
  f.Minutes = {m};
  WriteVnFile(path, f);
}

// Minute 0: train 1 of six clicks from tick 100,000 and train 2 between them; minute 1: train 1.
void TrainsVn3(const fs::path& path) {
  VnFile f{.Type = VnType::VN3, .Header = {.FollowingMinValsSet = true}};
  for (int minute = 0; minute < 2; ++minute) {
    VnMinute m;
    // The click index is the outer loop, so the two trains' clicks go in by time: train 1 at
    // 100,000 + 10,000 × k and train 2 5,000 ticks after each.
    for (int k = 0; k < 6; ++k)
      for (int train : {1, 2}) {
        if (minute == 1 && train == 2) continue;
        VnTrainClick c;
        c.Train.TrnIDn = static_cast<uint8_t>(train);
        c.Train.Qn = 2;
        c.Train.SpClass = train == 1 ? 0 : 1;
        c.Click.Tick = 100'000 + k * 10'000 + (train == 2 ? 5'000 : 0);
        // 7 × (k % 2) gives odd clicks a wave of seven points and even clicks none.
        c.Click.Wave = std::vector<WavePoint>(static_cast<size_t>(7 * (k % 2)), {30, 80});
        m.Items.push_back(c);
      }
    f.Minutes.push_back(m);
  }
  WriteVnFile(path, f);
}

// The same trains in an LK3 file of version 2 (40-byte records), as trains 5 and 6.
void TrainsLk3(const fs::path& path) {
  LkFile f{.Type = LkType::LK3};
  f.Header.LK3version = 2;
  for (int minute = 0; minute < 2; ++minute) {
    LkMinute m;
    for (int k = 0; k < 6; ++k)
      for (int train : {5, 6}) {
        if (minute == 1 && train == 6) continue;
        LkClick c;
        c.Tick = 100'000 + k * 10'000 + (train == 6 ? 5'000 : 0);
        c.TrnIDn = static_cast<uint8_t>(train);
        // The shift binds before the ors, so train 5 gets 2 | 4 = 6 and train 6 gets 6 | 16 = 22.
        c.V2 = LkTrainV2{.ClassByte = static_cast<uint8_t>(2 | 4 | (train == 5 ? 0 : 1) << 4)};
        m.Items.push_back(c);
      }
    f.Minutes.push_back(m);
  }
  WriteLkFile(path, f);
}

// File 1 open and its first minute shown from tick 90,000 in 100 ms units, the pointer at the
// screen's left in its band, over the first click of the first train.
void ShowFirstTrain(tWorld& w, const std::string& name) {
  // Set before the file opens, so that the open runs with filters ignored.
  w.C<platform::CheckBox>("IgnoreFilters").SetChecked(true);
  w.Open(1, name);
  // The time unit is set before SetTimeScale, and the span before the screen is chosen from it.
  display::DisplayTimeUnit = display::td100Ms;
  display::SetTimeScale();
  display::ScreenSpan = {0, 2'000'000};
  // The minute comes from slot 1, so the file must already be open; the end is tick 90,000 plus
  // the span, which puts the screen's left at 90,000, 10,000 ticks before the first click.
  display::ChooseScreenEndingAt({files::Fs[1].FirstLoggedMin, 90'000 + display::ScreenSpan.FiveMuSec});
  display::RightClickX = display::DisplayLeft;
  // The middle of file 1's band, between its top and bottom.
  display::RightClickY = (files::Fs[1].FileYTop + files::Fs[1].FileYbottom) / 2;
}

TEST(FaultMatrix, TrainFilesAndTheirUpgrades) {
  const tRow rows[] = {
      {.Name = "Batch train finder",
       .Build = [](const fs::path& dir) { ScatteredVn1(dir / "site.VN1"); },
       .Act = [](tWorld& w) {
         // The file is chosen before the click that asks for it.
         w.Choose({"site.VN1"});
         w.Click("FindTrainsInBatchBtn");
       },
       .AlsoWhole = WholeWithoutWarnings},
      {.Name = "Update VN3 version from version 0",
       .Build = [](const fs::path& dir) { Vn3OfVersion(dir / "zero.VN3", 0, 0); },
       .Act = [](tWorld& w) {
         w.Choose({"zero.VN3"});
         w.Click("UpdateVN3versionBtn");
       }},
      {.Name = "Update VN3 version: the slopes of version 1",
       .Build = [](const fs::path& dir) { Vn3OfVersion(dir / "one.VN3", 1, 0); },
       .Act = [](tWorld& w) {
         w.Choose({"one.VN3"});
         w.Click("UpdateVN3versionBtn");
       }},
  };
  for (const tRow& row : rows) RunRow(row);
}

TEST(FaultMatrix, TrainsEditedByHand) {
  const tRow rows[] = {
      {.Name = "VN3 train set to sonar",
       .Build = [](const fs::path& dir) { TrainsVn3(dir / "t.VN3"); },
       .Prepare = [](tWorld& w) { ShowFirstTrain(w, "t.VN3"); },
       .Act = [](tWorld& w) {
         // The answer is given before the click; the LK3 sonar row gives none and the type-number
         // row gives two.
         w.Dialogs().Answer(platform::mrYes);
         w.Click("SetSpeciesToSonar");
       }},
      {.Name = "VN3 train given a type number",
       .Build = [](const fs::path& dir) { TrainsVn3(dir / "t.VN3"); },
       .Prepare = [](tWorld& w) {
         ShowFirstTrain(w, "t.VN3");
         // Set in Prepare, unarmed, so the command finds it when it runs.
         display::LastNumberKey = 3;
       },
       .Act = [](tWorld& w) {
         w.Dialogs().Answer(platform::mrYes);
         w.Dialogs().Answer(platform::mrYes);
         w.Click("GivetrainSpeciesnumber1");
       }},
      {.Name = "LK3 train set to sonar",
       .Build = [](const fs::path& dir) { TrainsLk3(dir / "t.LK3"); },
       .Prepare = [](tWorld& w) { ShowFirstTrain(w, "t.LK3"); },
       .Act = [](tWorld& w) { w.Click("SetSpeciesToSonar"); }},
      {.Name = "LK3 train marked",
       .Build = [](const fs::path& dir) { TrainsLk3(dir / "t.LK3"); },
       .Prepare = [](tWorld& w) { ShowFirstTrain(w, "t.LK3"); },
       .Act = [](tWorld& w) {
         w.Dialogs().Answer(platform::mrYes);
         w.Click("MarkTrain");
       }},
  };
  for (const tRow& row : rows) RunRow(row);
}

TEST(FaultMatrix, ThirdPartyClassImport) {
  const tRow row{
      .Name = "Third party classes written into VN3 trains",
      .Build = [](const fs::path& dir) {
        TrainsVn3(dir / "pier.VN3");
        // CR LF lines, the header first; start 105,000 is train 2's first click in minute S, and
        // start 100,000 is train 1's, the only train in minute S + 1.
        const std::string list = "File,Minute,Start,Class,Conf\r\npier.VN3," + std::to_string(S) +
                                 ",105000,NBHF,0.9\r\npier.VN3," + std::to_string(S + 1) + ",100000,Whistler,0.8\r\n";
        WriteText(dir / "classes.csv", list);
      },
      .Prepare = [](tWorld& w) {
        // The runs share one program, so import data left by an earlier run is cleared before this
        // run's import.
        exports::ClearImportData();
        w.Type("ClassifierNameEdit", "Ocean Listener v2", "ThirdPartyImportForm");
        const char* classes[] = {"nbhf", "Whistler"};
        w.C<platform::CheckBox>("IgnoreFilters").SetChecked(true);
        // Of the six class boxes only the first two are checked, each named by its edit.
        for (int i = 1; i <= 6; ++i) {
          w.C<platform::CheckBox>("TPImportSpClass" + std::to_string(i) + "ChkBox", "ThirdPartyImportForm")
              .SetChecked(i <= 2);
          if (i <= 2) w.Type("TPImportSpClass" + std::to_string(i) + "Edit", classes[i - 1], "ThirdPartyImportForm");
        }
        // The list is imported in Prepare, unarmed, so only the writing into the VN3 runs with the
        // disk failing.
        w.Click("ImportClassesListBtn", "ThirdPartyImportForm");
        w.Choose({"classes.csv"});
        w.Click("ImportThirdPartySpeciesClassDataBtn", "ThirdPartyImportForm");
      },
      .Act = [](tWorld& w) {
        w.Choose({"pier.VN3"});
        w.Click("WriteThirdPartySpeciesIntoVN3TrnsBtn", "ThirdPartyImportForm");
      }};
  RunRow(row);
}

}  // namespace
}  // namespace faultmatrix::classifier_rows
