/*
 * Fills the painters' colour tables once and paints the frequency colour key. TF_DefineColours
 * builds the kHz, amplitude-index, amplitude-step and species tables from constant tables or
 * formulas. Only when the main window exists does it also recolour a few named controls, each only
 * if present. TF_ShowColours reads files::KhzColours, so it draws the right colours only after
 * TF_DefineColours has run.
 */
#include "display/Colours.h"

#include "display/MenuPage.h"
#include "display/State.h"
#include "files/Rounding.h"
#include "files/SharedState.h"

#include <algorithm>
#include <cmath>

namespace display {

using platform::Color;
using platform::RgbHex;

namespace {

// The spectrum of kHz 0..160: dark red through red, orange, yellow, green, cyan and blue to violet.
constexpr uint32_t kKhzSpectrum[161] = {
    0x6E0000, 0x6E0000, 0x6E0000, 0x6E0000, 0x6E0000, 0x6E0000, 0x6E0000, 0x6E0000, 0x6E0000, 0x6E0000,
    0x6E0000, 0x6E0000, 0x6E0000, 0x6E0000, 0x6E0000, 0x6E0000, 0x7E0000, 0x8A0000, 0x980000, 0xA40000,
    0xB00000, 0xC60000, 0xD20000, 0xDB0000, 0xD90000, 0xE00000, 0xE60000, 0xEB0200, 0xEF0500, 0xF20A00,
    0xF40F00, 0xF61400, 0xF81900, 0xFA2000, 0xFC2800, 0xFE3000, 0xFF3800, 0xFF4000, 0xFF4800, 0xFF5000,
    0xFF5A00, 0xFF6400, 0xFF6E00, 0xFF7800, 0xFF8200, 0xFF8C00, 0xFF9400, 0xFF9A00, 0xFFA000, 0xFFA600,
    0xFFAA00, 0xFFB000, 0xFFB600, 0xFFBC00, 0xFEC200, 0xFDC800, 0xFBCE00, 0xF9D400, 0xF7DA00, 0xF6E000,
    0xF2E600, 0xEEEB00, 0xEAF000, 0xE6F500, 0xE2F900, 0xDEFC00, 0xDAFC00, 0xD6FC00, 0xD2FA00, 0xCDFC00,
    0xC8FD00, 0xC3FF00, 0xBEFF00, 0xB8FF00, 0xB2FF00, 0xACFF09, 0xA5FF14, 0x9DFF1E, 0x94FF28, 0x8BFF32,
    0x81FF3C, 0x78FF46, 0x6EFF50, 0x64FF5A, 0x5AFE64, 0x50FA78, 0x46F582, 0x3CF08C, 0x32EB96, 0x28E6A0,
    0x1EE1AA, 0x14DCB4, 0x0AD7BE, 0x05D2C8, 0x00CDD2, 0x00C8DC, 0x00C3DF, 0x00BEE4, 0x00B9E8, 0x00B4EB,
    0x00AEF0, 0x00A8F5, 0x00A2F9, 0x009BFC, 0x0094FD, 0x008DFE, 0x0086FF, 0x007FFF, 0x0079FF, 0x0073FF,
    0x006DFF, 0x0167FF, 0x0261FF, 0x045CFF, 0x0657FF, 0x0952FF, 0x0C4DFF, 0x1049FF, 0x1545FF, 0x1B41FF,
    0x213DFF, 0x2739FF, 0x2D36FA, 0x3332FF, 0x392EFF, 0x3F2BFF, 0x4528FF, 0x4B25FF, 0x5122FF, 0x5720FF,
    0x5D1EFF, 0x631CFF, 0x691AFF, 0x6F18FF, 0x7516FF, 0x7B14FF, 0x8212FF, 0x8810FF, 0x8D0EFF, 0x920CFF,
    0x970AFF, 0x9B0AFE, 0x9F0CFC, 0xA30EFA, 0xA710F8, 0xAB12F2, 0xAF14EC, 0xB316E6, 0xB718E1, 0xBB1ADC,
    0xBF1CD7, 0xC21ED2, 0xC520C8, 0xC822C3, 0xCA24BE, 0xCC26B9, 0xCE28B4, 0xD02AAF, 0xD22CAA, 0xD42EA5,
    0xD630A0,
};

// Thirty-five entries, copied one by one into AmpStepColours (0..34).
constexpr uint32_t kAmpSteps[35] = {
    0x960000, 0xC80000, 0xF00000, 0xFA2800, 0xFF5000, 0xFF7800, 0xFFA000, 0xFFC300, 0xEBD200, 0xE1E600,
    0xDCFA00, 0xDCFF00, 0xB4FF00, 0x96FF00, 0x78FF00, 0x3CFF00, 0x00F046, 0x00E196, 0x00DCBE, 0x00C8DC,
    0x00B4EB, 0x0096FF, 0x0578FF, 0x0A5FFF, 0x1446FF, 0x1E28FF, 0x3214F0, 0x5000F0, 0x6400FF, 0x7800FF,
    0x8C0AFF, 0xAA14FF, 0x820AD2, 0x6405AA, 0x50008C,
};

// Species codes 0..31; 28, 29 and all above 31 are black.
constexpr uint32_t kSpecies[32] = {
    0x969696, 0xE18C00, 0x945C00, 0x6E7800, 0x5D1EFF, 0x592E68, 0x6E7800, 0xFFFFFF, 0xFFFFFF, 0x81FF3C, 0x00AEF0,
    0x5D1EFF, 0x960A0A, 0xD20A0A, 0xFF5A14, 0xF2E61E, 0x94EB50, 0x147FFF, 0x4050FF, 0xA514FF, 0xFF5A14, 0x008080,
    0xFF0000, 0x008000, 0xFFFF00, 0xC8DCFF, 0x000080, 0x800080, 0x000000, 0x000000, 0x800000, 0x5A0000,
};

// Applies `apply` to the control of that name and type on the main window, and does nothing when
// there is none.
template <class T>
void SetIfPresent(const char* name, void (*apply)(T&)) {
  if (auto* c = F->Find<T>(name)) apply(*c);
}

}  // namespace

// Entries 161..255 come from a formula: k = 200 gives Rgb(120, 100, 150). Entry 256 is black.
void TF_DefineColours(platform::Object*) {
  for (int k = 0; k <= 160; ++k) files::KhzColours[k] = RgbHex(kKhzSpectrum[k]);
  for (int k = 161; k <= 255; ++k) files::KhzColours[k] = platform::Rgb(k - 80, k - 100, k - 50);
  files::KhzColours[256] = platform::clBlack;
  // The index is 10·√i, but never below 20. So i = 0..4 give 20, i = 9 gives 30, and i = 499 gives
  // round(223.38) = 223.
  for (int i = 0; i <= 499; ++i)
    AmpColourIndex[i] = std::max(20, files::RoundHalfEven32(10 * std::sqrt(static_cast<double>(i))));
  // Set outside the loop, to the same 223 as i = 499, the highest index the formula reaches.
  AmpColourIndex[500] = 223;
  for (int i = 0; i <= 34; ++i) AmpStepColours[i] = RgbHex(kAmpSteps[i]);
  // Codes 32..256 fall outside the 32-entry table and take black.
  for (int i = 0; i <= 256; ++i) SpeciesColours[i] = i < 32 ? RgbHex(kSpecies[i]) : platform::clBlack;

  // The tables above are filled even when there is no main window. Only the control touch-ups
  // below need it.
  if (!F) return;
  for (platform::Label* label : UnitLabels)
    if (label) label->SetFontColor(RgbHex(0x285A00));
  F->GetCanvas().Brush.Color = platform::clBlack;
  SetIfPresent<platform::CheckBox>("IgnoreFilters", [](platform::CheckBox& c) { c.SetFontColor(platform::clRed); });
  SetIfPresent<platform::Shape>("BackBar", [](platform::Shape& s) { s.SetBrushColor(RgbHex(0x7896C8)); });
  for (const char* memo : {"DataMemo", "SDMemo", "ExportListingMemo", "ReportMemo2"})
    if (auto* m = F->Find<platform::Memo>(memo)) m->SetColor(RgbHex(0xEFEFEA));
}

void TF_ShowColours(int Xposn, int Yposn, int Height, double WidthMultiplier) {
  const double f = files::DisplayScaleFactor;
  const double w = WidthMultiplier;
  // With no x given, the key starts 530 design pixels left of the window's right edge, scaled. At
  // a factor of 1.5 that is the width minus 795.
  const int x0 = Xposn != 0 ? Xposn : F->Width() - files::RoundHalfEven32(f * 530);
  const int y = Yposn != 0 ? Yposn : files::RoundHalfEven32(f * 230);
  // When the menu pages are showing, the menu button's handler runs before the key is drawn.
  if (Ctl<platform::PageControl>("pp").Visible()) TF_MenuBtnClick(F);
  platform::Canvas& canvas = F->GetCanvas();
  // The left edge of step i: with w = 1 and f = 1.5, step 10 lies at x0 + 15.
  auto xAt = [&](int i) { return x0 + files::RoundHalfEven32(w * f * i); };
  // A label fits its ten kHz of the key, else the next one's box would cut it: a face wider than
  // the desktop's takes a smaller height.
  int height = static_cast<int>(std::floor(f * 6 * w));
  // The height starts at floor(6·f·w): 6 for f = w = 1. It then drops by one until "220" plus one
  // pixel fits in ten steps, but never below 1.
  canvas.Font.SetHeight(height);
  while (height > 1 && 1 + canvas.TextWidth("220") > xAt(10) - xAt(0)) canvas.Font.SetHeight(--height);
  canvas.Brush.Style = platform::BrushStyle::Solid;
  // 201 strips for kHz 20..220, each one step wide, strip i taking KhzColours[i + 20].
  for (int i = 0; i <= 200; ++i) {
    canvas.Brush.Color = files::KhzColours[i + 20];
    canvas.FillRect({xAt(i), y, xAt(i + 1), y + Height});
  }
  canvas.Brush.Color = platform::clBlack;
  // A black box twenty steps wide, from 220 kHz on, covers the last strip.
  canvas.FillRect({xAt(200), y, xAt(220), y + Height});
  canvas.Font.Color = platform::clWhite;
  for (int i = 0; i <= 200; ++i)
    if ((i + 20) % 10 == 0) canvas.TextOut(xAt(i) + 1, y + Height / 2, std::to_string(i + 20) + "        ");
}

}  // namespace display
