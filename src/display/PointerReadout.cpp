#include "display/PointerReadout.h"

#include "display/ActivityLabel.h"
#include "display/Bands.h"
#include "display/DisplayOptions.h"
#include "display/Hooks.h"
#include "display/MenuPage.h"
#include "display/Slider.h"
#include "display/State.h"
#include "display/TimeUnits.h"
#include "display/YScales.h"
#include "files/FileSlot.h"
#include "files/LookupTables.h"
#include "files/Rounding.h"
#include "files/SharedState.h"
#include "files/TextHelpers.h"
#include "files/TimeTexts.h"

#include <algorithm>
#include <string>

namespace display {

using namespace files;
using platform::Label;

namespace {

constexpr int kMifWidth = 160, kMifHeight = 42, kMifLabelHeight = 13;
constexpr const char* kMifLabels[3] = {"MobileParamValLbl", "MobileTimeLbl", "MobileAngleLbl"};

// How much wider than designed the read-out is, to hold its longest time: it moves that much
// further from the pointer when it stands on the pointer's left.
int gMifGrowth = 0;

platform::Panel& Mif() { return Ctl<platform::Panel>("MIF"); }

// The widest time text a click unit can show: every digit of the longest date and time, the
// microseconds untrimmed, as the widest digit, and the centre mark's " *|* ".
// Also the height of a line at the font, which a label needs whatever the scaling left it.
struct tTextRoom {
  int Width, LineHeight;
};
tTextRoom LongestTimeText(const platform::Font& font) {
  platform::Canvas& canvas = F->GetCanvas();
  const platform::Font kept = canvas.Font;
  canvas.Font = font;
  char widest = '0';
  for (char d = '1'; d <= '9'; ++d)
    if (canvas.TextWidth(std::string(1, d)) > canvas.TextWidth(std::string(1, widest))) widest = d;
  std::string text = " 00/00/0000 00:00:00.000000 *|* ";
  std::replace(text.begin(), text.end(), '0', widest);
  const tTextRoom room{canvas.TextWidth(text), canvas.TextHeight(text)};
  canvas.Font = kept;
  return room;
}
Label& MifLabel(const char* name) { return Ctl<Label>(name); }

// A row is as wide as its text, so that its near-black stands only behind the text and the picture
// shows around it; the read-out's width holds the longest text.
void SetRowText(const char* name, const std::string& text) {
  Label& row = MifLabel(name);
  row.SetCaption(text);
  row.SetWidth(std::min(TextWidthAt(row.GetFont(), text), Mif().Width()));
}

// " " + round(h / scale) + unit; nothing for a scale that holds no value.
std::string ScaledValue(double h, double scale, const char* unit) {
  if (scale <= 0) return "";
  return " " + std::to_string(RoundHalfEven(h / scale)) + unit;
}

constexpr const char* kBandNames[13] = {
    "kHz  ",           "Freq Profile  ",        "Click cycles  ", "Bandwidth  ",       "Amplitude of peak  ",
    "Amplitude profile  ", "NBHF index  ",      "Train WUTS risk  ", "N in cluster  ", "Inter-click-interval  ",
    "Clicks/s  ",      "Qclass / amplitude  ",  "Species class / N.cycles  "};

void SetCaptionIfPresent(const char* name, const std::string& caption) {
  if (auto* label = F->Find<Label>(name)) label->SetCaption(caption);
}

void ShowClassifierCaptions(int FN) {
  std::string species = "Species:", quality = "Quality:";
  if (FN != 0) {
    const TFileRec& f = Fs[FN];
    if (f.FileType < ftVN2) {
      species = quality = "N/A";
    } else if (f.VORN) {
      species = "Species: TALVO-F " + f.TDAversionStr;
      quality = "Quality: TALVO-F " + f.TDAversionStr;
    } else {
      species = "Species from TALVO";
      quality = "Quality from TALVO";
    }
    if (f.FileYaxisType != tyBatteryVoltage)
      Ctl<Label>("BigLbl").SetCaption(kBandNames[f.FileYaxisType] + f.ShortNameV);
  }
  SetCaptionIfPresent("SpeciesSourceLbl", species);
  SetCaptionIfPresent("QsourceLbl", quality);
}

void PlaceOverlay(int X, int Y) {
  platform::Panel& mif = Mif();
  if (Ticked("HidePointerTxtChk")) {
    mif.Hide();
    return;
  }
  mif.SetLeft(X + 170 + gMifGrowth < DisplayRight ? X + 40 : X - 150 - gMifGrowth);
  mif.SetTop(Y + 70 < DisplayBottom ? Y + 50 : Y - 40);
  auto& timer = F->Get<platform::Timer>("FormOnShowTimer");
  timer.SetEnabled(false);  // counts again from this showing
  timer.SetEnabled(true);
  mif.Show();
  mif.BringToFront();
}

// A row says what the place under the pointer gives, or nothing: a row with nothing to say is
// hidden, so that no value of another place stays on it.
void ShowRow(const char* name, const std::string& text) {
  SetRowText(name, text);
  MifLabel(name).SetVisible(!text.empty());
}

// The texts go to the overlay's labels, or all into one line when "hide pointer text" is ticked.
void ShowTexts(const std::string& time, const std::string& value, const std::string& angle) {
  if (Ticked("HidePointerTxtChk")) {
    Ctl<Label>("CurrentActivityLbl").SetCaption(time + "   " + value + "   " + angle);
    return;
  }
  ShowRow("MobileAngleLbl", angle);
  ShowRow("MobileTimeLbl", time);
  ShowRow("MobileParamValLbl", value);
}

void ShowGraphValue(int FN, int X) {
  MifLabel("MobileAngleLbl").Hide();
  MifLabel("MobileTimeLbl").Hide();
  std::string value;
  if (FN != 0 && Hooks.GraphPointerText) value = Hooks.GraphPointerText(FN, std::max(0, X - DisplayLeft));
  if (Ticked("HidePointerTxtChk")) {
    Ctl<Label>("CurrentActivityLbl").SetCaption(value);
    MifLabel("MobileParamValLbl").Hide();
  } else {
    ShowRow("MobileParamValLbl", value);
  }
}

std::string MinuteUnitValue(const TFileRec& f, int Y) {
  const int h = f.FileYbottom - Y;
  if (f.FileYaxisType == tyBatteryVoltage) return " " + FormatFixed(h * 0.1, 1) + "volts ";
  if (Ticked("ShowTemps") && f.ThisFileNotaRepeat) return " " + std::to_string((f.FileYTop - Y + 150) / 3) + "degC ";
  if (f.FileYaxisType == tyQClass || f.FileYaxisType == tySpClass) return ScaledValue(h, CountScale, " ");
  return "";
}

std::string ClickUnitValue(const TFileRec& f, int Y) {
  const int h = f.FileYbottom - Y;
  switch (f.FileYaxisType) {
    case tyAvFreq: case tyFreqProfile: return ScaledValue(h, KHZScale, " kHz ");
    case tyNcyc: case tySpClass: return ScaledValue(h, NcycScale, " cyc ");
    case tyNBHFi: return ScaledValue(h / 2, NcycScale, " NBHF index ");
    case tyWUTSrisk: return ScaledValue(h, NcycScale, " WUTS risk ");
    case tyClstrN: return ScaledValue(h, NcycScale, " clx ");
    case tyICIs: return ScaledValue(h, ICIScale, " ms ");
    case tyPRFs: return ScaledValue(h, PRFScale, " clx/s ");
    case tyMaxPk: case tyAmpProfile: case tyQClass:
      if (SPLScale <= 0) return "";
      return " " + std::to_string(RoundHalfEven(h / SPLScale) * (f.VORN ? 2 : 1)) + " SPL ";
    default: return "";
  }
}

// The tilt of the screen minute under the pointer; none where File 1 gave none for that minute,
// rather than a later minute's.
std::string AngleText(int X) {
  for (int k = 0; k <= 10; ++k) {
    if (X >= ScreenMinuteX[k]) continue;
    if (ScreenMinuteTilt[k] < -1) return "";
    return " angle: " + std::to_string(ScreenMinuteTilt[k]) + "    thresholdN: " + std::to_string(ScreenMinuteThreshold[k]);
  }
  return "";
}

void ShowScreenReadout(int FN, int X, int Y) {
  PointerTime = XposnToRecTime(X);
  if (MouseDownX > 15 && X - MouseDownX > 10 && DisplayTimeUnit != td10us) {
    platform::Canvas& canvas = F->GetCanvas();
    canvas.Pen = {platform::clYellow, 5, platform::PenStyle::Solid};
    canvas.MoveTo(MouseDownX, Y);
    canvas.LineTo(X, Y);
    ScalesNeedRedraw = true;
  }
  ShowClassifierCaptions(FN);
  std::string time, value, angle;
  if (!IsClickUnit(DisplayTimeUnit)) {
    time = " " + MinuteToDateTimeText(PointerTime.Mn) + " ";
    if (FN != 0) value = MinuteUnitValue(Fs[FN], Y);
  } else {
    time = " " + RecTimeToFullText(PointerTime, true) + (X == (DisplayLeft + DisplayRight) / 2 ? " *|* " : " ");
    if (FN != 0) value = ClickUnitValue(Fs[FN], Y);
    angle = AngleText(X);
  }
  ShowTexts(time, value, angle);
}

}  // namespace

void BuildPointerOverlay(platform::Form& f) {
  auto* mif = f.Add<platform::Panel>("MIF");
  mif->SetBounds(0, 0, kMifWidth, kMifHeight);
  mif->SetBevelOuter(platform::Panel::Bevel::None);
  mif->SetColor(platform::clBlack);
  mif->SetTransparent(true);       // only the labels show over the display
  mif->SetMouseTransparent(true);  // the pointer's moves reach the window under it
  for (int i = 0; i < 3; ++i) {
    auto* label = mif->Add<Label>(kMifLabels[i]);
    label->SetBounds(0, i * 14, kMifWidth, kMifLabelHeight);
    label->SetMouseTransparent(true);
    platform::Font font;
    font.Name = "Microsoft Sans Serif";
    font.PixelSize = 11;
    font.Color = platform::clSilver;
    label->SetFont(font);
  }
  mif->Hide();
  auto* timer = f.Add<platform::Timer>("FormOnShowTimer");
  timer->SetEnabled(false);
  timer->SetInterval(kMifHideMs);
  timer->OnTimer = TMIF_FormOnShowTimerTimer;
  MIF = mif;
}

void TMIF_FormCreate() {
  // Each row stands on its own near-black, so that it reads over any band; not black, which would be
  // taken for the see-through background.
  for (const char* name : kMifLabels) {
    MifLabel(name).SetColor(platform::Rgb(1, 1, 1));
    MifLabel(name).SetTransparent(false);
  }
  // Scaled down with a window shrunk to its screen, never up; edges are scaled, so that the labels
  // keep their gaps after rounding.
  const double factor = ScreenRescaled ? std::min(1.0, DisplayScaleFactor) : 1.0;
  auto scaled = [factor](int v) { return static_cast<int>(v * factor + 0.5); };
  platform::Panel& mif = Mif();
  platform::Font font = MifLabel(kMifLabels[0]).GetFont();
  font.PixelSize = std::max(1, scaled(11));
  // A cut time reads as another time: the window is as wide as its longest one.
  const tTextRoom text = LongestTimeText(font);
  const int width = std::max(scaled(kMifWidth), text.Width + 2);
  gMifGrowth = width - scaled(kMifWidth);
  int bottom = 0;
  for (int i = 0; i < 3; ++i) {
    Label& label = MifLabel(kMifLabels[i]);
    const int top = scaled(i * 14);
    bottom = top + std::max(scaled(i * 14 + kMifLabelHeight) - top, text.LineHeight);
    label.SetBounds(0, top, label.Width(), bottom - top);
    label.SetFont(font);
  }
  mif.SetBounds(mif.Left(), mif.Top(), width, std::max(scaled(kMifHeight), bottom));
  for (const char* name : kMifLabels) SetRowText(name, MifLabel(name).Caption());  // at the new font
}

void TMIF_FormOnShowTimerTimer(platform::Object*) {
  F->Get<platform::Timer>("FormOnShowTimer").SetEnabled(false);
  Mif().Hide();
}

void TF_FormMouseMove(platform::Object*, platform::ShiftState, int X, int Y) {
  if (BatchRunning || FileMappingInProgress) return;
  if (IntroPending && IntroForm) IntroForm->Show();
  if (FrontBarDragging) {
    DragFrontBarTo(X);
    return;
  }
  auto& pp = Ctl<platform::PageControl>("pp");
  if (Y <= 14) {
    if (!MenuOpenedByPointer) {
      TF_MenuBtnClick(F);
      MenuOpenedByPointer = true;
    }
    return;
  }
  MenuOpenedByPointer = false;
  if (pp.Visible() || NofOpenFiles == 0 || !PointerInDisplay()) {
    Mif().Hide();
    return;
  }
  PointerSlot = FileAtPoint(X, Y);
  if (PointerSlot == 0) F->SetCaption(Fs[1].Open ? Fs[1].ShortName : "Vorn.exe");
  else F->SetCaption(Fs[PointerSlot].ShortName + "  (under pointer)");
  // Files just opened show no screen yet: no time to read at the pointer.
  if (!PointerTimesShown()) {
    Mif().Hide();
    return;
  }
  PlaceOverlay(X, Y);
  if (GraphShown) {
    ShowGraphValue(PointerSlot, X);
    return;
  }
  ShowScreenReadout(PointerSlot, X, Y);
}

void TF_ShowTimeLblClick(platform::Object*) {
  int32_t minute = 0;
  auto& target = Ctl<platform::Edit>("DropTimeTextEdit");
  if (TryStrToInt(Ctl<platform::Edit>("MinuteNumberTranslatorEdit").Text(), minute))
    target.SetText(MinuteToDateTimeTextYMD(minute));
  else
    target.SetText("");
}

}  // namespace display
