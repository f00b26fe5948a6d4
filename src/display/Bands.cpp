/*
 * Splits the display's height into equal bands, one per open slot, stacked upward from
 * DisplayBottom in slot order; a single open slot gets the whole height. It rescales the Y scales
 * by the ratio of the new band height to the old one, and finds which open slot's band holds a
 * point.
 */
#include "display/Bands.h"

#include "display/State.h"
#include "display/YScales.h"
#include "files/FileSlot.h"
#include "files/SharedState.h"

#include <algorithm>

namespace display {

namespace {

int CountOpenSlots() {
  int n = 0;
  for (int FN = 1; FN <= files::MaxFileSlots; ++FN) n += files::Fs[FN].Open ? 1 : 0;
  return n;
}

bool InBand(const files::TFileRec& f, int32_t Y) { return f.Open && f.FileYTop < Y && Y < f.FileYbottom; }

}  // namespace

void TF_SetYheightForOneFile(platform::Object*) {
  const int n = CountOpenSlots();
  const int32_t height = DisplayBottom - DisplayTop;
  // A band never shrinks below one pixel: every Y scale divides by the band height.
  if (n >= 2) {
    // Example: a height of 600 with three open slots gives BandHeight 196. The bottoms are at
    // DisplayBottom - 1, - 201 and - 401, and each top is 196 above its bottom. Closed slots keep
    // stale bounds, but InBand skips them.
    BandHeight = std::max(1, height / n - 4);
    int k = 0;
    for (int FN = 1; FN <= files::MaxFileSlots; ++FN) {
      files::TFileRec& f = files::Fs[FN];
      if (!f.Open) continue;
      f.FileYbottom = DisplayBottom - k * (BandHeight + 4) - 1;
      f.FileYTop = f.FileYbottom - BandHeight;
      f.Yangles = f.FileYTop + 13;
      ++k;
    }
  } else {
    // The first open slot, or slot 1 when none is open, gets the full height. The loop stops at
    // MaxFileSlots, so s stays in range.
    int s = 1;
    while (s < files::MaxFileSlots && !files::Fs[s].Open) ++s;
    if (!files::Fs[s].Open) s = 1;
    BandHeight = std::max(1, height - 4);
    files::TFileRec& f = files::Fs[s];
    f.FileYbottom = DisplayBottom - 2;
    f.FileYTop = DisplayTop + 1;
    f.Yangles = DisplayTop + 14;
  }
  files::ScalesNeedRedraw = true;
}

void RescaleYScales() {
  // Example: BandHeight 196 after 596 multiplies every scale by about 0.33. The old height is
  // clamped to at least 1 so the division never uses zero.
  const double ratio = static_cast<double>(BandHeight) / std::max(1, OldBandHeight);
  for (double* scale : {&CountScale, &NcycScale, &PRFScale, &ICIScale, &SPLScale, &KHZScale}) *scale *= ratio;
  OldBandHeight = std::max(1, BandHeight);
  files::ScalesNeedRedraw = true;
}

bool PointerInDisplay() {
  const platform::Point p = F->ScreenToClient(platform::desktop().PointerPos());
  return p.Y > DisplayTop && p.Y < DisplayBottom;
}

int32_t FileAtPoint(int32_t X, int32_t Y) {
  if (X < DisplayLeft || X > DisplayRight) return 0;
  for (int FN = 1; FN <= files::MaxFileSlots; ++FN)
    if (InBand(files::Fs[FN], Y)) return FN;
  return 0;
}

int32_t GetFNofRightClickMousePosn() {
  for (int FN = 1; FN <= files::MaxFileSlots; ++FN)
    if (InBand(files::Fs[FN], RightClickY)) return FN;
  return 0;
}

}  // namespace display
