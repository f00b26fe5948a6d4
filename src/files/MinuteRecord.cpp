/*
 * Decodes the bytes of a VN minute record into a tMinuteFeatureRec and tests such a record against
 * the minute filters. The two functions share no state, so the caller decodes first and then
 * passes the filled record to MinuteExcluded.
 */
#include "files/MinuteRecord.h"

#include "files/LookupTables.h"

namespace files {

void DecodeVNMinuteFields(const uint8_t* b, TFileType type, int32_t picCodeMajorVersion,
                          tMinuteFeatureRec& m) {
  const bool vn3 = type == ftVN3;
  m.VirtLastClkTimeInMin = b[1];
  m.MinTruncated = b[1] != 183;
  m.AngleDeg = TiltAngleTable[b[3]];
  m.DegC = static_cast<int8_t>(b[7]);
  if (vn3) {
    m.LandmarkSeqScore = b[6] >> 4;
    m.NrawClxInMin = b[8] << 8 | b[9];
  }
  // Before PIC code 28, a zero at byte 11 with a nonzero byte 13 means the levels sit one byte
  // late. For example, bytes 11..13 = 0, 90, 88 give Bat1Vn 90 and Bat2Vn 88. Byte 13 is still
  // taken as the annotation code in either case.
  const bool batteriesLate = picCodeMajorVersion < 28 && b[11] == 0 && b[13] > 0;
  m.Bat1Vn = batteriesLate ? b[12] : b[11];
  m.Bat2Vn = batteriesLate ? b[13] : b[12];
  m.AnnotationCode = b[13];
  m.MinuteDeadband = MinuteDeadbandOfByte(b[14]);

  const uint8_t flags = b[10];
  m.FlagsByte = flags;
  m.PriorMinON = (flags & 1) != 0;
  m.BatInUse = (flags & 2) ? 2 : 1;
  m.FollowingMinON = (flags & 4) != 0;
  if (vn3) {
    m.mWUTSrisk = (flags & 8) != 0;
    m.MnSonarRiskBool = (flags & 16) != 0;
    m.SedNoiseRisk = (flags & 32) != 0;
    m.Marked = (flags & 64) != 0;
    m.HiOrModPresent = (flags & 128) != 0;
  }
}

bool MinuteExcluded(const tMinuteFeatureRec& m, TFileType type, const tFilterState& f) {
  if (f.IgnoreFilters) return false;
  const bool deadbandIn = f.ExcludeDeadbandFrom <= m.MinuteDeadband && m.MinuteDeadband <= f.ExcludeDeadbandTo;
  // Each ticked test: whether the minute has the feature the box names.
  struct Test {
    bool ticked, has;
  };
  // Excluding by annotation concerns only the files that may carry annotations.
  const bool annotationTest =
      f.FilterByAnnotationCode && (!f.MinuteFilterExcludes || type == ftVN2 || type == ftVN3);
  const Test tests[] = {
      {f.ExcludeSonarMins, m.MnSonarRiskBool},
      {f.ExcludeWUTSmins, m.mWUTSrisk},
      {f.ExcludeSedMins, m.SedNoiseRisk},
      {f.NoHiOrModInMinuteChk, !m.HiOrModPresent},
      {f.ExcludeDeadbandRange, deadbandIn},
      {f.MaxAngleForMinuteChk, m.AngleDeg > f.MaxMinuteAngle},
      {f.ExcludeMarkedMinutes, m.Marked},
      {annotationTest, m.AnnotationCode != f.AnnotationCodeFilter},
  };
  // A ticked test drops the minute when its value equals MinuteFilterExcludes. For example, in
  // include-only mode with ExcludeSonarMins ticked, a minute whose MnSonarRiskBool is false is
  // dropped. The hi-or-mod value is negated, so in exclude mode it drops minutes that lack one.
  for (const Test& t : tests)
    if (t.ticked && t.has == f.MinuteFilterExcludes) return true;
  return false;
}

}  // namespace files
