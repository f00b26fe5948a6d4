#pragma once
// A synthetic deployment: a VN1 or LK1 file of days to months with its minute map, holding
// porpoise-like, dolphin-like and sonar click trains, background noise with noisy spells and the
// occasional minute cut short at the logger's click limit, and minute records whose temperature,
// tilt and battery drift as a moored logger's do. The same spec always gives the same bytes.

#include "support/FileImage.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace testsupport {

enum class DeploymentFormat { VN1, LK1 };

struct DeploymentSpec {
  DeploymentFormat Format = DeploymentFormat::VN1;
  uint64_t Seed = 1;
  int32_t Start = kDefaultStart;
  int64_t Minutes = 7 * 1440;          // length, unless TargetBytes is set
  int64_t TargetBytes = 0;             // above 0: minutes are added until the file reaches this size
  std::string Site = "Synthetic Bay";  // location text (at most 31 characters)
  double PorpoiseEncountersPerDay = 8;
  double DolphinEncountersPerDay = 1;
  double SonarPassesPerDay = 2;
  double NoiseFactor = 1;  // scales the background noise
};

struct DeploymentResult {
  std::filesystem::path DataPath{};
  std::filesystem::path MapPath{};
  int64_t Minutes = 0;
  int64_t Clicks = 0;
  int64_t Bytes = 0;
};

// Writes the data file and its map beside it (.v1m or .l1m); throws on bad specs and failed writes.
DeploymentResult GenerateDeployment(const std::filesystem::path& dataPath, const DeploymentSpec& spec);

}  // namespace testsupport
