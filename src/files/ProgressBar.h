#pragma once
// The progress bar painted on the main window inside its shape PbarShape, with the kHz colour
// of the step in the label PbarValueLbl. A job starts it once, steps it once per 1/120 of its
// work and ends it with a closing text for the big caption BigLbl.

#include <string>

namespace files {

// Clears and shows the bar; a caption that is not empty goes to BigLbl.
void StartProgressBar(const std::string& caption);
// One more step, then pumps window messages. After step 121 the next call ends the bar.
void StepProgressBar();
// Hides the bar and puts the text into BigLbl.
void EndProgressBar(const std::string& text);

}  // namespace files
