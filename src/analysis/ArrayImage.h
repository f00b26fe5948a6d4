#pragma once
// The array viewer's work on the byte image of an array file (layout in ArrayFile.h): the checks
// of the header, stepping forward and back to minutes with detections, what a minute's grid draws,
// the lagged coincidence counts between neighbouring loggers and the edge and centre counts of a
// minute. Everything here is a function of the bytes.

#include "analysis/ArrayFile.h"
#include "files/CheckedArray.h"
#include "platform/Platform.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace analysis {

// Which species classes the viewer shows: ArraySpSelection.
enum tArraySelection : int { kFirstSpecies = 0, kSecondSpecies = 1, kBothSpecies = 2 };

struct tArrayImage {
  std::vector<uint8_t> Bytes;
  int32_t HeaderSize = kArrayHeaderBytes;
  int32_t CellBytes = kArrayCellBytes;
  int32_t Cols = 0;
  int32_t Rows = 0;
  int32_t FirstMin = 0;
  int32_t LastMin = 0;
  int64_t FrameBytes = 0;
  int64_t Frames = 0;

  int64_t Size() const { return static_cast<int64_t>(Bytes.size()); }
  int64_t FrameStart(int64_t frame) const { return HeaderSize + frame * FrameBytes; }
  // The frame that holds byte `pos` (-1 for positions in the header and before).
  int64_t FrameAt(int64_t pos) const;
  int32_t FrameMinute(int64_t frame) const { return static_cast<int32_t>(FirstMin + frame); }
  // The first byte of the cell of row r and column c in a frame.
  const uint8_t* Cell(int64_t frame, int row, int column) const;
};

// The image of a whole array file. Nothing, with the reason in `why`, unless the header gives a
// 200-byte header, 12-byte cells, at least one row and column, a first minute not after the last,
// and every frame is there. Bytes after the last frame are dropped.
std::optional<tArrayImage> ArrayImageOf(std::vector<uint8_t> bytes, std::string& why);
// The bytes of the whole file by the 200 header bytes at `header`; -1 when the header is not
// that of an array file.
int64_t ArrayFileBytes(const uint8_t* header);

// The first frame from `fromFrame` on (the last before `beforeFrame`) with a kHz byte of the
// selection that is not 0; -1 for none.
int64_t NextDetectionFrame(const tArrayImage& image, int64_t fromFrame, int selection);
int64_t PreviousDetectionFrame(const tArrayImage& image, int64_t beforeFrame, int selection);

// One step of "next minute" from the position `pos`, which it moves on past the frame drawn. A
// position at the end starts again at the first frame; one before the frames, or a step that finds
// nothing, puts it back at the first frame and draws nothing.
struct tArrayStep {
  bool Found = false;
  int64_t Frame = 0;
  int64_t Skipped = 0;  // frames passed over since the position
};
tArrayStep StepArrayForward(const tArrayImage& image, int64_t& pos, int selection);

// One step back from the position after the frame last drawn: the position becomes that of the
// last earlier frame with detections (the first frame when there is none), from which the next
// step shows it; Skipped is the number of frames in between.
struct tArrayBackStep {
  int64_t Pos = 0;
  int64_t Skipped = 0;
};
tArrayBackStep StepArrayBack(const tArrayImage& image, int64_t pos, int selection);
// The text that says how many minutes the step back passed over.
std::string ArrayBackSkippedText(int64_t skipped);
// The text of a forward step that skipped minutes.
std::string ArraySkippedText(int64_t skipped);

// Where the viewer draws inside the display rectangle, scaled by the window's factor: rows run
// left to right, columns top to bottom.
struct tArrayLayout {
  int GridTop = 0;
  int GridLeft = 0;
  int Cell = 1;
  int BarWidth = 0;
  int HalfBar = 0;
  int HalfCell = 0;
  int GridRight = 0;
  int KeyX = 0;
  int KeyY = 0;
  int KeyHeight = 0;
  double Scale = 1.0;
};
inline constexpr double kArrayKeyWidthFactor = 2.4;
// `legendWidth`: the pixels kept free right of the grid for the legend and the colour key.
tArrayLayout ArrayLayoutFor(const platform::Rect& display, double scale, int cols, int rows, int legendWidth = 400);

// The rectangles a minute's grid fills, in drawing order.
struct tArrayFill {
  platform::Rect Box;
  platform::Color Colour;
  friend bool operator==(const tArrayFill&, const tArrayFill&) = default;
};
inline constexpr platform::Color kArrayInactiveColour = platform::clGray;
inline constexpr platform::Color kArraySurfaceColour = platform::Rgb(0, 0, 60);
std::vector<tArrayFill> ArrayMinuteFills(const tArrayImage& image, int64_t frame, int selection,
                                         const tArrayLayout& layout, const files::CheckedArray<platform::Color, 0, 256>& khzColours);

// The legend lines 0..12, stacked upwards from the grid's lower edge.
std::vector<std::string> ArrayLegendLines(int selection, int32_t firstMin, int32_t lastMin,
                                          const std::string& fileName);

// "export array cross-correlation": the Results lines.
std::vector<std::string> ArrayCrossCorrelationLines(const tArrayImage& image, int selection);

// The edge and centre counts of a frame's positive 10-second periods.
inline constexpr const char* kArrayEdgeCountHeader = "Date\tminute\tsEdgeN10s\tsCentreN10s\tbEdgeN10s\tbCentreN10s\tSp";
std::vector<std::string> ArrayEdgeCountLines(const tArrayImage& image, int64_t frame, int selection);

}  // namespace analysis
