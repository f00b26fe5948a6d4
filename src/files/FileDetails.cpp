#include "files/FileDetails.h"

#include <algorithm>
#include <array>
#include <span>
#include <utility>

#include "files/DisplayCallbacks.h"
#include "files/FileSlot.h"
#include "files/HeaderFields.h"
#include "files/LatLong.h"
#include "files/LkHeader.h"
#include "files/MainWindowControls.h"
#include "files/Messages.h"
#include "files/FileReports.h"
#include "files/RangeError.h"
#include "files/SharedState.h"
#include "files/TextHelpers.h"
#include "files/TimeTexts.h"
#include "files/VnHeader.h"
#include "files/Waiting.h"
#include "platform/Controls.h"

namespace files {

namespace {

std::string Slot(const char* stem, int FN, const char* tail = "") { return stem + std::to_string(FN) + tail; }

void SetCaption(const std::string& name, const std::string& text) {
  if (auto* c = MainWindowControl<platform::Control>(name)) c->SetCaption(text);
}
void SetText(const std::string& name, const std::string& text) {
  if (auto* e = MainWindowControl<platform::Edit>(name)) e->SetText(text);
}
std::string EditText(const std::string& name) {
  const auto* e = MainWindowControl<platform::Edit>(name);
  return e ? e->Text() : std::string();
}
void EnableClearSelection(bool on) {
  if (auto* c = MainWindowControl<platform::Control>("ClearSelectionLbl")) c->SetEnabled(on);
}
void SetMainHint(const std::string& hint) {
  if (platform::Form* f = platform::app().MainForm()) f->SetHint(hint);
}

// Durations of spans the display range may hold (up to nearly a billion minutes).
std::string Duration(int64_t minutes) {
  return MinutesToDurationText(static_cast<int32_t>(std::clamp<int64_t>(minutes, INT32_MIN, INT32_MAX)));
}

void ShowSlotRow(int FN) {
  const TFileRec& f = Fs[FN];
  const bool open = f.Open;
  const tYEBset& y = f.YEBset;
  if (open)
    SlotLabels().SetFileLabel(FN, f.ShortNameV, "click this text to close file " + std::to_string(FN));
  else
    SlotLabels().SetFileLabel(FN, "(File " + std::to_string(FN) + " - vacant)", "");
  const auto shown = [open](const std::string& text) { return open ? text : std::string(); };
  SetCaption(Slot("Yeb", FN, "IDLbl"), shown("YEB " + std::to_string(y.YEBID)));
  SetText(Slot("Location", FN, "Edit"), shown(y.LocationText));
  SetText(Slot("Notes", FN, "Edit"), shown(y.NotesText));
  SetText(Slot("Depth", FN, "Edit"), shown(std::to_string(y.DeploymentDepth)));
  SetText(Slot("WaterDepth", FN, "Edit"), shown(std::to_string(y.WaterDepth)));
  SetText(Slot("Lat", FN, "Edit"), shown(y.LatText));
  SetText(Slot("Long", FN, "Edit"), shown(y.LongText));
  SetText(Slot("GMT", FN, "Edit"), shown(y.GMTText));
  SetCaption(Slot("SiteCodeLbl", FN), shown(y.SiteCodeText));
  SetCaption(Slot("Date", FN, "Lbl"), shown("Start " + MinuteToDateTimeText(f.FirstProcessMin)));
  SetCaption(Slot("File", FN, "EndTimeLbl"), shown("End  " + MinuteToDateTimeText(f.LastProcessMin)));
  // The logged span without the +1 that the stored selection gets.
  SetCaption(Slot("Duration", FN, "Lbl"),
             shown(Duration(int64_t{f.LastLoggedMin} - f.FirstLoggedMin) + "/" +
                   Duration(int64_t{f.StoredLastProcessMin} - f.StoredFirstProcessMin + 1)));
}

// A header integer of the text, 0 when it is not a number.
int32_t Number(const std::string& text) { return StrToIntDef(text, 0); }

// A depth as two big-endian bytes: VN headers keep its low 16 bits, LK headers refuse what two
// bytes cannot hold.
std::array<uint8_t, 2> DepthBytes(int32_t value, bool vorn) {
  if (!vorn && (value < 0 || value > 0xFFFF)) RaiseRangeError("depth outside 0..65535");
  const auto v = static_cast<uint32_t>(value);
  return {static_cast<uint8_t>((v >> 8) & 0xFF), static_cast<uint8_t>(v & 0xFF)};
}

// Characters from the text's `from`-th (0-based) on, as many as the caller stores.
std::string Part(const std::string& utf8, size_t from) {
  // Characters, not bytes: the header keeps one byte per character.
  size_t chars = 0, i = 0;
  while (i < utf8.size() && chars < from) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    ++chars;
  }
  return i < utf8.size() ? utf8.substr(i) : std::string();
}

tBytePatch Field(const std::vector<uint8_t>& image, int from, int to) {
  return {from, std::vector<uint8_t>(image.begin() + from, image.begin() + to + 1)};
}

// The edit's text read as a latitude or longitude: its decimal degrees, or what is wrong with it.
void ShowDegrees(platform::Object* Sender, bool latitude) {
  const std::string stem = latitude ? "Lat" : "Long";
  const auto* edit = dynamic_cast<platform::Edit*>(Sender);
  tParseReport report;
  ParseLatLong(edit ? edit->Text() : EditText(stem + "Edit"), latitude, report);
  SetCaption(stem + "DecDegLbl", report.Value);
  SetCaption(stem + "ErrorLbl", report.Errors);
}

// The slot's site texts as its header now holds them, so that the page and the listings show
// what a save wrote (a text cut to its field, a depth kept to 16 bits) and a refresh does not put
// the old texts back. HeaderBuf is left as it was.
void DecodeSiteTextsAgain(int FN) {
  const auto kept = HeaderBuf;
  TFileRec& f = Fs[FN];
  ReadHeaderIntoBuf(FN, f.VORN ? vnhdr::BytesRead : lkhdr::MinSize);
  if (f.VORN) {
    DecodeVNSiteTexts(FN);
  } else {
    DecodeLKDepths(FN);
    DecodeLKSiteTexts(FN);
  }
  HeaderBuf = kept;
}

}  // namespace

