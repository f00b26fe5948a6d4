/*
 * Connects the classifier to the display and file layers at start-up. It sets two display hooks
 * and hands the file layer an object whose methods forward to the classifier's train-marking,
 * encounter-setting, AddSmoothedICIs and AddICIslopes functions. It also queues a callback that
 * adds the Trains page, VNT dialog and train-editing controls to a form.
 */
#include "classifier/ClassifierHooks.h"

#include "classifier/BatchRun.h"
#include "classifier/RateClasses.h"
#include "classifier/TrainsPage.h"
#include "classifier/VntSettings.h"
#include "display/Hooks.h"
#include "display/Registry.h"
#include "classifier/TrainEditing.h"
#include "classifier/Vn3Upgrades.h"
#include "files/NeighbourServices.h"

namespace classifier {

namespace {

// What the data-file layer and the other subsystems call in the classifier.
class TClassifierServicesImpl final : public files::TClassifierServices {
 public:
  void TF_MarkSelectedTrainsClick(platform::Object* Sender) override { classifier::TF_MarkSelectedTrainsClick(Sender); }
  bool AddSmoothedICIs(int FN) override { return classifier::AddSmoothedICIs(FN); }
  bool AddICIslopes(int FN) override { return classifier::AddICIslopes(FN); }
  void TF_SetOrClearFTrainSpEnc(int MinuteN, int TrnN, int FN, int EncCode) override {
    classifier::TF_SetOrClearFTrainSpEnc(MinuteN, TrnN, FN, EncCode);
  }
  void TF_SetSelectedFtrainsSpEnc(int FN, int EncCode) override { classifier::TF_SetSelectedFtrainsSpEnc(FN, EncCode); }
};

// A file-scope object, so the pointer handed to the file layer below stays valid for the whole
// run.
TClassifierServicesImpl gServices;

}  // namespace

void RegisterClassifierHooks() {
  display::Hooks.InitRateClassTable = InitRateClassTable;
  // The admin test buttons and the sensitivity loop run the batch train finder.
  display::Hooks.TF_FindTrainsInBatchBtnClick = TF_FindTrainsInBatchBtnClick;
  files::SetClassifierServices(&gServices);
  // The lambda captures nothing; it runs later, when a form is given its classifier controls, and
  // adds the three control groups in this order.
  display::AddControls(display::ControlSet::Classifier, [](platform::Form& f) {
    AddTrainsPageControls(f);
    AddVntDialogs(f);
    AddTrainEditingControls(f);
  });
}

}  // namespace classifier
