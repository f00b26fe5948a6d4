#include "display/BandTitle.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace display {

using platform::Canvas;

namespace {

// A title's lines, read upwards and the first leftmost, at the font size that lets them fit.
struct tTitleLines {
  std::vector<std::string> Lines;
  int PixelSize;
};

// The title cut in two at the blank that leaves the longer part shortest; empty without a blank.
std::vector<std::string> TitleInTwo(Canvas& canvas, const std::string& title) {
  std::vector<std::string> best;
  int longest = std::numeric_limits<int>::max();
  for (size_t at = title.find(' '); at != std::string::npos; at = title.find(' ', at + 1)) {
    const std::string first = title.substr(0, title.find_last_not_of(' ', at) + 1);
    const size_t rest = title.find_first_not_of(' ', at);
    if (first.empty() || rest == std::string::npos) continue;
    const std::string second = title.substr(rest);
    const int w = std::max(canvas.TextWidth(first), canvas.TextWidth(second));
    if (w < longest) longest = w, best = {first, second};
  }
  return best;
}

// Lines fit when each is no longer than the band and the strip holds them side by side, the last
// where a title of one line stands.
bool TitleLinesFit(Canvas& canvas, const std::vector<std::string>& lines, int length) {
  const int step = canvas.TextHeight("Ag");
  if ((static_cast<int>(lines.size()) - 1) * step > kTitleStrip - kTitleInset) return false;
  return std::all_of(lines.begin(), lines.end(), [&](const std::string& l) { return canvas.TextWidth(l) <= length; });
}

tTitleLines LayOutTitle(Canvas& canvas, const std::string& title, const std::string& tail, int length) {
  const int smallest = platform::SmallestLegiblePixelSize(canvas.Font);
  const int largest = std::max(canvas.Font.PixelSize, smallest);
  std::vector<std::vector<std::string>> choices{{title + tail}};
  if (const size_t text = tail.find_first_not_of(' '); text != std::string::npos)
    choices.insert(choices.end(), {{title, tail.substr(text)}, {title}});
  canvas.Font.PixelSize = largest;
  if (std::vector<std::string> two = TitleInTwo(canvas, title); !two.empty()) choices.push_back(std::move(two));
  for (const auto& lines : choices)
    for (int size = largest; size >= smallest; --size) {
      canvas.Font.PixelSize = size;
      if (TitleLinesFit(canvas, lines, length)) return {lines, size};
    }
  return {{title}, smallest};
}

}  // namespace

void DrawBandTitle(Canvas& canvas, const platform::Rect& strip, int y, const std::string& title,
                   const std::string& tail) {
  const platform::Font font = canvas.Font;
  const tTitleLines layout = LayOutTitle(canvas, title, tail, y - strip.Top);
  canvas.Font.PixelSize = layout.PixelSize;
  const int step = canvas.TextHeight("Ag");
  const int n = static_cast<int>(layout.Lines.size());
  for (int k = 0; k < n; ++k) {
    const int x = strip.Right - kTitleInset - (n - 1 - k) * step;
    canvas.TextRectRotated(strip, x, y, 90, layout.Lines[static_cast<size_t>(k)]);
  }
  canvas.Font = font;
}

}  // namespace display
