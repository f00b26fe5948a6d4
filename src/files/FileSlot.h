#pragma once
// The six file slots. Each open data file lives in one slot Fs[FN] (FN 1..6, shown as
// "File 1" .. "File 6"); every other part of the program reaches data only through them.

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "files/CheckedArray.h"
#include "files/RecTime.h"
#include "files/SlotTypes.h"

namespace files {

// Where the record stream read the bytes of FBuf from: the file offset of FBuf[0] (-1: not known,
// as after another reader's use of FBuf) and the count of data writes at the time.
struct tBufferSource {
  int64_t FileOffset = -1;
  uint64_t WriteCount = 0;
};

// One open data file.
struct TFileRec {
  std::fstream Infile;
  bool OpenedReadOnly = false;  // Infile is read-only: nothing is written to the file
  std::string ShortName;
  int32_t FirstLoggedMin = 77'777'777;
  int32_t LastLoggedMin = 99'999'999;
  bool Open = false;
  bool InPlay = false;
  bool VORN = false;
  int32_t FileSpN = 2;
  int32_t NRtypeN = 254;
  tRecTime NrTime{100'000'000, 0};
  tYEBset YEBset;
  std::ifstream WavIndexFile;
  TYaxisType FileYaxisType = tyAvFreq;
  TYaxisType OldFileYaxisType = tyAvFreq;
  bool ValidationSampleMinsListed = false;
  bool TimeErrorsPresent = false;
  bool RecordClassErrorFound = false;
  bool OldFileWarningShown = false;
  bool FollowingMinValsSet = false;
  bool Mapped = false;
  bool WriteBackChangesRequired = false;
  bool Shortened = false;
  bool PasteClkData = false;
  bool PasteWavData = false;
  bool PastePRFAudioData = false;
  bool WritePRFsoundFile = false;
  bool HasExtendedAmps = false;
  bool FileHasEncSpecies = false;
  bool WavIndexFileOpen = false;
  bool ThisFileNotaRepeat = true;
  bool NBHFiValsNeeded = true;
  bool KHZvalsNeeded = true;
  bool BWvalsNeeded = true;
  int32_t SampleListPtr = 0;
  float UsedTDAversion = 0;
  int32_t WavToYEBversion = 0;
  int32_t UsedErrorVersion = 0;
  int32_t SocialVersionN = 0;
  std::string TDAversionStr;
  int32_t VN3Version = 0;
  int32_t VN3MinorVersion = 0;
  std::string Name;
  std::string ShortNameV;
  int32_t LK3version = 0;
  int32_t HdrSizeAsBytes = 0;
  int32_t NumBytesRead = 1'600'000'000;
  int32_t NumBytesWritten = 0;
  int32_t RecBytes = 0;
  int32_t RecBytesMinus1 = 0;
  int32_t FileMinutecountLimit = 65'536;
  int32_t FileDutyCycle = 1;
  int32_t TDAminsOFFbetweenON = 0;
  int32_t StoredFirstProcessMin = 0;
  int32_t StoredLastProcessMin = 0;
  int32_t FirstProcessMin = 0;
  int32_t LastProcessMin = 0;
  int32_t GoToMin = 0;
  int32_t GoToFiveMusec = 0;
  tMinuteFeatureRec MinuteRec;
  tMinuteFeatureRec LastMinuteRec;
  int64_t InFileSize = 0;
  // The slot's labels on the main window are reached through SlotLabels().
  int32_t ClicksInThisScreen = 0;
  int32_t WavsInThisScreen = 0;
  int32_t MinsTruncated = 0;
  tClk NrClk;
  tClkClstr NrClstr;
  int32_t FileYbottom = 7777;
  int32_t FileYTop = 11111;
  int32_t Yangles = 100'000'000;
  int32_t DrawTrN = 0;
  int32_t lastDegcYposn = 100'000'000;
  int32_t lastBat1Yposn = 0;
  int32_t lastBat2Yposn = 0;
  int32_t lastBat3Yposn = 0;
  int32_t ColourOffset = 0;
  int32_t ColourMult = 0;
  int32_t BufPosn = 100'000'000;
  int32_t MinStartsWritten = 0;
  TFileType FileType = ftUnknown;
  int32_t lastReadTime = -2;
  int32_t LastAmpSeqFilterTime = 0;
  int32_t AmpSeqStartAmp = 0;
  CheckedArray<int32_t, 0, 7> SightedSp{};
  CheckedArray<std::string, 0, 7> UserSpNames{};
  CheckedArray<int32_t, 0, 7> UserSpByteCode{};
  int32_t WaveCaptureTotal = 0;
  int32_t WaveCaptureGrandTotal = 0;
  int32_t nLoggingMins = 0;
  int32_t NloggedClx = 0;
  int32_t nAllClxPerMin = 0;
  int32_t NclxInVN1file = 0;
  int32_t Clx120to140KHZinFile = 0;
  int32_t nNBHFcetAll = 0;
  int32_t nNNcetAll = 0;
  int32_t nNBWutRiskClks = 0;
  int32_t nNNWutRiskClks = 0;
  int32_t AvAngle = 0;
  int32_t AvDayTempRange = 0;
  int32_t FileSedMinFraction = 0;
  int32_t FileNofSonarMins = 0;
  int32_t LiskNoisyMin256 = 0;
  int32_t NBhiTrns = 0;
  int32_t NNhiTrns = 0;
  int32_t SedNoiseFrac = 0;
  int32_t ModalNBHFkHzLisk = 0;
  int32_t nLandmarks = 0;
  bool LandmarksHaveBeenMarked = false;
  int32_t AllSpHiModRatio = 0;
  int32_t DolHiModTrnCount = 0;
  int32_t NBHFHiModTrnCount = 0;
  int32_t SonarHiModTrnCount = 0;
  int32_t NBHFmodeVorn = 0;
  int32_t NBHF10to5KHZbelow = 0;
  int32_t NBHF5to10KHZabove = 0;
  int32_t NBHFtargetMode = 0;
  int32_t NBHFdownsweeps = 0;
  tTICresult TICvalue;
  std::vector<tWavFileTimesRecord> WavFileTimes;
  int32_t WarningsInt = 0;
  int32_t NofWarnings = 0;
  int32_t TNsettingsByte = 0;
  CheckedArray<std::string, 0, 5> WarningStrings{};
  std::vector<int64_t> MinStarts;
  std::vector<int32_t> SampleMins;
  std::vector<uint8_t> FBuf;
  tBufferSource BufSource;
  std::string EncounterClassifierName;
  std::string DetectionText;
  std::string FileErrorStr;
};

constexpr int MaxFileSlots = 6;
constexpr int32_t FBufBytes = 460'800;  // one block of records: 28,800 VN records

inline CheckedArray<TFileRec, 1, MaxFileSlots> Fs;
// Slots whose Open is set; recounted over all six, never stepped.
inline int32_t NofOpenFiles = 0;
// The header of a file read before it is decoded or patched.
inline CheckedArray<uint8_t, 0, 1023> HeaderBuf{};

// Character sets of header texts (32..126) and of digits.
struct tCharSet {
  unsigned char Lo, Hi;
  constexpr bool Contains(unsigned char c) const { return c >= Lo && c <= Hi; }
};
inline constexpr tCharSet PrintableChars{32, 126};
inline constexpr tCharSet DigitChars{'0', '9'};

// The cleared current click (SpClass spUNX, all else zero) and minute features (all zero but
// VirtLastClkTimeInMin 183, the full minute). A vacant slot's minutes start as the latter.
inline const tClk BlankClk{};
extern const tMinuteFeatureRec BlankMinuteRec;
inline const tMinuteFeatureRec& DefaultMinuteRec = BlankMinuteRec;
inline const tYEBset DefaultYEBset{};

// Record errors met per slot; the display lists them.
inline CheckedArray<tErrorReport, 1, MaxFileSlots> ReadErrorReports;

// Puts slot FN into its vacant state. The stream, arrays and wav index file are not released
// here: CloseFileSlot does that first.
void ResetFileSlot(int FN);
// NofOpenFiles := the number of open slots.
void RecountOpenFiles();
// Start-up: the LK reader installed into the record stream, HeaderBuf cleared, every slot vacant
// with a minute-start index of 1024 entries, the error counters zeroed.
void InitFileSlots();

// Makes a slot's stream, before it is opened, pass every read and write straight to the file. A
// buffered write that failed would stay in the stream and reach the file at a later flush or
// close, after the failure was reported and the file was meant to be as it was. The slots read
// whole blocks, so the stream's own buffer saves nothing.
void UnbufferedSlotStream(std::fstream& stream);

}  // namespace files
