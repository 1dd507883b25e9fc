// HXDocumentViewController: taps on its own view around the canvas (the top and bottom thirds show or hide
// the toolbar, the middle third's halves turn the page or move to the neighbouring chapter), the toolbar
// the book view keeps for it, and the reveal-TOC hooks.

#include "app/textbook/documentview/HXDocumentViewController.h"

#include "app/textbook/documentview/HXInteractiveCanvasController.h"
#include "app/textbook/layout/HXSectionController.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDScrollView.h"
#include "platform/ui/UXTapGestureRecognizer.h"
#include "platform/ui/UXTouch.h"

// Turns a finished tap on the controller's view into a toolbar toggle, a page turn or a chapter
// slide, and passes toolbar and contents-reveal requests on to helpers asked by selector. The
// recognizer can be made once the view is loaded; it reports to tapGesture, which consults the
// scroll view, the navigation model and the active section before it acts. Toolbar calls go to the
// toolbar delegate and then update the page number view. The reveal hooks share _isRevealingTOC
// and the two overscroll views, so startRevealTOC has to be paired with endRevealTOC.
OB_REGISTERS_FN(obRegisterHXDocumentViewControllerTaps);

namespace {

constexpr double kTapFadeDuration = 0.2;

// A null object or one that does not answer the selector is skipped in silence, so callers need no
// check for an optional helper such as the toolbar delegate. The argument types are deduced at the
// call.
template <class... A>
void tell(OBObject* o, const char* selector, A... args) {
    const OBSel sel = obSel(selector);
    if (o && obRespondsToSelector(o, sel)) obSend<void>(o, sel, args...);
}

// The fallback stands in both for a null object and for one without the method. toggleToolbar
// passes false, so with no delegate the toolbar counts as shown and the hiding branch is taken.
bool ask(OBObject* o, const char* selector, bool otherwise) {
    const OBSel sel = obSel(selector);
    return o && obRespondsToSelector(o, sel) ? obSend<bool>(o, sel) : otherwise;
}

}  // namespace

// Does nothing before the view is loaded or when a recognizer exists already, so repeated calls
// add no second one. The controller is both target and delegate, which is how
// gestureRecognizer_shouldReceiveTouch gets to filter the touches.
void HXDocumentViewController::p_setUpTapRecognizer() {
    if (_tapRecognizer || !isViewLoaded()) return;
    _tapRecognizer = UXGestureRecognizer::makeWithTarget_action<UXTapGestureRecognizer>(this, obSel("tapGesture:"));
    _tapRecognizer->setDelegate(this);
    _tapRecognizer->setCancelsTouchesInView(false);
    view()->addGestureRecognizer(_tapRecognizer.get());
}

// Takes the recognizer off whichever view holds it now, then drops the reference, so that
// p_setUpTapRecognizer can build a new one later.
void HXDocumentViewController::p_releaseTapRecognizer() {
    if (!_tapRecognizer) return;
    if (UXView* v = _tapRecognizer->view()) v->removeGestureRecognizer(_tapRecognizer.get());
    _tapRecognizer = nullptr;
}

// The toolbar.

void HXDocumentViewController::presentSearchResultsForString(const std::string& text) {
    tell(toolbarDelegate(), "showSearchPopoverWithText:", text);
}

void HXDocumentViewController::showToolbarAnimated(bool animated) {
    tell(toolbarDelegate(), "showToolbarAnimated:", animated);
    p_updatePageNumberViewVisibility();
}

// Sends the selector to itself instead of doing the work, so the implementation registered under
// that name runs; below that is impl_hideToolbarAnimated. Registering this method in its place
// would make it call itself without end.
void HXDocumentViewController::hideToolbarAnimated(bool animated) {
    static const OBSel sel = obSel("hideToolbarAnimated:");
    obSend<void>(this, sel, animated);
}

void HXDocumentViewController::impl_hideToolbarAnimated(bool animated) {
    tell(toolbarDelegate(), "hideToolbarAnimated:", animated);
    p_updatePageNumberViewVisibility();
}

// An expanded widget keeps the toolbar as it is.
void HXDocumentViewController::toggleToolbar() {
    if (showingExpandedWidgetView()) return;
    if (ask(toolbarDelegate(), "isToolbarHidden", false)) showToolbarAnimated(true);
    else hideToolbarAnimated(true);
}

