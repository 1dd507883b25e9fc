#pragma once
// One page of the stand-in reader: the PDF page drawn to fit the view.

#include "app/reader/shell/content/FLContentViewController.h"

class FLThumbnailTestCache;
class UXImageView;

class FLThumbnailTestPageViewController : public FLContentViewController {
public:
    FLThumbnailTestPageViewController() = default;
    static Ref<FLThumbnailTestPageViewController> makeWithPage_cache(int64_t page, FLThumbnailTestCache* cache);

    int64_t page() const noexcept { return _page; }
    UXImageView* imageView() const noexcept { return _imageView.get(); }
    // Stands for a selection or search hit on the page.
    void setHighlighted(bool on) { _highlighted = on; }

    static void obRegister(OBRegistry&);

private:
    void impl_loadView();
    void impl_viewWillLayoutSubviews();
    bool impl_hasHighlightedText() { return _highlighted; }

    int64_t _page = 0;
    Weak<FLThumbnailTestCache> _cache;
    Ref<UXImageView> _imageView;
    bool _highlighted = false;
};
