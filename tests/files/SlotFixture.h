#pragma once
// A headless world for tests of headers, maps and openers: fresh services (scripted dialogs),
// vacant slots, default shared state, a scratch folder and display call-backs that record what
// the data-file layer asked of the main window.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/DisplayCallbacks.h"
#include "files/FileSlot.h"
#include "files/SharedState.h"
#include "files/SpeciesTable.h"
#include "platform/Headless.h"
#include "support/FileImage.h"

namespace files {

class RecordingDisplay : public TDisplayCallbacks {
 public:
  void TF_SetYheightForOneFile() override { calls.push_back("SetYheight"); }
  void TF_EnableVideoButtons() override { calls.push_back("EnableVideoButtons"); }
  void TF_ClearReportingLabels() override { calls.push_back("ClearReportingLabels"); }
  void TF_SetFileYaxisTypeToItsComboValue(int FN) override { calls.push_back("SetYaxis " + std::to_string(FN)); }
  void TF_SetFullRange() override { calls.push_back("SetFullRange"); }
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

  bool Called(const std::string& call) const {
    for (const std::string& c : calls)
      if (c == call) return true;
    return false;
  }

  std::vector<std::string> calls;
  int rightClickSlot = 0;
};

class SlotTest : public testing::Test {
 protected:
  SlotTest() {
    ResetSharedState();
    InitLocalSp();
    InitFileSlots();
    SetDisplayCallbacks(&display);
  }
  ~SlotTest() override {
    for (TFileRec& f : Fs)
      if (f.Infile.is_open()) f.Infile.close();
    InitFileSlots();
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

  platform::HeadlessEnvironment env;
  RecordingDisplay display;
  testsupport::ScratchDir dir;
};

}  // namespace files
