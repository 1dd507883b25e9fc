#pragma once
// The textbook's controller of one interactive canvas: hit tests that answer
// only text and page reps by default, its own admission of gestures, paging by
// taps in the page margins (half a page at the end of a book whose width is not
// whole pages), in-book links as "opub:///0/0/0/OPS/…" targets and outside links
// handed to the application, and the press handler of pressable reps. What the
// screen decides is asked of the delegate by name; every question but the
// document root is optional. Main thread only.

#include "platform/frameworks/rvreading/app/RVWPInteractiveCanvasController.h"
#include "platform/draw/GFGeometry.h"
#include "platform/frameworks/rvreading/canvas/RVWPWordMetrics.h"

#include <string>

class HXModelLink;
class OBRegistry;
class OBURL;
class HXWFreeTransformController;
class RVDGesture;
class RVDRep;
class RVWPHyperlinkField;
class RVWPHyperlinkGestureRecognizer;
class RVWPRep;

// Posted around a margin page turn (object: the controller).
inline constexpr std::string_view kHXPPT_interactiveCanvasPageTurnStart = "kHXPPT_interactiveCanvasPageTurnStart";
inline constexpr std::string_view kHXPPT_interactiveCanvasPageTurnEnd = "kHXPPT_interactiveCanvasPageTurnEnd";

class HXInteractiveCanvasController : public RVWPInteractiveCanvasController {
public:
    static Ref<HXInteractiveCanvasController> make();

    // With allowsAllReps false only a text rep or a page rep is answered.
    RVDRep* hitRep_allowsAllReps(GFPoint unscaledPoint, bool allowsAllReps) const;
    RVDRep* hxHitRep(GFPoint unscaledPoint) const { return hitRep_allowsAllReps(unscaledPoint, false); }
    // The canvas rect the reader sees, the canvas layer's own move counted (the flow presentation moves it while
    // the scroll view scrolls); what layouts asking "visibleUnscaledRect" by name get.
    GFRect readerVisibleUnscaledRect() const;
    bool isCompactWidth() const;
    bool isCompactHeight() const;

    // Before an animated scroll: the delegate hears "interactiveCanvasController:willAnimateScrollToVisibleUnscaledRect:"
    // with the unscaled rect the scroll ends on, so it can lay that place out first.
    void scrollView_willAnimateToContentOffset(UXScrollView* scrollView, GFPoint offset) override;
    bool canHandleGesture(RVDGesture* gesture) override;
    bool handleGesture(RVDGesture* gesture) override;
    bool handleSingleTapAtPoint(GFPoint point);
    // A long press selects when it ends, unless a highlight drag began meanwhile.
    bool selectOnLongPress() const noexcept { return _selectOnLongPress; }
    void handleLongPress(RVDGesture* gesture);
    // The two-finger gesture on the pages, handed to the open book's pinch-to-close controller.
    void willBeginHandlingGesture(RVDGesture* gesture) override;
    void handleCanvasExitFreeTransform(RVDGesture* gesture);
    HXWFreeTransformController* canvasExitFreeTransformController() const;
    // An immediate single tap off links: collapse a selection now, end editing (or report the tap) later.
    void startTwoPartTapAtPoint(GFPoint unscaledPoint);
    bool gestureHitLink(RVDGesture* gesture) const { return gestureHitsLink(gesture); }
    // "bookAnnotationController": the open book's annotation controller (its document root's), null off a book.
    Ref<OBObject> bookAnnotationController() const;
    // A canvas that shows no highlights (the chapter browser's page) answers NO to both.
    virtual bool supportsReadingHighlights() const;
    virtual bool supportsWritingHighlights() const;
    // The whole canvas's free transform: reps and delegate told.
    void didBeginFreeTransform();
    void didEndFreeTransform();
    bool handleDoubleTapAtPoint(GFPoint) { return false; }
    // The word under an unscaled canvas point, its box and baseline in unscaled canvas points; the empty record
    // off text.
    RVWPWordMetrics wordMetricsAtPoint(GFPoint unscaledPoint) const;
    // The engine's selection step with the flag bits 0x10 and 0x40 cleared.
    void impl_setSelection(OBObject* selection, OBObject* model, uint64_t flags);
    static constexpr uint64_t kClearedSelectionFlags = 0x10 | 0x40;

    // One page turn, when paging is allowed; the offset the turn goes to (the current one when it does not).
    void pageLeft();
    void pageRight();
    // A turn's animation is under way (between its start and end notices).
    bool isPageTurning() const noexcept { return mPageTurning; }
    static double pageLeftTarget(double x, double width, double contentWidth, bool paging);
    static double pageRightTarget(double x, double width, double contentWidth, bool paging);

