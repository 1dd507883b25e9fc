#pragma once
// A slot of a page: a box with an id that drawables and text flows are placed
// into, with the declarations of its "::slot(id)" block.

#include "app/import/css/PFSPair.h"

#include <map>
#include <string>

class OBRegistry;

class PFSSlot : public OBObject {
public:
    static Ref<PFSSlot> makeWithId(std::string slotId);  // "initWithId:"
    const std::string& slotId() const noexcept { return mSlotId; }
    // The value list under the name, or null.
    const PFSValueListRef* valueForProperty(std::string_view name) const;
    void addPropertyValue_forProperty(PFSValueListRef value, std::string_view name);
    const std::map<std::string, PFSValueListRef, std::less<>>& properties() const noexcept { return mProperties; }
    static void obRegister(OBRegistry&);

private:
    explicit PFSSlot(std::string slotId) : mSlotId(std::move(slotId)) {}
    std::string mSlotId;
    std::map<std::string, PFSValueListRef, std::less<>> mProperties;
};
