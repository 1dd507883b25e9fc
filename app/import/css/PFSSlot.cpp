/*
 * Stores a slot's declarations by property name, the last list added under a name replacing the
 * earlier one, and registers the class with the object runtime.
 */
#include "app/import/css/PFSSlot.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(PFSSlot);

Ref<PFSSlot> PFSSlot::makeWithId(std::string slotId) { return Ref<PFSSlot>::adopt(new PFSSlot(std::move(slotId))); }

const PFSValueListRef* PFSSlot::valueForProperty(std::string_view name) const {
    auto it = mProperties.find(name);
    // Points into the map: adding other names leaves it good, setting this name again changes what
    // it shows.
    return it == mProperties.end() ? nullptr : &it->second;
}

void PFSSlot::addPropertyValue_forProperty(PFSValueListRef value, std::string_view name) {
    mProperties.insert_or_assign(std::string(name), std::move(value));
}

void PFSSlot::obRegister(OBRegistry& r) {
    r.def<PFSSlot, OBObject>("PFSSlot")
        .ivar("mSlotId", &PFSSlot::mSlotId)
        .exposed("slotId", &PFSSlot::slotId)
        .classMethod("initWithId:", +[](std::string id) { return makeWithId(std::move(id)); })
        .factory(nullptr);
}
