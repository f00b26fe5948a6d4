#pragma once
// The types a file slot holds: file kinds, the logger settings of a header, the features of a
// minute record and the decoded current click.

#include <cstdint>
#include <string>

#include "files/CheckedArray.h"
#include "files/RecTime.h"
#include "platform/Core.h"

namespace files {

// Chosen from the file extension. The order is used: above ftLK2 the file may carry encounter
// species (VN2, LK3, VN3), above ftVN2 it is a train file (LK3, VN3); VN kinds are even.
enum TFileType : uint8_t { ftUnknown = 0, ftLK1, ftVN1, ftLK2, ftVN2, ftLK3, ftVN3 };

// Species class of a train. Files hold 0..3; spPossSON exists only inside the classifier.
enum tSpClass : uint8_t { spHP = 0, spDOL, spUNX, spSON, spPossSON };

// What a slot's display band plots.
enum TYaxisType : uint8_t {
  tyAvFreq = 0, tyFreqProfile, tyNcyc, tyBW, tyMaxPk, tyAmpProfile, tyNBHFi,
  tyWUTSrisk, tyClstrN, tyICIs, tyPRFs, tyQClass, tySpClass, tyBatteryVoltage
};

// How click amplitudes are expressed (DisplayMaxPk).
enum tAmpDisplayType : uint8_t { taExtrapolated = 0, taPascals, taLinearValue, taRawSPL };

enum tWavMode : uint8_t { tWavON = 0, tWavAll, tWavOff };

using tArrayOf5 = CheckedArray<int32_t, 0, 4>;

// The logger's identity, detection, waveform, release and processing settings of a data-file
// header, with the user's site texts. The defaults are those of a vacant slot.
struct tYEBset {
  int32_t DeploymentDepth = 0;
  std::string DeploymentDepthText;
  std::string GMTText;
  std::string LatText;
  std::string LongText;
  std::string NotesText;
  int32_t UTCoffset = 0;
  int32_t WaterDepth = 0;
  std::string LocationText;
  std::string SiteCodeText;
  int32_t ActualStartMin = 0;
  int32_t AmpThresholdStep = 0;
  int32_t AmpStepSteepness = 0;
  int32_t BatterySwitchLevel = 0;
  int32_t BWaddon = 0;
  int32_t MinimumCycleAmplitude = 0;
  int32_t BaseDeadband = 0;
  int32_t ExcludedMinIPI = 0;
  int32_t ExcludedMaxIPI = 0;
  int32_t GsensorMax = 255;
  int32_t GsensorMin = 0;
  int32_t MaxIPI = 0;
  int32_t MaxSPLforAmpDropTest = 0;
  int32_t MaxSPLforBWtest = 0;
  int32_t MaxSPLforReversalCount = 0;
  int32_t MinIPI = 0;
  int32_t MinStartPk = 0;
  int32_t MinAmp = 0;
  int32_t MonthsOff = 0;
  int32_t HalfRangeAddOn = 0;
  int32_t MinNcyc = 0;
  int32_t MaxNcyc = 0;
  int32_t MinMaxPk = 0;
  int32_t WeakLimit = 0;
  int32_t StrongLimit = 0;
  int32_t MinNofCyc = 0;
  int32_t MinsOFFbetweenON = 0;
  int32_t NoisyLevel = 0;
  int32_t NoisyMinsLimit = 0;
  bool SteeperStepping = false;
  int32_t PeakDetectionMode = 0;
  int32_t QuietLevel = 0;
  int32_t QuietMinsLimit = 0;
  bool SonarFiltering = false;
  int32_t SonarLongNcyc = 0;
  std::string StartOnStr;
  int32_t StrongLimit1 = 0, StrongLimit2 = 0, StrongLimit3 = 0, StrongLimit4 = 0;
  int32_t SwitchNmax = 255;
  int32_t SwitchNmin = 0;
  bool ThermalGainControl = false;
  bool UsingQtrAmpDrop = false;
  int32_t AcRelNcyc = 0;
  int32_t AcRelSlotLength = 0;
  int32_t AcRelSlotSpacing = 0;
  int32_t NoReleaseBefore = 0;
  int32_t RelaysSecs = 0;
  std::string ReleaseAfterStr;
  std::string ReleaseOnStr;
  int32_t ReleaseTone1Max = 0, ReleaseTone1Min = 0, ReleaseTone2Max = 0, ReleaseTone2Min = 0;
  int32_t ReleaseTone3Max = 0, ReleaseTone3Min = 0, ReleaseTone4Max = 0, ReleaseTone4Min = 0;
  int32_t ReleaseTone5Max = 0, ReleaseTone5Min = 0;
  int32_t ADCID = 0;
  int32_t AmplifierID = 0;
  std::string FPGAcodeVersionStr;
  std::string DateOfCalibrationStr;
  int32_t FilterKHZ = 0;
  int32_t FilterCode = 3;
  int32_t FPGAcodeVersion = 0;
  int32_t FPGAtype = 0;
  std::string FPGAversionStr;
  bool Vorn = false;
  bool FromWavFileData = false;
  int32_t Gain = 0;
  int32_t GsensorID = 0;
  int32_t GsensorRange = 255;
  int32_t HousingType = 0;
  int32_t HydrophoneVersion = 0;
  int32_t Hysteresis = 0;
  int32_t LoggedMinMaxPk = 0;
  int32_t MainBoardNumber = 0;
  std::string MainBoardVersionStr;
  int32_t PaDataVersion = 0;
  int32_t PICtype = 0;
  int32_t PICcodeMajorVersion = 0;
  std::string PICcodeVersionStr;
  std::string PICversionStr;
  int32_t WatchDogByte = 0;
  int32_t YEBID = 0;
  std::string YebNstr5char;
  int32_t YEBVersion = 1;
  int32_t PreampVersion = 0;
  int32_t RegGain = 0;
  int32_t SetupFileVersion = 0;
  int32_t SlopeFormatVersion = 0;
  int32_t StructureCode = 1;
  int32_t TemperatureSensorID = 0;
  int32_t TemperatureSensorOffset = 0;
  int32_t TempScaleRange = 0;
  int32_t WavMaxICI = 0;
  int32_t WavMaxRawPerTrain = 0;
  int32_t WavMinICI = 0;
  int32_t WavMinLimit = 0;
  int32_t WavMinPk = 0;
  tWavMode WavMode = tWavON;
  int32_t WavOKseqN = 0;
  int32_t WavPkAddOn = 0;
  int32_t WavSNR = 0;
  int32_t WavTotalLimit = 0;
  int32_t Nodol = 0;
  int32_t NoNBHF = 0;
  int32_t Noson = 0;
  int32_t BlockFeedback = 0;
  int32_t TNsensitivity = 0;
  int32_t GoodRateThreshold = 0;
  int32_t TDAMinLim = 0;
  int32_t TNMinsOFF = 0;
  int32_t TdaNcycMin = 0;
  int32_t TdaSPLmin = 0;
  int32_t TDAExcludeAbove = 0;
  int32_t TDAExcludeBelow = 0;
  int32_t TDAmaxKHZ = 0;
  int32_t TDAMinKHZ = 0;
  int32_t MinDOLkHz = 0;
  int32_t GoodRateTNthresh = 0;
  int32_t UpperTrnAvAmpForWUTS = 0;
  int32_t NBHFboost = 0;
  int32_t TargetNBHFkHZ = 0;
  int32_t NBHFminusrange = 0;
  int32_t NBHFplusrange = 0;
  int32_t NBHFpkAt = 0;
  int32_t NBHFnCyc = 0;

