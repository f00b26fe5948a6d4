#include "exports/ThirdPartyFeatureLevels.h"

namespace exports {

namespace {

constexpr std::string_view kFile[] = {
    "File ID", "YEB ID", "File name", "File site code", "YEB latitude", "YEB longitude", "YEB depth",
    "YEB water depth", "YEB av angle", "YEB av deg c", "File N warnings", "File start min", "File end min",
    "File N logged mins", "File N sonar mins", "File N clicks in VN1", "File N NBHF clicks", "File N dol clicks",
    "File N sonar clicks", "File N other clicks", "File N trains", "File N dol trains", "File N NBHF trains",
    "File N sonar trains", "File N other trains", "File N encounters", "File sediment noise fraction",
    "File N landmarks"};

constexpr std::string_view kMinute[] = {
    "File ID", "Min N", "Min YEB angle", "Min temp deg C", "Min N clicks", "Min N NBHF clicks", "Min N dol clicks",
    "Min N sonar clicks", "Min N other clicks", "Min N trains", "Min N NBHF trains", "Min N dol trains",
    "Min N sonar trains", "Min N other trains", "Min kHz bins", "Min N cycles bins", "Min sea sonar 1kHz",
    "Min sea sonar 2kHz", "Min WUTs risk"};

constexpr std::string_view kEncounter[] = {
    "File ID", "Enc ID", "Enc start min", "Enc start 5us", "Enc end min", "Enc end 5us", "Enc length 5us",
    "Enc chunk N", "Enc N clicks", "Enc N NBHF clicks", "Enc N dol clicks", "Enc N sonar clicks",
    "Enc N other clicks", "Enc N trains", "Enc N NBHF trains", "Enc N dol trains", "Enc N sonar trains",
    "Enc N other trains", "Enc N PRF", "Enc PRF bins", "Enc amp start", "Enc amp end", "Enc amp direction",
    "Enc amp mean", "Enc amp min", "Enc amp max", "Enc amp range", "Enc kHz bins", "Enc N cycles bins"};

constexpr std::string_view kTrain[] = {
    "File ID", "Enc ID", "Trn ID", "Trn min", "Trn start 5us", "Trn end 5us", "Trn length 5us", "Trn N clicks",
    "Trn N weak clicks", "Trn N loud clicks", "Trn amp start", "Trn amp end", "Trn amp direction", "Trn amp mean",
    "Trn amp min", "Trn amp max", "Trn amp range", "Trn mean kHz", "Trn mean weak kHz", "Trn mean loud kHz",
    "Trn kHz bins", "Trn kHz bins weak", "Trn kHz bins loud", "Trn kHz bins trend", "Trn N cycles bins",
    "Trn TNv1 class", "Trn TNv1 quality", "Trn Fragment"};

constexpr std::string_view kClick[] = {
    "File ID", "Enc ID", "Trn ID", "Clk N in enc", "Clk N in trn", "Clk start min", "Clk start 5us",
    "Clk proportion of enc", "Clk proportion of trn", "Clk max peak linear", "Clk peak-1", "Clk peak", "Clk peak+1",
    "Clk amp reversals", "Clk N cycles", "Clk peak kHz", "Clk end kHz", "Clk IPI range", "Clk clstr Fmax",
    "Clk clstr Fmin", "Clk IPI before", "Clk IPI max-1", "Clk IPI max", "Clk IPI max+1", "Clk IPI max+2",
    "Clk NBHF index", "Clk BW", "Clk amp % of train max amp", "Clk ICI", "Clk ICI smoothed", "Clk ICI slope",
    "Clk TNv1 class"};


// The same captions in the order of their feature numbers, by which the line writers choose the
// values: a fixed order of its own that differs from the lists'.
constexpr std::string_view kFileColumns[] = {
    "File ID", "YEB ID", "File name", "File site code", "YEB latitude", "YEB longitude", "YEB depth",
    "YEB water depth", "YEB av angle", "YEB av deg c", "File start min", "File end min", "File N logged mins",
    "File N sonar mins", "File sediment noise fraction", "File N landmarks", "File N NBHF trains",
    "File N dol trains", "File N sonar trains", "File N other trains", "File N NBHF clicks", "File N dol clicks",
    "File N sonar clicks", "File N other clicks", "File N clicks in VN1", "File N warnings", "File N encounters",
    "File N trains"};

constexpr std::string_view kMinuteColumns[] = {
    "File ID", "Min N", "Min YEB angle", "Min temp deg C", "Min N clicks", "Min kHz bins", "Min N cycles bins",
    "Min sea sonar 1kHz", "Min sea sonar 2kHz", "Min WUTs risk", "Min N trains", "Min N NBHF trains",
    "Min N dol trains", "Min N sonar trains", "Min N other trains", "Min N NBHF clicks", "Min N dol clicks",
    "Min N sonar clicks", "Min N other clicks"};

constexpr std::string_view kEncounterColumns[] = {
    "File ID", "Enc ID", "Enc start min", "Enc end min", "Enc N trains", "Enc N clicks", "Enc N PRF",
    "Enc PRF bins", "Enc kHz bins", "Enc N cycles bins", "Enc N NBHF trains", "Enc N dol trains",
    "Enc N sonar trains", "Enc N other trains", "Enc N NBHF clicks", "Enc N dol clicks", "Enc N sonar clicks",
    "Enc N other clicks", "Enc start 5us", "Enc end 5us", "Enc length 5us", "Enc chunk N", "Enc amp start",
    "Enc amp end", "Enc amp min", "Enc amp max", "Enc amp range", "Enc amp mean", "Enc amp direction"};

constexpr std::string_view kTrainColumns[] = {
    "File ID", "Enc ID", "Trn ID", "Trn min", "Trn start 5us", "Trn N clicks", "Trn N weak clicks",
    "Trn N loud clicks", "Trn kHz bins", "Trn kHz bins loud", "Trn kHz bins weak", "Trn kHz bins trend",
    "Trn N cycles bins", "Trn TNv1 class", "Trn mean kHz", "Trn mean weak kHz", "Trn mean loud kHz",
    "Trn end 5us", "Trn length 5us", "Trn TNv1 quality", "Trn Fragment", "Trn amp start", "Trn amp end",
    "Trn amp min", "Trn amp max", "Trn amp range", "Trn amp mean", "Trn amp direction"};

constexpr std::string_view kClickColumns[] = {
    "File ID", "Enc ID", "Trn ID", "Clk N in enc", "Clk start 5us", "Clk ICI", "Clk max peak linear",
    "Clk peak-1", "Clk peak", "Clk peak+1", "Clk amp reversals", "Clk N cycles", "Clk peak kHz", "Clk end kHz",
    "Clk IPI range", "Clk clstr Fmax", "Clk clstr Fmin", "Clk IPI before", "Clk IPI max-1", "Clk IPI max",
    "Clk IPI max+1", "Clk IPI max+2", "Clk NBHF index", "Clk BW", "Clk start min", "Clk TNv1 class",
    "Clk proportion of enc", "Clk amp % of train max amp", "Clk proportion of trn", "Clk N in trn",
    "Clk ICI smoothed", "Clk ICI slope"};

static_assert(std::size(kFileColumns) == std::size(kFile) && std::size(kMinuteColumns) == std::size(kMinute) &&
              std::size(kEncounterColumns) == std::size(kEncounter) && std::size(kTrainColumns) == std::size(kTrain) &&
              std::size(kClickColumns) == std::size(kClick));

}  // namespace

std::span<const std::string_view> FeatureCaptions(tFeatureLevelIndex level) {
  switch (level) {
    case flFile: return kFile;
    case flMinute: return kMinute;
    case flEncounter: return kEncounter;
    case flTrain: return kTrain;
    case flClick: return kClick;
    default: return {};
  }
}

std::span<const std::string_view> FeatureColumnOrder(tFeatureLevelIndex level) {
  switch (level) {
    case flFile: return kFileColumns;
    case flMinute: return kMinuteColumns;
    case flEncounter: return kEncounterColumns;
    case flTrain: return kTrainColumns;
    case flClick: return kClickColumns;
    default: return {};
  }
}

}  // namespace exports
