#include "FLBookDebugMenuControllerEntry.h"

OB_REGISTERS(FLBookDebugMenuControllerEntry);

Ref<FLBookDebugMenuControllerEntry> FLBookDebugMenuControllerEntry::makeWithName_action(std::string name, Action action) {
    Ref<FLBookDebugMenuControllerEntry> entry = adopt(new FLBookDebugMenuControllerEntry());
    entry->_name = std::move(name);
    entry->_action = std::move(action);
    return entry;
}

void FLBookDebugMenuControllerEntry::obRegister(OBRegistry& r) {
    using C = FLBookDebugMenuControllerEntry;
    r.def<C, OBObject>("FLBookDebugMenuControllerEntry").property("name", &C::name, &C::setName);
}
