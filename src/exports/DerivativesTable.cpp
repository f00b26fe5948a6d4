/*
 * Holds the derivatives table's 212 columns as one constant array in file order, each column
 * naming at most one place to read its value: an int field of the train's head, an int field of
 * the minute record, or a Boolean of the minute record. The header builder and the line builder
 * both walk that same array from front to back. A name and its value therefore always fall in the
 * same column, and a change to the table moves both together. VORN_TRAIN makes a train column
 * whose long name is the field's own spelling, and it is undefined once the table is made.
 */
#include "exports/DerivativesTable.h"

#include "platform/TextCodec.h"

namespace exports {

namespace {

using classifier::tCurMinuteRec;
using classifier::tFtrainHead;

// A train column is named by its field.
#define VORN_TRAIN(short, field) tDerivativeColumn { short, #field, &tFtrainHead::field }

// The minute metrics keep their long names in the header; the classifier's minute record names
// them its own way. A metric it does not keep reads nothing.
constexpr std::array<tDerivativeColumn, kDerivativeColumnCount> kColumns{{
    {"FileID", "FileID"},
    {"Minute", "Minute", &tFtrainHead::tMinute},
    VORN_TRAIN("StartTime5musec", StartTime5musec),
    VORN_TRAIN("a1", NfallingAmpsAtEnd),
    VORN_TRAIN("a2", NrisingAmpsAtStart),
    VORN_TRAIN("a3", PkAtSeqN),
    VORN_TRAIN("a4", PkAtSeqVal),
    VORN_TRAIN("a5", tAmpMed_MinMedianDiff),
    VORN_TRAIN("a6", tAmpProminence),
    VORN_TRAIN("a7", tAMPshapeMatchFrac),
    VORN_TRAIN("a8", tAmpSumAllWithin),
    VORN_TRAIN("a9", tAmpSumSimilarAmpClxWithin),
    VORN_TRAIN("a10", tAmpSumWithin),
    VORN_TRAIN("a11", tAmpSumWithinDivN),
    VORN_TRAIN("a12", tAvAmp),
    VORN_TRAIN("a13", tavClkAmpRevFrac),
    VORN_TRAIN("a14", tAvPkAt),
    VORN_TRAIN("a15", tAvPkAtx8),
    VORN_TRAIN("a16", tClkAmpRevNcycXSfrac),
    VORN_TRAIN("a17", tEnvPeaksFrac),
    VORN_TRAIN("a18", tMedAmp),
    VORN_TRAIN("a19", tPkAtDiffFrac),
    VORN_TRAIN("a20", tPkAtMatchFrac),
    VORN_TRAIN("a21", tPkAtSteps),
    VORN_TRAIN("a22", TrnLastAmp),
    VORN_TRAIN("a23", tSecondLoudestAmp),
    VORN_TRAIN("c1", NcycSeqN),
    VORN_TRAIN("c2", tAvNcyc),
    VORN_TRAIN("c3", tAvNcycDivAmp),
    VORN_TRAIN("c4", tAvNcycDivAmpRt),
    VORN_TRAIN("c5", tAvNcycx8),
    VORN_TRAIN("c6", tNcycMatchFrac),
    VORN_TRAIN("c7", tNcycOver95sum),
    VORN_TRAIN("c8", tNcycSteps),
    VORN_TRAIN("f1", IPIatPkSeqN),
    VORN_TRAIN("f2", IPIflatProfileSeqN),
    VORN_TRAIN("f3", NBHFover5SeqN),
    VORN_TRAIN("f4", P2aboveP0frac),
    VORN_TRAIN("f5", t200KhzFrac),
    VORN_TRAIN("f6", tAvBWx8),
    VORN_TRAIN("f7", tavEndFoffset),
    VORN_TRAIN("f8", tAvExpClkIPIrangeX8),
    VORN_TRAIN("f9", tAvFdf),
    VORN_TRAIN("f10", tavIPIpostMaxDiff),
    VORN_TRAIN("f11", tavIPIpreMaxDiff),
    VORN_TRAIN("f12", tavNBHFi),
    VORN_TRAIN("f13", tavNBHFix8),
    VORN_TRAIN("f14", tAvNotNBHF),
    VORN_TRAIN("f15", tAvNotNBHFx8),
    VORN_TRAIN("f16", tClkAvPkIPIDiff),
    VORN_TRAIN("f17", tEndFavOffset),
    VORN_TRAIN("f18", tFmatchFrac),
    VORN_TRAIN("f19", tFtrend),
    VORN_TRAIN("f20", tHiClkIPIrangeFrac),
    {"f21", "tIPIanyMatchFrac ", &tFtrainHead::tIPIanyMatchFrac},  // the blank is the header's own
    VORN_TRAIN("f22", tIPIbeforeBelow50frac),
    VORN_TRAIN("f23", tIPIExactMatchFrac),
    VORN_TRAIN("f24", tIPIplus1MatchFrac),
    VORN_TRAIN("f25", tIPIplus2MatchFrac),
    VORN_TRAIN("f26", tIPIprePk200kFrac),
    VORN_TRAIN("f27", tKHZspreadReNBHF),
    VORN_TRAIN("f28", tLowNBHFfrac),
    VORN_TRAIN("f29", tMedF),
    VORN_TRAIN("f30", tMinPrePostDivDur),
    VORN_TRAIN("f31", tNsub80KHZWithinFrac),
    VORN_TRAIN("f32", tPkDivParaPk),
    VORN_TRAIN("f33", tPkIPIriseFrac),
    VORN_TRAIN("f34", tPrior255SeqN),
    VORN_TRAIN("f35", tsub30KhzCount),
    VORN_TRAIN("f36", tSumOfClkEndFoffsets),
    VORN_TRAIN("f37", tavIPIpostMaxDiff),
    VORN_TRAIN("f38", tavIPIpreMaxDiff),
    VORN_TRAIN("m1", FusionSeqN),
    VORN_TRAIN("m2", nFused),
    VORN_TRAIN("m3", NinLastClstr),
    VORN_TRAIN("m4", nUpSteps),
    VORN_TRAIN("m5", tavClstrKHZrange),
    VORN_TRAIN("m6", tAvcSlope),
    VORN_TRAIN("m7", tavNinClstrsx4),
    VORN_TRAIN("m8", tcKHZfromSum),
    VORN_TRAIN("m9", tcKHZtoSum),
    VORN_TRAIN("m10", tClstrKHZmedianDf),
    VORN_TRAIN("m11", tClstrMtchWtdCount),
    VORN_TRAIN("m12", tClstrMtchWtdFrac),
    VORN_TRAIN("m13", tMaxClstrFrange),
    VORN_TRAIN("m14", tSecondClstrFrange),
    VORN_TRAIN("m15", tStrongClstrVal),
    VORN_TRAIN("s1", NofSimilarWithins),
    VORN_TRAIN("s2", tSedNoiseScore),
    VORN_TRAIN("s3", tSonarKHZbandN),
    VORN_TRAIN("s4", tSonarPkness),
    VORN_TRAIN("s5", tSonarPkPRF),
    VORN_TRAIN("s6", tWithinsDivAvAmpDivNin),
    VORN_TRAIN("t1", ICIdownSeqN),
    VORN_TRAIN("t2", ICIupSeqN),
    VORN_TRAIN("t3", ICIZigZagSeqN),
    VORN_TRAIN("t4", IntervalDfFrac),
    VORN_TRAIN("t5", InterveningClickRate),
    VORN_TRAIN("t6", NnrHalf),
    VORN_TRAIN("t7", StartICI),
    VORN_TRAIN("t8", tAvFitScore),
    VORN_TRAIN("t9", tAvTimeFit),
    VORN_TRAIN("t10", tFracICIcloseMatch),
    VORN_TRAIN("t11", tFracICItightMatch),
    VORN_TRAIN("t12", tHHpreICIfrac),
    VORN_TRAIN("t13", tICI100Pkness),
    VORN_TRAIN("t14", tICI100PRF),
    VORN_TRAIN("t15", tICItrendFrac),
    VORN_TRAIN("t16", tPRFmatchCount),
    VORN_TRAIN("t17", tRcrntICIcount),
    VORN_TRAIN("t18", ICIdownSeqN),
    VORN_TRAIN("t19", ICIupSeqN),
    VORN_TRAIN("t20", tICIcloseMatchCount),
    VORN_TRAIN("t21", tICItightMatchCount),
    VORN_TRAIN("t22", tDblockN),
    VORN_TRAIN("t23", tBlockDolvSon),
    VORN_TRAIN("t24", tHPkhzBlock),
    VORN_TRAIN("t25", tWUTSscore),
    VORN_TRAIN("t26", tHPisWUTSscore),
    {"tm1", "AdjustedMinSPLforTDA", nullptr, &tCurMinuteRec::AdjustedSPLmin},
    {"tm2", "AmpCent20", nullptr, &tCurMinuteRec::AmpP20},
    {"tm3", "AmpCent80", nullptr, &tCurMinuteRec::AmpP80},
    {"tm4", "Best2ndQcomposite", nullptr, &tCurMinuteRec::SecondBestQcomposite},
    {"tm5", "BestQcomposite", nullptr, &tCurMinuteRec::BestQcomposite},
    {"tm6", "InterTrnPRFdfscore"},
    {"tm7", "m200KHZfrac", nullptr, &tCurMinuteRec::Share189to212},
    {"tm8", "mAllHPnewSum"},
    {"tm9", "mAllTrnMedianAvAmp", nullptr, &tCurMinuteRec::MedianTrnAmp},
    {"tm10", "mAmpAv", nullptr, &tCurMinuteRec::MeanClkAmp},
    {"tm11", "mAmpMedian", nullptr, &tCurMinuteRec::AmpMedian},
    {"tm12", "mAmpSum", nullptr, &tCurMinuteRec::SumClkAmp},
    {"tm13", "mAvHPvDOLScore", nullptr, &tCurMinuteRec::MeanHPvDOL},
    {"tm14", "mAvHPvSONScore", nullptr, &tCurMinuteRec::MeanHPvSON},
    {"tm15", "mAvPosDOLvSONScore"},
    {"tm16", "mBadQscore"},
    {"tm17", "mDeadband", nullptr, &tCurMinuteRec::DeadbandByte},
    {"tm18", "mGdLoKHZClxFrac"},
    {"tm19", "mHiRawRcrntICIcount"},
    {"tm20", "mHiRawRcrntICIPRF"},
    {"tm21", "mHiRawRcrntICIval"},
    {"tm22", "mICIampThreshold"},
    {"tm23", "mICItightMatchCount", nullptr, &tCurMinuteRec::SumTrnICItightMatches},
    {"tm24", "mtRcrntPRF", nullptr, &tCurMinuteRec::RcrntICIpeakRate},
    {"tm25", "mLoRawRcrntICIcount"},
    {"tm26", "mLoRawRcrntICIPRF"},
    {"tm27", "mLoRawRcrntICIval"},
    {"tm28", "mLoudestDolTrn"},
    {"tm29", "mLoudestTrn"},
    {"tm30", "mMaxDOLvHPtrn"},
    {"tm31", "mMaxDOLvSONtrn"},
    {"tm32", "mMaxHPvDOLtrn"},
    {"tm33", "mMaxHPvSONtrn"},
    {"tm34", "mMaxPrior255Seq"},
    {"tm35", "mMaxSONvDOLtrn"},
    {"tm36", "mMidRawRcrntICIcount"},
    {"tm37", "mMidRawRcrntICIPRF"},
    {"tm38", "mMidRawRcrntICIval"},
    {"tm39", "mModalSegRawPRFtotal", nullptr, &tCurMinuteRec::ModalRateBinWeight},
    {"tm40", "mMostSegsRawPRFVal", nullptr, &tCurMinuteRec::ModalRateBin},
    {"tm41", "mNinAllClstrs"},
    {"tm42", "mNinTrnClstrs"},
    {"tm43", "mNofAllClstrs"},
    {"tm44", "mNofClxInTrns", nullptr, &tCurMinuteRec::MinTrainClxSum},
    {"tm45", "mNofFusedClx", nullptr, &tCurMinuteRec::NFusedClx},
    {"tm46", "mNofGdLoKHZTrnClx"},
    {"tm47", "mNofGdTrns", nullptr, &tCurMinuteRec::MinGoodQTrainCount},
    {"tm48", "mNofNBHFwideTrns"},
    {"tm49", "mNofSentinels", nullptr, &tCurMinuteRec::NSent},
    {"tm50", "mNofSimilarWithins", nullptr, &tCurMinuteRec::MinSimilarWithinsSum},
    {"tm51", "mNofTrns", nullptr, &tCurMinuteRec::MinTrainCount},
    {"tm52", "mNtrnsAboveMaxForWUTS"},
    {"tm53", "mRaw3cycMedKHZ", nullptr, &tCurMinuteRec::MinuteMedianKHZ},
    {"tm54", "mRawICIlinPkness", nullptr, &tCurMinuteRec::RatePeakProminence},
    {"tm55", "mrawKHZpk"},
    {"tm56", "mRawlinearPRF"},
    {"tm57", "mRawNcycOver140", nullptr, &tCurMinuteRec::NcycOver140},
    {"tm58", "mRawNcycOver250", nullptr, &tCurMinuteRec::NcycOver250},
    {"tm59", "mRawNonlinPRF"},
    {"tm60", "mRawNonLinPRFpkness", nullptr, &tCurMinuteRec::PRFpeakScore},
    {"tm61", "mSedNoiseFound", nullptr, nullptr, &tCurMinuteRec::SedNoiseMinute},
    {"tm62", "mSedNoiseScore", nullptr, &tCurMinuteRec::SedNoiseScore},
    {"tm63", "mSONscore"},
    {"tm64", "mSumDOLvHPsc", nullptr, &tCurMinuteRec::SumDOLvHP},
    {"tm65", "mSumDOLvSONsc", nullptr, &tCurMinuteRec::SumDOLvSON},
    {"tm66", "mSumHPvDOLsc", nullptr, &tCurMinuteRec::SumHPvDOL},
    {"tm67", "mSumHPvSONsc", nullptr, &tCurMinuteRec::SumHPvSON},
    {"tm68", "mSumNotHPsc", nullptr, &tCurMinuteRec::SumNotHP},
    {"tm69", "mSumPosDvH", nullptr, &tCurMinuteRec::SumPosDvH},
    {"tm70", "mSumPosDvS"},
    {"tm71", "mSumPosHvD", nullptr, &tCurMinuteRec::SumPosHvD},
    {"tm72", "mSumSvD"},
    {"tm73", "mtFracICItightMatch", nullptr, &tCurMinuteRec::TightMatchRate},
    {"tm74", "mtHFkhzPkness"},
    {"tm75", "mtICImatchPossCount"},
    {"tm76", "mtICInonLinPkHt", nullptr, &tCurMinuteRec::TrnRateClassPeak},
    {"tm77", "mtICInonLinPkness", nullptr, &tCurMinuteRec::TrnRateClassPeakness},
    {"tm78", "mtNBHFiSum"},
    {"tm79", "mtPRFlinPkHt", nullptr, &tCurMinuteRec::TrnRatePeakShare},
    {"tm80", "mtPRFlinPkMode"},
    {"tm81", "mtPRFlinPkness", nullptr, &tCurMinuteRec::TrnRatePeakness},
    {"tm82", "mtPRFmatchCount", nullptr, &tCurMinuteRec::NPRFmatches},
    {"tm83", "mtRcrntICIcount", nullptr, &tCurMinuteRec::RcrntICIpeakCount},
    {"tm84", "mtRcrntICIval", nullptr, &tCurMinuteRec::RcrntICIpeakValue},
    {"tm85", "mtRcrntPRF", nullptr, &tCurMinuteRec::RcrntICIpeakRate},
    {"tm86", "mTruncated", nullptr, nullptr, &tCurMinuteRec::MinuteTruncated},
    {"tm87", "mWUTSscore", nullptr, &tCurMinuteRec::MinuteWUTSrisk},
    {"tm88", "Nof200KHZclx", nullptr, &tCurMinuteRec::NClx189to212},
    {"tm89", "SeaSonar1Khz", nullptr, &tCurMinuteRec::MinSonarKHZ},
    {"tm90", "SeaSonar2Khz"},
    {"tm91", "SonarRisk", nullptr, &tCurMinuteRec::MinuteSonarRisk},
    {"tm92", "WAUfrac", nullptr, &tCurMinuteRec::WeakUnclusteredShare},
    {"tm93", "mSONscore"},
}};

#undef VORN_TRAIN

// Reads a column's value through the first of its three member pointers that is set, and each
// column of the table sets at most one. A column that sets none, such as tm6, gives "0". The train
// pointer names a tFtrainHead field and is applied to the whole train record.
std::string Value(const tDerivativeColumn& c, const classifier::tFtrainRec& train, const tCurMinuteRec& minute) {
  if (c.Train) return std::to_string(train.*c.Train);
  if (c.Minute) return std::to_string(minute.*c.Minute);
  // Only mSedNoiseFound (tm61) and mTruncated (tm86) take this branch, and true is written as
  // "-1", not "1".
  if (c.Flag) return minute.*c.Flag ? "-1" : "0";
  // The first column would also land here, but DerivativesLine never reads that column through
  // Value.
  return "0";
}

}  // namespace

// Returns the table itself by const reference, so callers see the same order that the header and
// the lines use.
const std::array<tDerivativeColumn, kDerivativeColumnCount>& DerivativeColumns() { return kColumns; }

// Converts the name to UTF-8 first and only then blanks bytes 0 to 31 and 127, so the test runs on
// the converted text. Tab and line ends are among those bytes, so "A<tab>B" becomes "A B" and
// cannot add a column or a line.
std::string DerivativesFileId(const std::string& shortName) {
  std::string id = platform::TextFileToUtf8(shortName);
  // The unsigned cast keeps bytes 128 to 255, the parts of multi-byte UTF-8 characters, out of the
  // test; read as a signed char they would be negative, hence below 32, and would be blanked.
  for (char& c : id)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
  return id;
}

// Joins the 212 names with one tab between each pair and none at either end.
std::string BuildDerivativesHeader(bool useAdmin, bool accepted) {
  // Both flags must hold. With (true, false) column 4 is headed "a1", and only with (true, true)
  // is it headed "NfallingAmpsAtEnd".
  const bool longNames = useAdmin && accepted;
  std::string line;
  for (const tDerivativeColumn& c : kColumns) {
    // The tab goes before every name but the first; this relies on the first name, "FileID", not
    // being empty.
    if (!line.empty()) line += '\t';
    // The long name of f21 keeps its trailing blank, so that header cell differs from the field's
    // spelling.
    line += longNames ? c.Long : c.Short;
  }
  return line;
}

// Gives 212 tab-separated cells, the same count and order as the header line.
std::string DerivativesLine(const std::string& fileId, const classifier::tFtrainRec& train,
                            const tCurMinuteRec& minute) {
  // The caller's text becomes column 1 unchanged and is not cleaned here; DerivativesFileId makes
  // a short name fit for it.
  std::string line = fileId;
  // Starts at 1 because column 0, "FileID", is already filled by fileId. Every later column is
  // read through Value, so the six values that stand in two columns are simply written twice.
  for (size_t k = 1; k < kColumns.size(); ++k) {
    line += '\t';
    line += Value(kColumns[k], train, minute);
  }
  return line;
}

}  // namespace exports
