/*
 * Keeps a page control's state and decides which changes reach the screen: a new count or current
 * page calls invalidateControl(), an equal value returns early. The rep class is looked up by
 * name, so this code needs no include of the rep, and the registration exposes the accessors by
 * selector.
 */
#include "app/textbook/widgets/canvas/HXWPageControlLayout.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

#include <cmath>

OB_REGISTERS(HXWPageControlLayout);

Ref<HXWPageControlLayout> HXWPageControlLayout::makeWithTag_index(uint64_t tag, uint64_t index) {
    Ref<HXWPageControlLayout> layout = adopt(new HXWPageControlLayout());
    layout->initWithInfo(nullptr);
    layout->setTag_index(tag, index);
    return layout;
}

// The current page is left alone even when it lies past the new count, so a user of both values
// has to compare them.
void HXWPageControlLayout::setNumberOfPages(uint64_t n) {
    if (n == _numberOfPages) return;
    _numberOfPages = n;
    invalidateControl();
}

// OBNotFound is refused while _allowNoCurrentPage is off: at page 2 the control then stays at 2.
// Other values are not checked against the count.
void HXWPageControlLayout::setCurrentPage(uint64_t page) {
    if (page == _currentPage || (page == OBNotFound && !_allowNoCurrentPage)) return;
    _currentPage = page;
    invalidateControl();
}

// A spacing from a book that is not finite or negative reads as 0.
void HXWPageControlLayout::setSpacing(GFFloat spacing) { _spacing = std::isfinite(spacing) && spacing > 0 ? spacing : 0; }

OBClass* HXWPageControlLayout::impl_repClassOverride() { return obClassNamed("HXWPageControlRep"); }

void HXWPageControlLayout::obRegister(OBRegistry& r) {
    using C = HXWPageControlLayout;
    r.def<C, HXWControlLayout>("HXWPageControlLayout")
        .factory([] { return Ref<OBObject>(adopt(new HXWPageControlLayout())); })
        .exposed("numberOfPages", &C::numberOfPages)
        .exposed("setNumberOfPages:", &C::setNumberOfPages)
        .exposed("currentPage", &C::currentPage)
        .exposed("setCurrentPage:", &C::setCurrentPage)
        .exposed("wrapEnabled", &C::wrapEnabled)
        .exposed("setWrapEnabled:", &C::setWrapEnabled)
        .exposed("forceTextOnly", &C::forceTextOnly)
        .exposed("setForceTextOnly:", &C::setForceTextOnly)
        .exposed("allowNoCurrentPage", &C::allowNoCurrentPage)
        .exposed("setAllowNoCurrentPage:", &C::setAllowNoCurrentPage)
        .exposed("spacing", &C::spacing)
        .exposed("setSpacing:", &C::setSpacing)
        .dispatched("repClassOverride", &C::impl_repClassOverride);
}
