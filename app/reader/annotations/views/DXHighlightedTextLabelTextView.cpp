/*
 * Turns off animation while the frame changes and passes every drawing pass on to the delegate, so
 * the text itself is laid out and drawn elsewhere.
 */
#include "app/reader/annotations/views/DXHighlightedTextLabelTextView.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(DXHighlightedTextLabelTextView);

void DXHighlightedTextLabelTextView::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("initWithFrame:"), frame);
    // Without this mode a change of size would stretch the old drawing instead of asking for a new
    // one.
    setContentMode(UXViewContentModeRedraw);
}

void DXHighlightedTextLabelTextView::impl_setFrame(GFRect frame) {
    // The earlier setting is restored rather than set to true, so a caller that had already turned
    // animations off keeps them off.
    const bool animations = UXView::areAnimationsEnabled();
    UXView::setAnimationsEnabled(false);
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("setFrame:"), frame);
    UXView::setAnimationsEnabled(animations);
}

void DXHighlightedTextLabelTextView::impl_drawRect(GFRect rect) {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("drawRect:"), rect);
    // The lock keeps the delegate alive during the call; once it is gone, nothing is drawn.
    if (auto d = _delegate.lock()) d->drawLabelInRect(rect);
}

void DXHighlightedTextLabelTextView::obRegister(OBRegistry& r) {
    using C = DXHighlightedTextLabelTextView;
    r.def<C, UXView>("DXHighlightedTextLabelTextView")
        .dispatched("initWithFrame:", &C::impl_initWithFrame)
        .dispatched("setFrame:", &C::impl_setFrame)
        .dispatched("drawRect:", &C::impl_drawRect);
    r.protocol("DXHighlightedTextLabelTextViewDelegate").required<void(GFRect)>("drawLabelInRect:");
}
