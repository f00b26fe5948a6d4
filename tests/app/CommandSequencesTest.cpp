// Commands of several subsystems given one after another in the whole program, headless, as a user
// gives them in the window.

#include "display/Hooks.h"
#include "display/State.h"
#include "files/FileOpen.h"
#include "files/FileSlot.h"
#include "files/SharedState.h"
#include "support/ClickTrains.h"
#include "support/HeadlessProgram.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

using namespace platform;
namespace ts = testsupport;

namespace {

// The pixels of the display with its scale column and ruler.
std::vector<Color> DisplayPixels(Form& f) {
  std::vector<Color> pixels;
  const RasterCanvas& image = *f.BackingImage();
  for (int y = display::DisplayTop - 3; y < display::RulerBottom; ++y)
    for (int x = display::DisplayAreaLeft; x < f.ClientWidth(); ++x) pixels.push_back(image.Pixel(x, y));
  return pixels;
}

// At 100 ms, Shift+F8 opens the waveform window and the screen waits on it; "graph", then "cancel"
// in the waveform window: the graph stays whole, and F3 shows the screen with its true count.
TEST(CommandSequencesTest, AGraphGivenWhileTheScreenWaitsForAWaveStaysWhole) {
  ts::tHeadlessProgram program(1280, 720);
  const ts::ScratchDir folder;
  std::vector<ts::VnClick> clicks;
  for (int i = 0; i < 30; ++i) {
    clicks.push_back(ts::ClickAt(100'000 + 300'000 * i, 130, 12, 60));
    clicks.back().Wave = ts::WaveOf(clicks.back());
  }
  ts::VnFile file;
  file.Minutes = {{.Items = ts::Items(clicks)}, {}};
  ASSERT_TRUE(files::OpenFileInSlot(ts::WriteVnFile(folder / "bay.VN1", file).DataPath.string(), 1, false));
  display::UnitLabels[display::td100Ms]->Click();
  program.C<Button>("StartBtn").Click();
  const std::string counted = program.C<Label>("ClickCountLbl").Caption();
  ASSERT_NE(counted.find("30"), std::string::npos) << counted;

  Form& wave = *app().FindForm("WaveForm");
  std::vector<Color> graph;
  const auto showWave = display::Hooks.TWaveForm_DrawWave;
  display::Hooks.TWaveForm_DrawWave = [&](int FN) {
    showWave(FN);
    if (!graph.empty()) return;
    Post([&] {
      program.C<Button>("GraphCurrentWindowBtn").Click();
      graph = DisplayPixels(program.F());
      Post([&] { wave.Get<Label>("CancelWavViewLbl").Click(); });
    });
  };
  program.env.desktop.pointer = program.F().ClientToScreen({display::DisplayLeft + 100, display::DisplayTop + 50});
  program.F().KeyUp(vkF8, ssShift);
  ProcessMessages();
  ASSERT_FALSE(graph.empty()) << "the graph was given while the screen waited";
  EXPECT_FALSE(wave.Visible());
  EXPECT_TRUE(DisplayPixels(program.F()) == graph) << "the screen went on over the graph";
  EXPECT_EQ(program.C<Label>("ClickCountLbl").Caption(), "");
  EXPECT_FALSE(files::StopRequested);

  program.F().KeyUp(vkF3, 0);
  EXPECT_EQ(program.C<Label>("ClickCountLbl").Caption(), counted);
}

}  // namespace
