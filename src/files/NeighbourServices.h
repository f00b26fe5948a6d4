#pragma once
// What the data-file layer calls in the subsystems built on top of it. Each subsystem implements
// its interface and installs it at start-up; until then the defaults do nothing, as they say.

#include "platform/Core.h"

namespace files {

// Train detection and classification.
class TClassifierServices {
 public:
  virtual ~TClassifierServices() = default;
  // The handler of "Mark selected trains" and "Clear all train marks": marks the selected trains
  // of the first train file open when Sender is the first button, clears every mark otherwise.
  // The batch mark clearing calls it with the main form's RemoveAllSelectedMarksBtn.
  virtual void TF_MarkSelectedTrainsClick(platform::Object* Sender) = 0;
  // The VN3 upgrades of the train file in slot FN: smoothed intervals beside each train click
  // (VN3 version 1), and the interval slopes in them (minor version 2). True when the file was
  // brought up; a file already there is refused with the upgrade's own message. Until the
  // classifier has them, no file is upgraded.
  virtual bool AddSmoothedICIs(int /*FN*/) { return false; }
  virtual bool AddICIslopes(int /*FN*/) { return false; }
  // The third party import's species codes: EncCode (0..255) into every click of train TrnN of
  // minute MinuteN, or of every train of the display range, of the VN3 file in slot FN. Until the
  // classifier has them, nothing is written.
  virtual void TF_SetOrClearFTrainSpEnc(int /*MinuteN*/, int /*TrnN*/, int /*FN*/, int /*EncCode*/) {}
  virtual void TF_SetSelectedFtrainsSpEnc(int /*FN*/, int /*EncCode*/) {}
};

// Analyses, graphs and waveforms.
class TAnalysisServices {
 public:
  virtual ~TAnalysisServices() = default;
  // The array viewer's button StartGridFile: while the viewer runs, ends it so that the file
  // slots can be reused.
  virtual void TF_StartGridFileClick(platform::Object* Sender) = 0;
  // The day table of the analysis page: asks for data files and lists the logged days on each
  // day or week of the year (the developer window's "Tabulate days").
  virtual void TF_TabulateDays(platform::Object* Sender) = 0;
};

// The installed implementations; nullptr restores the defaults.
TClassifierServices& ClassifierServices();
void SetClassifierServices(TClassifierServices* services);
TAnalysisServices& AnalysisServices();
void SetAnalysisServices(TAnalysisServices* services);

}  // namespace files
