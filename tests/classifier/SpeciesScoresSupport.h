#pragma once
// A quiet train for the species scores, and values to set on it: a field of the train, a field
// of the minute or a setting. The quiet train votes in no band of any score and holds no blocking
// feature; it sits in slot 1 of the arrays.

#include <cstdint>

#include <gtest/gtest.h>

#include "classifier/Records.h"
#include "files/SharedState.h"

namespace classifier::test {

struct tKnob {
  const char* Name;
  int32_t tFtrainRec::*Train = nullptr;
  int32_t tCurMinuteRec::*Minute = nullptr;
  int32_t* Global = nullptr;

  void Set(int32_t v) const {
    if (Train)
      Trains[1].*Train = v;
    else if (Minute)
      CurMinute.*Minute = v;
    else
      *Global = v;
  }
};

struct tSet {
  tKnob Knob;
  int32_t Value;
};

inline tFtrainRec QuietTrain() {
  tFtrainRec t;
  t.Nin = 20;
  t.tInNBHFwide = true;
  t.tMedF = 130;
  t.tPRF = 100;
  t.tAvAmp = 100;
  t.tMedAmp = 100;
  t.tSecondLoudestAmp = 100;
  t.tAvNcycx8 = 64;
  t.tAvNcyc = 5;
  t.tAvNcycDivAmp = 40;
  t.tAvNcycDivAmpRt = 60;
  t.P2aboveP0frac = 5;
  t.tPkDivParaPk = 5;
  t.tavNBHFix8 = 100;
  t.tAvNotNBHFx8 = 20;
  t.tKHZspreadReNBHF = 10;
  t.tFtrend = 128;
  t.tavClstrKHZrange = 10;
  t.tavIPIpreMaxDiff = 10;
  t.tavIPIpostMaxDiff = 10;
  t.tSecondClstrFrange = 20;
  t.tAvFdf = 20;
  t.tLowNBHFfrac = 20;
  t.tavClkAmpRevFrac = 20;
  t.tClkAvPkIPIDiff = 10;
  t.tIPIbeforeBelow50frac = 5;
  t.tClkAmpRevNcycXSfrac = 60;
  t.tEnvPeaksFrac = 10;
  t.tNcycSteps = 500;
  t.tPkAtSteps = 100;
  t.NBHFover5SeqN = 5;
  t.tAvPkAt = 5;
  t.tAvPkAtx8 = 30;
  t.tAvBWx8 = 50;
  t.tavEndFoffset = 5;
  t.tAvTimeFit = 10;
  t.tAMPshapeMatchFrac = 10;
  t.tPkAtDiffFrac = 5;
  t.PkAtSeqN = 3;
  t.avNinClstr = 1;
  return t;
}

inline tCurMinuteRec QuietMinute() {
  tCurMinuteRec m;
  m.RcrntICIpeakRate = 100;
  return m;
}

class ScoreTest : public testing::Test {
 protected:
  ScoreTest() { SizeClassifierArrays(0, 1); }
  ~ScoreTest() override {
    FreeClassifierArrays();
    Settings = tClassifierSettings{};
    files::NBHFsettings = files::tNBHFsettings{};
    IPIatPkSeq = tSequenceRec{};
  }

  // The quiet train in slot 1, a quiet minute and the default settings.
  void Reset() {
    Trains[1] = QuietTrain();
    CurMinute = QuietMinute();
    IPIatPkSeq = tSequenceRec{};
    Settings = tClassifierSettings{};
    files::NBHFsettings = files::tNBHFsettings{};
  }
};

}  // namespace classifier::test
