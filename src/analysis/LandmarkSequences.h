#pragma once
// Landmark sequences: runs of porpoise click trains whose click rate rises steadily from train to
// train, as when an animal closes on a distant acoustic landmark. The two searches are plain state
// machines fed the trains of a file in order; the batch reads the files and writes their marks.

#include <cstdint>
#include <string>
#include <vector>

#include "files/RecTime.h"

namespace analysis {

// One stored sequence: the minute it starts at and its score.
struct tScoreRec {
  int32_t Mn = 0;
  int32_t Score = 0;
};

// One listed sequence.
struct tLandmarkLine {
  int32_t StartMn = 0;
  int32_t Score = 0;
  int32_t FirstICIms = 0, LastICIms = 0;  // mean click intervals of the first and last train
  int64_t Ms = 0;                         // duration
  int32_t StartRange = 0, EndRange = 0;   // metres
  int32_t FirstKHZ = 0, LastKHZ = 0;
};

// The Results line of a sequence: short name, start, score, intervals, duration, ranges, speed,
// kHz, the generation ("Vorn", "Lisk") and the path. A duration of 0 ms leaves the speed empty.
std::string LandmarkLineText(const tLandmarkLine& line, const std::string& shortName, const char* generation,
                             const std::string& path);

// The first click of a VN3 train, with its train's features.
struct tVn3TrainStart {
  files::tRecTime Time;
  int32_t AvPRF = 0;       // clicks per second
  int32_t NinIncGaps = 0;  // clicks, gaps included
  int32_t MedKHZ = 0;
  int32_t Qn = 0;
  bool RateGood = false;
  bool NBHF = false;
};

class tVn3LandmarkSearch {
 public:
  void Train(const tVn3TrainStart& t);
  // The end of the file closes an open sequence.
  void End();

  const std::vector<tLandmarkLine>& Lines() const { return lines_; }
  const std::vector<tScoreRec>& Scores() const { return scores_; }

 private:
  void AddTrainToLandmarkSequenceVN3(const tVn3TrainStart& t);
  int32_t ScoreLandmarkSequenceVN3();
  void CheckLandmarkSequenceVN3();
  void EndLandmarkSequenceVN3();
  void ResetLandmarkSequence() { s_ = {}; }

  struct tCandidate {
    int32_t N = 0;
    files::tRecTime StartTime, EndTime;
    int32_t FirstPRF = 0, LastPRF = 0, PrevPRF = 0, MinRecentPRF = 0;
    int32_t FirstKHZ = 0, LastKHZ = 0;
    int32_t StartRange = 0, EndRange = 0;
    int64_t DurSum = 0;
    int32_t QnHiCount = 0, NBHFCount = 0, Irregular = 0, Score = 0, Best = 0;
  } s_;
  std::vector<tLandmarkLine> lines_;
  std::vector<tScoreRec> scores_;
};

// A click of an LK3 train (record kinds 5..127 are the train numbers).
struct tLk3TrainClick {
  int32_t Train = 0;
  files::tRecTime Time;
  int32_t ModeKHZ = 0;     // the train's modal frequency
  int32_t AvPRF = 0;
  int32_t KHZ = 0;         // the click's frequency in use
  int32_t NinIncGaps = 0;
  int32_t Qn = 0;
  bool RateGood = false;
  bool NBHF = false;
};

class tLk3LandmarkSearch {
 public:
  // Minutes are counted from the file's first logged minute in the stored scores.
  explicit tLk3LandmarkSearch(int32_t firstLoggedMin) : firstLoggedMin_(firstLoggedMin) {}
  // Any record of kinds 5..127.
  void Click(const tLk3TrainClick& c);
  void MinuteRecord() { wrap_ = false; }

  const std::vector<tLandmarkLine>& Lines() const { return lines_; }
  const std::vector<tScoreRec>& Scores() const { return scores_; }

 private:
  struct tTrain {
    int32_t Train = 0;
    files::tRecTime Start, LastClick;
    int32_t Count = 0, ICI = 0;
    int64_t Dur = 0;
    int32_t PRF = 0, KHZ = 0, Qn = 0;
    bool RateGood = false, NBHF = false;
  };
  static tTrain NewTrain(const tLk3TrainClick& c);
  void AddTrainToLandmarkSequenceLK3();
  void EndLandmarkSequenceLK3();

  int32_t firstLoggedMin_;
  tTrain c_, first_, last_, prev_;
  int32_t n_ = 0, irregular_ = 0, irregularSum_ = 0, sameRate_ = 0, qnHi_ = 0, nbhf_ = 0;
  int64_t durSum_ = 0;
  bool waiting_ = true, wrap_ = false;
  int32_t current_ = 0;
  std::vector<tLandmarkLine> lines_;
  std::vector<tScoreRec> scores_;
};

}  // namespace analysis
