/*
 * Forwards the view's intrinsic size question to a weakly held provider, and registers the view
 * and the provider's protocol with the runtime.
 */
#include "HXNotesNoSearchResultContainerView.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(HXNotesNoSearchResultContainerView);

HXNotesNoSearchResultsContainerSizeProvider* HXNotesNoSearchResultContainerView::sizeProvider() const {
    // Null when no provider was set, when it is gone, or when the object does not implement the
    // interface.
    return dynamic_cast<HXNotesNoSearchResultsContainerSizeProvider*>(_sizeProvider.lock().get());
}

GFSize HXNotesNoSearchResultContainerView::impl_intrinsicContentSize() {
    HXNotesNoSearchResultsContainerSizeProvider* provider = sizeProvider();
    // A -1 means no intrinsic size in that direction.
    return provider ? provider->sizeForContainerView(this) : GFSize{-1, -1};
}

void HXNotesNoSearchResultContainerView::obRegister(OBRegistry& r) {
    using C = HXNotesNoSearchResultContainerView;
    r.protocol("HXNotesNoSearchResultsContainerSizeProvider").required<GFSize(OBObject*)>("sizeForContainerView:");
    r.def<C, UXView>("HXNotesNoSearchResultContainerView")
        .factory([] { return Ref<OBObject>(makeWithFrame<C>(GFRectZero)); })
        .dispatched("intrinsicContentSize", &C::impl_intrinsicContentSize);
}