void HXDocumentViewController::settingToolbarHidden_animated(bool hidden, bool animated) {
    tell(interactiveCanvasController(), "updateBookmarkVisibleState");
    p_updateScrubberCheckToolbarState(false);
    p_setScrubberHidden_animated(hidden, animated);
}

// The tap bands.

void HXDocumentViewController::tapGesture(UXGestureRecognizer* recognizer) {
    if (!recognizer || recognizer != _tapRecognizer.get() || recognizer->state() != UXGestureRecognizerStateEnded) return;
    auto* icc = dynamic_cast<HXInteractiveCanvasController*>(interactiveCanvasController());
    // A tap during a scroll or a chapter transition is dropped whole, toolbar toggle included,
    // since the page it would start from may still be changing.
    if ((icc && icc->currentlyScrolling()) || _overscrollAnimationInProcess || _overscrollTransitionInProcess) return;
    const GFRect bounds = view()->bounds();
    const GFPoint p = recognizer->locationInView(view());
    // The inset takes a third of the height off the top and the bottom. In a view 900 high the
    // middle band runs from 300 to 600: a tap at y 150 toggles the toolbar, one at y 450 goes on
    // to the page turn.
    if (!GFRectContainsPoint(GFRectInset(bounds, 0, bounds.size.height / 3), p)) return toggleToolbar();
    const bool left = p.x < bounds.size.width / 2;
    RVDScrollView* scroll = canvasScrollView();
    const bool paging = scroll && scroll->isPagingEnabled();
    const uint64_t absolute = currentAbsolutePageIndex(), relative = currentRelativePageIndex();
    HXDocumentNavigationModel* model = navigationModel();
    if (!paging || absolute == OBNotFound || relative == OBNotFound || !_activeSectionController) return;
    // The ends of the book stop here, by absolute index. With 4 pages, a right tap on absolute
    // page 3 tests 3 + 1 < 4, which fails, so nothing moves. Without a model the page count is
    // unknown and the right half does nothing.
    if (left ? absolute == 0 : !(model && absolute + 1 < model->pageCount())) return;
    // Counted within the chapter and signed, because going left from relative page 0 gives -1. In
    // a chapter of 2 pages, going right from page 1 gives 2. These two values just outside the
    // chapter mean a chapter change below.
    const int64_t target = int64_t(relative) + (left ? -1 : 1);
    if (p_allowsPageDisplacement())
        tell(_pageViewDisplacement.get(), "animateFadeWithDuration:forPageIndex:enumerator:", kTapFadeDuration, target,
             p_pageDisplacementEnumerator(nullptr, true, false));
    // The chapter changes come before the check of icc because they do not use it. The absolute
    // index test above has already made sure that the book has a page on that side.
    if (target == -1) return p_horizontalOverscrollPreviousChapter();
    if (target == int64_t(_activeSectionController->pageCount())) return p_horizontalOverscrollNextChapter();
    if (!icc) return;
    if (left) icc->pageLeft();
    else icc->pageRight();
}

// The tap bands are the view's own: a touch on the canvas or a control above it is theirs.
bool HXDocumentViewController::gestureRecognizer_shouldReceiveTouch(UXGestureRecognizer* recognizer, UXTouch* touch) {
    // Other recognizers with this controller as delegate are let through unfiltered. For the tap
    // recognizer a null touch is refused, and so is one that landed on a subview.
    return recognizer != _tapRecognizer.get() || (touch && touch->view() == view());
}

bool HXDocumentViewController::gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer(UXGestureRecognizer* recognizer,
                                                                                                    UXGestureRecognizer* other) {
    // One pair is allowed: the pinch that shows the contents together with the canvas scroll
    // view's own pan. Other pairs, those with the tap recognizer included, get false.
    if (!recognizer || !other || recognizer != _pinchToShowTOC.get()) return false;
    RVDScrollView* scroll = canvasScrollView();
    return scroll && other == scroll->panGestureRecognizer() && other->view() == scroll;
}

// The reveal-TOC hooks of the book view: while the contents come in, the neighbours' pictures hide and the
// page views move with the displacement.

