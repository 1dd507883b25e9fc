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
    // An immediate single tap off links: collapse a selection now, end editing (or report the tap) later.
    void startTwoPartTapAtPoint(GFPoint unscaledPoint);
    bool gestureHitLink(RVDGesture* gesture) const { return gestureHitsLink(gesture); }
    bool supportsReadingHighlights() const;
    bool supportsWritingHighlights() const;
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
    static double pageLeftTarget(double x, double width, double contentWidth, bool paging);
    static double pageRightTarget(double x, double width, double contentWidth, bool paging);

    // Links.
    Ref<HXModelLink> linkForURL(OBURL* url) const;  // "linkForHyperlinkField:" by the field's URL
    static std::string linkTargetForURLString(const std::string& url, bool hasScheme);
    static bool shouldApplicationHandleURL(OBURL* url);
    bool p_openedOutsideLink(OBURL* url);
    void handleHyperlinkWithURL(OBURL* url);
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
    bool isOverscrolling() const noexcept { return _overscrolling; }
    void setIsOverscrolling(bool on) { _overscrolling = on; }

    static void obRegister(OBRegistry&);

protected:
    HXInteractiveCanvasController() = default;

private:
    // The textbook's canvas editor, made by name on first use while a document root is there (teardown drops the
    // delegate, so none is made after it).
    OBObject* impl_canvasEditor();
    Ref<OBObject> impl_freeTransformGestureRecognizer(RVDGestureDispatcher* dispatcher);
    bool askDelegate(const char* selector, bool fallback);
    bool askDelegateAboutPoint(const char* selector, GFPoint point);
    bool pagingAllowed();
    void turnPageTo(double x);
    GFPoint unscaledLocation(RVDGesture* gesture) const;
    bool gestureHitsLink(RVDGesture* gesture) const;
    bool pointIsOnHighlight(RVDRep* rep, GFPoint unscaledPoint) const;
    void followLink(OBObject* books, OBObject* link);
    void tellDelegate(const char* selector);

    Ref<OBObject> _melodexContext;
    bool _overscrolling = false;
    bool _selectOnLongPress = false;
    int _outsideLinks = 0;
};
