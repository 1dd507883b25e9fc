#pragma once
// Shows a fixed-layout picture book as two-page spreads: one FLPictureBookView
// holding the live page views of the current spread in a zooming scroll view.
// It keeps the content controllers of exactly the two pages shown, turns pages
// by a curl between spreads and by sliding between the two pages of a spread,
// zooms between the whole spread, one page and free zoom (single-page mode in
// portrait, where every change of page is a single-page curl), and tells its
// delegate where the reader is and what the user does.
//
// Page numbers count from 1; the offset of page n is n - 1. Left to right,
// page 1 stands alone on the right and the spreads are (2, 3), (4, 5)…; right
// to left the sides swap. A page number from outside is kept within
// 1…pageCount; NotFound and the page shown turn nothing.
//
// The controller's sources: this one's .cpp (data, pages, turning, life
// cycle), +Zoom (zoom and single-page mode), +Gestures (taps, swipes and their
// arbitration) and +Curls (automatic and finger curls, the read-aloud hint and
// the curl driver's delegate). Each registers its own operations through
// obClass().

#include "app/reader/picturebook/FLPictureBookNavigationDelegate.h"
#include "app/reader/shell/navigation/FLLongPressGestureRecognizerDelegate.h"
#include "app/reader/shell/navigation/FLPageCurl.h"
#include "app/reader/shell/navigation/FLPageCurlManagerDelegate.h"
#include "app/reader/shell/navigation/FLPageNavigationViewController.h"
#include "platform/core/OBRange.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBSel.h"
#include "platform/core/OBValue.h"
#include "platform/draw/GFGeometry.h"
#include "platform/ui/UXScrollViewDelegate.h"

#include <string_view>
#include <vector>

class FLContentViewController;
class FLLongPressGestureRecognizer;
class FLPageCurlManager;
class FLPictureBookCurlContainerView;
class FLPictureBookCurlState;
class FLPictureBookView;
class FLPictureBookViewGeometry;
class FLPicturdEdorAcrollView;
class OBNotification;
class UXGestureRecognizer;
class UXImage;
class UXSwipeGestureRecognizer;
class UXTapGestureRecognizer;
class UXTouch;
class UXTraitCollection;
class UXView;
class VXPerformSelectorProxy;

// Posted around a slide between the two pages of a spread (object: the controller); the app's
// performance harness times slides with this pair.
inline constexpr std::string_view kDXTestDriverSlideAnimationStart = "kDXTestDriverSlideAnimationStart";
inline constexpr std::string_view kDXTestDriverSlideAnimationEnd = "kDXTestDriverSlideAnimationEnd";

