/*
 * Checks a whole array file's header and size into a tArrayImage and works on frames of it, one
 * per minute. The stepping functions move a byte position `pos` between frames that have kHz bytes
 * set for the chosen species. ArrayLayoutFor sizes the grid to the display, and ArrayMinuteFills
 * turns one frame into filled rectangles on that layout. The text helpers give legend lines, lag
 * counts between neighbouring bottom loggers and edge-against-centre period counts of one frame.
 */
#include "analysis/ArrayImage.h"

#include "files/Rounding.h"
#include "files/TimeTexts.h"

#include <algorithm>
#include <array>

namespace analysis {

using platform::Rect;

namespace {

int32_t BigEndian32(const uint8_t* b) {
  return static_cast<int32_t>(uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3]);
}

// The kHz bytes a selection looks at within a cell: the first of them and the step to the next.
struct tScanBytes {
  int First;
  int Step;
};
tScanBytes ScanBytesOf(int selection) {
  // A cell's kHz bytes sit at 1 (bottom, first class), 4 (bottom, second), 7 (surface, first) and
  // 10 (surface, second). A step of 6 therefore visits one class in both halves, and 1 with a step
  // of 3 visits all four; any other selection is treated as the first species.
  switch (selection) {
    case kSecondSpecies: return {4, 6};
    case kBothSpecies: return {1, 3};
    default: return {1, 6};
  }
}

// A frame counts as having detections only through its kHz bytes, which CloseInto writes only for
// five or more clicks, so minutes with fewer clicks are passed over.
bool FrameHasDetections(const tArrayImage& image, int64_t frame, int selection) {
  const tScanBytes scan = ScanBytesOf(selection);
  const uint8_t* b = image.Bytes.data() + image.FrameStart(frame);
  for (int64_t o = scan.First; o < image.FrameBytes; o += scan.Step)
    if (b[o] != 0) return true;
  return false;
}

// Counts period bits 0..5 only, so the active bit 7 never adds to a count.
int PeriodCount(uint8_t bits) { return std::popcount(static_cast<uint8_t>(bits & 0x3F)); }

// The bars of one class of a half cell: bits byte, kHz byte, rate byte at `bits`, +1, +2.
void AddBars(std::vector<tArrayFill>& fills, const uint8_t* bits, int x, int y, int shift, const tArrayLayout& l,
             const files::CheckedArray<platform::Color, 0, 256>& khzColours) {
  const platform::Color colour = khzColours[bits[1]];
  // A bar rises 3 pixels plus the rate byte, at most HalfCell, from the cell's bottom. With Cell
  // 61, HalfCell 30 and rate 10, top is y + 48, and the bar covers rows y + 48 to y + 60.
  const int top = y + l.Cell - std::min<int>(l.HalfCell, bits[2]) - 3;
  for (int k = 0; k < 6; ++k)
    if (bits[0] & (1u << k))
      fills.push_back({{x + k * l.BarWidth + shift, top, x + (k + 1) * l.BarWidth - 1 + shift, y + l.Cell - 1}, colour});
}

// Bottom or surface half: the bars of the classes the selection shows, the second over the first.
void AddHalfBars(std::vector<tArrayFill>& fills, const uint8_t* half, int selection, int x, int y, int shift,
                 const tArrayLayout& l, const files::CheckedArray<platform::Color, 0, 256>& khzColours) {
  // half[1] and half[4] are the kHz bytes of the two classes; with neither set, nothing is drawn.
  // The second class is added after the first so it paints over it.
  if (half[1] == 0 && half[4] == 0) return;
  if (selection != kSecondSpecies && half[1] != 0) AddBars(fills, half, x, y, shift, l, khzColours);
  if ((selection == kSecondSpecies || selection == kBothSpecies) && half[4] != 0)
    AddBars(fills, half + 3, x, y, shift, l, khzColours);
}

// Lag counts of one pair of cells: A's periods in the seven frames around each frame against B's
// periods in it, 37 lags of 10 s from -180 s to +180 s.
std::array<int64_t, 37> PairCounts(const tArrayImage& image, int rowA, int colA, int rowB, int colB, int offset) {
  std::array<int64_t, 37> n{};
  // Frames 3 up to Frames - 5 are visited, so the seven frames m - 3 .. m + 3 read for A always
  // exist.
  for (int64_t m = 3; m <= int64_t{image.LastMin} - image.FirstMin - 4; ++m) {
    const uint8_t b = image.Cell(m, rowB, colB)[offset];
    if ((b & 0x3F) == 0) continue;
    std::array<uint8_t, 42> a{};
    // The 42 entries are A's period bits in time order: entry i is bit i % 6 of frame m - 3 + i /
    // 6.
    for (int i = 0; i < 42; ++i) a[static_cast<size_t>(i)] = (image.Cell(m - 3 + i / 6, rowA, colA)[offset] >> (i % 6)) & 1;
    // For each of B's periods p, lag index L adds A's entry p + L. L = 18 hits A's same period in
    // frame m and gives 0 s; L = 17 is A one period earlier, giving -10 s.
    for (int p = 0; p < 6; ++p)
      if (b & (1u << p))
        for (size_t L = 0; L < n.size(); ++L) n[L] += a[p + L];
  }
  return n;
}

// A position such as "B3", then the 37 counts, each followed by a tab.
std::string CountsLine(int row, int column, const std::array<int64_t, 37>& n) {
  std::string line = std::string(1, static_cast<char>('A' + row)) + std::to_string(column) + "\t";
  for (int64_t v : n) line += std::to_string(v) + "\t";
  return line;
}

std::string LagHeader() {
  std::string line = "Posn\t";
  for (int lag = -180; lag <= 180; lag += 10) line += std::to_string(lag) + "s\t";
  return line;
}

}  // namespace

