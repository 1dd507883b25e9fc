#pragma once
// A page of a textbook's layout: a named master ("@page name") or a numbered page
// ("@page ::nth-instance"), with its own declarations, its slots by id, and the
// flows that chain slots (each the slot ids in order, then the flow's name).

#include "app/import/css/PFSSlot.h"

#include <map>
#include <string>
#include <vector>

class OBRegistry;

class PFSPage : public OBObject {
public:
    using Flow = std::vector<std::string>;

    static Ref<PFSPage> make();
    const PFSValueListRef* valueForProperty(std::string_view name) const;
    // A new slot under the id, replacing an earlier one; the page owns it.
    PFSSlot* addSlotWithId(const std::string& slotId);
    PFSSlot* slotWithId(std::string_view slotId) const;
    void removeSlotWithId(std::string_view slotId);
    void addFlow(Flow flow) { mFlows.push_back(std::move(flow)); }

    std::map<std::string, PFSValueListRef, std::less<>>& properties() noexcept { return mProperties; }
    const std::map<std::string, PFSValueListRef, std::less<>>& properties() const noexcept { return mProperties; }
    const std::map<std::string, Ref<PFSSlot>, std::less<>>& slots() const noexcept { return mSlots; }
    const std::vector<Flow>& flows() const noexcept { return mFlows; }

    static void obRegister(OBRegistry&);

private:
    PFSPage() = default;
    std::map<std::string, PFSValueListRef, std::less<>> mProperties;
    std::map<std::string, Ref<PFSSlot>, std::less<>> mSlots;
    std::vector<Flow> mFlows;
};
