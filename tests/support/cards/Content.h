#pragma once
// Realistic logger content, minute after minute, for big synthetic cards: background noise
// whose level drifts, porpoise encounters (trains of narrow-band clicks near 130 kHz), rarer
// dolphin encounters (35..80 kHz), boat sonar bouts (regular 50 kHz pulses), a daily
// temperature cycle, a wandering tilt and a slowly falling battery. Seeded: the same options
// give the same minutes everywhere.

#include "cards/CardSeries.h"
#include "cards/LiskCard.h"
#include "cards/VornCard.h"

namespace cards {

struct ContentOptions {
  uint64_t Seed = 1;
  double ClicksPerMinute = 150;  // mean over a long run
  double WaveShare = 0.2;        // Vorn: share of train clicks followed by wave records
};

// Where a synthetic click came from.
enum class ClickSource : uint8_t { Noise, Porpoise, Dolphin, Sonar };

struct SynthClick {
  int32_t Tick = 0;
  int Khz = 0;
  int Ncyc = 0;
  int Amp = 0;
  ClickSource Source = ClickSource::Noise;
  // The animal train, or the minute of a boat sonar's pulses, that the click belongs to: numbered
  // from 1 through the content; 0 for noise.
  int32_t TrainId = 0;
  bool Echo = false;       // a surface or bottom echo of the train click before it
  bool BroadBand = false;  // a transient of spread periods whatever its kHz (shrimp, propellers)

  bool InTrain() const { return Source == ClickSource::Porpoise || Source == ClickSource::Dolphin; }
  bool Sonar() const { return Source == ClickSource::Sonar; }
};

struct SynthMinute {
  int Tilt = 0;
  int DegC = 0;
  int Battery = 0;
  std::vector<SynthClick> Clicks;  // in tick order
  bool CutAtLimit = false;         // the logger's click limit cut the minute short
};

class ClickContent {
 public:
  explicit ClickContent(const ContentOptions& options);
  SynthMinute Next();

 private:
  struct Train {
    int32_t Tick;
    int32_t Interval;
    int Clicks;
    int Khz;
    int Ncyc;
    int PeakAmp;
  };
  enum class Encounter { None, Porpoise, Dolphin };

  void AddNoise(SynthMinute& m);
  void AddEncounter(SynthMinute& m);
  void AddSonar(SynthMinute& m);
  void AddTrain(SynthMinute& m, const Train& t);

  ContentOptions Options;
  Rng Random;
  int64_t MinuteIndex = 0;
  double LogNoise = 0.0;
  Encounter Kind = Encounter::None;
  int EncounterLeft = 0;
  int SonarLeft = 0;
  int32_t SonarPhase = 0;
  int Tilt = 45;
  int32_t LastTrainId = 0;
};

class VornContent {
 public:
  explicit VornContent(const ContentOptions& options) : Options(options), Clicks(options), Waves(options.Seed ^ 0x5741u) {}
  VornMinute Next();

 private:
  ContentOptions Options;
  ClickContent Clicks;
  Rng Waves;
};

class LiskContent {
 public:
  explicit LiskContent(const ContentOptions& options) : Clicks(options) {}
  LiskMinute Next();

 private:
  ClickContent Clicks;
};

}  // namespace cards
