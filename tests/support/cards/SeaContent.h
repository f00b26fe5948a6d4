#pragma once
// A harder day at sea than ClickContent's, for holding a classifier to account: the clicks of
// porpoises vary as a logger hears them (weak clicks show few cycles), their intervals drift and
// end in buzzes; dolphins come in groups whose trains overlap and whose clicks change peak
// frequency from one to the next; echo sounders ping at 38, 50, 75, 120 or 200 kHz at fixed
// intervals from passing boats, whose propellers add broadband bursts; snapping shrimp crackle at
// a density that changes by the hour; and some train clicks are followed by a weaker surface or
// bottom echo. Seeded: the same options give the same minutes.

#include "cards/Content.h"

namespace cards {

struct SeaOptions {
  uint64_t Seed = 1;
  bool Porpoises = true;  // false: the same sea without porpoise encounters
};

class SeaContent {
 public:
  explicit SeaContent(const SeaOptions& options);
  SynthMinute Next();

 private:
  struct Boat {
    int MinutesLeft = 0, Length = 0;
    int PeakAmp = 0;
    int SounderKhz = 0;             // 0: no echo sounder
    int32_t PingInterval = 0, NextPing = 0;  // ticks; the next ping counts from the minute's start
  };
  struct Animal {
    int32_t NextTick = 0;
    int CentreKhz = 0;
  };

  void AddShrimp(SynthMinute& m);
  void AddBoat(SynthMinute& m);
  void AddPorpoises(SynthMinute& m);
  void AddDolphins(SynthMinute& m);
  void AddPorpoiseTrain(SynthMinute& m, int32_t tick);
  void AddDolphinTrain(SynthMinute& m, int32_t tick, int centreKhz);
  // A weaker copy of a train click `delay` ticks later, when the logger still hears it.
  void AddEcho(SynthMinute& m, const SynthClick& direct, int32_t delay, double loss);

  SeaOptions Options;
  Rng Random;
  int64_t MinuteIndex = 0;
  double ShrimpPerMinute = 0;
  Boat Passing{};
  int SoundersSoFar = 0;
  int PorpoiseLeft = 0, DolphinLeft = 0;
  bool PorpoiseStaying = false;
  int DolphinAnimals = 0;
  int32_t LastTrainId = 0;
};

}  // namespace cards