int64_t tArrayImage::FrameAt(int64_t pos) const {
  // Positions inside the header, or in an image with no frame size, give -1. With 288-byte frames,
  // positions 200 to 487 are frame 0 and 488 is frame 1.
  if (pos < HeaderSize || FrameBytes <= 0) return -1;
  return (pos - HeaderSize) / FrameBytes;
}

const uint8_t* tArrayImage::Cell(int64_t frame, int row, int column) const {
  // There is no bounds check, so frame, row and column must lie within the image.
  return Bytes.data() + FrameStart(frame) + ArrayCellIndex(row, column, Rows) * CellBytes;
}

int64_t ArrayFileBytes(const uint8_t* h) {
  // -1 unless the header and cell sizes match, there is at least one column and row, and first is
  // not after last. For a 4 x 6 grid over minutes 0..1439, the size is 200 + 1440 x 288 = 414,920.
  if (h[0] != kArrayHeaderBytes || h[1] != kArrayCellBytes || h[2] < 1 || h[3] < 1) return -1;
  const int64_t first = BigEndian32(&h[4]), last = BigEndian32(&h[8]);
  if (first > last) return -1;
  return kArrayHeaderBytes + (last - first + 1) * h[2] * h[3] * kArrayCellBytes;
}

// why is set only on failure. Bytes beyond the size the header gives are dropped by the resize.
std::optional<tArrayImage> ArrayImageOf(std::vector<uint8_t> bytes, std::string& why) {
  const int64_t needed = bytes.size() < static_cast<size_t>(kArrayHeaderBytes) ? -1 : ArrayFileBytes(bytes.data());
  if (needed < 0) {
    why = "not an array file";
    return std::nullopt;
  }
  if (static_cast<int64_t>(bytes.size()) < needed) {
    why = "not all bytes read";
    return std::nullopt;
  }
  tArrayImage image;
  image.Cols = bytes[2];
  image.Rows = bytes[3];
  image.FirstMin = BigEndian32(&bytes[4]);
  image.LastMin = BigEndian32(&bytes[8]);
  image.FrameBytes = int64_t{image.Cols} * image.Rows * kArrayCellBytes;
  image.Frames = int64_t{image.LastMin} - image.FirstMin + 1;
  bytes.resize(static_cast<size_t>(needed));
  image.Bytes = std::move(bytes);
  return image;
}

int64_t NextDetectionFrame(const tArrayImage& image, int64_t fromFrame, int selection) {
  for (int64_t f = std::max<int64_t>(0, fromFrame); f < image.Frames; ++f)
    if (FrameHasDetections(image, f, selection)) return f;
  return -1;
}

int64_t PreviousDetectionFrame(const tArrayImage& image, int64_t beforeFrame, int selection) {
  // Searches strictly before beforeFrame, which is capped at Frames; -1 when none is found.
  for (int64_t f = std::min(beforeFrame, image.Frames) - 1; f >= 0; --f)
    if (FrameHasDetections(image, f, selection)) return f;
  return -1;
}

