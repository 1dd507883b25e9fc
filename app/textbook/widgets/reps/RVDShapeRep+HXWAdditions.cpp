// A shape shown full screen moves with its container's layer, not its own.

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS_FN(obRegisterRVDShapeRepHXWAdditions);

void obRegisterRVDShapeRepHXWAdditions(OBRegistry& r) {
    r.extend("RVDShapeRep").classFunction("expandableUseContainerForAnimations:", +[](OBObject*, OBSel, OBObject*) {
        return true;
    });
}