void UpdateRangeLabels() {
  if (NofOpenFiles == 0 && !SelectionActive) {
    SetCaption("RangeLbl", "Range");
    SetCaption("StartSharedTimeLbl", "from:");
    SetCaption("EndSharedTimeLbl", "to:");
    return;
  }
  SetCaption("RangeLbl", "Range " + Duration(int64_t{RangeEndMin} - RangeStartMin + 1));
  if (RangeStartMin <= 1) return;
  const std::string from = MinuteToDateTimeText(RangeStartMin), to = MinuteToDateTimeText(RangeEndMin);
  if (SelectionActive) {
    SetCaption("RangeLbl", "Range " + Duration(int64_t{RangeLengthMins} + 1) + " (selection)");
    SetCaption("StartSharedTimeLbl", "from: " + from + " (selection)");
    SetCaption("EndSharedTimeLbl", "to: " + to + " (selection)");
    SetMainHint("Selection: " + from + " to " + to);
  } else {
    SetMainHint(FKeyHelpText);
    SetCaption("RangeLbl", "Range " + Duration(RangeLengthMins) + " (full range)");
    SetCaption("StartSharedTimeLbl", "from: " + from);
    SetCaption("EndSharedTimeLbl", "to: " + to);
  }
  EnableClearSelection(SelectionActive);
}

void RefreshFileDetailsPage() {
  EnableClearSelection(SelectionActive);
  UpdateRangeLabels();
  for (int FN = 1; FN <= MaxFileSlots; ++FN) ShowSlotRow(FN);
}

