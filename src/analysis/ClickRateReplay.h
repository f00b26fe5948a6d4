#pragma once
// The "play" button of the Display page's "Click Replay" settings: the trains of the click screen
// on show become a sound (ClickRateSound.h), written as a .wav file beside the data file when the
// user keeps it, else as a temporary file, played to its end and then deleted unless kept. Also
// the display pop-up's listing of click rates to the clipboard.

#include "analysis/ClickRateSound.h"
#include "platform/Platform.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace analysis {

// The settings of the "Click Replay" edits, as their change handlers read them.
inline int32_t PRFpitch = 10;
inline int32_t SecondsInWavFile = 20;
inline int32_t WavVolume = 20;
// The .wav file just written; empty between runs.
inline std::string PRFwavFileName;

void TF_PlayPRFaudioBtnClick(platform::Object* Sender);
void TF_ReduceGapsLblClick(platform::Object* Sender);

// The sound of the screen on show in slot FN, gap reduction included; nothing (with the message
// given) when the screen holds no train.
std::optional<std::vector<int16_t>> ClickRateSoundOfScreen(int FN);
// Builds, writes and plays the sound of slot FN; PRFwavFileName names the file written.
void PlayScreenClickRate(int FN);
// Where the replay's file goes: beside the data file when kept, else in the temporary folder.
std::filesystem::path ClickRateWavPath(int FN, bool keep);

// A listing line of the click rate for the current click of slot FN, after the tick of the
// train's previous click (0 for none).
void AddPRFAudioDataLine(int FN, int32_t previousTick);
// The display pop-up's "    Put click-rate data into clipboard".
void TF_PutClickRateDataOnClipClick(platform::Object* Sender);

// The "Click Replay" controls, the pop-up item and the painter's hook.
void RegisterClickRateReplay();

}  // namespace analysis