class FLPictureBookNavigationController : public FLPageNavigationViewController,
                                          public FLLongPressGestureRecognizerDelegate,
                                          public UXScrollViewDelegate,
                                          public FLPageCurlManagerDelegate {
public:
    // Tap results of tapActionForLocation:view:ignoreOppositePage: (visual sides).
    static constexpr int64_t TapNone = 0, TapPrevious = 1, TapNext = 2;
    // lastCompletedTransition
    static constexpr int32_t TransitionNone = 0, TransitionOpening = 1, TransitionOther = 2;
    static constexpr GFFloat minimumContentSide = 100;

    // --- Plain arithmetic (no view, no runtime) ---------------------------------------------------
    // The page numbers of the spread slots holding an offset, also past the last page; NotFound
    // where the slot does not exist.
    static int64_t leftPageNumberForSinglePageOffset(int64_t offset, int64_t pageCount, bool rightToLeft);
    static int64_t rightPageNumberForSinglePageOffset(int64_t offset, int64_t pageCount, bool rightToLeft);
    // The same, but NotFound for a slot without an existing page.
    static int64_t leftPageNumberForSpreadPageOffset(int64_t offset, int64_t pageCount, bool rightToLeft);
    static int64_t rightPageNumberForSpreadPageOffset(int64_t offset, int64_t pageCount, bool rightToLeft);
    // (location, length) of the pages a spread shows; (pageOffset + 1, 1) in single-page mode.
    static OBRange visiblePagesForOffset(int64_t offset, int64_t pageCount, bool rightToLeft, bool singlePage);
    // Within 1…pageCount (1 for a book without pages).
    static int64_t clampedPageNumber(int64_t pageNumber, int64_t pageCount);
    // The fit scale of one page (half the spread's width) into bounds less the padding in width.
    static GFFloat singlePageZoomScaleFor(GFSize spreadSize, GFSize bounds, GFFloat padding);

    // The zoom of the moment, by class.
    struct ZoomReading {
        GFFloat zoomScale = 1;        // the scroll view's
        GFFloat minimumZoomScale = 1; // the scroll view's
        GFFloat bookScale = 1;        // the book view's own layout scale
        GFFloat singlePageScale = 1;  // singlePageZoomScale
    };
    enum class ZoomClass { Spread, SinglePage, BeyondPage, Free };
    static bool isZoomedToSpread(const ZoomReading& z);
    static bool isZoomedCloseToSpread(const ZoomReading& z);
    static bool isZoomedToSinglePage(const ZoomReading& z);
    static bool isZoomedBeyondPage(const ZoomReading& z);
    static ZoomClass zoomClass(const ZoomReading& z);

    // --- Configuration and life cycle -----------------------------------------------------------------
    FLPictureBookNavigationController();
    ~FLPictureBookNavigationController() override;
    static Ref<FLPictureBookNavigationController> make();

    GFSize contentSize() const noexcept { return _contentSize; }
    // Each side at least 100; nothing when unchanged.
    void setContentSize(GFSize size);
    // 0 opens zoomed to one page, 1 on the spread, NotFound by orientation.
    int64_t openToSpread() const noexcept { return _openToSpread; }
    void setOpenToSpread(int64_t value) { _openToSpread = value; }
    bool drawsSpine() const noexcept { return _drawsSpine; }
    void setDrawsSpine(bool draws) { _drawsSpine = draws; }
    int32_t lastCompletedTransition() const noexcept { return _lastCompletedTransition; }
    void setLastCompletedTransition(int32_t t) { _lastCompletedTransition = t; }
    bool hasTurnedToInitialPage() const noexcept { return _hasTurnedToInitialPage; }
    void setHasTurnedToInitialPage(bool turned) { _hasTurnedToInitialPage = turned; }
    bool inSinglePageMode() const noexcept { return _inSinglePageMode; }
    void transitionDidFinish(bool opening);
    VXPerformSelectorProxy* performSelectorProxy();
    FLPageCurlManager* pageCurlManager();
    // The nearest ancestor configuration conforming to FLThumbnailBookViewConfiguring.
    Ref<OBObject> thumbnailBookViewConfiguration();
    FLPicturdEdorAcrollView* scrollView() const noexcept { return _scrollView.get(); }
    FLPictureBookView* bookView() const noexcept { return _bookView.get(); }
    FLContentViewController* leftContentViewController() const noexcept { return _leftContentViewController.get(); }
    FLContentViewController* rightContentViewController() const noexcept { return _rightContentViewController.get(); }
    int64_t pageOffsetToRestore() const noexcept { return _pageOffsetToRestore; }
    int64_t needsTurnToPageNumber() const noexcept { return int64_t(_needsTurnToPageNumber); }

    // --- Page numbering of the controller's own book ----------------------------------------------------
    int64_t leftPageNumberForSinglePageOffset(int64_t offset) const;
    int64_t rightPageNumberForSinglePageOffset(int64_t offset) const;
    int64_t leftPageNumberForSpreadPageOffset(int64_t offset) const;
    int64_t rightPageNumberForSpreadPageOffset(int64_t offset) const;

    // --- Pages and content ----------------------------------------------------------------------------
    // Shadows the base's plain store: the first one always displays and reports, later ones only a change.
    void setPageOffset(int64_t offset);
    void _displayPagesForOffset(int64_t offset);
    void updateVisibleContentViewControllerForOffset(int64_t offset);
    UXView* viewForPageNumber(int64_t pageNumber);
    void addPendingContent(FLContentViewController* controller);
    void removePendingContent(FLContentViewController* controller);
    void _contentIsReadyOrFailed(OBNotification* notification);
    bool isContentRenderComplete() const;
    void setSelectionHighlightsVisible(bool visible);
    void _updateSelectionHighlights();

    // --- Turning --------------------------------------------------------------------------------------
    void turnToNextPage();
    void turnToPreviousPage();
    void slide_animated_withDelay(bool toLeft, bool animated, double delay);

    // --- Zoom and single-page mode (+Zoom) --------------------------------------------------------------
    // The geometry of the controller's pages (ignoring the padding where single-page mode is supported).
    Ref<FLPictureBookViewGeometry> spreadGeometry();
    bool landscape() const;
    ZoomReading zoomReading();
    GFFloat effectiveZoomScale();
    GFFloat singlePagePadding();
    GFFloat singlePageZoomScale();
    bool singlePageAspectFits();
    bool supportsSinglePageMode();
    bool isZoomedToSpread();
    bool isZoomedCloseToSpread();
    bool isZoomedToSinglePage();
    bool shouldZoomToSinglePage() { return isZoomedToSinglePage(); }
    bool isZoomedBeyondPage();
    bool _isFreeScale();
    bool isZoomedToRightPage();
    void _createZoomingScrollView();
    void _updatdEdorAcale();
    void zoomToSpread(bool animated);
    void zoom_animated(bool leftPage, bool animated);
    void zoomToPoint_scale_animated(GFPoint point, GFFloat scale, bool animated);
    void zoomToPage_animated(int64_t pageNumber, bool animated);
    void updateUpsellZoomScale();
    void enterSinglePageMode();
    void exitSinglePageMode();

    // The scroll view's delegate (+Zoom).
    void scrollViewDidScroll(UXScrollView* scrollView) override;
    UXView* viewForZoomingInScrollView(UXScrollView* scrollView) override;
    void scrollViewWillBeginDragging(UXScrollView* scrollView) override;
    void scrollViewDidEndDragging_willDecelerate(UXScrollView* scrollView, bool decelerate) override;
    void scrollViewDidEndDecelerating(UXScrollView* scrollView) override;
    void scrollViewDidZoom(UXScrollView* scrollView) override;
    void scrollViewWillBeginZooming_withView(UXScrollView* scrollView, UXView* view) override;
    void scrollViewDidEndZooming_withView_atScale(UXScrollView* scrollView, UXView* view, GFFloat scale) override;

    // --- Taps, swipes and arbitration (+Gestures) -------------------------------------------------------
    int64_t tapActionForLocation_view_ignoreOppositePage(GFPoint location, UXView* view, bool ignoreOppositePage);
    void handlePageChangeTap(UXGestureRecognizer* recognizer);
    void handleDoubleTap(UXGestureRecognizer* recognizer);
    void toggleControls(UXGestureRecognizer* recognizer);
    void leftSwipe(UXGestureRecognizer* recognizer);
    void rightSwipe(UXGestureRecognizer* recognizer);
    bool gestureRecognizer_shouldReceiveTouch(UXGestureRecognizer* recognizer, UXTouch* touch) override;
    bool gestureRecognizerShouldBegin(UXGestureRecognizer* recognizer) override;
    // Whether one of ours may be prevented by another recognizer, and whether it may prevent one.
    bool gestureRecognizer_canBePreventedByGestureRecognizer(UXGestureRecognizer* ours, UXGestureRecognizer* other);
    bool gestureRecognizer_canPreventGestureRecognizer(UXGestureRecognizer* ours, UXGestureRecognizer* other);
    bool gestureRecognizerBelongsToWebView(UXGestureRecognizer* recognizer);
    bool isUXWebBrowserViewTapGestureRecognizer(UXGestureRecognizer* recognizer);
    bool isUXWebBrowserTapAndAHalfRecognizer(UXGestureRecognizer* recognizer);
    bool _gesture_matchesTarget_andAction(UXGestureRecognizer* recognizer, OBClass* targetClass, OBSel action);
    bool isMediaPlayerGestureRecognizer(UXGestureRecognizer* recognizer);

    // --- Curls (+Curls) ---------------------------------------------------------------------------------
    FLPictureBookCurlContainerView* curlContainer();
    // The spread curl a finger or the read-aloud hint drives; none when none.
    FLPictureBookCurlState* curlState() const;
    UXView* singlePageCurlContainer();
    void _resetCurlContainer();
    void _resetSinglePageCurlContainer();
    GFRect _resetCurlContainerFrame();
    GFRect _resetSinglePageCurlContainerFrame();
    GFRect _backPageCurlFrame();
    void _autoCurlToSpreadPageOffset_forwardCurl(int64_t offset, bool forward);
    void _autoCurlToSinglePageOffset_forwardCurl(int64_t offset, bool forward);
    void manualCurlGesture(UXGestureRecognizer* recognizer);
    void handleSpreadManualCurlGesture(UXGestureRecognizer* recognizer);
    void handleSinglePageManualCurlGesture(UXGestureRecognizer* recognizer);
    void _manualCurlToSinglePage(GFPoint point);
    bool flLongPressGestureCanTransitionToRecognizedState(FLLongPressGestureRecognizer* recognizer) override;
    void curlPageForReadAloud(bool curl);
    // "_curlPageForReadAloud:" (a boxed BOOL), the form a delayed perform sends.
    void _curlPageForReadAloudValue(const OBValue& curl);
    bool isManualCurlInProgress();
    // Null for none, else an array of views.
    void _restoreViewHierarchyWithArray(const OBValue& pages);
    void _killSpreadManualCurl();
    void pageCurlManager_willBeginCurl(FLPageCurlManager* manager, FLPageCurl* curl) override;
    void pageCurlManager_didBeginCurl(FLPageCurlManager* manager, FLPageCurl* curl) override;
    void pageCurlManager_didFinishCurl_transitionCompleted(FLPageCurlManager* manager, FLPageCurl* curl,
                                                           bool completed) override;
    void pageCurlManager_didCancelCurl(FLPageCurlManager* manager, FLPageCurl* curl) override;
    double pageCurlManager_durationForCurl(FLPageCurlManager* manager, FLPageCurl* curl) override;

    // The shared registration: defines the class on first use, else extends it.
    static OBClassBuilder<FLPictureBookNavigationController> obClass(OBRegistry& r);
    static void obRegister(OBRegistry&);

protected:
    // The base's dispatched operations, answered here.
    OBArray impl_viewControllers();
    OBRange impl_visiblePages();
    UXView* impl_contentView();
    void impl_turnToPageNumber(int64_t pageNumber, bool animated);
    bool impl_isZoomedOut() { return isZoomedToSpread(); }
    Ref<UXImage> impl_contentViewImage();
    void impl_setPageOffset(int64_t offset);

    void impl_loadView();
    void impl_viewWillAppear(bool animated);
    void impl_viewWillDisappear(bool animated);
    void impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator);
    void impl_traitCollectionDidChange(UXTraitCollection* previous);
    void impl_releaseViews();

    static void registerZoom(OBRegistry& r);
    // Zooms to a rectangle of the book view; NO when it is where the zoom stands already.
    bool zoomToBookRect(GFRect rect, bool animated);
    void _adjustToNewSize_withOptionalTransitionCoordinator(GFSize size, OBObject* coordinator);
    // The two steps of a size change.
    void adjustLayoutToNewSize(GFSize size);
    // Shows the slot's page: the delegate's controller for the number, replacing the one held.
    void displaySlot(bool left, int64_t pageNumber);
    // The delegate's content controller for a page number; none for a number without a page.
    FLContentViewController* contentControllerForPageNumber(int64_t pageNumber);
    // A page about to be shown that has not loaded starts loading.
    void loadContent(FLContentViewController* controller);
    void observeContent(FLContentViewController* controller, bool observe);
    void tellDelegate(OBSel selector, void (FLPageNavigationDelegate::*message)(FLPageNavigationViewController*));

    // --- Helpers of the curls (+Curls) ---------------------------------------------------------------
    // The delegate's image of a page, none without a picture-book delegate.
    Ref<UXImage> pictureBookDelegateSnapshot(int64_t pageNumber);
    // A spread curl state set up for a finger (or the read-aloud hint) going the direction.
    Ref<FLPictureBookCurlState> makeFingerCurlState(FLPictureBookCurlState* reuse, bool forward);
    // The live page views move into the curl's pages; the book view lets go of them meanwhile.
    void lendLivePagesToCurl(FLPictureBookCurlState* state);
    void restoreLivePages();
    Ref<FLPageCurl> beginSpreadFingerCurl(FLPictureBookCurlState* state);

    // The fields, in the order the reader declares them.
    Ref<UXTapGestureRecognizer> _controlsTapRecognizer;
    bool _cancelControlTapForPageTurn = false;
    Ref<UXTapGestureRecognizer> _pageChangeTapRecognizer;
    bool _cancelPageChangeForPageTurn = false;
    Ref<UXTapGestureRecognizer> _doubleTapGestureRecognizer;
    Ref<UXSwipeGestureRecognizer> _leftSwipeGestureRecognizer;
    Ref<UXSwipeGestureRecognizer> _rightSwipeGestureRecognizer;
    Ref<FLLongPressGestureRecognizer> _manualCurlGestureRecognizer;
    Ref<FLPicturdEdorAcrollView> _scrollView;
    Ref<FLPictureBookView> _bookView;
    GFSize _contentSize{minimumContentSide, minimumContentSide};
    int64_t _openToSpread = 0;
    bool _drawsSpine = false;
    // The curl container and state are held untyped so that this header and the sources that only
    // carry them need not see the curl classes; curlContainer() and curlState() give them typed.
    Ref<UXView> _curlContainer;
    Ref<FLPageCurlManager> _pageCurlManager;
    Ref<OBObject> _curlState;
    Ref<FLContentViewController> _leftContentViewController;
    Ref<FLContentViewController> _rightContentViewController;
    std::vector<Ref<FLContentViewController>> _pendingLoads;  // at most the two pages shown
    uint64_t _needsTurnToPageNumber = 0;
    bool _curlPageForReadAloud = false;
    OBSel _swipeSelector;
    OBSel _curlPageForReadAloudSelector;
    Ref<UXView> _singlePageCurlContainer;
    Ref<FLPageCurl> _manualCurl;
    GFPoint _manualCurlStartPosition{0, 0};
    int64_t _pageOffsetToRestore = NotFound;
    bool _canFitToWidth = false;
    bool _hasTurnedToInitialPage = false;
    bool _inSinglePageMode = false;
    int32_t _lastCompletedTransition = TransitionNone;
    Ref<VXPerformSelectorProxy> _performSelectorProxy;
    // Ours: the end of a snap to one page or to the spread does not snap again.
    bool _zoomSnapRunning = false;
};
