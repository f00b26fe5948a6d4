#pragma once
// A headless world for tests of headers, maps and openers: fresh services (scripted dialogs),
// vacant slots, default shared state, a scratch folder and display call-backs that record what
// the data-file layer asked of the main window.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/DisplayCallbacks.h"
#include "files/FileSlot.h"
#include "files/SharedState.h"
#include "files/SpeciesTable.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/Headless.h"
#include "support/FileImage.h"

namespace files {

class RecordingDisplay : public TDisplayCallbacks {
 public:
  void TF_SetYheightForOneFile() override { calls.push_back("SetYheight"); }
  void TF_EnableVideoButtons() override { calls.push_back("EnableVideoButtons"); }
  void TF_ClearReportingLabels() override { calls.push_back("ClearReportingLabels"); }
  void TF_SetFileYaxisTypeToItsComboValue(int FN) override { calls.push_back("SetYaxis " + std::to_string(FN)); }
  void TF_SetFullRange() override {
    calls.push_back("SetFullRange");
    if (failFullRange) throw std::runtime_error("display range failed");
  }
  void TF_SetSkipFile() override { calls.push_back("SetSkipFile"); }
  void RegisterEncounterSpecies(int FN, int code, const std::string& name) override {
    calls.push_back("Register " + std::to_string(FN) + " " + std::to_string(code) + " " + name);
  }
  bool FreeUnusedSpeciesSlots() override {
    calls.push_back("FreeUnusedSpeciesSlots");
    return false;
  }
  int GetFNofRightClickMousePosn() override { return rightClickSlot; }
  void TF_RefreshBtnClick() override { calls.push_back("Refresh"); }
  void TF_DisableVideoButtons() override { calls.push_back("DisableVideoButtons"); }
  bool TimeUnitShowsSingleClicks() override { return singleClicks; }
  // The file layer's jobs poll here; the poll numbered stopAtPoll asks the job to stop.
  bool PollLongJob() override {
    if (++polls == stopAtPoll) StopRequested = true;
    return TDisplayCallbacks::PollLongJob();
  }
  void ClearPlotArea(platform::Color colour) override {
    calls.push_back(colour == platform::clBlack ? "ClearPlotArea black" : "ClearPlotArea");
  }

  bool Called(const std::string& call) const {
    for (const std::string& c : calls)
      if (c == call) return true;
    return false;
  }

  std::vector<std::string> calls;
  int rightClickSlot = 0;
  int polls = 0;
  int stopAtPoll = 0;
  bool singleClicks = false;
  bool failFullRange = false;
};

// The main-window controls the data-file layer writes to, on a form of their own.
struct TestMainWindow {
  TestMainWindow() {
    form.SetName("F");
    platform::app().SetMainForm(&form);
    dataMemo = form.Add<platform::Memo>("DataMemo");
    errorsMemo = form.Add<platform::Memo>("ErrorsMemo");
    for (const char* name : {"BigLbl", "DataPosnLbl", "CurrentActivityLbl", "SaveEndpointsLbl", "DeleteEndPointsLbl",
                             "RangeLbl", "F1Lbl", "F2Lbl", "F6lbl"})
      form.Add<platform::Label>(name);
    for (const char* name : {"OpenUnrelatedFilesBtn", "CloseAllFilesBtn", "SaveTextBtn", "CreateCroppedCopyBtn"})
      form.Add<platform::Button>(name);
    for (int s = 1; s <= 6; ++s) {
      form.Add<platform::CheckBox>("ExportFile" + std::to_string(s));
      form.Add<platform::CheckBox>("SkipOn" + std::to_string(s));
    }
    pages = form.Add<platform::PageControl>("pp");
    pages->AddPage("Menu", "Menu");
    pages->AddPage("FilesAndDisplay", "Files");
    pages->AddPage("Trains", "Trains");
    openDialog = form.Add<platform::OpenDialog>("OpenDialog");
  }
  ~TestMainWindow() { platform::app().SetMainForm(nullptr); }
  template <class T = platform::Control>
  T& Get(const std::string& name) {
    return form.Get<T>(name);
  }
  std::string Page() const { return pages->ActivePage() ? pages->ActivePage()->Name() : ""; }

  platform::Form form;
  platform::Memo* dataMemo = nullptr;
  platform::Memo* errorsMemo = nullptr;
  platform::PageControl* pages = nullptr;
  platform::OpenDialog* openDialog = nullptr;
};

class SlotTest : public testing::Test {
 protected:
  SlotTest() {
    ResetSharedState();
    InitLocalSp();
    InitFileSlots();
    RecountOpenFiles();
    SetDisplayCallbacks(&display);
  }
  ~SlotTest() override {
    for (TFileRec& f : Fs) {
      f.Infile.close();
      f.OpenedReadOnly = false;
      f.WavIndexFile.close();
    }
    InitFileSlots();
    RecountOpenFiles();
    SetDisplayCallbacks(nullptr);
    ResetSharedState();
  }

  // The file's stream in slot FN, opened for reading and writing, with the names and the type an
  // opener would set; the slot itself stays as it is.
  void Attach(int FN, const std::filesystem::path& path, TFileType type) {
    TFileRec& f = Fs[FN];
    f.Infile.open(path, std::ios::in | std::ios::out | std::ios::binary);
    ASSERT_TRUE(f.Infile.is_open()) << path;
    f.Name = path.string();
    f.ShortName = f.ShortNameV = path.filename().string();
    f.FileType = type;
    f.InFileSize = static_cast<int64_t>(std::filesystem::file_size(path));
  }

  std::vector<std::string> Messages() const { return env.dialogs.Messages(); }

  // The temporary files (".part") a writer left in the scratch folder.
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
      if (e.path().extension() == ".part") names.push_back(e.path().filename().string());
    return names;
  }

  std::vector<std::string> Lines(const platform::Memo* memo) const {
    std::vector<std::string> out;
    for (int i = 0; i < memo->Lines().Count(); ++i) out.push_back(memo->Lines()[i]);
    return out;
  }

  platform::HeadlessEnvironment env;
  TestMainWindow window;
  RecordingDisplay display;
  testsupport::ScratchDir dir;
};

}  // namespace files
