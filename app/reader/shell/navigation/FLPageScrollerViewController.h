#pragma once
// The scrolling page reader of fixed-layout books: one page at a time on the
// toolkit's page view controller, each zooming in its own scroll view (up to
// 32× unless set). It starts at page offset NotFound. An animated turn to a
// valid page while the scroller is visible slides and posts
// "kDXTestDriverPageScrollerPageTurnStart" before and
// "kDXTestDriverPageScrollerPageTurnEnd" after, once the pages' scroll states
// are updated; any other turn swaps the page at once and posts neither. A
// finger's drag tells the delegate it began and ended interacting.

#include "app/reader/shell/navigation/FLPageNavigationViewController.h"
#include "platform/ui/UXPageViewController.h"

#include <string_view>

class FLPageScrollerPageViewController;

inline constexpr std::string_view kDXTestDriverPageScrollerPageTurnStart = "kDXTestDriverPageScrollerPageTurnStart";
inline constexpr std::string_view kDXTestDriverPageScrollerPageTurnEnd = "kDXTestDriverPageScrollerPageTurnEnd";

class FLPageScrollerViewController : public FLPageNavigationViewController,
                                     public UXPageViewControllerDataSource,
                                     public UXPageViewControllerDelegate {
public:
    static constexpr GFFloat defaultMaxZoomScale = 32;

    FLPageScrollerViewController() = default;
    static Ref<FLPageScrollerViewController> makeWithTransitionStyle_navigationOrientation_options(
        int64_t style, int64_t orientation, const OBDictionary& options);
    void initWithTransitionStyle_navigationOrientation_options(int64_t style, int64_t orientation,
                                                               const OBDictionary& options);

    int64_t navigationOrientation() const noexcept { return _orientation; }
    OBObject* thumbnailingDelegate() const { return _thumbnailingDelegate.lock().get(); }
    void setThumbnailingDelegate(OBObject* delegate) { _thumbnailingDelegate = Weak<OBObject>(delegate); }
    // A turned page takes the zoom of the page before it.
    bool maintainZoomScale() const noexcept { return _maintainZoomScale; }
    void setMaintainZoomScale(bool on) { _maintainZoomScale = on; }
    GFFloat maxZoomScale() const noexcept { return _maxZoomScale; }
    void setMaxZoomScale(GFFloat scale);
    // Kept for the page views that lay out sharper when zoomed; the scroller itself scales them.
    bool resizeViewsWhenZoomed() const noexcept { return _resizeViewsWhenZoomed; }
    void setResizeViewsWhenZoomed(bool on) { _resizeViewsWhenZoomed = on; }
    GFFloat maxResizeScale() const noexcept { return _maxResizeScale; }
    void setMaxResizeScale(GFFloat scale) { _maxResizeScale = scale; }

    // Zooms the page shown to its minimum scale.
    void zoomVisiblePageToFit(bool animated);
    FLPageScrollerPageViewController* currentPage() const;
    UXPageViewController* pageViewController();

    // The toolkit pager's data source and delegate.
    UXViewController* pageViewController_viewControllerBeforeViewController(UXPageViewController*, UXViewController*) override;
    UXViewController* pageViewController_viewControllerAfterViewController(UXPageViewController*, UXViewController*) override;
    void pageViewController_willTransitionToViewControllers(UXPageViewController*, const OBArray& pending) override;
    void pageViewController_didFinishAnimating_previousViewControllers_transitionCompleted(
        UXPageViewController*, bool finished, const OBArray& previous, bool completed) override;

    // From the pages.
    void pageWillAppear(FLPageScrollerPageViewController* page);
    void pageWasRemoved(FLPageScrollerPageViewController* page);

    static void obRegister(OBRegistry&);

private:
    void impl_initWithNibName(const std::string& nibName, OBBundle* bundle);
    void impl_viewDidLoad();
    OBArray impl_viewControllers();
    OBRange impl_visiblePages();
    UXView* impl_contentView();
    void impl_turnToPageNumber(int64_t pageNumber, bool animated);
    bool impl_isZoomedOut();
    Ref<UXImage> impl_contentViewImage();

    // The page for the number: the delegate's content controller (one it made already first).
    Ref<FLPageScrollerPageViewController> makePage(int64_t pageNumber);
    UXViewController* neighbour(UXViewController* page, int64_t step);
    // Only the page shown scrolls to top.
    void updatePageScrollStates();
    void tellDelegate(OBSel selector, void (FLPageNavigationDelegate::*message)(FLPageNavigationViewController*));

    int64_t _style = UXPageViewControllerTransitionStyleScroll;
    int64_t _orientation = UXPageViewControllerNavigationOrientationHorizontal;
    OBDictionary _options;
    Weak<OBObject> _thumbnailingDelegate;
    bool _maintainZoomScale = false;
    GFFloat _maxZoomScale = defaultMaxZoomScale;
    bool _resizeViewsWhenZoomed = false;
    GFFloat _maxResizeScale = 1;
    Ref<UXPageViewController> _pager;
    Ref<FLPageScrollerPageViewController> _neighbours[2];
    bool _interacting = false;
};
