/*
 * Puts file slots into their vacant state and prepares them at start-up. ResetFileSlot overwrites
 * a slot's flags, counters and texts with fixed starting values and, outside batch runs, shows the
 * slot as vacant. InitFileSlots installs the LK record reader and then resets each slot, adding
 * the minute-start index that the reset leaves alone.
 */
#include "files/FileSlot.h"

#include "files/DisplayCallbacks.h"
#include "files/LkRecordReader.h"
#include "files/SharedState.h"
#include "files/SpeciesTable.h"

namespace files {

namespace {
tMinuteFeatureRec MakeBlankMinuteRec() {
  tMinuteFeatureRec m;
  m.VirtLastClkTimeInMin = 183;
  return m;
}

}  // namespace

const tMinuteFeatureRec BlankMinuteRec = MakeBlankMinuteRec();

void ResetFileSlot(int FN) {
  TFileRec& f = Fs[FN];
  // This must run before FileType is set to ftUnknown below, because the old type decides whether
  // this slot's marks in the six local species records are cleared.
  if (f.FileType > ftLK2)
    for (int k = 1; k <= 6; ++k) LocalSp[k].SpUsedByFile[FN] = false;

  f.Name.clear();
  f.ShortName.clear();
  f.ShortNameV.clear();
  f.YEBset = DefaultYEBset;
  f.MinuteRec = DefaultMinuteRec;
  f.LastMinuteRec = DefaultMinuteRec;

  if (!BatchRunning) {
    SlotLabels().SetFileLabel(FN, "(File " + std::to_string(FN) + " - vacant)", "");
    SlotLabels().SetFileNumberColour(FN, platform::clGray);
  }

  f.Open = f.InPlay = f.Mapped = f.WriteBackChangesRequired = f.Shortened = false;
  f.OpenedReadOnly = false;
  f.BufSource = {};
  f.RecordClassErrorFound = f.OldFileWarningShown = f.ValidationSampleMinsListed = false;
  f.TimeErrorsPresent = f.PasteClkData = f.PasteWavData = f.PastePRFAudioData = false;
  f.HasExtendedAmps = f.FileHasEncSpecies = f.WavIndexFileOpen = f.LandmarksHaveBeenMarked = false;
  f.ThisFileNotaRepeat = f.NBHFiValsNeeded = f.KHZvalsNeeded = f.BWvalsNeeded = true;

  f.FirstLoggedMin = 77'777'777;
  f.LastLoggedMin = 99'999'999;
  f.NRtypeN = 254;
  f.NrTime = {100'000'000, 0};
  f.BufPosn = 100'000'000;
  f.NumBytesRead = 1'600'000'000;
  f.lastDegcYposn = 100'000'000;
  f.Yangles = 100'000'000;
  f.FileYbottom = 7777;
  f.FileYTop = 11111;
  f.lastReadTime = -2;
  f.FileSpN = 2;
  f.FileDutyCycle = 1;
  f.FileMinutecountLimit = 0x10000;
  f.FileType = ftUnknown;

  f.UsedTDAversion = 0;
  f.WavToYEBversion = f.UsedErrorVersion = f.VN3Version = f.LK3version = 0;
  f.TDAversionStr.clear();
  f.SampleListPtr = f.HdrSizeAsBytes = 0;
  f.TICvalue = {};
  f.InFileSize = 0;
  f.StoredFirstProcessMin = f.StoredLastProcessMin = f.GoToMin = f.GoToFiveMusec = 0;
  f.MinStartsWritten = f.nLoggingMins = f.NloggedClx = f.nAllClxPerMin = f.NclxInVN1file = 0;
  f.Clx120to140KHZinFile = f.nNBHFcetAll = f.nNNcetAll = f.nNBWutRiskClks = f.nNNWutRiskClks = 0;
  f.AvAngle = f.AvDayTempRange = f.FileSedMinFraction = f.FileNofSonarMins = f.LiskNoisyMin256 = 0;
  f.NBhiTrns = f.NNhiTrns = f.SedNoiseFrac = f.ModalNBHFkHzLisk = f.nLandmarks = 0;
  f.AllSpHiModRatio = f.DolHiModTrnCount = f.NBHFHiModTrnCount = f.SonarHiModTrnCount = 0;
  f.ClicksInThisScreen = f.WavsInThisScreen = f.DrawTrN = 0;
  f.LastAmpSeqFilterTime = f.AmpSeqStartAmp = 0;
  for (int i = 0; i <= 5; ++i) {
    f.SightedSp[i] = 0;
    f.UserSpNames[i].clear();
  }
  f.EncounterClassifierName.clear();
  f.DetectionText.clear();
  f.FileErrorStr.clear();
  // These override the blank record copied into MinuteRec above, so MinuteRec's
  // VirtLastClkTimeInMin ends at 0 while LastMinuteRec keeps 183.
  f.MinuteRec.VirtLastClkTimeInMin = 0;
  f.MinuteRec.OKclicksReadInLastMin = 0;
  f.MinuteRec.OKclicksReadInThisMin = 0;

  f.NrClk = BlankClk;
}

void RecountOpenFiles() {
  int32_t n = 0;
  for (const TFileRec& f : Fs)
    if (f.Open) ++n;
  NofOpenFiles = n;
}

void InitFileSlots() {
  InstallLKRecordReader();
  HeaderBuf.fill(0);
  for (int FN = 1; FN <= MaxFileSlots; ++FN) {
    ResetFileSlot(FN);
    // MinStarts is sized here because the reset does not touch it: 1024 zeroed entries per slot.
    Fs[FN].MinStarts.assign(1024, 0);
    ReadErrorReports[FN] = tErrorReport{};
  }
}

// A std::filebuf becomes unbuffered from a null buffer of size zero only when this is set before
// any I/O on it; after that the effect is implementation-defined.
void UnbufferedSlotStream(std::fstream& stream) { stream.rdbuf()->pubsetbuf(nullptr, 0); }

}  // namespace files
