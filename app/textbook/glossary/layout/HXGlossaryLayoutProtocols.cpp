// The glossary canvas's protocols, registered once.

#include "app/textbook/glossary/layout/HXGlossaryEntryLayoutStyleProvider.h"
#include "app/textbook/glossary/layout/HXGlossaryLayoutRequirementsProvider.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvutility/RVUColor.h"

// Registers through a free function, as there is no single class here whose obRegister could do
// it.
OB_REGISTERS_FN(hxRegisterGlossaryLayoutProtocols);

void hxRegisterGlossaryLayoutProtocols(OBRegistry& r) {
    // Each line ties a selector to its signature. An int32_t argument is a distance kind for
    // glossaryEntryLayoutValueForDistance: and a portion for the others that take one.
    r.protocol(HXGlossaryEntryLayoutStyleProviderProtocol)
        .required<int32_t()>("glossaryEntryLayoutFloatingStyle")
        .required<GFRect()>("glossaryEntryLayoutViewFrame")
        .required<GFSize()>("glossaryEntryLayoutContentSize")
        .required<double(int32_t)>("glossaryEntryLayoutValueForDistance:")
        .required<double(int32_t)>("glossaryEntryLayoutDefaultHeightForPortion:")
        .required<double(int32_t)>("glossaryEntryLayoutTopMarginForPortion:")
        .required<Ref<RVUColor>()>("glossaryEntryLayoutBackgroundColor")
        .required<bool()>("glossaryEntryLayoutHasFooter")
        .required<bool(int32_t)>("glossaryEntryLayoutIncludePortion:");
    // The registered signature uses plain OBObjects, while the C++ interface takes and returns
    // RVDLayouts; a caller by selector works with the general type.
    r.protocol(HXGlossaryLayoutRequirementsProviderProtocol)
        .required<std::vector<Ref<OBObject>>(OBObject*)>("reliedOnLayoutsForLayout:");
}
