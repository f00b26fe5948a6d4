#pragma once
// A synthetic deployment: a VN1, VN3 or LK1 file of days to months with its minute map. The plain
// scene is the content of the synthetic SD cards (cards::ClickContent): drifting background noise, porpoise-like
// and dolphin-like click trains, boat sonar (as sea-sonar finds in VN1 files), the odd minute cut
// short at the logger's click limit, and minute records whose temperature, tilt and battery drift
// as a moored logger's do. The sea scene (cards::SeaContent) is harder to classify: porpoise
// clicks that vary with their loudness and trains that end in buzzes, overlapping dolphins of
// changing frequency, echo sounders from 38 to 200 kHz, echoes of train clicks, snapping shrimp
// and boat passes; it comes with and without porpoises. The same spec always gives the same bytes.
//
// A VN3 file is the train file of the VN1 file of the same spec, as an upgraded classifier run
// leaves it: each animal train of a minute becomes train clicks (numbered by start in the minute,
// porpoise trains NBHF, dolphin trains other cetaceans) with their smoothed intervals and slopes,
// a minute's sonar pulses one sonar train with a sea-sonar record, and the minute records carry
// the VN1 minute's click count and the classifier's flags.

#include "cards/Content.h"
#include "support/FileImage.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

enum class DeploymentFormat { VN1, VN3, LK1 };
enum class DeploymentScene { Plain, Sea, SeaWithoutPorpoises };

struct DeploymentSpec {
  DeploymentFormat Format = DeploymentFormat::VN1;
  uint64_t Seed = 1;
  int32_t Start = kDefaultStart;
  int64_t Minutes = 7 * 1440;          // length, unless TargetBytes is set
  int64_t TargetBytes = 0;             // above 0: minutes are added until the file reaches this size
  std::string Site = "Synthetic Bay";  // location text (at most 31 characters)
  double ClicksPerMinute = 150;        // plain scene: mean logged clicks a minute over a long run
  double WaveShare = 0.2;              // VN1: share of train clicks that log their wave cycles
  bool KeepTruth = false;              // hand back the source of every click
  DeploymentScene Scene = DeploymentScene::Plain;
};

// Where one click of the file came from, for comparing a classification with the truth.
struct TruthClick {
  int32_t Minute = 0;  // minutes since 30/12/1899
  int32_t Tick = 0;    // the click's start tick in the minute (VN1 files store it, LK1 files its end)
  cards::ClickSource Source = cards::ClickSource::Noise;
  int32_t TrainId = 0;  // cards::SynthClick::TrainId
  bool Echo = false;    // an echo of a click of its train
};

struct DeploymentResult {
  std::filesystem::path DataPath{};
  std::filesystem::path MapPath{};
  int64_t Minutes = 0;
  int64_t Clicks = 0;
  int64_t Bytes = 0;
  std::vector<TruthClick> Truth{};  // with KeepTruth: every click, minute by minute in time order
};

// Writes the data file and its map beside it (.v1m, .v3m or .l1m); throws on bad specs and failed
// writes.
DeploymentResult GenerateDeployment(const std::filesystem::path& dataPath, const DeploymentSpec& spec);

}  // namespace testsupport
