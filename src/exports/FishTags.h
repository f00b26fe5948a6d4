#pragma once
// The search of LK1/VN1 files for the ping packets of acoustic fish tags, driven by protocol blocks
// of 12 lines typed into ReportMemo2, with the detections put on the clipboard.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "files/RecTime.h"
#include "platform/Platform.h"

namespace exports {

// One protocol block; times in 5-us ticks.
struct tTagProtocol {
  std::string TagType;
  int32_t MinKHz = 0, MaxKHz = 0, MinNcyc = 0, Threshold = 0;
  int64_t TargetFirstGap = 0, FirstGapTolerance = 0, MinGapInPkt = 0, MaxGapInPkt = 0, MaxPktDuration = 0;
  int32_t PingLimit = 0;  // L, the expected pings per packet
};

// The blocks of the memo's lines, every one checked; an error names the line that is wrong.
struct tTagProtocols {
  std::vector<tTagProtocol> Blocks;
  std::string Error;
};
tTagProtocols ReadTagProtocols(const std::vector<std::string>& lines);

// (a - b) in 5-us ticks, ticks above a minute carried into minutes.
int64_t RecTimeDiff5us(const files::tRecTime& a, const files::tRecTime& b);

// The Intvl columns of a run: the nine of the header as spelled, and more for longer packets.
int TagIntervalColumns(const std::vector<tTagProtocol>& blocks);
std::string TagSearchHeader(int intervalColumns);

// A reported packet.
struct tTagDetection {
  files::tRecTime First;
  std::vector<int64_t> IntervalsMs;
  int64_t AmpNoise = 0, AvKHZ = 0;
  int32_t TagClicks = 0, Score = 0;
};

// The packet state of one file's search.
class tTagSearch {
 public:
  tTagSearch(const tTagProtocol& p, files::tRecTime fileEnd, std::function<void(const tTagDetection&)> report);
  void AddClick(const files::tRecTime& t, int32_t amplitude, int32_t khz);
  // After the file's last click.
  void EndFile();

 private:
  void StartTagPacket(const files::tRecTime& t, int32_t amplitude, int32_t khz);
  void AddTagPing(const files::tRecTime& t, int32_t amplitude, int32_t khz);
  void EvaluateTagPacket();
  const tTagProtocol& p_;
  std::function<void(const tTagDetection&)> report_;
  std::vector<files::tRecTime> t_;  // pings 1..n
  int n_ = 0;
  int32_t tagClicks_ = 0;
  int64_t ampSum_ = 0, khzSum_ = 0, ampChangeSum_ = 0;
  int32_t lastAmp_ = 0;
  files::tRecTime expectedBy_, endLimit_;
  bool started_ = false;
};

// The files to search; empty when none were chosen.
std::vector<std::string> ChooseTagSearchFiles();
// Searches slot 1's file with one protocol; lines go to ClipList. Counts good and all detections.
// False when the user's stop ended the search before the file's end.
bool SearchFileForTags(const tTagProtocol& p, int intervalColumns, int fileNumber, int fileCount, int& good, int& all);
std::string WriteTagPacketLine(const tTagDetection& d, const std::string& folder, const std::string& shortName,
                               const std::string& tagType, int intervalColumns, int index);

void TF_FISHTAGexportBtnClick(platform::Object* Sender);
void TF_ReportMemo2Click(platform::Object* Sender);

}  // namespace exports
