#include "app/shell/flow/FLHardCutTransition.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(FLHardCutTransition);

void FLHardCutTransition::obRegister(OBRegistry& r) {
    r.def<FLHardCutTransition, VXViewControllerTransition>("FLHardCutTransition");
}
