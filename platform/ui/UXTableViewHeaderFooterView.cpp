/*
 * Builds a section's header or footer view and lays it out. The factory creates a bare object and
 * sends it the initializer, which arrives at impl_init, where the background, content view and
 * label are made. Layout relies on the content view and the label existing, so the initializer
 * must have run before it.
 */
#include "platform/ui/UXTableViewHeaderFooterView.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(UXTableViewHeaderFooterView);

Ref<UXTableViewHeaderFooterView> UXTableViewHeaderFooterView::makeWithReuseIdentifier(std::string reuseIdentifier) {
    Ref<UXTableViewHeaderFooterView> v = adopt(new UXTableViewHeaderFooterView());
    v->initWithReuseIdentifier(std::move(reuseIdentifier));
    return v;
}

void UXTableViewHeaderFooterView::initWithReuseIdentifier(std::string reuseIdentifier) {
    // The selector is looked up once and kept. Sending it, instead of calling impl_init directly,
    // lets a subclass registered with the runtime put its own initializer in place.
    static const OBSel sel = obSel("initWithReuseIdentifier:");
    obSend<void>(this, sel, reuseIdentifier);
}

void UXTableViewHeaderFooterView::impl_init(const std::string& reuseIdentifier) {
    _reuseIdentifier = reuseIdentifier;
    initWithFrame({{0, 0}, {320, 28}});
    _backgroundView = UXView::make();
    _backgroundView->setBackgroundColor(UXColor::colorWithWhite_alpha(0.97, 1));
    // Added before the content view, so it lies behind the label.
    addSubview(_backgroundView.get());
    _contentView = UXView::make();
    addSubview(_contentView.get());
    _textLabel = UXLabel::make();
    _textLabel->setFont(UXFont::systemFontOfSize(13));
    _textLabel->setTextColor(UXColor::colorWithWhite_alpha(0.43, 1));
    _contentView->addSubview(_textLabel.get());
}

void UXTableViewHeaderFooterView::setBackgroundView(Ref<UXView> view) {
    if (_backgroundView) _backgroundView->removeFromSuperview();
    _backgroundView = std::move(view);
    // Index 0 keeps the new background behind the content view. A null view just leaves the header
    // without one.
    if (_backgroundView) insertSubview_atIndex(_backgroundView.get(), 0);
    setNeedsLayout();
}

void UXTableViewHeaderFooterView::prepareForReuse() {
    static const OBSel sel = obSel("prepareForReuse");
    obSend<void>(this, sel);
}

void UXTableViewHeaderFooterView::impl_layoutSubviews() {
    GFRect b = bounds();
    if (_backgroundView) _backgroundView->setFrame(b);
    _contentView->setFrame(b);
    GFSize s = _textLabel->sizeThatFits({0, 0});
    // The label sits 6 points above the bottom edge and 15 in from either side: in a 28-point
    // header a 16-point label starts at y 6. The width is held at 0 for views narrower than 30.
    _textLabel->setFrame({{15, b.size.height - s.height - 6}, {std::max<GFFloat>(0, b.size.width - 30), s.height}});
}

void UXTableViewHeaderFooterView::obRegister(OBRegistry& r) {
    // The dispatched selectors must match the strings the public methods send, or those calls no
    // longer reach the impl_ methods.
    r.def<UXTableViewHeaderFooterView, UXView>("UXTableViewHeaderFooterView")
        .exposed("reuseIdentifier", &UXTableViewHeaderFooterView::reuseIdentifier)
        .exposed("textLabel", &UXTableViewHeaderFooterView::textLabel)
        .exposed("contentView", &UXTableViewHeaderFooterView::contentView)
        .dispatched("initWithReuseIdentifier:", &UXTableViewHeaderFooterView::impl_init)
        .dispatched("layoutSubviews", &UXTableViewHeaderFooterView::impl_layoutSubviews)
        .dispatched("prepareForReuse", &UXTableViewHeaderFooterView::impl_prepareForReuse);
}
