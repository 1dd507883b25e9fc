/*
 * Looks up, adds and removes what one page holds, answering null for a property or slot the page
 * does not have.
 */
#include "app/import/css/PFSPage.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(PFSPage);

Ref<PFSPage> PFSPage::make() { return Ref<PFSPage>::adopt(new PFSPage()); }

const PFSValueListRef* PFSPage::valueForProperty(std::string_view name) const {
    auto it = mProperties.find(name);
    return it == mProperties.end() ? nullptr : &it->second;
}

// The returned pointer does not own the slot: adding the same id again or removing it drops the
// page's reference, so look the slot up again after either.
PFSSlot* PFSPage::addSlotWithId(const std::string& slotId) {
    Ref<PFSSlot> slot = PFSSlot::makeWithId(slotId);
    PFSSlot* raw = slot.get();
    mSlots.insert_or_assign(slotId, std::move(slot));
    return raw;
}

PFSSlot* PFSPage::slotWithId(std::string_view slotId) const {
    auto it = mSlots.find(slotId);
    return it == mSlots.end() ? nullptr : it->second.get();
}

void PFSPage::removeSlotWithId(std::string_view slotId) {
    auto it = mSlots.find(slotId);
    if (it != mSlots.end()) mSlots.erase(it);
}

void PFSPage::obRegister(OBRegistry& r) { r.def<PFSPage, OBObject>("PFSPage").factory([] { return make(); }); }
