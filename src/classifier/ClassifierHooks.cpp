#include "classifier/ClassifierHooks.h"

#include "classifier/BatchRun.h"
#include "classifier/RateClasses.h"
#include "classifier/TrainsPage.h"
#include "classifier/VntSettings.h"
#include "display/Hooks.h"
#include "display/Registry.h"

namespace classifier {

void RegisterClassifierHooks() {
  display::Hooks.InitRateClassTable = InitRateClassTable;
  // The admin test buttons and the sensitivity loop run the batch train finder.
  display::Hooks.TF_FindTrainsInBatchBtnClick = TF_FindTrainsInBatchBtnClick;
  display::AddControls(display::ControlSet::Classifier, [](platform::Form& f) {
    AddTrainsPageControls(f);
    AddVntDialogs(f);
  });
}

}  // namespace classifier
