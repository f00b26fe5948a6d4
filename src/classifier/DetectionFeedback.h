#pragma once
// The detection feedback pass over the VN3 file just written, open and mapped in slot 1: every
// minute that holds unclassed trains is judged by the species context of the eleven minutes around
// it (MinSpRecs, as the species decision left them). NBHF and dolphin trains without support lose
// their species-good bit; where the context is strong the minute's unclassed trains become NBHF or
// dolphin trains. The changes are made to the train flag byte (byte 14) of the minute's 249 records
// in slot 1's buffer and written back; FileResults keeps the net numbers of high and moderate
// quality clicks added to each species, counting only changes that reached the file.

#include <cstdint>

namespace classifier {

// The species context of minute m: sums over minutes m - 5 .. m + 5 (clipped to 1..N, N the
// minutes of the run), and PeakClx, the most kept clicks of minutes m - 1 .. m + 1.
struct tSpeciesContext {
  int32_t CtxUnclass = 0;
  int32_t CtxGdDOL = 0;
  int32_t CtxGdHP = 0;
  int32_t CtxPosHvD = 0;
  int32_t CtxPosDvH = 0;
  int32_t CtxSonarRisk = 0;
  int32_t CtxNofTrns = 0;
  int32_t CtxMinsWithTrns = 0;
  int32_t CtxLowDolPRF = 9999;
  int32_t CtxLowHPPRF = 9999;
  int32_t PeakClx = 0;

  bool operator==(const tSpeciesContext&) const = default;
};
tSpeciesContext SumSpeciesContext(int32_t m);

// What the rules decide for one species in one minute.
enum class tFeedbackAction { None, ClearHPgood, ClearDOLgood, PromoteToHP, PromoteToDOL };
struct tFeedbackRule {
  tFeedbackAction Action = tFeedbackAction::None;
  bool KeepGood = false;  // promotions: the species-good bit stays
  int Rule = 0;           // 1..4 of its table; 0 when none holds

  bool operator==(const tFeedbackRule&) const = default;
};
// The first rule of the NBHF table (N1..N4) and of the dolphin table (D1..D4) that holds for a
// minute with `own` good trains of the species; None while "No NBHF" or "No dolphins" is ticked
// (Settings) or the minute has no good train of the species.
tFeedbackRule ChooseNBHFRule(const tSpeciesContext& c, int32_t own);
tFeedbackRule ChooseDOLRule(const tSpeciesContext& c, int32_t own);

// The record operations on minute m (set by ApplyDetectionFeedback): each walks the minute's
// records in slot 1's buffer, seeking the minute first unless the buffer already starts with it.
void ClearUnsupportedHPgood();
void ClearUnsupportedDOLgood();
void PromoteRecordsToHP(bool KeepGood);
void PromoteRecordsToDOL(bool KeepGood);

// The whole pass, with its progress bar.
void ApplyDetectionFeedback();

}  // namespace classifier