  bool operator==(const tYEBset&) const = default;
};

// What one minute record says.
struct tMinuteFeatureRec {
  int32_t AngleDeg = 0;
  int32_t AngleN = 0;
  int32_t Bat1VoltsX100 = 0;
  int32_t Bat2VoltsX100 = 0;
  int32_t Bat1Vn = 0;
  int32_t Bat2Vn = 0;
  int32_t BatInUse = 0;
  int32_t DegC = 0;
  float DegCtrue = 0;
  uint8_t FlagsByte = 0;
  int32_t LandmarkSeqScore = 0;
  bool PriorMinON = false;
  bool FollowingMinON = false;
  bool MinTruncated = false;
  uint8_t VirtLastClkTimeInMin = 0;  // top byte of the minute's last click time; 183 = full minute
  bool mWUTSrisk = false;
  bool MnSonarRiskBool = false;
  bool SedNoiseRisk = false;
  bool Marked = false;
  bool HiOrModPresent = false;
  int32_t AnnotationCode = 0;
  int32_t OKclicksReadInLastMin = 0;
  int32_t OKclicksReadInThisMin = 0;
  bool VN1hasAclick = false;
  int32_t NofBands = 0;
  bool WholeMinuteExcluded = false;
  int32_t NrawClxInMin = 0;
  int32_t MnSedNoiseKHZ = 0;
  tRecTime SeaSonar1FoundTime;
  int32_t SeaSonar1FoundKHZ = 0;
  tRecTime SeaSonar2FoundTime;
  int32_t SeaSonar2FoundKHZ = 0;
  bool SeaSonar1BandDrawn = false;
  bool SeaSonar2BandDrawn = false;
  int32_t MinuteDeadband = 0;
  int32_t FISHTAGrisk = 0;
  float TimeLost = 0;
  tArrayOf5 BandkHz{};
  tArrayOf5 BandSonarRisk{};

  bool operator==(const tMinuteFeatureRec&) const = default;
};

// One logged wave cycle: amplitude code and period in 250-ns units.
struct tWavePoint {
  int32_t SPL = 0;
  int32_t IPI = 0;

