/*
 * Shows one page in an image view, drawn at layout time once the view has a usable size. The page
 * number and cache are set by the factory, the image view is made in loadView, and layout asks the
 * cache for an image when the present one is too narrow.
 */
#include "app/reader/thumbnails/testing/FLThumbnailTestPageViewController.h"

#include "app/reader/thumbnails/testing/FLThumbnailTestCache.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXImageView.h"

OB_REGISTERS(FLThumbnailTestPageViewController);

Ref<FLThumbnailTestPageViewController> FLThumbnailTestPageViewController::makeWithPage_cache(int64_t page,
                                                                                           FLThumbnailTestCache* cache) {
    Ref<FLThumbnailTestPageViewController> c = makeController<FLThumbnailTestPageViewController>();
    c->_page = page;
    // The reader owns the cache; held weakly here, a page that outlives it just stops drawing.
    c->_cache = Weak<FLThumbnailTestCache>(cache);
    c->setOrdinal(page);
    return c;
}

void FLThumbnailTestPageViewController::impl_loadView() {
    _imageView = UXImageView::make();
    _imageView->setContentMode(UXViewContentModeScaleAspectFit);
    _imageView->setBackgroundColor(UXColor::whiteColor());
    setView(_imageView.get());
}

void FLThumbnailTestPageViewController::impl_viewWillLayoutSubviews() {
    obSendSuper<void>(this, obClassOf<FLContentViewController>(), OB_SEL("viewWillLayoutSubviews"));
    Ref<FLThumbnailTestCache> cache = _cache.lock();
    const GFSize size = view()->bounds().size;
    if (!cache || !(size.width >= 1) || !(size.height >= 1)) return;
    // An image up to one point narrower than the view is kept, so 299 serves a width of 300 but
    // 200 does not. A page limited by height stays narrower than the view and asks again at each
    // layout, which the cache answers from memory while it still holds that size.
    if (_imageView->image() && _imageView->image()->size().width >= size.width - 1) return;
    _imageView->setImage(cache->renderPage(uint64_t(_page), size));
}

void FLThumbnailTestPageViewController::obRegister(OBRegistry& r) {
    using C = FLThumbnailTestPageViewController;
    r.def<C, FLContentViewController>("FLThumbnailTestPageViewController")
        .dispatched("loadView", &C::impl_loadView)
        .dispatched("hasHighlightedText", &C::impl_hasHighlightedText)
        .dispatched("viewWillLayoutSubviews", &C::impl_viewWillLayoutSubviews);
}
