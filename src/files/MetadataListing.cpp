/*
 * Builds tab-separated metadata tables into ClipList for the clipboard, and lists named species
 * codes into the Results memo. The list button clears ClipList and reads the kind from ListWhatGp
 * and the source from ListFromGp. It then writes that kind's header block and adds one row per
 * file. For the open-file sources the rows come from every open slot of the matching generation.
 * For the dialog sources each picked file is opened alone in slot 1. AddMetadataFileRow dispatches
 * on the kind to one row builder each, and each builder must keep its cell order in step with its
 * titles in AddMetadataHeaderRows.
 */
#include "files/MetadataListing.h"

#include <initializer_list>
#include <string_view>

#include "files/DisplayCallbacks.h"
#include "files/FileDialogs.h"
#include "files/FileOpen.h"
#include "files/FileSlot.h"
#include "files/FileWarnings.h"
#include "files/LatLong.h"
#include "files/LookupTables.h"
#include "files/MainWindowControls.h"
#include "files/Messages.h"
#include "files/SharedState.h"
#include "files/SpeciesTable.h"
#include "files/TextHelpers.h"
#include "files/TimeTexts.h"
#include "platform/Controls.h"

namespace files {

namespace {

// Cells joined by one tab.
class tRow {
 public:
  // The first cell gets no leading tab, so a row of n cells holds n-1 tabs. An empty cell still
  // adds its tab, which keeps later columns under their titles.
  tRow& operator<<(std::string_view cell) {
    if (!first_) text_ += '\t';
    text_ += cell;
    first_ = false;
    return *this;
  }
  tRow& operator<<(const char* cell) { return *this << std::string_view(cell); }
  tRow& operator<<(const std::string& cell) { return *this << std::string_view(cell); }
  // Every integer cell is printed in plain decimal through std::to_string.
  tRow& operator<<(int64_t n) { return *this << std::string_view(std::to_string(n)); }
  // Booleans print as the words True and False.
  tRow& operator<<(bool b) { return *this << std::string_view(b ? "True" : "False"); }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
  bool first_ = true;
};

// Appends each number as its own cell, in the order given. The initializer list widens every field
// to int64_t.
tRow& Cells(tRow& row, std::initializer_list<int64_t> numbers) {
  for (int64_t n : numbers) row << n;
  return row;
}

// The selected item of a main-window radio group, or the fallback when the main form or the group
// cannot be found.
int ItemIndexOf(const char* group, int fallback) {
  const auto* g = MainWindowControl<platform::RadioGroup>(group);
  return g ? g->ItemIndex() : fallback;
}
// Without a main window these fall back to operational settings listed from the open Vorn files.
tMetadataKind Kind() { return static_cast<tMetadataKind>(ItemIndexOf("ListWhatGp", mkOperational)); }
tMetadataSource Source() { return static_cast<tMetadataSource>(ItemIndexOf("ListFromGp", msOpenVorn)); }
// True for both Vorn sources, open or picked from disk.
bool CurrentGeneration(tMetadataSource s) { return s == msOpenVorn || s == msOtherVorn; }
// Waveform and release exist only for the current generation; the two group click handlers use
// this to keep the pair of choices consistent.
bool VornOnlyKind(tMetadataKind k) { return k == mkWaveform || k == mkRelease; }

void Add(const std::string& line) { ClipList.Add(line); }
void Add(const tRow& row) { ClipList.Add(row.Text()); }
void AddTitles(std::initializer_list<const char*> titles) {
  tRow row;
  for (const char* t : titles) row << t;
  Add(row);
}

// The cell takes the parser's report value as it stands, whatever the parse concluded.
std::string Degrees(const std::string& text, bool latitude) {
  tParseReport report;
  ParseLatLong(text, latitude, report);
  return report.Value;
}

std::string ClassifierOptions(int32_t settings, int32_t mode) {
  std::string s;
  if (settings & 0x20) s += "NoDolphins, ";
  if (settings & 0x40) s += "NoNBHF, ";
  if (settings & 0x80) s += "NoSonar, ";
  return s + "NBHF target/mode " + std::to_string((settings & 15) + 120) + "/" + std::to_string(mode) + "kHz";
}

// For older-generation sources the warnings are first assessed by AssessLiskWarnings, and five
// warning texts are listed. For current-generation sources only VN3 files give a row, and only
// once their warnings report is version 2 or later.
void WarningsRow(int FN, bool vorn) {
  const TFileRec& f = Fs[FN];
  if (!vorn) {
    AssessLiskWarnings(FN);
    tRow row;
    row << "Classification Warnings" << f.ShortNameV << f.YEBset.YebNstr5char;
    for (int i = 0; i <= 4; ++i) row << f.WarningStrings[i];
    Add(row);
    return;
  }
  if (f.FileType != ftVN3) return;
  if (f.UsedErrorVersion < 2) {
    Add(f.ShortName + "\t needs updated warnings report. See Trains page of menu");
    return;
  }
  tRow row;
  row << f.ShortName << f.TDAversionStr << int64_t{f.UsedErrorVersion};
  // Bits 0..11 of WarningsInt become twelve 0/1 cells under titles 0..11, and the bits above, read
  // unsigned, form the RiskSum cell. Example: 0x3005 gives 1,0,1 then nine zeros, and RiskSum 3.
  for (int bit = 0; bit < 12; ++bit) row << std::string_view((f.WarningsInt >> bit) & 1 ? "1" : "0");
  row << int64_t{static_cast<uint32_t>(f.WarningsInt) >> 12} << ClassifierOptions(f.TNsettingsByte, f.NBHFmodeVorn);
  Add(row);
}

// Older files list the duty cycle and the switch bounds as stored. Current-generation files list
// the start time, off minutes and many more settings, and turn the switch bounds into degrees.
void OperationalRow(const TFileRec& f) {
  const tYEBset& y = f.YEBset;
  tRow row;
  if (!f.VORN) {
    row << "Operational settings" << f.ShortName << y.YebNstr5char;
    Cells(row, {f.FileDutyCycle, f.FileMinutecountLimit, y.SwitchNmin, y.SwitchNmax});
    // Filter code and filter kHz share one cell, separated by a blank.
    row << std::to_string(y.FilterCode) + " " + std::to_string(y.FilterKHZ);
    Cells(row, {y.Gain, y.Hysteresis, y.MinIPI, y.MaxIPI, y.MinStartPk, y.MinAmp, y.HalfRangeAddOn, y.BWaddon,
                y.MinNcyc, y.MaxNcyc, y.MinMaxPk, y.WeakLimit, y.StrongLimit});
    Add(row);
    return;
  }
  row << "Operational settings" << f.ShortNameV << y.YebNstr5char << MinuteToYMDHMText(y.ActualStartMin);
  Cells(row, {y.MinsOFFbetweenON, f.TDAminsOFFbetweenON, f.FileMinutecountLimit});
  row << MonthsOffText(y.MonthsOff) << std::to_string(y.FilterCode) + " " + std::to_string(y.FilterKHZ);
  Cells(row, {y.Gain, y.BaseDeadband, y.MinNofCyc, y.StrongLimit1, y.StrongLimit2, y.StrongLimit3, y.StrongLimit4,
              y.PeakDetectionMode, y.MinIPI, y.MaxIPI, y.NoisyLevel, y.QuietLevel, y.NoisyMinsLimit, y.QuietMinsLimit,
              y.AmpThresholdStep, y.AmpStepSteepness, y.MaxSPLforBWtest, y.BWaddon, y.MaxSPLforReversalCount});
  row << y.UsingQtrAmpDrop;
  Cells(row, {y.MaxSPLforAmpDropTest, y.SonarLongNcyc});
  row << y.SonarFiltering;
  // SwitchNmin and SwitchNmax index TiltAngleTable, whose range is 0..255.
  Cells(row, {y.ExcludedMinIPI, y.ExcludedMaxIPI, TiltAngleTable[y.SwitchNmin], TiltAngleTable[y.SwitchNmax],
              y.BatterySwitchLevel});
  row << y.StartOnStr << y.ReleaseAfterStr << y.ReleaseOnStr << int64_t{y.RelaysSecs} << y.PICcodeVersionStr
      << y.FPGAcodeVersionStr;
  Add(row);
}

void WaveformRow(const TFileRec& f) {
  const tYEBset& y = f.YEBset;
  tRow row;
  row << "Waveform settings" << f.ShortNameV << y.YebNstr5char << (y.WavMode != tWavOff) << (y.WavMode == tWavAll);
  // The ICI limits are widened to 64 bits and scaled by 256/10000 with integer division to fill
  // the millisecond columns. Example: 5000 gives 128.
  Cells(row, {y.WavSNR, y.WavPkAddOn, y.WavMinPk, y.WavMinLimit, y.WavTotalLimit, int64_t{y.WavMinICI} * 256 / 10000,
              int64_t{y.WavMaxICI} * 256 / 10000, y.WavOKseqN, y.WavMaxRawPerTrain});
  Add(row);
}

void InstrumentRow(const TFileRec& f, bool vornSource) {
  const tYEBset& y = f.YEBset;
  tRow row;
  row << "Instrument properties" << f.ShortName << y.YebNstr5char << y.PICcodeVersionStr << y.FPGAcodeVersionStr;
  Cells(row, {y.HydrophoneVersion, y.MainBoardNumber, y.Gain});
  // The registered-gain cell reads n/a for current-generation sources, so the column count stays
  // the same.
  if (vornSource)
    row << "n/a";
  else
    row << int64_t{y.RegGain};
  Cells(row, {y.PreampVersion, y.AmplifierID, y.ADCID, y.PICtype, y.FPGAtype, y.GsensorID, y.TemperatureSensorID});
  Add(row);
}

void FileNotesRow(const TFileRec& f) {
  const tYEBset& y = f.YEBset;
  tRow row;
  // Duration counts both end minutes: first 100 and last 159 give 60 minutes. The difference is
  // taken in 64 bits before it is narrowed.
  row << "File Notes" << f.ShortNameV << y.YebNstr5char << MinuteToDateTimeText(f.FirstLoggedMin)
      << MinuteToDateTimeText(f.LastLoggedMin)
      << MinutesToDurationText(static_cast<int32_t>(int64_t{f.LastLoggedMin} - f.FirstLoggedMin + 1))
      << y.LocationText << int64_t{y.DeploymentDepth} << int64_t{y.WaterDepth} << y.LatText << y.LongText
      << Degrees(y.LatText, true) << Degrees(y.LongText, false) << int64_t{y.UTCoffset} << y.NotesText
      << f.TDAversionStr;
  Cells(row, {f.VN3Version, f.VN3MinorVersion, f.SocialVersionN});
  row << IntToStrThousands(f.InFileSize) + "bytes";
  // The user classes 247..252 share one cell of their own, whichever of them are named.
  std::string classes;
  // Each named class adds its code and name; names at k 0 and 2 give "247 A  249 B". The two-blank
  // separator is skipped only for k 0, so a list that starts after 247 begins with two blanks.
  for (int k = 0; k <= 5; ++k)
    if (!f.UserSpNames[k].empty())
      classes += (k == 0 ? "" : "  ") + std::to_string(247 + k) + " " + f.UserSpNames[k];
  row << classes;
  Add(row);
}

void ReleaseRow(const TFileRec& f) {
  const tYEBset& y = f.YEBset;
  tRow row;
  row << "Acoustic Release settings" << f.ShortNameV << y.YebNstr5char << y.ReleaseAfterStr << y.ReleaseOnStr;
  Cells(row, {y.RelaysSecs, y.AcRelNcyc, y.AcRelSlotLength, y.AcRelSlotSpacing, y.ReleaseTone1Max, y.ReleaseTone1Min,
              y.ReleaseTone2Max, y.ReleaseTone2Min, y.ReleaseTone3Max, y.ReleaseTone3Min, y.ReleaseTone4Max,
              y.ReleaseTone4Min, y.ReleaseTone5Max, y.ReleaseTone5Min});
  Add(row);
}

void ClassifierRow(const TFileRec& f) {
  const tYEBset& y = f.YEBset;
  tRow row;
  row << "Classiifier settings" << f.ShortNameV;
  // The good-rate threshold stands twice, as the titles have it.
  Cells(row, {y.Nodol, y.NoNBHF, y.Noson, y.BlockFeedback, y.TNsensitivity, y.GoodRateThreshold, y.TDAMinLim,
              y.TNMinsOFF, y.TdaNcycMin, y.TdaSPLmin, y.TDAExcludeAbove, y.TDAExcludeBelow, y.TDAmaxKHZ, y.TDAMinKHZ,
              y.MinDOLkHz, y.GoodRateThreshold, y.UpperTrnAvAmpForWUTS, y.NBHFboost, y.TargetNBHFkHZ,
              y.NBHFminusrange, y.NBHFplusrange, y.NBHFpkAt, y.NBHFnCyc});
  Add(row);
}

// Only VN1 and VN3 files are listed for the current generation, and only LK1 and LK3 files for the
// older one. Type-2 files of either generation are left out.
bool Listed(const TFileRec& f, bool vorn) {
  return vorn ? f.FileType == ftVN1 || f.FileType == ftVN3 : f.FileType == ftLK1 || f.FileType == ftLK3;
}

// The picked files of a dialog source, one at a time in slot 1.
void ListPickedFiles(const std::vector<std::string>& names, bool vorn) {
  // A true Poll ends the loop only after the current file's row has been added and its slot
  // closed, so the rows made so far stay in ClipList.
  TJobFrame job;
  for (const std::string& name : names) {
    // With every slot closed, slot 1 is the only open file, and the FN > 1 duplicate test in
    // AddMetadataFileRow never applies.
    CloseAllFileSlots();
    // Read-only where the opener allows it: a listing changes no file.
    OpenFileInSlot(name, 1, true);
    const TFileRec& f = Fs[1];
    // A VN3 file gives a row only when its used TDA version is above 0.99.
    if (f.Open && Listed(f, vorn) && (f.FileType != ftVN3 || f.UsedTDAversion > 0.99f)) AddMetadataFileRow(1);
    CloseFileSlot(1);
    if (job.Poll()) break;
  }
}

}  // namespace

// Example: bits 0x805 gives "1,3,12". substr(1) drops the leading comma.
std::string MonthsOffText(int32_t bits) {
  std::string text;
  for (int m = 1; m <= 12; ++m)
    if ((bits >> (m - 1)) & 1) text += "," + std::to_string(m);
  return text.empty() ? "none" : text.substr(1);
}

void AddMetadataHeaderRows() {
  const bool vorn = CurrentGeneration(Source());
  switch (Kind()) {
    // The legend and titles are written only for the current generation; for older sources the
    // warnings block has no header at all.
    case mkWarnings:
      if (!vorn) return;
      Add("Classification Warnings");
      // Legend lines pair each risk index 0..12 with its text from WarningRiskTexts, and a blank
      // line then separates the legend from the titles.
      for (int i = 0; i <= 12; ++i) Add(std::to_string(i) + "\t" + WarningRiskTexts[static_cast<size_t>(i)]);
      Add("");
      AddTitles({"File", "TALVO-F version", "Risks version", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10",
                 "11", "RiskSum", "TALVO-F options"});
      return;
    case mkOperational:
      if (vorn)
        AddTitles({"Operational settings", "File", "YEB ID", "Actual Start time", "Mins OFF (between Mins ON)",
                   "TALVO Mins OFF..ON)", "Minute click limit", "Months OFF", "High pass filter code",
                   "Fixed amplifier gain", "DeadBand", "MinNofCycles, base", "ShorterBy1@", "ShorterBy2@",
                   "ShorterBy3@", "ShorterBy4@", "Peak detection mode", "MinIPI us", "MaxIPI us", "NoisyLevel",
                   "QuietLevel", "NoisyMinsLimit", "QuietMinsLimit", "AmpThresholdStep", "AmpStepSteepness",
                   "BW filter SP limit", "BW filter tolerance", "Reversals SP limit", "Using tough ADF",
                   "Max SPL for ADF qtr", "Sonar trigger Ncyc", "Sonar filtering", "ExcludedMinIPI",
                   "ExcludedMaxIPI", "Switch angle fMin", "Switch angle fMax", "Switch batteries at", "Start on",
                   "Do not release before", "Force release on", "Relay secs", "PICcodeVersion", "FPGAcodeVersion"});
      else
        AddTitles({"Operational settings", "File", "YEB ID", "Duty cycle", "Minute click limit", "Switch angle fMin",
                   "Switch angle fMax", "High pass filter", "Fixed amplifier gain", "Hysteresis", "MinIPI us",
                   "MaxIPI us", "MinStartPk", "MinAmp", "HalfRangeAddOn", "BWAddOn", "MinNcyc", "MaxNcyc",
                   "MinMaxPk", "WeakLimit", "StrongLimit"});
      return;
    case mkWaveform:
      AddTitles({"Waveform settings", "File", "YEB ID", "Waveform recording ON", "Waveform recording ALL", "WavSNR",
                 "WavTol", "WavMinPk", "WavMinLimit", "WavTotalLimit", "WavMinICI ms", "WavMaxICI ms",
                 "WavMinNinTrain", "WavMaxNinTrain"});
      return;
    case mkInstrument:
      AddTitles({"Instrument properties", "File", "YEB ID", "PICcodeVersion", "FPGAcodeVersion", "Hydrophone Version",
                 "MainBoardVersion", "Gain", "Registered Gain", "PreampVersion", "AmplifierID", "ADCID", "PIC_ID",
                 "FPGAVersion", "GsensorID", "TemperatureSensorID"});
      return;
    case mkFileNotes:
      AddTitles({"File Notes", "File", "YEB ID", "Start", "End", "Duration", "Location", "YEBdepth", "Waterdepth",
                 "Lat", "Long", "LatDeg", "LongDeg", "UTCoffset", "Notes", "TrainDetVersion", "VN3Version",
                 "VN3MinorVersion", "SocialCallVersion", "File Size", "User defined species"});
      return;
    case mkRelease:
      AddTitles({"Acoustic Release settings", "File", "YEB ID", "Do Not Release Before", "Force Release On",
                 "Relay seconds", "AcRelNcyc", "AcRelSlotLength", "AcRelSlotSpacing", "ReleaseTone1Max",
                 "ReleaseTone1Min", "ReleaseTone2Max", "ReleaseTone2Min", "ReleaseTone3Max", "ReleaseTone3Min",
                 "ReleaseTone4Max", "ReleaseTone4Min", "ReleaseTone5Max", "ReleaseTone5Min"});
      return;
    case mkClassifier:
      AddTitles({"Classifier settings", "File", "Nodol", "NoNBHF", "Noson", "BlockFeedback", "TNsensitivity",
                 "GoodRateThreshold", "TDAMinLim", "TNMinsOFF", "TdaNcycMin", "TdaSPLmin", "TDAExcludeAbove",
                 "TDAExcludeBelow", "TDAmaxKHZ", "TDAMinKHZ", "MinDOLkHz", "GoodRateThreshold", "UpperTrnAvAmpForWUTS",
                 "NBHFboost", "TargetNBHFkHZ", "NBHFminusrange", "NBHFplusrange", "NBHFpkAt", "NBHFnCyc"});
      return;
  }
}

void AddMetadataFileRow(int FN) {
  if (FN > 1 && Fs[FN].ShortName == Fs[FN - 1].ShortName) return;  // the second copy of a file of a set
  const TFileRec& f = Fs[FN];
  // The generation of the source, not of the file, picks the warnings layout and the
  // registered-gain cell. Waveform rows also need the file itself to be VORN.
  const bool vornSource = CurrentGeneration(Source());
  switch (Kind()) {
    case mkWarnings: WarningsRow(FN, vornSource); return;
    case mkOperational: OperationalRow(f); return;
    case mkWaveform:
      if (f.VORN && vornSource) WaveformRow(f);
      return;
    case mkInstrument: InstrumentRow(f, vornSource); return;
    case mkFileNotes: FileNotesRow(f); return;
    case mkRelease:
      if (f.VORN) ReleaseRow(f);
      return;
    case mkClassifier:
      if (f.VORN) ClassifierRow(f);
      return;
  }
}

// Picking an older source while waveform or release is chosen sets the kind back to operational
// settings.
void TF_ListFromGpClick(platform::Object*) {
  if (!CurrentGeneration(Source()) && VornOnlyKind(Kind()))
    if (auto* g = MainWindowControl<platform::RadioGroup>("ListWhatGp")) g->SetItemIndex(mkOperational);
}

// The reverse case: picking waveform or release while an older source is chosen switches the
// source to open Vorn files.
void TF_ListWhatGpClick(platform::Object*) {
  if (VornOnlyKind(Kind()) && !CurrentGeneration(Source()))
    if (auto* g = MainWindowControl<platform::RadioGroup>("ListFromGp")) g->SetItemIndex(msOpenVorn);
}

void TF_ListMetaDataBtnClick(platform::Object*) {
  ClipList.Clear();
  const tMetadataSource source = Source();
  const bool vorn = CurrentGeneration(source);
  std::vector<std::string> picked;
  // Dialog sources ask for files first. A cancelled dialog returns with ClipList left empty and
  // the clipboard untouched, as does the no-open-files case below.
  if (source == msOtherVorn || source == msOtherLisk) {
    platform::OpenDialog& dialog = MainOpenDialog();
    // The dialog's filter and title follow the generation of the chosen source.
    dialog.FilterIndex = vorn ? OpenFilterVN1andVN3 : OpenFilterLK1andLK3;
    dialog.Title = vorn ? "Select Vorn files to export from:" : "Select Lisk files to export from:";
    dialog.MultiSelect = true;
    if (!dialog.Execute()) return;
    picked = dialog.Files;
  } else if (NofOpenFiles == 0) {
    return;
  }
  AddMetadataHeaderRows();
  if (source == msOtherVorn || source == msOtherLisk) {
    ListPickedFiles(picked, vorn);
  } else {
    for (int FN = 1; FN <= MaxFileSlots; ++FN)
      if (Fs[FN].Open && Listed(Fs[FN], vorn)) AddMetadataFileRow(FN);
  }
  // The whole table goes to the clipboard as one text, and ClipList is then cleared so it is left
  // empty.
  platform::clipboard().SetText(ClipList.Text());
  ClipList.Clear();
  ShowMsgOnScreen("Results on clipboard. Use Ctrl V to paste into a spreadsheet");
}

void TF_ListSpStringsBtnClick(platform::Object*) {
  // Codes 0..255 with an empty name are skipped; each memo line is the code, a tab, then the name.
  for (int code = 0; code <= 255; ++code)
    if (!SpeciesNames[code].empty()) AddDataMemoLine(std::to_string(code) + "\t" + std::string(SpeciesNames[code]));
}

}  // namespace files
