#pragma once
// Who knows which layouts a glossary text layout must be laid out after (the entry layout, for its portions).

#include "platform/core/OBObject.h"

#include <vector>

class RVDLayout;

inline constexpr const char* HXGlossaryLayoutRequirementsProviderProtocol = "HXGlossaryLayoutRequirementsProvider";

class HXGlossaryLayoutRequirementsProvider {
public:
    virtual ~HXGlossaryLayoutRequirementsProvider() = default;
    // "reliedOnLayoutsForLayout:": each layout once.
    virtual std::vector<Ref<RVDLayout>> reliedOnLayoutsForLayout(RVDLayout* layout) = 0;
};
