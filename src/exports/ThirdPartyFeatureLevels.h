#pragma once
// The five levels of the VN3 feature export and the features of each, as the check lists of the
// "Third party export" window show them: their order is the column order of the exported table,
// and their captions are the keys of the .tpe3 settings file.

#include <array>
#include <span>
#include <string_view>

namespace exports {

struct TFeatureLevel {
  std::string_view LongName;
  std::string_view ShortName;
};

enum tFeatureLevelIndex { flFile = 0, flMinute, flEncounter, flTrain, flClick, kFeatureLevelCount };

inline constexpr std::array<TFeatureLevel, kFeatureLevelCount> FeatureLevels = {
    {{"File", "File"}, {"Minute", "Min"}, {"Encounter", "Enc"}, {"Train", "Trn"}, {"Click", "Clk"}}};

// The captions of a level's check list, in list order.
std::span<const std::string_view> FeatureCaptions(tFeatureLevelIndex level);
// The same captions in feature-number order: a ticked caption's feature number is its place here,
// and the line writers keep their values in this order.
std::span<const std::string_view> FeatureColumnOrder(tFeatureLevelIndex level);

}  // namespace exports
