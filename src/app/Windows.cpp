#include "app/Windows.h"

#include "analysis/ArrayViewer.h"
#include "analysis/ClickRateReplay.h"
#include "analysis/CorrelationPage.h"
#include "analysis/DayTables.h"
#include "analysis/LandmarkControls.h"
#include "analysis/TimeIntervalClustering.h"
#include "analysis/ValidationSampling.h"
#include "analysis/FileStatisticsPage.h"
#include "analysis/GraphPage.h"
#include "analysis/WaveForm.h"
#include "classifier/ClassifierHooks.h"
#include "classifier/DevWindow.h"
#include "display/IntroForm.h"
#include "display/State.h"
#include "exports/DerivativesExport.h"
#include "exports/ExportsPage.h"
#include "exports/FeatureExportRun.h"
#include "exports/ThirdPartyExportWindow.h"
#include "exports/ThirdPartyHub.h"
#include "exports/ThirdPartyImportWindow.h"
#include "sdcard/ReadSdPage.h"
#include "sdcard/SetupPage.h"
#include "trends/TrendWindow.h"

namespace vornapp {

namespace {

using Factory = std::unique_ptr<platform::Component> (*)(const char* name);

// A window of a subsystem that has not landed yet: hidden and empty until its code replaces the
// factory in the table below.
std::unique_ptr<platform::Component> EmptyWindow(const char* name) {
  auto w = std::make_unique<platform::Form>();
  w->SetName(name);
  return w;
}

// Data modules hold no controls; they stand for the units that own them.
std::unique_ptr<platform::Component> DataModule(const char* name) {
  auto m = std::make_unique<platform::Component>();
  m->SetName(name);
  return m;
}

struct tWindowRow {
  const char* Name;
  Factory Create;
};

// Creation order after the main window.
constexpr tWindowRow kWindows[] = {
    {"GetData", DataModule},             // SD-card conversion, previous generation
    {"GetDataF", DataModule},            // SD-card conversion, current generation
    {"K", DataModule},                   // classifier
    {"TM", EmptyWindow},                 // timed message
    {"WaveForm", analysis::CreateWaveForm},  // waveform and spectrum
    {"PyraF", trends::CreatePyraF},      // trend analysis
    {"DevF", classifier::CreateDevWindow},  // developer page
    {"DataModule1", DataModule},
    {"DataModule2", DataModule},         // hydrophone calibration report
    {"TPexpForm", exports::CreateTPexpForm},  // third party export
    {"ThirdPartyImportForm", exports::CreateThirdPartyImportForm},  // third party import
    {"ThirdPartyInfoF", exports::CreateThirdPartyInfoF},  // the exchange hub
    {"PRF", DataModule},                 // click-rate replay
    {"IntroForm", display::CreateIntroForm},  // welcome
    {"Md", DataModule},                  // file sets
};

platform::Control* Find(const tProgramWindows& w, std::string_view name) {
  for (const auto& c : w.Others)
    if (c->Name() == name) return dynamic_cast<platform::Control*>(c.get());
  return nullptr;
}

}  // namespace

void RegisterSubsystems() {
  analysis::RegisterWaveFormHooks();
  classifier::RegisterClassifierHooks();
  sdcard::RegisterReadSdPage();
  sdcard::RegisterSetupPage();
  trends::RegisterTrendWindow();
  exports::RegisterExportsPage();
  exports::RegisterFeatureExportRun();
  exports::RegisterDerivativesExport();
  analysis::RegisterFileStatisticsPage();
  analysis::RegisterGraphs();
  analysis::RegisterCorrelations();
  analysis::RegisterArrayViewer();
  analysis::RegisterDayTables();
  analysis::RegisterLandmarkControls();
  analysis::RegisterClickRateReplay();
  analysis::RegisterValidationSampling();
  analysis::RegisterTimeIntervalClustering();
}

tProgramWindows::~tProgramWindows() {
  display::IntroForm = nullptr;
  trends::PyraF = nullptr;
  // The satellites go first, in reverse order of creation; the main window last.
  while (!Others.empty()) Others.pop_back();
}

std::unique_ptr<tProgramWindows> CreateProgramWindows(const std::vector<std::string>& args) {
  auto w = std::make_unique<tProgramWindows>();
  w->F = display::CreateMainForm(args);
  platform::app().SetMainForm(w->F.get());
  for (const tWindowRow& row : kWindows) w->Others.push_back(row.Create(row.Name));
  display::IntroForm = Find(*w, "IntroForm");
  return w;
}

}  // namespace vornapp
