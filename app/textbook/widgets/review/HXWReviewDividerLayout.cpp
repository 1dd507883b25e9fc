/*
 * Creates the divider's layout, which carries no info, and names the rep class that draws it.
 */
#include "app/textbook/widgets/review/HXWReviewDividerLayout.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(HXWReviewDividerLayout);

Ref<HXWReviewDividerLayout> HXWReviewDividerLayout::make() {
    Ref<HXWReviewDividerLayout> layout = adopt(new HXWReviewDividerLayout());
    layout->initWithInfo(nullptr);
    return layout;
}

// The class is looked up by name, so the string must match the one HXWReviewDividerRep registers.
OBClass* HXWReviewDividerLayout::impl_repClassOverride() { return obClassNamed("HXWReviewDividerRep"); }

void HXWReviewDividerLayout::obRegister(OBRegistry& r) {
    r.def<HXWReviewDividerLayout, RVDLayout>("HXWReviewDividerLayout")
        .dispatched("repClassOverride", &HXWReviewDividerLayout::impl_repClassOverride);
}
