// The fault matrix of the analyses' own files: a logger-array file with its list of names, and a
// click-rate replay kept beside its data file.

#include "FaultMatrix.h"

#include "display/ClickScreen.h"
#include "display/State.h"
#include "display/TimeUnits.h"
#include "files/FileSlot.h"
#include "files/RecordStream.h"
#include "files/SharedState.h"
#include "support/ClickTrains.h"
#include "support/LkFileBuilder.h"
#include "support/VnFileBuilder.h"

namespace faultmatrix::analysis_rows {
namespace {

using namespace testsupport;

constexpr int32_t S = kDefaultStart;

// An LK3 file of version 2 whose minutes each hold a porpoise train of two clicks.
void ArrayLk3(const fs::path& path, int32_t start, int minutes) {
  LkFile f{.Type = LkType::LK3, .Start = start, .Header = {.LK3version = 2}};
  for (int m = 0; m < minutes; ++m) {
    LkMinute minute;
    for (int32_t tick : {1'000'000, 1'100'000})
      minute.Items.push_back(LkClick{.Tick = tick, .KHZ = 130, .TrnIDn = 5, .V2 = LkTrainV2{.ClassByte = 0}});
    f.Minutes.push_back(minute);
  }
  WriteLkFile(path, f);
}

// A VN3 file whose first minute holds a train of three clicks 50 ms apart.
void ReplayVn3(const fs::path& path) {
  std::vector<VnItem> items;
  for (int32_t t : {20'000, 30'000, 40'000}) {
    items.push_back(VnTrainClick{.Smoothed = VnSmoothedIci{.IciCode = 10'000},
                                 .Train = {.NinIncGaps = 3, .TrnIDn = 1},
                                 .Click = ClickAt(t, 130, 12, 60)});
  }
  VnFile file{.Type = VnType::VN3};
  file.Minutes = {{.Items = items}, {}, {}};
  WriteVnFile(path, file);
}

TEST(FaultMatrix, AnalysisFiles) {
  const tRow rows[] = {
      {.Name = "Make array file",
       .Build = [](const fs::path& dir) {
         ArrayLk3(dir / "A0b.LK3", S, 2);
         ArrayLk3(dir / "B0b.LK3", S + 1, 2);
       },
       .Prepare = [](tWorld& w) { w.C<platform::RadioGroup>("ArrayCreationSpSelector").SetItemIndex(0); },
       .Act = [](tWorld& w) {
         w.Choose({"pier.arr"});
         w.Choose({"A0b.LK3", "B0b.LK3"});
         w.Click("CreateGridFile");
       },
       // A file that cannot be opened is left out of the array, and said.
       .AlsoWhole = [](const tRow::tFileState& s) {
         return s.Told.find("These files are left out of the array.") != std::string::npos &&
                (s.Name == "pier.arr" || s.Name == "pier file names.txt");
       }},
      {.Name = "Click-rate replay kept beside its file",
       .Build = [](const fs::path& dir) { ReplayVn3(dir / "Site1 YEB812.VN3"); },
       .Prepare = [](tWorld& w) {
         w.Open(1, "Site1 YEB812.VN3");
         testsupport::ShowClickScreen({S, 0});
         w.C<platform::CheckBox>("AddTextToWavFileName").SetChecked(true);
         w.Type("WavFileNamePrefixEdit", "kept");
       },
       .Act = [](tWorld& w) { w.Click("PlayPRFaudioBtn"); }},
  };
  for (const tRow& row : rows) RunRow(row);
}

}  // namespace
}  // namespace faultmatrix::analysis_rows
