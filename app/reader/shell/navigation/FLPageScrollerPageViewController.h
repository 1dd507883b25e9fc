#pragma once
// One page of the page scroller: the page's content controller, its view
// zooming in a zooming scroll view. A PDF page view (or any content view that
// answers them) hears the zoom hooks: `hostViewDidScroll` as a zoomed page
// scrolls, `viewWillZoom` as a pinch begins, `hideAllAnnotations` while a zoom
// runs without a finger, `showAllAnnotations` on the main queue's next
// turn after the zoom ended, then `zoomDidSettle`, which it also hears as
// soon as the page is fitted to new bounds (a first layout, a rotation).

#include "platform/ui/UXScrollViewDelegate.h"
#include "platform/ui/UXViewController.h"

class FLPageScrollerViewController;
class FLZoomingScrollView;

class FLPageScrollerPageViewController : public UXViewController, public UXScrollViewDelegate {
public:
    FLPageScrollerPageViewController() = default;
    static Ref<FLPageScrollerPageViewController> makeForPageNumber(int64_t pageNumber, UXViewController* content,
                                                                   FLPageScrollerViewController* scroller);

    int64_t pageNumber() const noexcept { return _pageNumber; }
    UXViewController* contentViewController() const noexcept { return _content.get(); }
    // The content's view, the one that zooms; none without content.
    UXView* pageView() const;
    FLZoomingScrollView* zoomingScrollView();
    bool isZoomedOut();
    // Annotations show again on the next turn.
    void zoomDidEnd();

    UXView* viewForZoomingInScrollView(UXScrollView*) override { return pageView(); }
    void scrollViewDidScroll(UXScrollView* scrollView) override;
    void scrollViewWillBeginZooming_withView(UXScrollView*, UXView*) override;
    void scrollViewDidZoom(UXScrollView* scrollView) override;
    void scrollViewDidEndZooming_withView_atScale(UXScrollView*, UXView*, GFFloat) override { zoomDidEnd(); }

    static void obRegister(OBRegistry&);

private:
    void impl_loadView();
    void impl_viewDidLayoutSubviews();
    void impl_viewWillAppear(bool animated);
    void impl_didMoveToParentViewController(UXViewController* parent);
    // Sends a hook to the page view when it answers it.
    void tellPageView(OBSel selector);
    void updateScrolling();

    int64_t _pageNumber = 0;
    Ref<UXViewController> _content;
    Weak<FLPageScrollerViewController> _scroller;
    Ref<FLZoomingScrollView> _zoomingScrollView;
    GFSize _laidOutSize{};
    bool _annotationsHidden = false;
    bool _showPending = false;
    bool _configuring = false;
    GFFloat _seenZoomScale = 1;
};
