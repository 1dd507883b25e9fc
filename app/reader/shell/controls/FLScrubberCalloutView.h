#pragma once
// The callout over the page scrubber while it is dragged: a dark rounded
// panel with the title (the chapter, in the headline font), an optional page
// view (a thumbnail) and the subtitle (the page, in the 10-point system font),
// stacked in that order. Its owner fades it by its alpha.

#include "platform/ui/UXLabel.h"
#include "platform/ui/UXView.h"

class FLScrubberCalloutView : public UXView {
public:
    static constexpr GFFloat padding = 8;
    static constexpr GFFloat spacing = 4;

    FLScrubberCalloutView() = default;
    static Ref<FLScrubberCalloutView> make(GFRect frame = GFRectZero) { return makeWithFrame<FLScrubberCalloutView>(frame); }

    // Made on first use.
    UXLabel* title();
    UXLabel* subtitle();
    UXView* pageView() const noexcept { return _pageView.get(); }
    void setPageView(Ref<UXView> view);

    static void obRegister(OBRegistry&);

private:
    void impl_initWithFrame(GFRect frame);
    GFSize impl_sizeThatFits(GFSize size);
    void impl_layoutSubviews();
    GFFloat labelHeight(UXLabel* label, GFFloat width) const;

    Ref<UXLabel> _title;
    Ref<UXLabel> _subtitle;
    Ref<UXView> _pageView;
};
