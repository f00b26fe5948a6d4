#include "classifier/DetectionFeedback.h"

#include <algorithm>
#include <string>
#include <vector>

#include "classifier/Records.h"
#include "files/FileReports.h"
#include "files/FileSlot.h"
#include "files/ProgressBar.h"
#include "files/RecordStream.h"
#include "files/SharedState.h"
#include "files/TimeTexts.h"

namespace classifier {

namespace {

constexpr int kRecord = 16;
constexpr int kContextReach = 5;  // minutes each side of the judged one
constexpr size_t kLostMinutesListed = 20;

// Train flag byte (byte 14 of a 249 record): bits 1..0 quality class, 3..2 species, 6 species good.
constexpr uint8_t kHiOrMod = 0x02;
constexpr uint8_t kSpeciesGood = 0x40;
int Species(const uint8_t* r) { return (r[14] >> 2) & 3; }
int UpgradeCode(const uint8_t* r) { return r[8] & 15; }

// The pass over the minute being judged.
struct tMinuteWalk {
  int32_t Minute = 0;     // minute number
  bool Sought = false;    // slot 1's buffer holds the minute's record
  int32_t Start = 0;      // where, while Sought
  bool Taken = false;     // a record of the buffer in hand was taken
  int32_t PendingHP = 0;  // counts of the buffer in hand until the file holds it
  int32_t PendingDOL = 0;
  std::vector<int32_t> LostMinutes;  // minutes whose changes did not reach the file
};
tMinuteWalk gWalk;

// Writes back the buffer in hand when a record of it was taken. Its counts are kept only when the
// file took the bytes; otherwise the minute is noted as lost.
void WriteBackTaken() {
  if (!gWalk.Taken) return;
  files::WriteBackBuffer(1);
  if (files::Fs[1].NumBytesWritten > 0) {
    FileResults.NHPClxpromoted += gWalk.PendingHP;
    FileResults.NDolClxpromoted += gWalk.PendingDOL;
  } else if (gWalk.LostMinutes.empty() || gWalk.LostMinutes.back() != gWalk.Minute) {
    gWalk.LostMinutes.push_back(gWalk.Minute);
  }
  gWalk.Taken = false;
  gWalk.PendingHP = gWalk.PendingDOL = 0;
}

// Visits the 249 records of the minute, from its minute record up to the next minute record or the
// end record; a minute larger than the buffer goes on in the next buffer. `take` returns whether it
// took the record; every record taken marks the buffer for writing back.
template <class Take>
void WalkMinute(Take take) {
  files::TFileRec& f = files::Fs[1];
  if (!gWalk.Sought) {
    WriteBackTaken();
    // A minute inside the buffer in hand is walked where it lies: the bytes before it stay until
    // the minute runs past the buffer's end.
    files::GoToTimeInFile(1, gWalk.Minute, 0);
    gWalk.Start = std::clamp(f.BufSource.Lead, 0, std::max(0, f.NumBytesRead));
    gWalk.Sought = true;
  }
  int32_t pos = gWalk.Start;
  bool atMinuteRecord = true;
  for (;;) {
    const auto n = static_cast<int32_t>(std::min<int64_t>(f.NumBytesRead, static_cast<int64_t>(f.FBuf.size())));
    for (; pos + kRecord <= n; pos += kRecord) {
      uint8_t* r = &f.FBuf[static_cast<size_t>(pos)];
      if (!atMinuteRecord && r[0] > 253) return;
      atMinuteRecord = false;
      if (r[0] == 249 && take(r)) {
        gWalk.Taken = true;
        f.WriteBackChangesRequired = true;
      }
    }
    if (n < files::FBufBytes) return;  // the file ends in this buffer
    if (gWalk.Start > 0) {
      // The block is completed from the minute on, and the walk goes on where it was.
      pos -= gWalk.Start;
      gWalk.Start = 0;
      files::StartBufferAtSeekTarget(1);
      continue;
    }
    WriteBackTaken();
    files::RefillBuffer(1);
    gWalk.Sought = false;  // the buffer in hand no longer holds the minute's record
    pos = 0;
    if (f.NumBytesRead <= 0) return;
  }
}

// One step of a rule: the species-good bit cleared, and the count of a high or moderate click.
void ClearGood(uint8_t* r) { r[14] = static_cast<uint8_t>(r[14] & ~kSpeciesGood); }
int32_t HiOrMod(const uint8_t* r) { return (r[14] & kHiOrMod) ? 1 : 0; }

void Act(const tFeedbackRule& rule) {
  switch (rule.Action) {
    case tFeedbackAction::None: break;
    case tFeedbackAction::ClearHPgood: ClearUnsupportedHPgood(); break;
    case tFeedbackAction::ClearDOLgood: ClearUnsupportedDOLgood(); break;
    case tFeedbackAction::PromoteToHP: PromoteRecordsToHP(rule.KeepGood); break;
    case tFeedbackAction::PromoteToDOL: PromoteRecordsToDOL(rule.KeepGood); break;
  }
}

std::string LostMinutesText(const std::vector<int32_t>& minutes) {
  std::string text;
  for (size_t i = 0; i < std::min(minutes.size(), kLostMinutesListed); ++i)
    text += (i ? ", " : "") + files::MinuteToDateTimeText(minutes[i]);
  if (minutes.size() > kLostMinutesListed) text += " and " + std::to_string(minutes.size() - kLostMinutesListed) + " more";
  return text;
}

}  // namespace

tSpeciesContext SumSpeciesContext(int32_t m) {
  const int32_t n = MinuteIdx;
  tSpeciesContext c;
  for (int32_t k = std::max(1, m - kContextReach); k <= std::min(n, m + kContextReach); ++k) {
    const tMinSpRec& r = MinSpRecs[k];
    c.CtxUnclass += r.nUnclassTrns;
    c.CtxGdDOL += r.mGdDOLtrnN;
    c.CtxGdHP += r.mGdHPtrnN;
    c.CtxPosHvD += r.mSumPosHvD;
    c.CtxPosDvH += r.mSumPosDvH;
    c.CtxSonarRisk += r.mSonarRisk;
    c.CtxNofTrns += r.mSpRecNofTrns;
    c.CtxMinsWithTrns += r.mSpRecNofTrns > 0 ? 1 : 0;
    c.CtxLowDolPRF = std::min(c.CtxLowDolPRF, r.mLowestDolPRF);
    c.CtxLowHPPRF = std::min(c.CtxLowHPPRF, r.mLowestHPPRF);
  }
  // Entries 0 and N + 1 hold the template: no clicks.
  for (int32_t k = std::max(0, m - 1); k <= m + 1; ++k) c.PeakClx = std::max(c.PeakClx, MinSpRecs[k].mSpRecNofClx);
  return c;
}

tFeedbackRule ChooseNBHFRule(const tSpeciesContext& c, int32_t own) {
  const bool noDOL = Settings.NoDOLflag, noSON = Settings.NoSONflag;
  if (Settings.NoNBHFflag || own <= 0) return {};
  const bool everyMinute = Settings.MinsOffStride == 1;
  if (!noDOL && own == 1 && c.CtxGdHP == 1) return {tFeedbackAction::ClearHPgood, false, 1};
  if ((own < (everyMinute ? 3 : 2) && c.CtxPosHvD < 40) || c.CtxLowHPPRF > 40) return {tFeedbackAction::ClearHPgood, false, 2};
  if (c.PeakClx > 9000 && c.CtxMinsWithTrns < (everyMinute ? 3 : 2)) return {tFeedbackAction::ClearHPgood, false, 3};
  const bool promote =
      everyMinute ? (c.CtxSonarRisk < 30 || noSON) && c.CtxNofTrns > 2 && c.CtxUnclass > 2 &&
                        (c.CtxPosHvD > 40 || noDOL) && (c.CtxLowHPPRF < 50 || noSON)
                  : (c.CtxSonarRisk < 15 || noSON) && c.CtxNofTrns > 1 && c.CtxUnclass > 1 &&
                        (c.CtxPosHvD > 20 || noDOL) && (c.CtxLowHPPRF < 30 || noSON);
  if (!promote) return {};
  const bool keepGood = everyMinute ? ((c.CtxSonarRisk < 15 || noSON) && (c.CtxPosDvH < 50 || noDOL)) ||
                                          c.CtxPosHvD > 20 || noDOL
                                    : ((c.CtxSonarRisk < 8 || noSON) && (c.CtxPosDvH < 30 || noDOL)) ||
                                          c.CtxPosHvD > 10 || noDOL;
  return {tFeedbackAction::PromoteToHP, keepGood, 4};
}

tFeedbackRule ChooseDOLRule(const tSpeciesContext& c, int32_t own) {
  const bool noNBHF = Settings.NoNBHFflag, noSON = Settings.NoSONflag;
  if (Settings.NoDOLflag || own <= 0) return {};
  const bool everyMinute = Settings.MinsOffStride == 1;
  if (own == 1 && c.CtxGdDOL == 1) return {tFeedbackAction::ClearDOLgood, false, 1};
  if ((everyMinute ? own < 3 && c.CtxPosDvH < 50 : own < 2 && c.CtxPosDvH < 30) || c.CtxLowDolPRF > 25)
    return {tFeedbackAction::ClearDOLgood, false, 2};
  if (c.PeakClx > (everyMinute ? 11000 : 6000) && c.CtxMinsWithTrns < (everyMinute ? 3 : 2) && !noNBHF)
    return {tFeedbackAction::ClearDOLgood, false, 3};
  const bool promote = everyMinute ? (c.CtxSonarRisk < 18 || noSON) && c.CtxNofTrns > 2 && c.CtxUnclass > 2 &&
                                         (c.CtxPosDvH > 150 || noNBHF)
                                   : (c.CtxSonarRisk < 10 || noSON) && c.CtxNofTrns > 1 && c.CtxUnclass > 1 &&
                                         (c.CtxPosDvH > 80 || noNBHF);
  if (!promote) return {};
  const bool keepGood = everyMinute ? (c.CtxSonarRisk < 9 || noSON) && (c.CtxPosDvH > 200 || noNBHF)
                                    : (c.CtxSonarRisk < 5 || noSON) && (c.CtxPosDvH > 100 || noNBHF);
  return {tFeedbackAction::PromoteToDOL, keepGood, 4};
}

void ClearUnsupportedHPgood() {
  WalkMinute([](uint8_t* r) {
    if (Species(r) != files::spHP) return false;
    ClearGood(r);
    gWalk.PendingHP -= HiOrMod(r);
    return true;
  });
}

void ClearUnsupportedDOLgood() {
  WalkMinute([](uint8_t* r) {
    if (Species(r) != files::spDOL) return false;
    ClearGood(r);
    gWalk.PendingDOL -= HiOrMod(r);
    return true;
  });
}

void PromoteRecordsToHP(bool KeepGood) {
  WalkMinute([KeepGood](uint8_t* r) {
    if (Species(r) != files::spUNX || UpgradeCode(r) >= 3) return false;
    r[14] = static_cast<uint8_t>(r[14] - 8);
    if (!KeepGood) ClearGood(r);
    gWalk.PendingHP += HiOrMod(r);
    return true;
  });
}

void PromoteRecordsToDOL(bool KeepGood) {
  WalkMinute([KeepGood](uint8_t* r) {
    if (Species(r) != files::spUNX || UpgradeCode(r) <= 4) return false;
    r[14] = static_cast<uint8_t>(r[14] - 4);
    if (!KeepGood) ClearGood(r);
    gWalk.PendingDOL += HiOrMod(r);
    return true;
  });
}

void ApplyDetectionFeedback() {
  files::TFileRec& f = files::Fs[1];
  if (!f.Open) return;
  const int32_t n = MinuteIdx;
  const int32_t step = std::max(1, n / 120);
  int32_t next = step;
  files::StartProgressBar("Applying detection feedback");
  gWalk = tMinuteWalk{};
  for (int32_t m = 1; m <= n; ++m) {
    const tMinSpRec& own = MinSpRecs[m];
    if (own.nUnclassTrns > 0) {
      gWalk.Minute = f.FirstLoggedMin + m - 1;
      gWalk.Sought = false;
      const tSpeciesContext context = SumSpeciesContext(m);
      Act(ChooseNBHFRule(context, own.mGdHPtrnN));
      Act(ChooseDOLRule(context, own.mGdDOLtrnN));
      WriteBackTaken();
    }
    if (m >= next) {
      files::StepProgressBar();
      next += step;
    }
  }
  files::EndProgressBar("");
  if (!gWalk.LostMinutes.empty())
    files::AddErrorsMemoLine("Detection feedback not written to " + f.Name + " in minutes " +
                             LostMinutesText(gWalk.LostMinutes) + "; the file keeps the classifier's own species there");
}

}  // namespace classifier
