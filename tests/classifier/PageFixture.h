#pragma once
// The program's windows made headless as the program makes them, for the Trains page, the batch
// run, the settings file, the file warnings' batch and the developer window: scripted dialogs, a
// fixed local time, a scratch folder and VN1 files written by the fixture builder.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "classifier/Records.h"
#include "files/FileSlot.h"
#include "files/LocalClock.h"
#include "files/SharedState.h"
#include "platform/Platform.h"
#include "support/CsvTable.h"
#include "support/HeadlessProgram.h"
#include "support/VnFileBuilder.h"

namespace classifier {

namespace fs = std::filesystem;
namespace ts = testsupport;

using tRows = ts::tCsvRows;

class PageTest : public ::testing::Test {
 protected:
  PageTest() {
    files::LocalClock = [] { return files::tLocalTime{2024, 3, 5, 14, 7, 9}; };
    program = std::make_unique<ts::tHeadlessProgram>(1920, 1080);
  }
  ~PageTest() override {
    program.reset();
    files::LocalClock = files::SystemLocalTime;
    Settings = tClassifierSettings{};
    files::NBHFsettings = files::tNBHFsettings{};
    files::SetNBHFranges();
    FreeClassifierArrays();
  }

  template <class T = platform::Control>
  T& C(std::string_view name) {
    return program->C<T>(name);
  }
  platform::Edit& E(std::string_view name) { return C<platform::Edit>(name); }
  platform::HeadlessDialogs& Dialogs() { return program->env.dialogs; }
  platform::Form& Dev() { return *platform::app().FindForm("DevF"); }
  std::vector<std::string> Messages() const { return program->env.dialogs.Messages(); }
  std::vector<std::string> Questions() const {
    std::vector<std::string> q;
    for (const auto& r : program->env.dialogs.Records())
      if (r.What == platform::HeadlessDialogs::Kind::Question) q.push_back(r.Text);
    return q;
  }
  std::vector<std::string> Results() { return Lines(C<platform::Memo>("DataMemo")); }
  std::vector<std::string> Errors() { return Lines(C<platform::Memo>("ErrorsMemo")); }

  static std::vector<std::string> Lines(const platform::Memo& memo) { return memo.Lines().Lines(); }

  // A VN1 file of `minutes` minutes of scattered clicks in the scratch folder.
  fs::path WriteVn1(const std::string& name, int minutes = 3) {
    ts::VnFile f;
    f.Header.FollowingMinValsSet = true;
    for (int m = 0; m < minutes; ++m) {
      ts::VnMinute minute;
      for (int c = 0; c < 7; ++c) minute.Items.push_back(ts::VnClick{.Tick = 1000 + 150'000 * c});
      f.Minutes.push_back(minute);
    }
    return ts::WriteVnFile(dir / name, f).DataPath;
  }

  // Clicks the batch button with the open dialog answered by `files`.
  void RunBatch(const std::vector<fs::path>& chosen) {
    std::vector<std::string> names;
    for (const fs::path& p : chosen) names.push_back(p.string());
    Dialogs().ChooseFiles(names);
    C<platform::Button>("FindTrainsInBatchBtn").Click();
  }

  // A tab-separated text as Python's csv module reads it.
  tRows ReadAsCsv(const std::string& text) { return ts::ReadTableAsCsv(text, dir.Path()); }

  ts::ScratchDir dir;
  std::unique_ptr<ts::tHeadlessProgram> program;
};

inline bool Contains(const std::vector<std::string>& lines, const std::string& part) {
  for (const std::string& l : lines)
    if (l.find(part) != std::string::npos) return true;
  return false;
}

}  // namespace classifier
