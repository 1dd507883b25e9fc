#pragma once
// The store page after a sample's last page. It has nothing to load from the
// book, so it always counts as loaded; its page is a web view of the store's
// address, reloaded when it comes into view in a scrolling layout and scaled
// from its top-left corner as the reader zooms.

#include "app/reader/shell/content/FLContentViewController.h"
#include "platform/core/OBURL.h"
#include "platform/web/view/UXWebView.h"

class OBURL;
class UXWebView;

class FLUpsellContentViewController : public FLContentViewController {
public:
    FLUpsellContentViewController() = default;
    static Ref<FLUpsellContentViewController> make() { return makeController<FLUpsellContentViewController>(); }

    // The store's page for the book; none shows an empty page.
    OBURL* storePageURL() const noexcept { return _storePageURL.get(); }
    void setStorePageURL(OBURL* url);
    UXWebView* storePageView();

    bool isVisibleInScrollMode() const noexcept { return _visibleInScrollMode; }
    // Turning on in a scrolling layout reloads the store page.
    void setVisibleInScrollMode(bool visible);
    GFSize contentSize() const noexcept { return _contentSize; }
    void setContentSize(GFSize size);
    double zoomScale() const noexcept { return _zoomScale; }
    void setZoomScale(double scale);
    // How many times the store page was asked to load (reload included).
    int64_t storePageLoads() const noexcept { return _loads; }

    static void obRegister(OBRegistry&);

private:
    bool impl_isContentLoaded() const noexcept { return true; }
    void impl_viewDidLoad();
    void impl_reload();
    void impl_releaseViews();
    void loadStorePage();

    Ref<OBURL> _storePageURL;
    Ref<UXWebView> _storePage;
    bool _visibleInScrollMode = false;
    GFSize _contentSize{};
    double _zoomScale = 1;
    int64_t _loads = 0;
};
