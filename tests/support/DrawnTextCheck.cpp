/*
 * Finds faults in the texts a canvas logged. DrawnTextFaults judges their geometry: the area that
 * holds each text, its clip, the window, its font size, and overlaps between texts.
 * HiddenTextFaults draws each text again on its own to find its ink, then counts how much of that
 * ink the final image still shows. Both skip blank texts and texts that are drawn again later, so
 * only the last drawing of each text is judged. TextsDrawnBy attaches a log to the canvas only
 * while one draw call runs.
 */
#include "support/DrawnTextCheck.h"

#include <algorithm>

namespace testsupport {
namespace {

// Edges count as inside, so a box equal to the outer one passes.
bool Inside(const platform::Rect& inner, const platform::Rect& outer) {
  return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right && inner.Bottom <= outer.Bottom;
}

// Strict comparisons: boxes that only share an edge (a.Right 10, b.Left 10) do not overlap.
bool Overlap(const platform::Rect& a, const platform::Rect& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

// True for a string of spaces and for a string with no characters.
bool Blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

std::string Quoted(const platform::DrawnText& t) { return "\"" + t.Text + "\" at " + RectText(t.Box); }

// A repaint: the same text drawn again later from the same point stands for this one.
bool DrawnAgain(const std::vector<platform::DrawnText>& texts, size_t i) {
  // Only later entries are searched, so among repaints the last one is kept. The box and the font
  // are not compared.
  for (size_t j = i + 1; j < texts.size(); ++j)
    if (texts[j].At == texts[i].At && texts[j].Text == texts[i].Text && texts[j].Degrees == texts[i].Degrees)
      return true;
  return false;
}

}  // namespace

std::string RectText(const platform::Rect& r) {
  return std::to_string(r.Left) + "," + std::to_string(r.Top) + " .. " + std::to_string(r.Right) + "," +
         std::to_string(r.Bottom);
}

// The intersection of box and clip. When the two do not meet, Right falls below Left or Bottom
// below Top, and HiddenTextFaults then skips the text.
platform::Rect VisibleBox(const platform::DrawnText& t) {
  if (!t.Clipped) return t.Box;
  return {std::max(t.Box.Left, t.Clip.Left), std::max(t.Box.Top, t.Clip.Top), std::min(t.Box.Right, t.Clip.Right),
          std::min(t.Box.Bottom, t.Clip.Bottom)};
}

std::vector<std::string> DrawnTextFaults(const std::vector<platform::DrawnText>& texts,
                                         const std::vector<TextArea>& areas, const platform::Rect& window,
                                         const std::vector<std::string>& marks) {
  std::vector<std::string> faults;
  struct Placed {
    const platform::DrawnText* text;
    const TextArea* area;
    platform::Rect box;
  };
  std::vector<Placed> placed;
  for (size_t i = 0; i < texts.size(); ++i) {
    const platform::DrawnText& t = texts[i];
    if (Blank(t.Text)) continue;  // blanks wipe an old text; nothing of them is read
    if (DrawnAgain(texts, i)) continue;
    // The order of `areas` decides which area wins where two of them hold the same point.
    const auto area = std::find_if(areas.begin(), areas.end(), [&](const TextArea& a) { return a.Box.Contains(t.At); });
    if (area == areas.end()) {
      faults.push_back(Quoted(t) + " lies in no area");
      continue;
    }
    const platform::Rect box = VisibleBox(t);
    // A clip counts as a fault only when it actually cuts the box, and only in an area that does
    // not allow clipping.
    if (t.Clipped && !area->MayClip && !Inside(t.Box, t.Clip))
      faults.push_back(Quoted(t) + " is cut by its clip " + RectText(t.Clip) + " in " + area->Name);
    // The visible box is tested here, so a clipped text is judged by the part of it that shows.
    if (!Inside(box, area->Box))
      faults.push_back(Quoted(t) + " runs out of " + area->Name + " " + RectText(area->Box));
    if (!Inside(box, window)) faults.push_back(Quoted(t) + " runs out of the window " + RectText(window));
    if (t.Font.PixelSize < area->SmallestPixels)
      faults.push_back(Quoted(t) + " is drawn at " + std::to_string(t.Font.PixelSize) + " pixels in " + area->Name +
                       ", below " + std::to_string(area->SmallestPixels));
    // Marks go through every check above but take no part in the overlap pairs.
    if (std::find(marks.begin(), marks.end(), t.Text) == marks.end()) placed.push_back({&t, &*area, box});
  }
  // Each pair is checked once, using visible boxes. A pair is passed over when either of its areas
  // allows overlap.
  for (size_t i = 0; i < placed.size(); ++i)
    for (size_t j = i + 1; j < placed.size(); ++j) {
      const Placed &a = placed[i], &b = placed[j];
      if (a.area->MayOverlap || b.area->MayOverlap || !Overlap(a.box, b.box)) continue;
      faults.push_back(Quoted(*a.text) + " in " + a.area->Name + " overlaps " + Quoted(*b.text) + " in " + b.area->Name);
    }
  return faults;
}

std::vector<std::string> HiddenTextFaults(const platform::RasterCanvas& image,
                                          const std::vector<platform::DrawnText>& texts, double mostHidden) {
  std::vector<std::string> faults;
  for (size_t i = 0; i < texts.size(); ++i) {
    const platform::DrawnText& t = texts[i];
    if (Blank(t.Text) || DrawnAgain(texts, i)) continue;
    const platform::Rect box = VisibleBox(t);
    if (box.Width() <= 0 || box.Height() <= 0) continue;
    // The text alone, on a background unlike its colour, moved by whole pixels to the box's corner.
    const platform::Color ink = t.Font.Color;
    // The complement of the ink's RGB can never equal it; for example, ink 0x000000 gives paper
    // 0xFFFFFF.
    const platform::Color paper = platform::RgbHex(~ink.rgb & 0xFFFFFFu);
    platform::RasterCanvas alone(box.Width(), box.Height(), paper);
    alone.Font = t.Font;
    // With a clear brush no text background is painted, so only glyph pixels differ from the
    // paper.
    alone.Brush.Style = platform::BrushStyle::Clear;
    // The point is moved by the box's corner; for example, At (105,40) with the box at 100,30
    // draws at (5,10).
    const int x = t.At.X - box.Left, y = t.At.Y - box.Top;
    // The text is redrawn the way it was first drawn: clipped through TextRect with its clip moved
    // the same way, or rotated through TextOutRotated.
    if (t.Clipped) {
      const platform::Rect clip{t.Clip.Left - box.Left, t.Clip.Top - box.Top, t.Clip.Right - box.Left,
                                t.Clip.Bottom - box.Top};
      alone.TextRect(clip, x, y, t.Text);
    } else if (t.Degrees != 0) {
      alone.TextOutRotated(x, y, t.Degrees, t.Text);
    } else {
      alone.TextOut(x, y, t.Text);
    }
    int inked = 0, hidden = 0;
    for (int py = 0; py < box.Height(); ++py)
      for (int px = 0; px < box.Width(); ++px) {
        if (alone.Pixel(px, py) == paper) continue;
        ++inked;
        // A pixel counts as hidden unless the final image has exactly the ink colour there.
        hidden += image.Pixel(box.Left + px, box.Top + py) != ink;
      }
    // For example, with 40 inked pixels, 11 hidden and mostHidden 0.25, 11 > 10 is a fault,
    // reported as 27% by integer division.
    if (inked > 0 && hidden > mostHidden * inked)
      faults.push_back(Quoted(t) + " is hidden by later drawing: " + std::to_string(hidden * 100 / inked) +
                       "% of its pixels");
  }
  return faults;
}

std::vector<platform::DrawnText> TextsDrawnBy(platform::Canvas& canvas, const std::function<void()>& draw) {
  std::vector<platform::DrawnText> texts;
  // The log points at the local vector only while `draw` runs and is detached before that vector
  // is returned.
  canvas.SetTextLog(&texts);
  draw();
  canvas.SetTextLog(nullptr);
  return texts;
}

std::vector<std::string> TextFaultsInImage(const platform::RasterCanvas& image,
                                           const std::vector<platform::DrawnText>& texts,
                                           const std::vector<TextArea>& areas, const platform::Rect& window,
                                           const std::vector<std::string>& marks) {
  std::vector<std::string> faults = DrawnTextFaults(texts, areas, window, marks);
  // Called with its default share of hidden pixels; these faults follow the geometry faults.
  const std::vector<std::string> hidden = HiddenTextFaults(image, texts);
  faults.insert(faults.end(), hidden.begin(), hidden.end());
  return faults;
}

std::string JoinFaults(const std::vector<std::string>& faults) {
  std::string out;
  // Each fault ends in a newline, one line per fault in a test's message.
  for (const std::string& f : faults) out += f + "\n";
  return out;
}

}  // namespace testsupport
