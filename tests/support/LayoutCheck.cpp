/*
 * Walks a control tree and collects one text line per layout fault. For each visible child it
 * checks containment in the parent's client area, then checks every pair of visible siblings for
 * overlap, then recurses into those children.
 */
#include "support/LayoutCheck.h"

#include <algorithm>

namespace testsupport {

using platform::Control;
using platform::Rect;

namespace {

std::string RectText(const Rect& r) {
  return "[" + std::to_string(r.Left) + "," + std::to_string(r.Top) + " .. " + std::to_string(r.Right) + "," +
         std::to_string(r.Bottom) + "]";
}

bool Inside(const Rect& inner, const Rect& outer) {
  return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
         inner.Bottom <= outer.Bottom;
}

bool Overlap(const Rect& a, const Rect& b) {
  // The comparison is strict, so rectangles that only share an edge do not overlap: [0,0 .. 10,10]
  // and [10,0 .. 20,10] pass.
  return std::max(a.Left, b.Left) < std::min(a.Right, b.Right) && std::max(a.Top, b.Top) < std::min(a.Bottom, b.Bottom);
}

bool IsPage(const Control& c) { return dynamic_cast<const platform::TabSheet*>(&c) != nullptr; }

bool EnclosingShape(const Control& shape, const Control& other) {
  return dynamic_cast<const platform::Shape*>(&shape) && Inside(other.BoundsRect(), shape.BoundsRect());
}

std::vector<const Control*> VisibleChildren(const Control& parent) {
  std::vector<const Control*> shown;
  for (const auto& child : parent.Children())
    if (const auto* c = dynamic_cast<const Control*>(child.get()); c && c->Visible()) shown.push_back(c);
  return shown;
}

void CheckInsideParent(const Control& c, std::vector<std::string>& faults) {
  const Control* parent = c.Parent();
  if (!parent) return;
  const Rect area = parent->ClientRect();
  if (!Inside(c.BoundsRect(), area))
    faults.push_back(ControlTitle(c) + " " + RectText(c.BoundsRect()) + " leaves the client area " + RectText(area) +
                     " of its parent " + ControlTitle(*parent));
}

void CheckSiblings(const Control& parent, const std::vector<const Control*>& shown, std::vector<std::string>& faults) {
  for (size_t i = 0; i < shown.size(); ++i)
    for (size_t j = i + 1; j < shown.size(); ++j) {
      const Control& a = *shown[i];
      const Control& b = *shown[j];
      // Two pages of one page control share an area, and a shape may enclose a sibling; such pairs
      // are skipped. A shape that only partly covers a sibling is still reported.
      if ((IsPage(a) && IsPage(b)) || EnclosingShape(a, b) || EnclosingShape(b, a)) continue;
      if (Overlap(a.BoundsRect(), b.BoundsRect()))
        faults.push_back(ControlTitle(a) + " " + RectText(a.BoundsRect()) + " overlaps " + ControlTitle(b) + " " +
                         RectText(b.BoundsRect()) + " in " + ControlTitle(parent));
    }
}

void CheckTree(const Control& c, std::vector<std::string>& faults) {
  const std::vector<const Control*> shown = VisibleChildren(c);
  for (const Control* child : shown) CheckInsideParent(*child, faults);
  CheckSiblings(c, shown, faults);
  for (const Control* child : shown) CheckTree(*child, faults);
}

}  // namespace

std::string ControlTitle(const Control& c) {
  std::string title(c.Kind());
  if (!c.Name().empty()) return title + " " + c.Name();
  return title + " \"" + c.Caption() + "\"";
}

std::vector<std::string> LayoutFaults(const Control& root) {
  std::vector<std::string> faults;
  // The root is tested against its own parent, if it has one, whether it is visible or not;
  // CheckTree then covers only what lies under it.
  CheckInsideParent(root, faults);
  CheckTree(root, faults);
  return faults;
}

}  // namespace testsupport
