#pragma once
// A horizontally paged sub-canvas inside a widget (a gallery's stage, a
// review's pages): its delegate (HXWPagedCanvasControllerDelegate, not held)
// gives the page count and the infos of a range of pages; the controller asks
// only for the pages in sight (with one more on each side when padInfos, and a
// page to preload), the same range once, keeps scrolling on whole pages and
// reports the page a scroll stops on. It draws into bare layers through a
// clipping-layer host until it is asked for views; then its canvas moves into a
// paging scroll view inside a wrapper view, keeping its controller and drawn
// layers. Sizes and scales from the delegate or the owner that are not finite
// or negative read as 0. Main thread only.

#include "platform/core/OBObject.h"
#include "platform/core/OBRange.h"
#include "platform/draw/GFGeometry.h"
#include "platform/ui/UXGestureRecognizer.h"

#include <cstdint>
#include <vector>

class HXWClippingLayerHost;
class OBDispatchQueue;
class RVDInfo;
class RVDCanvas;
class RVDInteractiveCanvasController;
class RVDVynCanvasViewController;
class RVKScrollView;
class UXLayer;
class UXView;

inline constexpr const char* HXWPagedCanvasRasterizeQueueLabel = "com.orivane.Folians.PagedCanvasRasterize";

class HXWPagedCanvasController : public OBObject {
public:
    // "initWithDocumentRoot:": the root is kept only when it is a textbook's.
    static Ref<HXWPagedCanvasController> makeWithDocumentRoot(OBObject* documentRoot);
    ~HXWPagedCanvasController() override;

    OBObject* documentRoot() const noexcept { return _documentRoot.get(); }  // "documentRoot"
    OBObject* delegate() const { return _delegate.lock().get(); }            // "delegate"
    void setDelegate(OBObject* delegate);                                    // "setDelegate:": then re-read
    RVDInteractiveCanvasController* interactiveCanvasController() const noexcept { return _icc.get(); }
    HXWClippingLayerHost* clippingLayerHost() const noexcept { return _clippingLayerHost.get(); }
    RVDVynCanvasViewController* layerHost() const noexcept { return _layerHost.get(); }
    RVKScrollView* scrollView() const noexcept { return _scrollView.get(); }
    UXView* view() const noexcept { return _view.get(); }  // "view": the wrapper of view mode
    UXLayer* alternateLayerForView() const;               // "alternateLayerForView": the clip of layer mode

    // "createLayerHostIfNeededWithFrame:viewScale:", "createViewIfNeededWithFrame:viewScale:": YES when entered.
    bool createLayerHostIfNeededWithFrame_viewScale(GFRect frame, double viewScale);
    bool createViewIfNeededWithFrame_viewScale(GFRect frame, double viewScale);
    void setFrame_scale(GFRect frame, double scale);  // "setFrame:scale:": keeps the page

    uint64_t pageIndex() const;  // "pageIndex": at the middle of what shows; OBNotFound for none
    void setPageIndex(uint64_t page) { setPageIndex_animated(page, false); }
    void setPageIndex_animated(uint64_t page, bool animated);
    uint64_t pageOffset() const noexcept { return _pageOffset; }
    void setPageOffset(uint64_t offset);
    bool padInfos() const noexcept { return _padInfos; }
    void setPadInfos(bool on);
    bool minimizeInfoChange() const noexcept { return _minimizeInfoChange; }
    void setMinimizeInfoChange(bool on);
    uint64_t preloadPageIndex() const noexcept { return _preloadPageIndex; }
    void setPreloadPageIndex(uint64_t page);
    OBRange loadedPageRange() const noexcept { return _loadedPageRange; }
    uint64_t mostVisiblePageIndex() const noexcept { return _mostVisiblePageIndex; }
    void updateInfosToDisplay() { updateInfos(true); }  // "updateInfosToDisplay"
    void pushDisableInfoUpdates() { ++_disableInfoUpdates; }
    void popDisableInfoUpdates();
    bool rasterize() const noexcept { return _rasterize; }
    void setRasterize(bool on);
    void didAddView() {}                                // "didAddView": nothing to do once shown
    // "setupImmediatePressGestureWithSimultaneousGestures:": with a canvas view, the canvas's immediate press on,
    // recognising together with the scroll view's pan and each recognizer given; "setupImmediatePressGesture" with none.
    void setupImmediatePressGestureWithSimultaneousGestures(const std::vector<Ref<UXGestureRecognizer>>& others);
    void setupImmediatePressGesture() { setupImmediatePressGestureWithSimultaneousGestures({}); }
    UXGestureRecognizer* immediatePressGesture() const noexcept { return _immediatePressGesture.get(); }
    void screenScaleDidChange() { applyContentsScale(); }  // "screenScaleDidChange": layer mode only
    void teardownController();  // "teardownController"
    void teardownView();        // "teardownView"