tArrayStep StepArrayForward(const tArrayImage& image, int64_t& pos, int selection) {
  // A position at or past the last byte wraps to the first frame. On success, pos moves to the
  // start of the frame after the one found. With 288-byte frames, pos 200 and a first detection at
  // frame 5 give pos 1928 and 5 skipped; with none found, pos returns to the header.
  if (pos >= image.Size() - 1) pos = image.HeaderSize;
  const int64_t from = image.FrameAt(pos);
  const int64_t found = from < 0 ? -1 : NextDetectionFrame(image, from, selection);
  if (found < 0) {
    pos = image.HeaderSize;
    return {};
  }
  pos = image.FrameStart(found) + image.FrameBytes;
  return {true, found, found - from};
}

tArrayBackStep StepArrayBack(const tArrayImage& image, int64_t pos, int selection) {
  // lastDrawn is the frame before the one holding pos, which after a forward step is the frame
  // just shown, so that frame is passed over. With pos at the start of frame 6 and a detection at
  // frame 2, the result is frame 2's start with 2 skipped. A header position gives -1 and the
  // header.
  const int64_t lastDrawn = std::clamp<int64_t>(image.FrameAt(pos) - 1, -1, image.Frames);
  const int64_t found = PreviousDetectionFrame(image, lastDrawn, selection);
  return {found < 0 ? image.HeaderSize : image.FrameStart(found), lastDrawn - found - 1};
}

std::string ArrayBackSkippedText(int64_t skipped) {
  // Nothing skipped gives a blank text of 51 spaces.
  if (skipped <= 0) return std::string(51, ' ');
  return "-" + std::to_string(skipped) + (skipped == 1 ? " fMin skipped              " : " mins skipped              ");
}

std::string ArraySkippedText(int64_t skipped) {
  return std::to_string(skipped) + (skipped == 1 ? " fMin skipped              " : " mins skipped              ");
}

tArrayLayout ArrayLayoutFor(const Rect& display, double scale, int cols, int rows, int legendWidth) {
  // Offsets are scaled and rounded half to even.
  auto scaled = [scale](int v) { return static_cast<int>(files::RoundHalfEven(v * scale)); };
  tArrayLayout l;
  l.Scale = scale;
  l.GridTop = display.Top + scaled(40);
  l.GridLeft = display.Left + scaled(60);
  const int c = std::max(1, cols), r = std::max(1, rows);
  // Columns run down the display and rows across it.
  const int down = (display.Bottom - l.GridTop - 40) / 6 / c * 6;
  const int across = (display.Right - l.GridLeft - legendWidth) / 6 / r * 6;
  // The smaller extent plus one is used, at least 1: 228 gives Cell 229, BarWidth 38, HalfBar 19
  // and HalfCell 114.
  l.Cell = std::max(1, std::min(down, across) + 1);
  l.BarWidth = l.Cell / 6;
  l.HalfBar = l.BarWidth / 2;
  l.HalfCell = l.Cell / 2;
  l.GridRight = l.GridLeft + l.Cell * r;
  l.KeyX = l.GridRight + scaled(30);
  l.KeyY = scaled(270);
  l.KeyHeight = scaled(150);
  return l;
}

// Fills are listed in painting order, so later ones cover earlier ones.
std::vector<tArrayFill> ArrayMinuteFills(const tArrayImage& image, int64_t frame, int selection,
                                         const tArrayLayout& l,
                                         const files::CheckedArray<platform::Color, 0, 256>& khzColours) {
  std::vector<tArrayFill> fills;
  for (int c = 0; c < image.Cols; ++c) {
    for (int r = 0; r < image.Rows; ++r) {
      const uint8_t* j = image.Cell(frame, r, c);
      const int x = l.GridLeft + l.Cell * r;
      const int y = l.GridTop + l.Cell * c;
      const Rect box{x, y, x + l.Cell - 1, y + l.Cell - 1};
      const bool bottom = (j[0] & kLoggerActiveBit) != 0;
      const bool surface = (j[6] & kLoggerActiveBit) != 0;
      if (!bottom && !surface) {
        fills.push_back({box, kArrayInactiveColour});
        continue;
      }
      // The box is black only when the bottom logger is active; bottom bars sit at shift 0.
      fills.push_back({box, bottom ? platform::clBlack : kArrayInactiveColour});
      AddHalfBars(fills, j, selection, x, y, 0, l, khzColours);
      if (!surface) continue;
      // Surface strips and bars are shifted by HalfBar, so within each period column they stand
      // beside the bottom bars.
      for (int k = 0; k < 6; ++k)
        fills.push_back({{x + k * l.BarWidth + l.HalfBar, y, x + (k + 1) * l.BarWidth, y + l.Cell - 1}, kArraySurfaceColour});
      AddHalfBars(fills, j + kArrayHalfBytes, selection, x, y, l.HalfBar, l, khzColours);
    }
  }
  return fills;
}

