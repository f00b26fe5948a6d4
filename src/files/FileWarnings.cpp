/*
 * Turns the counters and warning bits stored with a train file into warning texts. For VN3 files
 * the header's twelve warning bits select lines of WarningRiskTexts, so FillWarningRiskTexts must
 * have run first. For LK3 files, NbhfWarning, OtherCetWarning and AmbientNoiseWarning derive four
 * verdicts from the slot's counters into WarningStrings. The button handler picks the slot from
 * WarningsFileNumberGp and writes either result into WarningsMemo.
 */
#include "files/FileWarnings.h"

#include <bit>

#include "files/FileSlot.h"
#include "files/MainWindowControls.h"
#include "files/Messages.h"
#include "files/Rounding.h"
#include "files/TextHelpers.h"
#include "platform/Controls.h"

namespace files {

namespace {

constexpr int kWarningBits = 12;
constexpr int32_t kSonarMinsCodeTop = 3968;  // the largest count the header's code stores

platform::Memo* WarningsMemo() { return MainWindowControl<platform::Memo>("WarningsMemo"); }

void AddWarningsLine(const std::string& line) {
  if (auto* memo = WarningsMemo()) memo->Lines().Add(line);
}

// The counters' unsigned shifts: 32-bit values moved right as the header stored them.
int64_t Shr(int32_t value, int bits) { return static_cast<uint32_t>(value) >> bits; }

// A percentage kept as a fraction of 256, to the nearest whole percent, with two decimals.
std::string PercentOf256(int32_t value) { return FormatFixed(static_cast<double>(RoundHalfEven(value / 2.56)), 2); }

std::string Verdict(const std::string& found, const char* good, const char* required) {
  // Each appended text ends in a space, so an empty found means no test fired.
  return found.empty() ? good : required + found;
}

std::string NbhfWarning(const TFileRec& f) {
  const int64_t all = f.nNBHFcetAll;
  if (all <= 0) return "no NBHF trains";
  std::string w;
  // Flags high-quality trains under 1/512 of all trains: 100 of 100000 gives 51200 < 100000. A
  // count of 255 or more is flagged only by none of these tests.
  if (f.NBhiTrns == 0 || (f.NBhiTrns < 255 && int64_t{f.NBhiTrns} * 512 < all)) w += "Low % Hi Q trains. ";
  // Fewer NBHF trains than 1/128 of the 120-140 kHz clicks. Every shift here treats a negative
  // counter as its unsigned bit pattern, so -1 >> 7 is 33554431.
  if (all < Shr(f.Clx120to140KHZinFile, 7)) w += "Low % high kHz in file. ";
  if (f.nNBWutRiskClks > Shr(f.nNBHFcetAll, 2)) w += "WUTS risk high. ";
  // Flags sonar minutes above a quarter of the train count, or a count stuck at 3968, the largest
  // the header's code stores.
  if (all < 4 * int64_t{f.FileNofSonarMins} || f.FileNofSonarMins == kSonarMinsCodeTop) w += "High % of sonars. ";
  if (all < Shr(f.nNNcetAll, 3)) w += "High % of other cet. ";
  if (f.ModalNBHFkHzLisk < 125 || f.ModalNBHFkHzLisk > 136) w += "Modal kHz atypical. ";
  if (f.SedNoiseFrac > 1) w += "Sediment noise issue. ";
  return Verdict(w, "NBHF classification is good", "NBHF validation required: ");
}

std::string OtherCetWarning(const TFileRec& f) {
  const int64_t all = f.nNNcetAll;
  if (all <= 0) return "no Other cet trains";
  std::string w;
  // The quotient is compared here where the NBHF test compares a product.
  if (f.NNhiTrns == 0 || (f.NNhiTrns < 255 && f.NNhiTrns < Shr(f.nNNcetAll, 9))) w += "Low % Hi Q trains. ";
  if (f.nNNWutRiskClks > Shr(f.nNNcetAll, 2)) w += "WUTS risk high. ";
  // Here the sonar limit is an eighth of the train count, against a quarter for NBHF.
  if (all < 8 * int64_t{f.FileNofSonarMins} || f.FileNofSonarMins == kSonarMinsCodeTop) w += "High % of sonars. ";
  if (all < Shr(f.nNBHFcetAll, 4)) w += "High % of NBHF. ";
  return Verdict(w, "Other cet classification is good", "Other cet validation required: ");
}

std::string AmbientNoiseWarning(const TFileRec& f) {
  // A shortened file gets this text alone, before the length test.
  if (f.Shortened) return "This LK3 has been shortened. Reprocess the cropped LK1 file to revise any warnings.";
  // Sixty logging minutes or fewer stop here, which also keeps the per-day division below off a
  // zero divisor.
  if (f.nLoggingMins <= 60) return "File too short to assess ambient noise";
  std::string w;
  if (f.FileSedMinFraction > 0) w += "Sediment transport noise % " + PercentOf256(f.FileSedMinFraction) + "; ";
  if (f.FileNofSonarMins > 1)
    w += "Sonar minutes/day = " + FormatFixed(f.FileNofSonarMins * 1440.0 / f.nLoggingMins, 2) + "; ";
  if (f.LiskNoisyMin256 > 0) w += "% of minutes >2000 clicks = " + PercentOf256(f.LiskNoisyMin256);
  return w.empty() ? "No ambient noise warnings " : w;
}

void ShowVn3Warnings(const TFileRec& f) {
  // Either version gate shows a message and returns before the memo is cleared, so the memo keeps
  // what it showed before.
  if (f.UsedTDAversion < 1.0f) {
    ShowMsg("This file should be reprocessed with TALVO-F version 1 or later");
    return;
  }
  if (f.UsedErrorVersion < 2) {
    ShowMsg("The warnings report for this file should be updated. See Trains page of the menu");
    return;
  }
  if (auto* memo = WarningsMemo()) memo->Lines().Clear();
  AddWarningsLine(f.ShortName + ":    (" + std::to_string(f.WarningsInt) + ")");
  // Bit i selects text i: WarningsInt 0x2003 lists texts 0 and 1, then "File warnings: 2" from the
  // bits above the twelfth.
  for (int i = 0; i < kWarningBits; ++i)
    if ((f.WarningsInt >> i) & 1) AddWarningsLine(WarningRiskTexts[static_cast<size_t>(i)]);
  if ((f.WarningsInt & 0xFFF) == 0)
    AddWarningsLine("");
  else
    AddWarningsLine("File warnings: " + std::to_string(Shr(f.WarningsInt, kWarningBits)));
}

}  // namespace

void FillWarningRiskTexts() {
  // Thirteen texts cover bits 0..11 and the summed-risk note at 12; the assignment leaves elements
  // 13..16 as empty strings.
  WarningRiskTexts = {"Low% of Hi Q trains or high% of Lo Q trains",
                      "excess unclassified trains = risk of WUTS",
                      "excess fast unclassified trains = risk of WUTS",
                      "excess very fast 'NBHF' trains = risk of WUTS",
                      "excess slow 'NBHF' trains = risk of sonar errors",
                      "very high incidence of sonars at NBHF frequencies",
                      "NBHF modal kHz is far from target value",
                      "excess very fast dolphin trains = risk of WUTS",
                      "excess slow dolphin trains = risk of sonar errors",
                      "Noisy soundscape - will affect detection performance",
                      "Very noisy soundscape - will affect detection performance",
                      "YEB often far from vertical",
                      "Summed risks of 3 or 4 require evaluation. 5 or 6 likely require special handling. 7 and above "
                      "are likely highly misleading"};
}

int32_t CountFileWarnings(int FN) {
  const TFileRec& f = Fs[FN];
  if (f.FileType != ftVN3) return -1;
  // Only the low twelve bits count: WarningsInt 0x2003 gives 2.
  return std::popcount(static_cast<uint32_t>(f.WarningsInt) & 0xFFFu);
}

void AssessLiskWarnings(int FN) {
  if (auto* memo = WarningsMemo()) memo->Lines().Clear();
  TFileRec& f = Fs[FN];
  f.WarningStrings[0] = NbhfWarning(f);
  f.WarningStrings[1] = OtherCetWarning(f);
  f.WarningStrings[2] = "Sonars not evaluated";
  f.WarningStrings[3] = AmbientNoiseWarning(f);
}

void TF_ShowWarningsFromOpenFileBtnClick(platform::Object*) {
  auto* group = MainWindowControl<platform::RadioGroup>("WarningsFileNumberGp");
  if (!group) return;  // no warnings page
  // ItemIndex -1, with nothing chosen, gives FN 0 and the not-open message.
  const int FN = group->ItemIndex() + 1;
  if (FN < 1 || FN > MaxFileSlots || !Fs[FN].Open) {
    ShowMsg("The selected file is not open");
    if (auto* memo = WarningsMemo()) memo->Lines().Clear();
    return;
  }
  const TFileRec& f = Fs[FN];
  if (f.FileType == ftVN3) {
    ShowVn3Warnings(f);
  } else if (f.FileType == ftLK3) {
    // AssessLiskWarnings clears the memo before these lines are added, while the other-type branch
    // below adds its line without clearing.
    AssessLiskWarnings(FN);
    AddWarningsLine(f.ShortName + ":");
    for (int i = 0; i <= 3; ++i) AddWarningsLine(f.WarningStrings[i]);
  } else {
    AddWarningsLine("Warnings are only available from LK3 and VN3 files");
  }
}

}  // namespace files