    // Links.
    Ref<HXModelLink> linkForURL(OBURL* url) const;  // "linkForHyperlinkField:" by the field's URL
    static std::string linkTargetForURLString(const std::string& url, bool hasScheme);
    static bool shouldApplicationHandleURL(OBURL* url);
    bool p_openedOutsideLink(OBURL* url);
    // A link of the book itself (no scheme, "opub" or "file") whose path stays inside the package; a relative
    // path starts in the folder of `fromDocument`, the package path of the page it is on.
    static bool p_isBookURL(OBURL* url, std::string_view fromDocument = {});
    // The package path of the document navigator's current content node; empty without one.
    std::string p_currentDocumentPath() const;
    void handleHyperlinkWithURL(OBURL* url);
    // The book's link a field of the book's text stands for (the document navigator's); none for a link
    // leaving the book or without a navigator.
    Ref<OBObject> linkForHyperlinkField(RVWPHyperlinkField* field) const;
    // A link tapped in a text rep: outside links to the application, glossary links to the glossary pop-over.
    void handleHyperlink_hitRep(RVWPHyperlinkField* field, RVWPRep* rep);
    void handleHyperlinkGesture(RVWPHyperlinkGestureRecognizer* recognizer);
    void showHyperlinkInfoForField_inRep_openInEditMode(RVWPHyperlinkField* field, RVWPRep* rep, bool) {
        handleHyperlink_hitRep(field, rep);
    }
    int outsideLinksOpened() const noexcept { return _outsideLinks; }
    OBObject* bookNavigator() const;
    OBObject* documentNavigator() const;

    // Pressable reps: 1 pop-up, 2 expand, 3 hyperlink.
    OBObject* pressHandlerForPressableReps() { return this; }
    void pressableRepWasPressed_atPoint(OBObject* rep, GFPoint point);

    // The engine's questions.
    bool shouldShowTextOverflowGlyphs() const;  // the user default "showTextOverflowIndicator"
    bool suppressDoubleTapForSelection() const { return isCompactWidth() || isCompactHeight(); }
    bool spellCheckingSuppressed() const { return true; }
    bool handleHyperlinksWithTextGRs() const { return true; }
    bool shouldEverShowPathHighlightOnInvisibleShapes() const { return false; }
    bool wantsUpdatedScrollIndicatorInsets() const { return false; }

    void updateBookmarkVisibleState();
    void updateBookmarkStatusAnimated(bool animated);
    // A layout of this canvas that wants laying out (a flow chunk come into sight) is laid out in the next pass.
    void invalidateLayoutInBackground(OBObject* layout);
    void makeRepsRecursivelyPerformSelectorIfImplemented(const std::string& selector);

    OBObject* MelodexMobileContext() const noexcept { return _melodexContext.get(); }
    void setMelodexMobileContext(OBObject* context);
    bool isOverscrolling() const noexcept { return mOverscrolling; }
    void setIsOverscrolling(bool on) { mOverscrolling = on; }

