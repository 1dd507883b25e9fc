/*
 * Adds a selection ring and a pressed glow to a plain button, each an image view built the first
 * time it is needed and then kept. The state setters call the base button, show or hide their view
 * and ask for layout when a view is new; layoutSubviews then places whichever of the two exist.
 */
#include "app/reader/annotations/views/DXFingerPotView.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"

OB_REGISTERS(DXFingerPotView);

void DXFingerPotView::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXButton>(), OB_SEL("initWithFrame:"), frame);
    setAdjustsImageWhenHighlighted(false);
    setShowsTouchWhenHighlighted(false);
}

void DXFingerPotView::impl_setSelected(bool on) {
    // An unchanged state returns early, before the ring is built or layout is asked for.
    if (on == isSelected()) return;
    obSendSuper<void>(this, obClassOf<UXButton>(), OB_SEL("setSelected:"), on);
    if (on && !_selectedOutline) {
        _selectedOutline = UXImageView::makeWithImage(UXImage::imageNamed("fl_text_pop_icon_highlight_swatch_selection"));
        _selectedOutline->setContentMode(UXViewContentModeCenter);
        addSubview(_selectedOutline.get());
        // The ring was just added on top, so an existing glow is raised again to stay above it.
        if (_highlight) bringSubviewToFront(_highlight.get());
    }
    if (_selectedOutline) _selectedOutline->setHidden(!on);
    setNeedsLayout();
}

void DXFingerPotView::impl_setHighlighted(bool on) {
    if (on == isHighlighted()) return;
    obSendSuper<void>(this, obClassOf<UXButton>(), OB_SEL("setHighlighted:"), on);
    if (!_highlight) {
        _highlight = UXImageView::makeWithImage(UXImage::imageNamed("FingerPot_Pressed"));
        _highlight->setOpaque(false);
        // Starts transparent, so building the view shows nothing until the state below sets its
        // alpha.
        _highlight->setAlpha(0);
        addSubview(_highlight.get());
        setNeedsLayout();
    }
    Ref<UXImageView> glow = _highlight;
    if (on) glow->setAlpha(1);
    else UXView::animateWithDuration_animations(0.25, [glow] { glow->setAlpha(0); });
}

void DXFingerPotView::impl_layoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXButton>(), OB_SEL("layoutSubviews"));
    const GFRect content = contentRectForBounds(bounds());
    const GFRect reference = imageForState(UXControlStateHighlighted) ? imageRectForContentRect(content) : content;
    if (_selectedOutline) _selectedOutline->setFrame(reference);
    if (_highlight) {
        const GFSize size = _highlight->image() ? _highlight->image()->size() : reference.size;
        // Centres the glow at its picture's own size, so it may reach past the button. For a 40 by
        // 38 reference at the origin and a 50 by 50 picture, the origin is 20 - 25 = -5 and 19 -
        // 25 = -6.
        _highlight->setFrame(GFRectIntegral({{GFRectGetMidX(reference) - size.width / 2, GFRectGetMidY(reference) - size.height / 2}, size}));
    }
}

void DXFingerPotView::obRegister(OBRegistry& r) {
    using C = DXFingerPotView;
    r.def<C, UXButton>("DXFingerPotView")
        .dispatched("initWithFrame:", &C::impl_initWithFrame)
        .dispatched("setSelected:", &C::impl_setSelected)
        .dispatched("setHighlighted:", &C::impl_setHighlighted)
        .dispatched("layoutSubviews", &C::impl_layoutSubviews)
        .ivar("selectedOutline", &C::_selectedOutline)
        .ivar("highlight", &C::_highlight);
}