std::vector<std::string> ArrayLegendLines(int selection, int32_t firstMin, int32_t lastMin,
                                          const std::string& fileName) {
  // The selection is clamped to 0..2 before it indexes the three species names.
  const char* const species[] = {"First sp", "Second sp", "Both sp"};
  return {"File names start: A0b, A0s, etc",
          "Vert bars: 10sec periods in each minute",
          "Colour: mean kHz for minute",
          "Height = (3 + av clicks/s for minute) pixels",
          "Black: bottom YEB",
          "BlueBlack: surface YEB",
          "Grey squares: no active YEB",
          "Left click on array puts time and file ID in Results",
          "Use Show.... fast forward, Esc or stop buttons",
          species[std::clamp(selection, 0, 2)],
          "To:      " + files::MinuteToDateTimeText(lastMin),
          "From: " + files::MinuteToDateTimeText(firstMin),
          fileName};
}

std::vector<std::string> ArrayCrossCorrelationLines(const tArrayImage& image, int selection) {
  // Bytes 0 and 3 hold the period bits of the bottom logger's two classes.
  const int offset = selection == kSecondSpecies ? 3 : 0;  // the bottom loggers only
  std::vector<std::string> lines{LagHeader()};
  // The first block pairs each logger with the next row in its column, giving Cols x (Rows - 1)
  // lines; the second pairs it with the next column, giving (Cols - 1) x Rows lines.
  for (int c = 0; c < image.Cols; ++c)
    for (int r = 0; r + 1 < image.Rows; ++r) lines.push_back(CountsLine(r, c, PairCounts(image, r, c, r + 1, c, offset)));
  lines.push_back("");
  lines.push_back(LagHeader());
  for (int c = 0; c + 1 < image.Cols; ++c)
    for (int r = 0; r < image.Rows; ++r) lines.push_back(CountsLine(r, c, PairCounts(image, r, c, r, c + 1, offset)));
  lines.push_back("");
  lines.push_back("Values are the number of 10second periods positive in both YEBs");
  lines.push_back("Upper data set is looking for movement along rows, lower for movement along columns");
  lines.push_back("Negative peaks indicate movement to right or down");
  lines.push_back("Sharp peaks offset by an exact number of minutes may indicate a start time error");
  return lines;
}

std::vector<std::string> ArrayEdgeCountLines(const tArrayImage& image, int64_t frame, int selection) {
  struct tClassBytes {
    int Bottom, Surface;
    const char* Name;
    bool Shown;
  };
  // Bottom period bits are at bytes 0 and 3 and surface bits at 6 and 9; a class is listed only
  // when the selection shows it.
  const tClassBytes classes[] = {{0, 6, "HP", selection == kFirstSpecies || selection == kBothSpecies},
                                 {3, 9, "Dol", selection == kSecondSpecies || selection == kBothSpecies}};
  const int32_t minute = image.FrameMinute(frame);
  std::vector<std::string> lines;
  for (const tClassBytes& k : classes) {
    if (!k.Shown) continue;
    int64_t sEdge = 0, sCentre = 0, bEdge = 0, bCentre = 0;
    for (int c = 0; c < image.Cols; ++c) {
      for (int r = 0; r < image.Rows; ++r) {
        const uint8_t* j = image.Cell(frame, r, c);
        // The centre is the 2 x 2 block of rows 2..3 and columns 2..3; every other cell counts as
        // edge.
        const bool edge = c < 2 || c > 3 || r < 2 || r > 3;
        (edge ? sEdge : sCentre) += PeriodCount(j[k.Surface]);
        (edge ? bEdge : bCentre) += PeriodCount(j[k.Bottom]);
      }
    }
    // Columns: date text, minute, surface edge, surface centre, bottom edge, bottom centre, then
    // the class name.
    lines.push_back(files::MinuteToDateTimeText(minute) + "\t" + std::to_string(minute) + "\t" + std::to_string(sEdge) +
                    "\t" + std::to_string(sCentre) + "\t" + std::to_string(bEdge) + "\t" + std::to_string(bCentre) +
                    "\t" + k.Name);
  }
  return lines;
}

}  // namespace analysis