    // Scrolling, column zoom and static rendering (HXInteractiveCanvasController+Scrolling.cpp and
    // +ColumnZoom.cpp). Overscroll past an edge by more than kOverscrollThreshold points is reported to
    // the delegate in phases: 0 while scrolling, 2 as the drag ends, 3 as the motion ends.
    static constexpr double kOverscrollThreshold = 5;
    enum OverscrollPhase : int64_t { kOverscrollScrolling = 0, kOverscrollDragEnded = 2, kOverscrollMotionEnded = 3 };
    struct Overscroll {
        double left = 0, right = 0, top = 0, bottom = 0;  // past each edge; 0 when not past it
        bool any() const noexcept { return left > 0 || right > 0 || top > 0 || bottom > 0; }
    };
    // Past which edges an offset stands (at most one of left and right, one of top and bottom).
    static Overscroll overscrollForOffset(GFPoint offset, GFSize contentSize, GFSize frameSize, GFEdgeInsets inset);
    // Whether the delegate answered that a report moved it (to another chapter).
    bool evaluateOverscroll(UXScrollView* scrollView, int64_t phase);
    void scrollViewDidScroll(UXScrollView* scrollView) override;
    void scrollViewWillEndDragging_withVelocity_targetContentOffset(UXScrollView* scrollView, GFPoint velocity,
                                                                   GFPoint* target) override;
    void scrollViewDidEndDragging_willDecelerate(UXScrollView* scrollView, bool decelerate) override;
    void scrollViewDidEndDecelerating(UXScrollView* scrollView) override;
    void scrollViewDidEndScrollingAnimation(UXScrollView* scrollView) override;
    void scrollViewDidScrollToTop(UXScrollView* scrollView) override;
    void scrollViewDidLayoutSubviews(UXScrollView* scrollView);
    // The mask the delegate gives a clipped canvas: it stays fixed over the visible area while the content
    // scrolls, and sits on the clip's superlayer (hoisted) during an animated scroll.
    UXLayer* maskLayer() const noexcept { return _maskLayer.get(); }
    GFPoint maskLayerOrigin() const noexcept { return _maskLayerOrigin; }
    bool isMaskLayerHoisted() const noexcept { return mHoistedMaskLayer; }
    void updateMaskLayer();
    void adjustMaskLayer();
    void hoistMaskLayer();
    void unhoistMaskLayer();
    static void moveMaskLayer(UXLayer* source, UXLayer* destination);
    UXLayer* maskedCanvasLayer() const;  // the layer host's canvas layer, else the canvas view's
    UXLayer* maskClippingLayer() const;  // the layer host's clipping layer, else the scroll view's own layer
    // Static layout and render: the scroll view stays invisible until a threaded pass has drawn.
    void beginStaticLayoutAndRender();
    void endStaticLayoutAndRender(bool flush);
    bool suppressRevealScrollViewOnLayoutAndRender() const noexcept { return mSuppressRevealScrollViewOnLayoutAndRender; }
    void setSuppressRevealScrollViewOnLayoutAndRender(bool on) { mSuppressRevealScrollViewOnLayoutAndRender = on; }
    // Three times the visible bounds (same centre) within the canvas, unscaled: what flow layouts cover.
    GFRect visibleUnscaledRectForContent() const;
    double visibleHeight() const;
    // Zoom to the text column under an unscaled point, or back out when already zoomed to it.
    bool zoomColumnAtPoint(GFPoint unscaledPoint);
    bool zoomToColumnWithFrame(GFRect unscaledFrame);
    GFFloat viewScaleForZoomToFitRect_outset_fitWidthOnly(GFRect unscaledRect, bool outset, bool fitWidthOnly) const;
    bool zoomToFitRect_outset_fitWidthOnly_centerHorizontally_centerVertically_animated(GFRect unscaledRect, bool outset,
                                                                                      bool fitWidthOnly, bool centerH,
                                                                                      bool centerV, bool animated);

    static void obRegister(OBRegistry&);

protected:
    HXInteractiveCanvasController() = default;
    Ref<RVDScrollView> makeScrollView() override;  // an HXScrollView

private:
    // The textbook's canvas editor, made by name on first use while a document root is there (teardown drops the
    // delegate, so none is made after it).
    OBObject* impl_canvasEditor();
    Ref<OBObject> impl_freeTransformGestureRecognizer(RVDGestureDispatcher* dispatcher);
    bool askDelegate(const char* selector, bool fallback);
    bool askDelegateAboutPoint(const char* selector, GFPoint point);
    bool pagingAllowed();
    void turnPageTo(double x);
    void endPageTurn();
    void pageTurnWasCutShort();
    uint64_t mPageTurn = 0;  // counts the turns begun; a cut-short turn's late completion is not the current one's
    bool mPageTurning = false;
    GFPoint unscaledLocation(RVDGesture* gesture) const;
    bool gestureHitsLink(RVDGesture* gesture) const;
    bool pointIsOnHighlight(RVDRep* rep, GFPoint unscaledPoint) const;
    void followLink(OBObject* books, OBObject* link);
    void tellDelegate(const char* selector);

    // Scrolling, column zoom and static rendering.
    static void obRegisterScrolling(OBRegistry&);
    static void obRegisterColumnZoom(OBRegistry&);
    void impl_canvasDidLayout(RVDCanvas* canvas);
    void impl_didLayoutAndRenderOnThread();
    void adjustMaskLayerWithoutActions();
    void setScrollViewOpacity(float opacity);
    bool zoomColumnAtPoint_forceWpRep(GFPoint unscaledPoint, bool forceWpRep);
    bool mWasThreadedLayoutAndRenderEnabled = false;
    bool mSuppressRevealScrollViewOnLayoutAndRender = false;
    bool mOverscrolling = false;
    bool mDragEndReported = false;  // this drag's end was reported as it was about to end
    bool mHoistedMaskLayer = false;
    Ref<UXLayer> _maskLayer;
    GFPoint _maskLayerOrigin{};

    Ref<OBObject> _melodexContext;
    bool _selectOnLongPress = false;
    int _outsideLinks = 0;
};
