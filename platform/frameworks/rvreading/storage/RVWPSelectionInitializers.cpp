// "initWithRange:" on an instance too (a selection made by class name): it
// answers the selection of that range, as the class-side maker does.
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/storage/RVWPSelection.h"

namespace {

Ref<RVWPSelection> initWithRange(OBObject*, OBSel, OBRange range) { return RVWPSelection::makeWithRange(range); }

}  // namespace

OB_REGISTERS_FN(obRegisterRVWPSelectionInitializers);

void obRegisterRVWPSelectionInitializers(OBRegistry& r) { r.extend<RVWPSelection>().function("initWithRange:", &initWithRange); }
