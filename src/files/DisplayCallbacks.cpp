#include "files/DisplayCallbacks.h"

namespace files {

namespace {

// No main window yet: labels are not shown anywhere.
class TNoSlotLabels final : public TSlotLabels {
 public:
  void SetFileLabel(int, const std::string&, const std::string&) override {}
  void SetFileNumberColour(int, platform::Color) override {}
};

TNoSlotLabels gNoSlotLabels;
TDisplayCallbacks gNoDisplay;  // no main window yet: every call does nothing
TSlotLabels* gSlotLabels = &gNoSlotLabels;
TDisplayCallbacks* gDisplay = &gNoDisplay;

}  // namespace

TSlotLabels& SlotLabels() { return *gSlotLabels; }
void SetSlotLabels(TSlotLabels* labels) { gSlotLabels = labels ? labels : &gNoSlotLabels; }
TDisplayCallbacks& Display() { return *gDisplay; }
void SetDisplayCallbacks(TDisplayCallbacks* callbacks) { gDisplay = callbacks ? callbacks : &gNoDisplay; }

}  // namespace files
