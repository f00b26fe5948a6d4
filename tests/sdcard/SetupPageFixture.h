#pragma once
// The program's windows made headless as the program makes them, with the logger set-up page
// registered, a fixed local time, and a scratch folder that stands for the SD card.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "app/Windows.h"
#include "display/Hooks.h"
#include "display/Registry.h"
#include "display/State.h"
#include "files/LocalClock.h"
#include "files/SharedState.h"
#include "platform/Headless.h"
#include "sdcard/SetupPage.h"
#include "TestFolder.h"

namespace setuptest {

namespace fs = std::filesystem;

// Public: the tables of cases drive the page through it.
class SetupPageTest : public ::testing::Test {
 public:
  SetupPageTest() {
    display::ResetMainWindowRegistry();
    display::Hooks = {};
    files::ResetSharedState();
    files::LocalClock = [this] { return now; };
    card = testsupport::TestFolderPath("vorn-setup-");
    fs::remove_all(card);
    fs::create_directories(card);
  }
  ~SetupPageTest() override {
    windows.reset();
    display::ResetMainWindowRegistry();
    files::LocalClock = files::SystemLocalTime;
    fs::remove_all(card);
  }

  // The whole start-up, at a screen of the given size.
  void Start(int screenWidth = 1920, int screenHeight = 1080) {
    env.desktop.screenWidth = screenWidth;
    env.desktop.screenHeight = screenHeight;
    vornapp::RegisterSubsystems();
    windows = vornapp::CreateProgramWindows({});
  }

  template <class T>
  T& C(std::string_view name) {
    return windows->F->Get<T>(name);
  }
  platform::Edit& E(std::string_view name) { return C<platform::Edit>(name); }
  // The developer window's edit that the settings file reads.
  static platform::Edit& PeakMode() {
    return platform::app().FindForm("DevF")->Get<platform::Edit>("PeakDetectionModeEdit");
  }

  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // Clicks the button with the save dialog answered by `path`; the file's bytes, "" when none.
  std::string Click(const char* button, const fs::path& path) {
    env.dialogs.ChooseFiles({path.string()});
    C<platform::Button>(button).Click();
    return fs::exists(path) ? Read(path) : std::string();
  }
  std::string WriteSettings() { return Click("WriteV_SETSFileBtn", card / "V_SETS.txt"); }
  std::string WriteClock() { return Click("CreateClockSetSDBtn", card / "V_TIME.txt"); }

  // What the page shows: texts, ticks, items, captions and hints of every control on it and of the
  // developer window's detection mode. Restore puts them back without running a handler, so that
  // a table of cases starts each case from the page as start-up left it.
  struct tPageState {
    std::vector<std::pair<platform::Control*, std::array<std::string, 3>>> Controls;  // caption, hint, value
  };
  tPageState Snapshot() {
    tPageState s;
    const auto take = [&](platform::Control& c) {
      std::string value;
      if (auto* e = dynamic_cast<platform::Edit*>(&c)) value = e->Text();
      if (auto* b = dynamic_cast<platform::CheckBox*>(&c)) value = b->Checked() ? "1" : "0";
      if (auto* k = dynamic_cast<platform::ComboBox*>(&c)) value = std::to_string(k->ItemIndex()) + "|" + k->Text();
      s.Controls.push_back({&c, {c.Caption(), c.Hint(), value}});
    };
    Walk(C<platform::TabSheet>("Settings"), take);
    take(PeakMode());
    return s;
  }
  void Restore(const tPageState& s) {
    for (const auto& [c, v] : s.Controls) {
      c->SetCaption(v[0]);
      c->SetHint(v[1]);
      if (auto* e = dynamic_cast<platform::Edit*>(c)) {
        auto handler = std::exchange(e->OnChange, {});
        e->SetText(v[2]);
        e->OnChange = std::move(handler);
      }
      if (auto* b = dynamic_cast<platform::CheckBox*>(c)) {
        auto handler = std::exchange(b->OnClick, {});
        b->SetChecked(v[2] == "1");
        b->OnClick = std::move(handler);
      }
      if (auto* k = dynamic_cast<platform::ComboBox*>(c)) {
        // A text with no item chosen is set while the list is empty, as the page does it.
        const auto bar = v[2].find('|');
        const std::vector<std::string> items = k->Items().Lines();
        k->Items().Clear();
        k->SetText(v[2].substr(bar + 1));
        for (const std::string& item : items) k->Items().Add(item);
        if (const int index = std::stoi(v[2].substr(0, bar)); index >= 0) k->SetItemIndex(index);
      }
    }
  }
  template <class F>
  static void Walk(platform::Control& parent, const F& f) {
    for (const auto& child : parent.Children())
      if (auto* c = dynamic_cast<platform::Control*>(child.get())) {
        f(*c);
        Walk(*c, f);
      }
  }

  // The lines of a file without their CR LF ends.
  static std::vector<std::string> Lines(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t at = 0;
    for (size_t end; (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2)
      lines.push_back(bytes.substr(at, end - at));
    return lines;
  }

  platform::HeadlessEnvironment env;
  files::tLocalTime now{2025, 3, 7, 9, 3, 30};
  std::unique_ptr<vornapp::tProgramWindows> windows;
  fs::path card;
};

}  // namespace setuptest
