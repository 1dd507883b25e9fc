/*
 * Gives the container and the results table one shared rectangle and puts the footer in a strip
 * along the bottom edge. The registration exposes the three views as properties and routes the
 * runtime's layoutSubviews to the layout code here.
 */
#include "app/reader/search/FLSearchBackgroundView.h"

#include "platform/core/OBRuntime.h"

#include <algorithm>

OB_REGISTERS(FLSearchBackgroundView);

void FLSearchBackgroundView::impl_layoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("layoutSubviews"));
    const GFSize size = bounds().size;
    // The clamp keeps the content size from going negative: bounds 40 points high give a height of
    // 0, not -4.
    const GFRect content{{0, 0}, {std::max<GFFloat>(0, size.width), std::max<GFFloat>(0, size.height - kFooterHeight)}};
    if (_containerView) _containerView->setFrame(content);
    // The table sits inside the container, under its divider.
    if (_resultsTable) _resultsTable->setFrame(content);
    if (_footerView)
        _footerView->setFrame({{0, size.height - kFooterHeight}, {std::max(size.width, kFooterMinimumWidth), kFooterHeight}});
}

void FLSearchBackgroundView::obRegister(OBRegistry& r) {
    using C = FLSearchBackgroundView;
    r.def<C, UXView>("FLSearchBackgroundView")
        .property("containerView", &C::containerView, &C::setContainerView)
        .property("resultsTable", &C::resultsTable, &C::setResultsTable)
        .property("footerView", &C::footerView, &C::setFooterView)
        .dispatched("layoutSubviews", &C::impl_layoutSubviews);
}
