#pragma once
// Validation sampling: the clicks of the train file chosen for action are split into a set number
// of chunks of equal click count, and one minute of each chunk is kept with the slot (SampleMins),
// so that Ctrl+S can show the samples one after another for the user to check the detections.

#include "files/FileSlot.h"
#include "platform/Platform.h"
#include "platform/Random.h"

#include <cstdint>
#include <memory>

namespace analysis {

// Whether a record of a file of this type counts as a click to sample: kinds 0..183 of a VN3
// file, 0..250 of an LK3 file, none of any other file.
bool IsSampledClick(files::TFileType type, int32_t kind);

// "Set validation sampling points".
void TF_StartSamplingBtnClick(platform::Object* Sender);

// Replaces the generator of the randomised first position (tests script their draws); nullptr
// puts back the clock-seeded one.
void SetSamplingRandom(std::unique_ptr<platform::tRandom> random);

// The sampling controls on the Analysis page (before the window is made).
void RegisterValidationSampling();

}  // namespace analysis