std::vector<tBytePatch> SiteTextPatches(const tSiteTexts& t, bool vorn) {
  // Where each layout keeps the texts. The LK layout has no notes field of its own (its notes
  // bytes overlap the classifier version and the site code), so notes are not written there; the
  // VN notes go on from their first run into a second.
  struct tField {
    int Offset, Width;
    const std::string tSiteTexts::*Text;
  };
  static constexpr tField kVnFields[] = {{vnhdr::LatText, vnhdr::LatTextLength, &tSiteTexts::Lat},
                                         {vnhdr::LongText, vnhdr::LongTextLength, &tSiteTexts::Long},
                                         {vnhdr::LocationText, vnhdr::LocationTextLength, &tSiteTexts::Location},
                                         {vnhdr::NotesText, vnhdr::NotesTextLength, &tSiteTexts::Notes},
                                         {vnhdr::GMTText, vnhdr::GMTTextLength, &tSiteTexts::GMT}};
  static constexpr tField kLkFields[] = {{lkhdr::LatText, lkhdr::LatTextLength, &tSiteTexts::Lat},
                                         {lkhdr::LongText, lkhdr::LongTextLength, &tSiteTexts::Long},
                                         {lkhdr::LocationText, lkhdr::LocationTextLength, &tSiteTexts::Location},
                                         {lkhdr::GMTText, lkhdr::GMTTextLength, &tSiteTexts::GMT}};
  std::vector<uint8_t> image(vnhdr::Size, 0);
  const std::span<uint8_t> buf(image);
  const int depth = vorn ? vnhdr::DeploymentDepth : lkhdr::DeploymentDepth;
  const int water = vorn ? vnhdr::WaterDepth : lkhdr::WaterDepth;
  for (const auto& [offset, text] : {std::pair{depth, &t.Depth}, std::pair{water, &t.WaterDepth}}) {
    const auto bytes = DepthBytes(Number(*text), vorn);
    std::copy(bytes.begin(), bytes.end(), image.begin() + offset);
  }
  for (const tField& f : vorn ? std::span<const tField>(kVnFields) : std::span<const tField>(kLkFields))
    PutHeaderText(buf, f.Offset, f.Width, t.*f.Text);
  if (!vorn)
    return {Field(image, lkhdr::LatText, lkhdr::LocationText + lkhdr::LocationTextLength - 1),
            Field(image, lkhdr::GMTText, lkhdr::GMTText + lkhdr::GMTTextLength - 1)};
  PutHeaderText(buf, vnhdr::NotesText2, vnhdr::NotesText2Length, Part(t.Notes, vnhdr::NotesTextLength));
  // Byte 234 (the social-call version) lies between the two runs and is left alone.
  return {Field(image, vnhdr::DeploymentDepth, vnhdr::GMTText + vnhdr::GMTTextLength - 1),
          Field(image, vnhdr::NotesText2, vnhdr::NotesText2 + vnhdr::NotesText2Length - 1)};
}

void TF_SaveTextBtnClick(platform::Object*) {
  if (!Fs[1].Open) {
    ShowTimedMessage(3000, "Text changes must be made on File 1");
    return;
  }
  const tSiteTexts texts{EditText("Depth1Edit"), EditText("WaterDepth1Edit"), EditText("Lat1Edit"),
                         EditText("Long1Edit"),  EditText("Location1Edit"),   EditText("Notes1Edit"),
                         EditText("GMT1Edit")};
  // Both layouts are built before any file is touched, so that a text no header can hold stops the
  // save with every file as it was.
  const auto anyOpen = [](bool vorn) {
    return std::any_of(Fs.begin(), Fs.end(), [vorn](const TFileRec& f) { return f.Open && f.VORN == vorn; });
  };
  const std::vector<tBytePatch> vnPatches = anyOpen(true) ? SiteTextPatches(texts, true) : std::vector<tBytePatch>{};
  const std::vector<tBytePatch> lkPatches = anyOpen(false) ? SiteTextPatches(texts, false) : std::vector<tBytePatch>{};

  std::vector<std::string> failures;
  std::string lkNotesLost;
  for (int FN = 1; FN <= MaxFileSlots; ++FN) {
    TFileRec& f = Fs[FN];
    if (!f.Open || !f.ThisFileNotaRepeat) continue;
    const tPatchResult r = PatchDataFile(f.Name, f.VORN ? vnPatches : lkPatches);
    f.NumBytesWritten = static_cast<int32_t>(r.BytesWritten);
    if (!r.Ok) {
      AddErrorsMemoLine("Text not saved: " + r.Error);
      failures.push_back(r.Error);
      continue;
    }
    for (int holder : SlotsHoldingFile(f.Name)) DecodeSiteTextsAgain(holder);
    if (!f.VORN && !texts.Notes.empty()) lkNotesLost += (lkNotesLost.empty() ? "" : ", ") + f.ShortName;
  }
  RefreshFileDetailsPage();
  if (!lkNotesLost.empty()) ShowTimedMessage(5000, "Notes are not saved in LK files: " + lkNotesLost);
  auto* button = MainWindowControl<platform::Control>("SaveTextBtn");
  if (button) button->SetCaption(">>> SAVING >>> ");
  WaitMs(600);
  if (button) button->SetCaption("Save text in File 1 boxes into the file");
  if (!failures.empty()) {
    std::string text = "Text not saved in";
    for (const std::string& failure : failures) text += "\r\n" + failure;
    ShowMsg(text);
  }
  auto* pp = MainWindowControl<platform::Control>("pp");
  if (pp && !pp->Visible()) Display().TF_MenuBtnClick();
}

void TF_LatEditChange(platform::Object* Sender) { ShowDegrees(Sender, true); }

void TF_LongEditChange(platform::Object* Sender) { ShowDegrees(Sender, false); }

}  // namespace files
