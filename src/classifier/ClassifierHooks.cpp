#include "classifier/ClassifierHooks.h"

#include "classifier/RateClasses.h"
#include "display/Hooks.h"

namespace classifier {

void RegisterClassifierHooks() { display::Hooks.InitRateClassTable = InitRateClassTable; }

}  // namespace classifier
