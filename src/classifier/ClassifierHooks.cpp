#include "classifier/ClassifierHooks.h"

#include "classifier/RateClasses.h"
#include "classifier/TrainsPage.h"
#include "classifier/VntSettings.h"
#include "display/Hooks.h"
#include "display/Registry.h"

namespace classifier {

void RegisterClassifierHooks() {
  display::Hooks.InitRateClassTable = InitRateClassTable;
  display::AddControls(display::ControlSet::Classifier, [](platform::Form& f) {
    AddTrainsPageControls(f);
    AddVntDialogs(f);
  });
}

}  // namespace classifier
