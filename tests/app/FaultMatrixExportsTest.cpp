// The fault matrix of the exports that write a file: the period export, train and click details
// (also over an earlier table of the name chosen), the third party feature export and the
// classifier derivatives export. A failed export leaves no file and no .part, an earlier file of
// its name as it was, and says where it failed.

#include "FaultMatrix.h"

#include "exports/ExportOptions.h"
#include "exports/ThirdPartyExportWindow.h"
#include "exports/ThirdPartyOutput.h"
#include "files/SharedState.h"
#include "support/ClickTrains.h"
#include "support/VnFileBuilder.h"

namespace faultmatrix::export_rows {
namespace {

using namespace testsupport;

// Four minutes, each with a train of three clicks of 130 kHz.
void TrainFile(const fs::path& path) {
  VnFile file{.Type = VnType::VN3};
  file.Minutes.resize(4);
  for (auto& m : file.Minutes) {
    std::vector<VnClick> clicks = {ClickAt(1000, 130, 12, 60), ClickAt(1200, 130, 12, 60), ClickAt(1600, 130, 12, 60)};
    m.Items = Items(AsTrain(clicks, TrainRecordFor(clicks, 1, 0)));
  }
  WriteVnFile(path, file);
}

// A VN1 file of two minutes, each with a porpoise and a dolphin train among noise.
void NoisyVn1(const fs::path& path) {
  VnFile f{.Header = {.FollowingMinValsSet = true}};
  for (int m = 0; m < 2; ++m) {
    VnMinute minute;
    const auto porpoise = PorpoiseTrain({.StartTick = 400'000 + 50'000 * m, .Count = 30, .IntervalStep = 100});
    const auto dolphin = DolphinTrain({.StartTick = 5'000'000, .Count = 20, .IntervalStep = 200});
    const auto noise = NoiseClicks({.Seed = 7u + static_cast<uint64_t>(m), .Count = 60});
    minute.Items = SortedByTick(Items(porpoise, dolphin, noise));
    f.Minutes.push_back(minute);
  }
  WriteVnFile(path, f);
}

// A file of the chosen inputs that could not be read is left out of the table, and said.
bool TableOfTheFilesRead(const tRow::tFileState& s) { return LinesOfTable(s, false); }

// The third party windows start as the program opens them.
void FreshThirdPartyOutput(tWorld&) {
  exports::ResetExportOutput();
  exports::DestinationIndex = 0;
  exports::ExportFolder.clear();
}

TEST(FaultMatrix, Exports) {
  const tRow rows[] = {
      {.Name = "Period export of an open file into a text file",
       .Build = [](const fs::path& dir) { TrainFile(dir / "a.VN3"); },
       .Prepare = [](tWorld& w) {
         w.Open(1, "a.VN3", true);
         w.C<platform::RadioGroup>("ExpWhatRadioGp").SetItemIndex(exports::egDPM);
         w.C<platform::RadioGroup>("FileOrMemo").SetItemIndex(0);
         w.C<platform::CheckBox>("ExportFile1").SetChecked(true);
         exports::ExportHeaderWritten = false;
       },
       .Act = [](tWorld& w) { w.Click("ExportFromOpenFilesBtn"); }},
      {.Name = "Train details over an earlier table",
       .Build = [](const fs::path& dir) {
         TrainFile(dir / "a.VN3");
         WriteText(dir / "trains.txt", "an earlier table\r\n");
       },
       .Prepare = [](tWorld& w) { w.C<platform::CheckBox>("IgnoreFilters").SetChecked(true); },
       .Act = [](tWorld& w) {
         w.Choose({"a.VN3"});
         w.Choose({"trains.txt"});
         w.Click("ExportBriefDetailsBtn");
       },
       .AlsoWhole = TableOfTheFilesRead},
      {.Name = "Click details over an earlier table",
       .Build = [](const fs::path& dir) {
         TrainFile(dir / "a.VN3");
         WriteText(dir / "a click details.txt", "an earlier table\r\n");
       },
       .Prepare = [](tWorld& w) { w.C<platform::CheckBox>("IgnoreFilters").SetChecked(true); },
       .Act = [](tWorld& w) {
         w.Choose({"a.VN3"});
         w.Click("ExportClickDetailsBtn");
       },
       .AlsoWhole = TableOfTheFilesRead},
      {.Name = "Third party feature export",
       .Build = [](const fs::path& dir) {
         TrainFile(dir / "a.VN3");
         fs::create_directories(dir / "out");
       },
       .Prepare = [](tWorld& w) {
         FreshThirdPartyOutput(w);
         files::Filters.IgnoreFilters = true;
         w.C<platform::RadioGroup>("TPexportWhatRadioGroup", "TPexpForm").SetItemIndex(1);
         w.Type("TPoutputFileNameEdit", "table", "TPexpForm");
         exports::LevelBox("Trn").SetChecked(true);
         platform::CheckListBox& list = exports::LevelList("Trn");
         for (int i = 0; i < list.Count(); ++i) list.SetChecked(i, true);
       },
       .Act = [](tWorld& w) {
         w.Dialogs().ChooseFolder(w.Path("out"));
         w.Choose({"a.VN3"});
         w.Click("ExportVN3FeaturesBtn", "TPexpForm");
       }},
      {.Name = "Classifier derivatives export",
       .Build = [](const fs::path& dir) { NoisyVn1(dir / "a.VN1"); },
       .Prepare = [](tWorld& w) {
         FreshThirdPartyOutput(w);
         w.C<platform::RadioGroup>("TPexportWhatRadioGroup", "TPexpForm").SetItemIndex(1);
         w.Type("TPoutputFileNameEdit", "all", "TPexpForm");
       },
       .Act = [](tWorld& w) {
         w.Choose({"all"});
         w.Choose({"a.VN1"});
         w.Click("ExportTNDerivsBtn", "TPexpForm");
       },
       .AlsoWhole = [](const tRow::tFileState& s) {
         // The run also writes the VN1 file's train file. A VN1 file that could not be read is
         // left out of the table; a table cut by a failure of the classifier's run is kept, and the
         // user is told to discard it.
         return WholeWithoutWarnings(s) || TableOfTheFilesRead(s);
       }},
  };
  for (const tRow& row : rows) RunRow(row);
}

}  // namespace
}  // namespace faultmatrix::export_rows