    // Answers to the inner canvas controller.
    bool yes() const { return true; }
    bool no() const { return false; }
    OBObject* interactiveCanvasController_layoutGeometryProviderForLayout(OBObject* icc, OBObject* layout);
    Ref<OBObject> interactiveCanvasController_primaryTargetForGesture(OBObject* icc, OBObject* gesture);
    OBObject* interactiveCanvasController_delegateConformingToProtocol_forRep(OBObject* icc, const std::string& protocol,
                                                                             OBObject* rep);
    void interactiveCanvasControllerDidScroll(OBObject* icc);
    void interactiveCanvasControllerDidStopScrolling(OBObject* icc);
    void interactiveCanvasControllerDidLayout(OBObject* icc);
    void canvasDidLayout(RVDCanvas*) { interactiveCanvasControllerDidLayout(nullptr); }  // how the engine says it
    void interactiveCanvasControllerDidLayoutAndRenderOnBackgroundThread(OBObject* icc);
    // The delegate's answer; the canvas's own view is drawn there.
    bool allowSelectionPopoverForInteractiveCanvasController(OBObject* icc);
    // The scroll view's touch area: its bounds less the vertical overflow the frame was grown by, then as the
    // delegate makes them.
    GFRect interactiveCanvasController_expandBoundsForScrollViewHitTesting(OBObject* icc, GFRect bounds);
    // "interactiveCanvasController:restrictedContentOffset:forViewScale:": a scroll stays on drawn pages.
    GFPoint interactiveCanvasController_restrictedContentOffset_forViewScale(OBObject* icc, GFPoint offset, double viewScale);
    // The pages whose reps are drawn, as the delegate last reported them; empty when it reports none.
    const std::vector<uint64_t>& renderedPageIndexes() const noexcept { return _renderedPageIndexes; }

    static void obRegister(OBRegistry&);

private:
    void impl_interactiveCanvasControllerDidStopScrolling(OBObject* icc);
    void impl_teardownView();
    bool impl_createViewIfNeededWithFrame_viewScale(GFRect frame, double viewScale);
    HXWPagedCanvasController() = default;
    uint64_t pageCount() const;
    std::vector<Ref<RVDInfo>> infosForPages(OBRange pages) const;
    GFRect visibleRect() const;
    GFFloat pageWidth() const;
    void rereadDelegate();
    void applyContentsScale();
    void rebuildContentSize();
    void rebuildWithPageIndex(uint64_t page);  // "p_rebuildWithPageIndex:"
    void setFrame_scale_page(GFRect frame, double scale, uint64_t page, bool force);
    void updateInfos(bool forced);             // "p_updateInfosToDisplayForced:"
    void applyInfos(const std::vector<Ref<RVDInfo>>& infos, OBRange range);
    void noteMostVisiblePage();
    void applyRasterization();
    void adjustScaleAndFrame(double& scale, GFRect& frame);
    // The delegate's extra height above and below each page, in unscaled points; 0 when it gives none.
    double verticalOverflow();
    void refreshRenderedPages();

    Ref<OBObject> _documentRoot;
    Weak<OBObject> _delegate;
    Ref<OBDispatchQueue> _rasterizeQueue;
    Ref<RVDInteractiveCanvasController> _icc;
    Ref<HXWClippingLayerHost> _clippingLayerHost;
    Ref<RVDVynCanvasViewController> _layerHost;
    Ref<RVKScrollView> _scrollView;
    Ref<UXView> _view;
    Ref<UXGestureRecognizer> _immediatePressGesture;
    uint64_t _disableInfoUpdates = 0;
    bool _minimizeInfoChange = false;
    bool _padInfos = true;
    bool _rasterize = false;
    uint64_t _preloadPageIndex = OBNotFound;
    uint64_t _pageOffset = 0;
    uint64_t _preloadedPageIndex = OBNotFound;
    uint64_t _mostVisiblePageIndex = OBNotFound;
    OBRange _loadedPageRange{OBNotFound, 0};
    std::vector<uint64_t> _renderedPageIndexes;  // sorted
};
