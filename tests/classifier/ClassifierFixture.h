#pragma once
// A headless world for runs of the classifier: the slot fixture's services, main-window controls
// and scratch folder, the classifier's settings at their defaults, and VN1 files written by the
// fixture builder and opened and mapped in slot 1 as the batch run does it.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "classifier/ClassifierRun.h"
#include "classifier/RateClasses.h"
#include "classifier/Records.h"
#include "files/FileOpen.h"
#include "files/FileSlot.h"
#include "files/LookupTables.h"
#include "files/MinuteMaps.h"
#include "files/SharedState.h"
#include "files/SlotFixture.h"
#include "support/VnFileBuilder.h"

namespace classifier {

namespace ts = testsupport;

class ClassifierTest : public files::SlotTest {
 protected:
  static void SetUpTestSuite() {
    files::BuildLookupTables();
    InitRateClassTable();
  }

  ClassifierTest() {
    Settings = tClassifierSettings{};
    MinSpRecTemplate = tMinSpRec{};
    BeginClassifierRun();
  }
  ~ClassifierTest() override { FreeClassifierArrays(); }

  // A VN1 file in the scratch folder. Its minutes' following-minute flags are marked as set, so
  // that opening it changes nothing in it.
  std::filesystem::path WriteVn1(const std::string& name, ts::VnFile file) {
    file.Type = ts::VnType::VN1;
    file.Header.FollowingMinValsSet = true;
    return ts::WriteVnFile(dir / name, file).DataPath;
  }

  // Opens the file in slot 1 and builds its minute index anew, as the batch run does.
  void Open(const std::filesystem::path& vn1) {
    files::OpenFileInSlot(vn1.string(), 1, false);
    ASSERT_TRUE(files::Fs[1].Open) << vn1;
    files::MapVNFile(1, true);
  }

  bool Classify(const std::filesystem::path& vn1) {
    Open(vn1);
    return RunTrainClassifierOnFile();
  }

  std::vector<std::string> Results() const { return Lines(window.dataMemo); }

  // Names of the files in the scratch folder.
  std::vector<std::string> FolderNames() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

// n clicks `step` ticks apart from tick `from`, with the builder's default values.
inline std::vector<ts::VnItem> Clicks(int n, int32_t from = 1000, int32_t step = 2000) {
  std::vector<ts::VnItem> items;
  for (int i = 0; i < n; ++i) items.push_back(ts::VnClick{.Tick = from + step * i});
  return items;
}

}  // namespace classifier
