#pragma once
// The program started headless, with data files written by the builders into a scratch folder,
// for the exports driven through their controls.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "files/FileOpen.h"
#include "files/FileSlot.h"
#include "files/SharedState.h"
#include "platform/Platform.h"
#include "support/FileImage.h"
#include "support/HeadlessProgram.h"

namespace exportstest {

namespace ts = testsupport;
inline constexpr int32_t S = ts::kDefaultStart;

// A file's bytes as they stand.
inline std::string Slurp(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// A text's lines, the CR LF of each taken off.
inline std::vector<std::string> CrLfLines(const std::string& text) {
  std::vector<std::string> out;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find("\r\n", at);
    out.push_back(text.substr(at, end - at));
    at = end == std::string::npos ? text.size() : end + 2;
  }
  return out;
}

// An earlier export under the name `out`, which a failed export must leave as it was: a file, or a
// folder holding one (a name that no finished table can take).
inline void PlaceEarlierExport(const std::filesystem::path& out, bool asFolder) {
  if (asFolder) {
    std::filesystem::create_directory(out);
    std::ofstream(out / "held") << "kept";
  } else {
    std::ofstream(out, std::ios::binary) << "an earlier export";
  }
}

// The earlier export as PlaceEarlierExport left it, and no part of a new table beside it.
inline void ExpectEarlierExportKept(const std::filesystem::path& out, bool asFolder) {
  EXPECT_EQ(Slurp(asFolder ? out / "held" : out), asFolder ? "kept" : "an earlier export");
  EXPECT_FALSE(std::filesystem::exists(out.string() + ".part"));
}

class ExportsTest : public ::testing::Test {
 protected:
  ExportsTest() : program(1920, 1080) {}
  ~ExportsTest() override { files::CloseAllFileSlots(); }

  void Open(const std::filesystem::path& path, int FN, bool readOnly = false) {
    ASSERT_TRUE(files::OpenFileInSlot(path.string(), FN, readOnly));
    ASSERT_TRUE(files::Fs[FN].Open) << path;
  }
  // Clicks a control as the user would: an error the handler raises becomes a message.
  void Click(const char* name) {
    platform::RunEvent([&] { program.C<platform::Control>(name).Click(); });
  }
  std::vector<std::string> Messages() const { return program.env.dialogs.Messages(); }
  std::vector<std::string> MemoLines(const char* name) const {
    std::vector<std::string> out;
    const auto& lines = program.C<platform::Memo>(name).Lines();
    for (int i = 0; i < lines.Count(); ++i) out.push_back(lines[i]);
    return out;
  }
  // The clipboard's text as lines, the CR LF of each line taken off.
  std::vector<std::string> ClipboardLines() const { return CrLfLines(program.env.clipboard.Text()); }
  std::string Caption(const char* name) const { return program.C<platform::Control>(name).Caption(); }
  bool MainMemoHas(const char* name, const std::string& line) const {
    const auto lines = MemoLines(name);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  // A detail export of files a and b into `out`, stopped during a's walk: the table is the start of
  // the whole run's, with rows past its header; the Results say that `who` stopped, that the table
  // is partial, and which files were partly and not exported.
  void ExpectStoppedRun(const std::string& who, const std::filesystem::path& out, const std::string& whole,
                        const std::filesystem::path& a, const std::filesystem::path& b) {
    const std::string part = Slurp(out);
    EXPECT_GT(CrLfLines(part).size(), 2u);
    EXPECT_LT(part.size(), whole.size());
    EXPECT_EQ(part, whole.substr(0, part.size()));
    ExpectStoppedReport(who, out.string(), a, b);
  }
  // A run of `who` over files a and b, stopped during a's walk: the Results say that it stopped,
  // that `output` (when it kept one) holds part of its table, and which files were partly and not
  // exported; the run is over.
  void ExpectStoppedReport(const std::string& who, const std::string& output, const std::filesystem::path& a,
                           const std::filesystem::path& b) {
    EXPECT_TRUE(MainMemoHas("DataMemo", who + " export stopped" + (output.empty() ? "" : ": " + output + " (partial)")));
    EXPECT_TRUE(MainMemoHas("DataMemo", "Partly exported: " + a.string()));
    EXPECT_TRUE(MainMemoHas("DataMemo", "Not exported: " + b.string()));
    EXPECT_EQ(Caption("BigLbl"), who + " export stopped");
    EXPECT_FALSE(files::BatchRunning);
  }
  // The user presses the main window's stop button at the nth pump of window messages from now.
  void StopAtPump(int n) {
    pumpsToStop_ = n;
    platform::Post([this] { CountPumpToStop(); });
  }

  ts::tHeadlessProgram program;
  ts::ScratchDir dir;

 private:
  void CountPumpToStop() {
    if (--pumpsToStop_ == 0)
      program.C<platform::Control>("StopShowBtn").Click();
    else
      platform::Post([this] { CountPumpToStop(); });
  }
  int pumpsToStop_ = 0;
};

// The fields of a tab-separated line.
inline std::vector<std::string> Fields(const std::string& line, char separator = '\t') {
  std::vector<std::string> out(1);
  for (char c : line) {
    if (c == separator)
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}

}  // namespace exportstest