void HXDocumentViewController::startRevealTOC() {
    _isRevealingTOC = true;
    for (UXView* side : {static_cast<UXView*>(_leftOverscrollView.get()), static_cast<UXView*>(_rightOverscrollView.get())})
        if (side) side->setHidden(true);
    const uint64_t relative = currentRelativePageIndex();
    // An unknown page goes out as -1, because the index is sent as a signed number.
    tell(_pageViewDisplacement.get(), "startRevealTOCWithPageIndex:enumerator:",
         relative == OBNotFound ? int64_t(-1) : int64_t(relative), p_pageDisplacementEnumerator(nullptr, false, true));
}

void HXDocumentViewController::endRevealTOC() {
    if (!p_allowsPageDisplacement())
        tell(_pageViewDisplacement.get(), "endRevealTOCWithEnumerator:", p_pageDisplacementEnumerator(nullptr, false, true));
    _isRevealingTOC = false;
    // The pictures return to the state that overscroll calls for now, not to the one they had
    // before the reveal.
    const bool hidden = !p_canOverscroll();
    for (UXView* side : {static_cast<UXView*>(_leftOverscrollView.get()), static_cast<UXView*>(_rightOverscrollView.get())})
        if (side) side->setHidden(hidden);
}

// A link followed from its preview is a major jump; a glossary term's preview was the entry itself.
void HXDocumentViewController::followModelLinkForPreviewController_modelLink(OBObject*, OBObject* link) {
    if (!link) return;
    static const OBSel anchorFrom = obSel("anchorFromLink:"), entry = obSel("glossaryEntry"), follow = obSel("followLink:");
    // If this object does not answer the lookup, anchor stays null and the link is followed like
    // any other.
    Ref<OBObject> anchor = obRespondsToSelector(this, anchorFrom) ? obSend<Ref<OBObject>>(this, anchorFrom, link) : nullptr;
    if (anchor && obRespondsToSelector(anchor.get(), entry) && obSend<Ref<OBObject>>(anchor.get(), entry)) return;
    // Recorded before the link is followed, while the current place is still the one to come back
    // to.
    tell(bookNavigationDelegate(), "recordOutgoingMajorNavigationJump");
    if (obRespondsToSelector(this, follow)) obSend<bool>(this, follow, link);
}

void obRegisterHXDocumentViewControllerTaps(OBRegistry& r) {
    using C = HXDocumentViewController;
    r.extend<C>()
        .adopts("UXGestureRecognizerDelegate")
        .adopts("HXPreviewControllerDelegate")
        .exposed("presentSearchResultsForString:", &C::presentSearchResultsForString)
        .exposed("showToolbarAnimated:", &C::showToolbarAnimated)
        .dispatched("hideToolbarAnimated:", &C::impl_hideToolbarAnimated)
        .exposed("toggleToolbar", &C::toggleToolbar)
        .exposed("settingToolbarHidden:animated:", &C::settingToolbarHidden_animated)
        .exposed("interactiveCanvasControllerWasTapped:", &C::interactiveCanvasControllerWasTapped)
        .exposed("scrollableCanvasViewControllerDidReceiveBackgroundTap:", &C::scrollableCanvasViewControllerDidReceiveBackgroundTap)
        .exposed("shouldEnableInspectorButton", &C::shouldEnableInspectorButton)
        .exposed("p_loadApplicationToolbar", &C::loadApplicationToolbar)
        .exposed("tapGesture:", &C::tapGesture)
        .exposed("gestureRecognizer:shouldReceiveTouch:", &C::gestureRecognizer_shouldReceiveTouch)
        .exposed("gestureRecognizer:shouldRecognizeSimultaneouslyWithGestureRecognizer:",
                 &C::gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer)
        .exposed("isRevealingTOC", &C::isRevealingTOC)
        .exposed("willStartRevealTOC", &C::willStartRevealTOC)
        .exposed("startRevealTOC", &C::startRevealTOC)
        .exposed("endRevealTOC", &C::endRevealTOC)
        .exposed("modelViewControllerProviderForPreviewController:", &C::modelViewControllerProviderForPreviewController)
        .exposed("followModelLinkForPreviewController:modelLink:", &C::followModelLinkForPreviewController_modelLink);
}
