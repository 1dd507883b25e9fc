#pragma once
// Two page thumbnails side by side as a spread, with the spine's shading
// between them. An empty page (the not-found number) is hidden and the other
// one fills the spread's frame.

#include "app/reader/thumbnails/FLPageThumbnailView.h"

class FLSpreadThumbnailView : public UXView {
public:
    FLSpreadThumbnailView() = default;
    static Ref<FLSpreadThumbnailView> make(GFRect frame = GFRectZero) { return makeWithFrame<FLSpreadThumbnailView>(frame); }

    // Made on first use, beneath the other subviews, without their badges.
    FLPageThumbnailView* leftPageView();
    FLPageThumbnailView* rightPageView();
    // The spine shading "pb-toc-spread-gradient", made on first use, on top.
    UXImageView* gutter();
    bool hidesSpine() const noexcept { return _hidesSpine; }
    void setHidesSpine(bool hides);
    GFSize pageSize() const noexcept { return _pageSize; }
    void setPageSize(GFSize size) { _pageSize = size; }

    static void obRegister(OBRegistry&);

private:
    Ref<FLPageThumbnailView> newPageView();
    GFSize impl_sizeThatFits(GFSize size);
    void impl_layoutSubviews();
    void layoutPages();

    Ref<FLPageThumbnailView> _leftPageView;
    Ref<FLPageThumbnailView> _rightPageView;
    Ref<UXImageView> _gutter;
    bool _hidesSpine = false;
    GFSize _pageSize{};
};
