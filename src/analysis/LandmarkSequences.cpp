/*
 * Turns time-ordered train data into scored landmark sequences: runs of trains whose click rate
 * keeps rising, so the range worked out from the click interval falls. tVn3LandmarkSearch takes
 * one call per VN3 train start; tLk3LandmarkSearch takes each LK3 click and groups clicks into
 * trains by id. Each keeps the open sequence in members, scores it on closing, and on a positive
 * score appends a tLandmarkLine and a per-minute score.
 */
#include "analysis/LandmarkSequences.h"

#include <algorithm>

#include "files/Rounding.h"
#include "files/TextHelpers.h"
#include "files/TimeTexts.h"

namespace analysis {

namespace {

// Times count 5 µs ticks: 60 s / 5 µs gives 12,000,000 per minute, and 20 s is 4,000,000.
constexpr int64_t kTicksPerMinute = 12'000'000;
constexpr int64_t kTwentySeconds = 4'000'000;

int64_t Ticks(const files::tRecTime& t) { return int64_t{t.Mn} * kTicksPerMinute + t.FiveMuSec; }

// Milliseconds of a span of ticks, whole minutes and the ticks within the last apart, as listed.
int64_t SpanMs(int64_t ticks, int64_t minuteCap) {
  const int64_t minutes = ticks >= 0 ? ticks / kTicksPerMinute : -((-ticks + kTicksPerMinute - 1) / kTicksPerMinute);
  const int64_t rest = ticks - minutes * kTicksPerMinute;
  // 200 ticks make a millisecond: 18,000,000 ticks give 60,000 + 30,000 = 90,000 ms; with
  // minuteCap 3 a five-minute span counts only three whole minutes.
  return std::min(minutes, minuteCap) * 60'000 + rest / 200;
}

// Metres to a landmark from the mean click interval in microseconds: the interval less 10 ms, at
// 750 m per second for the echo's way there and back.
int32_t RangeOfInterval(double us) { return static_cast<int32_t>(files::RoundHalfEven((us - 10'000) * 0.00075)); }

// Stores a sequence's score; a second sequence starting in the same minute takes its entry.
void Store(std::vector<tScoreRec>& scores, int32_t mn, int32_t score, bool keepBest) {
  if (!scores.empty() && scores.back().Mn == mn) {
    // Only the last entry is compared, so merging needs scores in minute order; with keepBest
    // (LK3) the higher score stays, otherwise (VN3) the later one.
    if (keepBest) score = std::max(score, scores.back().Score);
    scores.back() = {mn, score};
  } else {
    scores.push_back({mn, score});
  }
}

}  // namespace

std::string LandmarkLineText(const tLandmarkLine& l, const std::string& shortName, const char* generation,
                             const std::string& path) {
  const std::string speed =
      l.Ms > 0 ? files::FormatFixed((l.StartRange - l.EndRange) * 1000.0 / static_cast<double>(l.Ms), 5, 1) : "";
  return shortName + "\t" + files::MinuteToDateTimeText(l.StartMn) + "\t" + std::to_string(l.Score) + "\t" +
         std::to_string(l.FirstICIms) + "\t" + std::to_string(l.LastICIms) + "\t" +
         files::FormatFixed(static_cast<double>(l.Ms) / 1000.0, 6, 2) + "\t" + std::to_string(l.StartRange) + "\t" +
         std::to_string(l.EndRange) + "\t" + speed + "\t" + std::to_string(l.FirstKHZ) + "\t" +
         std::to_string(l.LastKHZ) + "\t" + generation + "\t" + path;
}

// ---- VN3

void tVn3LandmarkSearch::Train(const tVn3TrainStart& t) {
  if (t.AvPRF <= 0) return;  // no rate: nothing to range or divide by
  if (s_.N == 0) {
    if (t.AvPRF < 10) AddTrainToLandmarkSequenceVN3(t);
    return;
  }
  // More than 20 s past the previous train's worked-out end closes a sequence of over five trains
  // or drops a shorter one; the late train itself is not used, not even to open the next.
  if (Ticks(t.Time) - Ticks(s_.EndTime) > kTwentySeconds) {
    if (s_.N > 5) EndLandmarkSequenceVN3();
    else ResetLandmarkSequence();
    return;
  }
  // A jump of more than 20 over the last rate, or a rate not above the lower of the last two,
  // counts as irregular instead of joining.
  if (t.AvPRF > s_.LastPRF + 20) ++s_.Irregular;
  else if (t.AvPRF > s_.MinRecentPRF) AddTrainToLandmarkSequenceVN3(t);
  else ++s_.Irregular;
  CheckLandmarkSequenceVN3();
}

void tVn3LandmarkSearch::End() {
  if (s_.N > 5) EndLandmarkSequenceVN3();
}

void tVn3LandmarkSearch::AddTrainToLandmarkSequenceVN3(const tVn3TrainStart& t) {
  if (!t.RateGood && s_.N == 0) return;
  ++s_.N;
  // AvPRF 8 gives a 125,000 µs interval; NinIncGaps 11 makes 10 × 125,000 = 1,250,000 µs, which is
  // 250,000 ticks past the train's start.
  const int64_t durUs = int64_t{1'000'000 / t.AvPRF} * (t.NinIncGaps - 1);
  // The duration is in microseconds; the end is kept in 5-microsecond ticks.
  const int64_t end = int64_t{std::max(t.Time.Mn, 0)} * kTicksPerMinute + std::max(t.Time.FiveMuSec, 0) + durUs / 5;
  s_.EndTime = {static_cast<int32_t>(end / kTicksPerMinute), static_cast<int32_t>(end % kTicksPerMinute)};
  s_.DurSum += durUs;
  if (t.Qn > 1) ++s_.QnHiCount;
  if (t.NBHF) ++s_.NBHFCount;
  if (s_.N == 1) {
    s_.StartTime = t.Time;
    s_.FirstPRF = s_.LastPRF = s_.PrevPRF = t.AvPRF;
    s_.FirstKHZ = s_.LastKHZ = t.MedKHZ;
  }
  if (t.AvPRF < s_.LastPRF) ++s_.Irregular;
  s_.MinRecentPRF = std::min(s_.LastPRF, s_.PrevPRF);
  s_.PrevPRF = s_.LastPRF;
  s_.LastPRF = t.AvPRF;
  s_.LastKHZ = t.MedKHZ;
  if (s_.N >= 5) {
    s_.Score = ScoreLandmarkSequenceVN3();
    s_.Best = std::max(s_.Best, s_.Score);
  }
}

int32_t tVn3LandmarkSearch::ScoreLandmarkSequenceVN3() {
  // With N 12, Irregular 1, 7 trains of Qn above 1 and rates 5 then 20: 12 - 1 - 8 = 3, +1, +
  // min(8, 2) gives 6; given enough duration and NBHF trains, ranges 142 m and 30 m fall by 112,
  // so 6 stands.
  int32_t s = s_.N - s_.Irregular - 8;
  if (s_.QnHiCount > s_.N / 2) ++s;
  s += std::min(s_.LastPRF - s_.FirstPRF - 7, 2);
  if (s_.QnHiCount == 0) --s;
  if (s_.DurSum < int64_t{s_.N} * 200'000 || s_.NBHFCount < 3) s = 0;
  s_.StartRange = RangeOfInterval(1'000'000.0 / s_.FirstPRF);
  s_.EndRange = RangeOfInterval(1'000'000.0 / s_.LastPRF);
  if (s_.StartRange - s_.EndRange < 30) s = 0;
  return s;
}

void tVn3LandmarkSearch::CheckLandmarkSequenceVN3() {
  if (s_.Irregular > s_.N / 4 + 2) {
    if (s_.N < 6) ResetLandmarkSequence();
    else EndLandmarkSequenceVN3();
  }
}

void tVn3LandmarkSearch::EndLandmarkSequenceVN3() {
  if (s_.N >= 5 && s_.Best > 0) {
    // Intervals in ms are whole numbers, so rate 7 gives 142; the duration runs to the last
    // train's worked-out end, with no minute cap.
    lines_.push_back({s_.StartTime.Mn, s_.Best, 1000 / s_.FirstPRF, 1000 / s_.LastPRF,
                      SpanMs(Ticks(s_.EndTime) - Ticks(s_.StartTime), INT64_MAX), s_.StartRange, s_.EndRange,
                      s_.FirstKHZ, s_.LastKHZ});
    Store(scores_, s_.StartTime.Mn, s_.Best, false);
  }
  ResetLandmarkSequence();
}

// ---- LK3

tLk3LandmarkSearch::tTrain tLk3LandmarkSearch::NewTrain(const tLk3TrainClick& c) {
  tTrain t;
  t.Train = c.Train;
  t.Start = t.LastClick = c.Time;
  t.PRF = c.AvPRF;
  t.KHZ = c.KHZ;
  t.Qn = c.Qn;
  t.RateGood = c.RateGood;
  t.NBHF = c.NBHF;
  t.Dur = c.AvPRF > 0 ? int64_t{c.NinIncGaps} * 200'000 / c.AvPRF : 0;
  return t;
}

void tLk3LandmarkSearch::Click(const tLk3TrainClick& c) {
  const int32_t t = c.Train;
  if (t < 5 || t > 127) return;
  if (c.ModeKHZ >= 115 && c.ModeKHZ <= 155) {
    // Ids run up to 127 and start again, so after a wrap a lower id also means a new train; c_,
    // the train just finished, is then judged.
    if (current_ > 0 && (t > current_ || (wrap_ && t < current_))) {
      wrap_ = false;
      if (n_ > 1 && Ticks(c_.Start) - Ticks(last_.LastClick) > kTwentySeconds) {
        EndLandmarkSequenceLK3();
      } else if (c.AvPRF > 30) {
        if (++irregular_ > 2) EndLandmarkSequenceLK3();
      } else {
        // c_ joins when its rate is from the lower of the last two rates up to twice that plus
        // one: with 6 that is 6 to 13.
        const int32_t m = std::min(prev_.PRF, last_.PRF);
        if (m <= c_.PRF && c_.PRF < 2 * m + 2) AddTrainToLandmarkSequenceLK3();
        else ++irregular_;
        if (irregular_ > 2) EndLandmarkSequenceLK3();
      }
      if (!waiting_) {
        c_ = NewTrain(c);
        current_ = t;
      }
    } else if (t == current_) {
      ++c_.Count;
      c_.LastClick = c.Time;
    } else if (current_ <= 0) {
      waiting_ = true;
    }
    // A rate-good click slower than 15 opens a sequence with its train as the only one so far;
    // first_ is set only once a train is accepted.
    if (waiting_ && c.AvPRF > 0 && c.AvPRF < 15 && c.RateGood) {
      c_ = NewTrain(c);
      current_ = t;
      prev_ = last_ = c_;
      n_ = 1;
      irregular_ = irregularSum_ = qnHi_ = nbhf_ = 0;
      durSum_ = 0;
      waiting_ = wrap_ = false;
    }
  }
  if (!wrap_ && t == 127 && current_ > 1) wrap_ = true;
}

void tLk3LandmarkSearch::AddTrainToLandmarkSequenceLK3() {
  // A train of fewer than four clicks, or without a rate, is no step of a sequence.
  if (c_.Count < 3 || c_.PRF <= 0) {
    c_ = {};
    return;
  }
  c_.ICI = 1'000'000 / c_.PRF;
  if (first_.Count == 0) {
    first_ = c_;
    n_ = irregular_ = irregularSum_ = 0;
  }
  // The third and later repeats of an unchanged rate no longer raise n_.
  sameRate_ = c_.PRF == last_.PRF ? sameRate_ + 1 : 0;
  if (sameRate_ < 3) ++n_;
  if (c_.Qn > 1) ++qnHi_;
  if (c_.NBHF) ++nbhf_;
  durSum_ += c_.Dur;
  irregularSum_ += irregular_;
  irregular_ = 0;
  prev_ = last_;
  last_ = c_;
}

void tLk3LandmarkSearch::EndLandmarkSequenceLK3() {
  int32_t s = n_ - irregularSum_ / 2;
  if (qnHi_ > n_ / 2) ++s;
  if (qnHi_ == 0) --s;
  const int32_t d = last_.PRF - first_.PRF;
  if (d < 0) s -= 5 - d;
  if (durSum_ < int64_t{n_} * 200'000 || nbhf_ < 3) s = 0;
  const int32_t startRange = RangeOfInterval(first_.ICI), endRange = RangeOfInterval(last_.ICI);
  if (startRange - endRange < 30) s = 0;
  // With n 14, irregularSum 2, 8 high-Qn trains, enough duration and NBHF trains, and ranges 142 m
  // then 30 m: 14 - 1 + 1 = 14, less 8 gives 6.
  s = std::max(0, s - 8);
  if (s > 0) {
    // The listed duration runs to the last train's start, counting at most three whole minutes;
    // the stored minute is relative to the first logged minute.
    lines_.push_back({first_.Start.Mn, s, first_.ICI / 1000, last_.ICI / 1000,
                      SpanMs(Ticks(last_.Start) - Ticks(first_.Start), 3), startRange, endRange, first_.KHZ,
                      last_.KHZ});
    Store(scores_, first_.Start.Mn - firstLoggedMin_, s, true);
  }
  current_ = 0;
  first_ = last_ = prev_ = c_ = {};
  waiting_ = true;
  sameRate_ = 0;
}

}  // namespace analysis
