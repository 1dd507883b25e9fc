/*
 * Stacks up to three optional parts down a panel, each centred across it. Measuring and layout go
 * through the parts in the same order with the same label heights and gaps, so a frame as high as
 * sizeThatFits answers holds the whole stack. The labels are created when first asked for, the
 * page view is handed in, and each part that comes or goes asks for a new layout.
 */
#include "app/reader/shell/controls/FLScrubberCalloutView.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXLayer.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(FLScrubberCalloutView);

namespace {
Ref<UXLabel> calloutLabel(Ref<UXFont> font) {
    Ref<UXLabel> label = UXLabel::make();
    label->setFont(std::move(font));
    label->setTextColor(UXColor::whiteColor());
    label->setTextAlignment(UXTextAlignmentCenter);
    // With no background of its own, the label lets the panel's colour show behind the text.
    label->setBackgroundColor(nullptr);
    return label;
}
}  // namespace

void FLScrubberCalloutView::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("initWithFrame:"), frame);
    setBackgroundColor(UXColor::colorWithWhite_alpha(0.1, 0.85));
    layer()->setCornerRadius(6);
    // Touches pass through the callout to whatever lies beneath it.
    setUserInteractionEnabled(false);
}

// Asking for the label is enough to add it as a subview, but without text it measures 0 and takes
// no room in the stack.
UXLabel* FLScrubberCalloutView::title() {
    if (!_title) {
        _title = calloutLabel(UXFont::preferredFontForTextStyle(UXFontTextStyleHeadline));
        addSubview(_title.get());
        setNeedsLayout();
    }
    return _title.get();
}

UXLabel* FLScrubberCalloutView::subtitle() {
    if (!_subtitle) {
        _subtitle = calloutLabel(UXFont::systemFontOfSize(10));
        addSubview(_subtitle.get());
        setNeedsLayout();
    }
    return _subtitle.get();
}

void FLScrubberCalloutView::setPageView(Ref<UXView> view) {
    // Setting the same view again must not remove it and add it back.
    if (view == _pageView) return;
    if (_pageView) _pageView->removeFromSuperview();
    _pageView = std::move(view);
    if (_pageView) addSubview(_pageView.get());
    setNeedsLayout();
}

// Answers 0 for a missing or empty label, which both callers read as "leave this part out". Other
// heights are rounded up to a whole point so that the last line isn't cut.
GFFloat FLScrubberCalloutView::labelHeight(UXLabel* label, GFFloat width) const {
    if (!label || label->text().empty()) return 0;
    return std::ceil(label->sizeThatFits({width, 0}).height);
}

GFSize FLScrubberCalloutView::impl_sizeThatFits(GFSize size) {
    const GFFloat inner = std::max<GFFloat>(0, size.width - 2 * padding);
    GFFloat height = padding;
    int parts = 0;
    for (GFFloat h : {labelHeight(_title.get(), inner), _pageView ? _pageView->frame().size.height : GFFloat(0),
                      labelHeight(_subtitle.get(), inner)}) {
        if (h <= 0) continue;
        // The gap goes before every part but the first. With only an 80-point page view the height
        // is 8 + 80 + 8 = 96; with no parts it is 16.
        height += (parts++ ? spacing : 0) + h;
    }
    return {size.width, height + padding};
}

void FLScrubberCalloutView::impl_layoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("layoutSubviews"));
    const GFRect b = bounds();
    const GFFloat inner = std::max<GFFloat>(0, b.size.width - 2 * padding);
    GFFloat y = padding;
    auto place = [&](UXView* v, GFFloat width, GFFloat height) {
        if (!v || height <= 0) return;
        v->setFrame({{std::round((b.size.width - width) / 2), y}, {width, height}});
        y += height + spacing;
    };
    place(_title.get(), inner, labelHeight(_title.get(), inner));
    // The page view keeps its own size and only its origin is set. The null check is needed here
    // because its frame is read before place can test the pointer.
    if (_pageView) place(_pageView.get(), _pageView->frame().size.width, _pageView->frame().size.height);
    place(_subtitle.get(), inner, labelHeight(_subtitle.get(), inner));
}

void FLScrubberCalloutView::obRegister(OBRegistry& r) {
    using C = FLScrubberCalloutView;
    r.def<C, UXView>("FLScrubberCalloutView")
        .ivar("_title", &C::_title)
        .ivar("_subtitle", &C::_subtitle)
        .ivar("_pageView", &C::_pageView)
        .exposed("title", &C::title)
        .exposed("subtitle", &C::subtitle)
        .property("pageView", &C::pageView, &C::setPageView)
        .dispatched("initWithFrame:", &C::impl_initWithFrame)
        .dispatched("sizeThatFits:", &C::impl_sizeThatFits)
        .dispatched("layoutSubviews", &C::impl_layoutSubviews);
}
