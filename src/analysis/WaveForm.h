#pragma once
// The waveform and spectrum window. The click screen hands it each click with wave data that the
// user wants to see (TWaveForm_DrawWave) and then waits, pumping messages, until the window lets
// it go on: "View  next  waveform", the repeat timer or the main window's stop button. The window
// also puts click, spectrum and wave rows into the Results memo when asked to.

#include "analysis/WaveSynthesis.h"
#include "platform/Platform.h"

#include <memory>
#include <string>

namespace analysis {

class TWaveForm : public platform::Form {
 public:
  TWaveForm();
  ~TWaveForm() override;

  // Draws on these in place of the window's pictures (tests record the drawing this way); nullptr
  // goes back to the pictures.
  void SetCanvases(platform::Canvas* wave, platform::Canvas* spectrum);
  platform::Canvas& WaveCanvas();
  platform::Canvas& SpectrumCanvas();

  // The working data of the last wave drawn.
  tWaveBuild Wave;
  tWaveSpectrum Spectrum;
  // A drawn wave that the window has not yet let the painter go on from.
  bool WaveWaiting = false;

 private:
  platform::Canvas* waveCanvas_ = nullptr;
  platform::Canvas* spectrumCanvas_ = nullptr;
};

// The window, while it exists.
inline TWaveForm* WaveForm = nullptr;
// The repeat mode's delay between waves.
inline int32_t WaveformRepeatDelayMs = 5000;
// The shortest delay that clicking "repeat" again can make.
inline constexpr int32_t kFastestRepeatMs = 250;

// Makes the window, hidden; the program makes it once the main window exists.
std::unique_ptr<platform::Component> CreateWaveForm(const char* name);

// Shows the window with the current click of slot FN and returns at once.
void TWaveForm_DrawWave(int FN);
void TWaveForm_FormCreate(platform::Object* Sender);
void TWaveForm_ViewNextWavBtnClick(platform::Object* Sender);
void TWaveForm_CancelWavViewLblClick(platform::Object* Sender);
void TWaveForm_RepeatWaveformLblClick(platform::Object* Sender);
void TWaveForm_WaveformRepeatDelayChange(platform::Object* Sender);
void TWaveForm_WaveformTimerTimer(platform::Object* Sender);

// The click, spectrum and wave rows of the last wave, each after its header, into the Results memo.
void PutClickRowInResults(int FN);
void PutSpectrumRowInResults(int FN);
void PutWaveRowInResults(int FN);

// "Put name of source .wav file on Clipboard" of the display's pointer menu: the wav file that
// holds the time under the last right click, for a file made from wav recordings.
void TF_PutNameOfSourceWavFileInResultsClick(platform::Object* Sender);
void TF_ShowWavFileName(int FN);
// The text alone in the main window's error memo, and on the clipboard.
void ShowSourceWavName(const std::string& text);

// Fills the main window's hooks of the waveform window and the sine table, and binds the pointer
// menu's source-wav item where the menu has it; the program calls it once before its windows are made.
void RegisterWaveFormHooks();

}  // namespace analysis