  bool operator==(const tWavePoint&) const = default;
};
using tWaveArray = CheckedArray<tWavePoint, 1, 21>;

// Cluster values a reader decodes for the current click.
struct tClkClstr {
  int32_t cNall = 0;  // clicks in the click's cluster
  int32_t cFmin = 0;  // lowest and highest kHz in the cluster
  int32_t cFmax = 0;

  bool operator==(const tClkClstr&) const = default;
};

// The decoded current click of a slot: click values, train values of train files and the
// logged wave cycles. A running record: each record kind overwrites only its own fields.
struct alignas(16) tClk {
  // Click record. The VN click decoder writes the fields that one record byte gives with one
  // wide write, so they keep this order (VnClickDecode.h checks it).
  int32_t IPIatMax = 0;
  int32_t ClkKHZpk = 0;
  int32_t ClkKHZinUse = 0;
  int32_t IPIbefore = 0;
  int32_t MaxPkRaw = 0;
  int32_t MaxPkLinear = 0;
  int32_t MaxPkExtrapolated = 0;
  int32_t DisplayMaxPk = 0;
  int32_t IPIpreMax = 0;
  int32_t KHZminus1 = 0;
  int32_t IPIplus1 = 0;
  int32_t KHZplus1 = 0;
  int32_t IPIplus2 = 0;
  int32_t KHZplus2 = 0;
  int32_t EndIPI = 0;
  int32_t EndKHZ = 0;
  int32_t PkAt = 0;
  int32_t ClkIPIrange = 0;
  int32_t RawPkminus1 = 0;
  int32_t Pkminus1Extnd = 0;
  int32_t RawPkplus1 = 0;
  int32_t Pkplus1Extnd = 0;
  int32_t Ncyc = 0;
  int32_t AmpReversals = 0;
  int32_t Duration = 0;  // 250-ns units
  int32_t ClkKHZdur = 0;
  int32_t BW = 0;
  int32_t NBHFindex = 0;
  bool HasWave = false;
  bool IsEcho = false;
  // Wave cycles of this click, and those gathered from wave records before it.
  int32_t nWavRecs = 0;
  int32_t WavPtr = 0;
  tWaveArray WavValsArr{};
  int32_t ClickCyclesStartAt = 0;
  bool NextHasWave = false;
  int32_t NextnWavRecs = 0;
  int32_t NextWavPtr = 0;
  tWaveArray NextWavValsArr{};
  // Smoothed-interval and train records of train files.
  int32_t SmoothedICI5musecs = 0;
  int32_t ICIslope = 0;
  tClkClstr Clstr;
  int32_t tNinIncGaps = 0;
  int32_t tMedKHZ = 0;
  int32_t tavSPL = 0;
  int32_t tavPkAt = 0;
  int32_t tAvPRF = 0;
  bool PrecedingGap = false;
  int32_t tWUTSrisk = 0;
  int32_t tAvBWx8 = 0;
  int32_t tRateGoodScore = 0;
  int32_t tavNcyc = 0;
  int32_t EncSpN = 0;
  int32_t Qn = 0;
  tSpClass SpClass = spUNX;
  bool Marked = false;
  bool SpGood = false;
  bool RateGood = false;
  int32_t TrnIDn = 0;
  // LK click records.
  int32_t Envelope = 0;
  int32_t NinClstr = 0;
  int32_t cDur = 0;
  int32_t Fmin = 0;
  int32_t Fmax = 0;
  int32_t tAvClstrKHZRange = 0;
  int32_t BandN = 0;
  int32_t PreICI = 0;
  int32_t Pmin = 0;
  int32_t ClkStatus = 0;
  int32_t cSlope = 0;
  int32_t UPsteps = 0;
  int32_t cFusedClks = 0;
  int32_t MxCycDvSPL = 0;
  bool NB = false;
  int32_t cPkSum = 0;
  int32_t cPmax = 0;
  int32_t tallModeF = 0;
  int32_t avPRF = 0;
  int32_t EncScore = 0;
  int32_t spQscore = 0;
  int32_t TrnSpN = 0;

  bool operator==(const tClk&) const = default;
};

// Record errors met while reading one slot (counted while "report file errors" is ticked).
struct tErrorReport {
  std::string FileName;
  int32_t nTimereversals = 0;
  int32_t nNcycZero = 0;
  int32_t nAmpErr = 0;
  int32_t nDurationZero = 0;
  int32_t nIPIerr = 0;
  int32_t OORrectype = 0;

  bool operator==(const tErrorReport&) const = default;
};

// Result of the time-interval clustering check of a file.
struct tTICresult {
  float Ratio = 0;
  int32_t Nvals = 0;
};

// One line of the wav index file beside a data file made from wav data.
struct tWavFileTimesRecord {
  int32_t MinN = 0;
  int32_t Second = 0;
};

}  // namespace files
