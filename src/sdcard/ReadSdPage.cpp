#include "sdcard/ReadSdPage.h"

#include "display/Placer.h"
#include "display/Registry.h"
#include "files/MainWindowControls.h"
#include "sdcard/LiskCardPage.h"

namespace sdcard {

using namespace platform;

void AddReadSdPageControls(Form& f) {
  auto& page = f.Get<TabSheet>("UploadSheet");
  display::Placer site(page, 1060, 10, 300);
  const auto edit = [&](const char* name, const char* caption) {
    if (!f.Find<Edit>(name)) site.AddEdit(name, "", caption, 160);
  };
  edit("PlaceEdit", "site");
  edit("LatEdit", "latitude");
  edit("LongEdit", "longitude");
  edit("GMTEdit", "GMT");
  edit("DeploymentDepthEdit", "deployment depth");
  edit("WaterDepthEdit", "water depth");
  edit("LocationEdit", "location");
  if (!f.Find<Memo>("NotesEditMemo")) site.AddMemo("NotesEditMemo", 280, 60);
  if (!f.Find<CheckBox>("OpenFileAfterDownload")) site.AddCheckBox("OpenFileAfterDownload", "open file after download");

  display::Placer log(page, 10, 560, 1400);
  if (!f.Find<Memo>("UploadMemo")) log.AddMemo("UploadMemo", 1340, 300);
  if (!f.Find<Memo>("ErrorsMemo")) display::Placer(f.Get<TabSheet>("Trains"), 10, 600, 620).AddMemo("ErrorsMemo", 600, 200);
}

void RegisterReadSdPage() {
  display::AddControls(display::ControlSet::SdCard, [](Form& f) {
    AddReadSdPageControls(f);
    AddLiskCardControls(f);
  });
}

void AddUploadLine(const std::string& line) {
  if (auto* memo = files::MainWindowControl<Memo>("UploadMemo")) memo->Lines().Add(line);
}

}  // namespace sdcard
