#include "files/NeighbourServices.h"

#include "files/Messages.h"

namespace files {

namespace {

// No classifier yet: no train is marked or cleared.
class TNoClassifier final : public TClassifierServices {
 public:
  void TF_MarkSelectedTrainsClick(platform::Object*) override {}
};

// No array viewer yet: there is no running view to end; no day table yet: the user is told so.
class TNoAnalysis final : public TAnalysisServices {
 public:
  void TF_StartGridFileClick(platform::Object*) override {}
  void TF_TabulateDays(platform::Object*) override {
    ShowTimedMessage(3000, "The day table is not part of this version");
  }
};

TNoClassifier gNoClassifier;
TNoAnalysis gNoAnalysis;
TClassifierServices* gClassifier = &gNoClassifier;
TAnalysisServices* gAnalysis = &gNoAnalysis;

}  // namespace

TClassifierServices& ClassifierServices() { return *gClassifier; }
void SetClassifierServices(TClassifierServices* s) { gClassifier = s ? s : &gNoClassifier; }
TAnalysisServices& AnalysisServices() { return *gAnalysis; }
void SetAnalysisServices(TAnalysisServices* s) { gAnalysis = s ? s : &gNoAnalysis; }

}  // namespace files
