/*
 * Decides which gestures a textbook canvas takes and turns them into page turns, link jumps,
 * presses on reps or a pinch that is passed to the open book. canHandleGesture admits a gesture,
 * willBeginHandlingGesture prepares a pinch, and handleGesture carries it out or leaves it to the
 * base class. Page turns share a counter and a flag, so that their start and end notices pair up
 * around an asynchronous scroll animation. The delegate, navigators and reps are reached by
 * selector name and checked for a response first, so a missing partner mostly means a default
 * answer or no action. obRegister at the end publishes the same methods by name.
 */
#include "HXInteractiveCanvasController.h"

#include "app/textbook/documentview/HXLinkTargets.h"
#include "app/textbook/layout/reps/HXPageRep.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelLink.h"
#include "platform/core/OBString.h"
#include "app/textbook/widgets/HXWFreeTransformController.h"
#include "app/textbook/widgets/HXWFreeTransformGestureRecognizer.h"
#include "platform/frameworks/rvreading/persistence/RVADocumentRoot.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDGesture.h"
#include "platform/frameworks/rvreading/canvas/RVDRep.h"
#include "platform/frameworks/rvreading/canvas/RVWPRep.h"
#include "platform/frameworks/rvreading/infos/RVDDrawableInfo.h"
#include "platform/frameworks/rvreading/layout/RVDLayout.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"
#include "platform/frameworks/rvreading/persistence/RVKApplicationDelegate.h"
#include "platform/frameworks/rvreading/storage/RVWPHyperlinkField.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXTraitCollection.h"
#include "platform/ui/UXViewController.h"

#include <cmath>
#include <utility>

OB_REGISTERS(HXInteractiveCanvasController);

namespace {

// How far the canvas layer stands moved within the canvas view (the flow presentation's move while scrolling).
GFPoint canvasLayerMove(RVDCanvasView* view) {
    // Without a view or layer the move is zero. A translation that is NaN or infinite also counts
    // as zero, so it can't spread into the rects computed from it.
    UXLayer* layer = view ? view->canvasLayer() : nullptr;
    if (!layer) return {};
    const GFAffineTransform t = layer->affineTransform();
    return std::isfinite(t.tx) && std::isfinite(t.ty) ? GFPoint{t.tx, t.ty} : GFPoint{};
}

}  // namespace

namespace {

// The single-precision 0.01 the page turn compares with.
constexpr double kPageTolerance = double(0.01f);

}  // namespace

// The constructor is protected, so outside code gets a controller through here. setUp runs after
// the new object has been adopted, when a Ref already owns it.
Ref<HXInteractiveCanvasController> HXInteractiveCanvasController::make() {
    Ref<HXInteractiveCanvasController> c = adopt(new HXInteractiveCanvasController());
    c->setUp();
    return c;
}

// The fallback stands in both when there is no delegate and when the delegate lacks the method. A
// delegate that does answer overrides the fallback completely.
bool HXInteractiveCanvasController::askDelegate(const char* selector, bool fallback) {
    OBObject* d = delegate();
    const OBSel sel = obSel(selector);
    return d && obRespondsToSelector(d, sel) ? obSend<bool>(d, sel, static_cast<OBObject*>(this)) : fallback;
}

// There is no fallback here: a delegate that is missing or silent means no, so without its answer
// no point lies in a margin and taps turn no page.
bool HXInteractiveCanvasController::askDelegateAboutPoint(const char* selector, GFPoint point) {
    OBObject* d = delegate();
    const OBSel sel = obSel(selector);
    return d && obRespondsToSelector(d, sel) && obSend<bool>(d, sel, static_cast<OBObject*>(this), point);
}

// Hit testing.

RVDRep* HXInteractiveCanvasController::hitRep_allowsAllReps(GFPoint point, bool allowsAllReps) const {
    // The filter is applied to the rep that was hit and does not search beneath it. A drawing
    // lying over text therefore gives null here, not the text rep under it.
    RVDRep* rep = hitRep(point);
    if (allowsAllReps || !rep) return rep;
    return dynamic_cast<RVWPRep*>(rep) || dynamic_cast<HXPageRep*>(rep) ? rep : nullptr;
}

// A layer host that is not a view controller has no traits to ask, so it counts as not compact.
// isCompactHeight follows the same rule.
bool HXInteractiveCanvasController::isCompactWidth() const {
    auto* host = dynamic_cast<UXViewController*>(layerHost());
    return host && host->traitCollection()->horizontalSizeClass() == UXUserInterfaceSizeClassCompact;
}

bool HXInteractiveCanvasController::isCompactHeight() const {
    auto* host = dynamic_cast<UXViewController*>(layerHost());
    return host && host->traitCollection()->verticalSizeClass() == UXUserInterfaceSizeClassCompact;
}

// Gestures.

// The engine's answer counts the flow canvas layer's move, as its dispatcher and reps do.
GFPoint HXInteractiveCanvasController::unscaledLocation(RVDGesture* gesture) const {
    // The engine call takes a non-const controller, while the hit tests that need the location are
    // const; hence the cast.
    return gesture->unscaledLocationForICC(const_cast<HXInteractiveCanvasController*>(this));
}

bool HXInteractiveCanvasController::gestureHitsLink(RVDGesture* gesture) const {
    // All reps are allowed in this hit test, and the cast then keeps text alone. The point has to
    // be converted to the text rep's natural coordinates before the field lookup. A smart field
    // that is not a hyperlink answers false.
    auto* text = dynamic_cast<RVWPRep*>(hitRep_allowsAllReps(unscaledLocation(gesture), true));
    return text && dynamic_cast<RVWPHyperlinkField*>(
                       text->smartFieldAtPoint(text->convertNaturalPointFromUnscaledCanvas(unscaledLocation(gesture))));
}

// Admission runs from the general to the particular: editing and immediate taps first, then the
// pinch, then taps and long presses judged by what lies under them. Later tests rely on the
// earlier returns, so their order matters.
bool HXInteractiveCanvasController::canHandleGesture(RVDGesture* gesture) {
    if (!gesture) return false;
    const std::string& kind = gesture->gestureKind();
    const bool editing = textEditingController() != nullptr;
    // An immediate tap off a link is taken outright. On a link it is taken only if the base class
    // wants it, which leaves the tap to link handling otherwise.
    const bool linkOK = kind == RVWPImmediateSingleTap && (!gestureHitsLink(gesture) || RVWPInteractiveCanvasController::canHandleGesture(gesture));
    if (editing) {
        // During editing the base class is asked about other kinds, but a long press skips it and
        // is judged below by whether it is on text. A kind refused here also goes on to the tests
        // below.
        if (kind != RVWPLongPress && (RVWPInteractiveCanvasController::canHandleGesture(gesture) || linkOK)) return true;
    } else if (kind == RVWPTapAndTouch || linkOK) {
        return true;
    }
    if (kind != RVDShortTap && kind != RVDDelayedShortTap && kind != RVWPLongPress) {
        // With both size classes regular the pinch is accepted at any zoom. If either is compact,
        // it is accepted only while the view scale is at or below fit-width, so with a fit-width
        // scale of 1.0 a page at 1.0 takes it and one at 1.5 does not.
        if (kind == RVDFreeTransform) return (!isCompactWidth() && !isCompactHeight()) || viewScale() <= fitWidthViewScale();
        return false;
    }
    const GFPoint point = unscaledLocation(gesture);
    // hxHitRep can also answer a page rep, so the cast is what separates text from the rest of the
    // page.
    const bool onText = dynamic_cast<RVWPRep*>(hxHitRep(point)) != nullptr;
    if (onText && kind == RVWPLongPress) return true;
    if (onText && kind == RVDShortTap) return false;
    // The engine sends one tap as a short tap and as a delayed one: off text the short tap turns the page.
    if (!onText && kind == RVDDelayedShortTap) return false;
    // A tap counts when it is in a margin and the delegate also wants that margin to turn the
    // page. The should-page question falls back to no, so a delegate that reports margins alone
    // gets no page turns from this test.
    return (askDelegateAboutPoint("interactiveCanvasController:pointIsInLeftMargin:", point) &&
            askDelegate("interactiveCanvasControllerShouldPageLeftOnMarginTap:", false)) ||
           (askDelegateAboutPoint("interactiveCanvasController:pointIsInRightMargin:", point) &&
            askDelegate("interactiveCanvasControllerShouldPageRightOnMarginTap:", false));
}

// Assumes canHandleGesture has already admitted the gesture: the should-page questions are not
// asked again here, just the margins.
bool HXInteractiveCanvasController::handleGesture(RVDGesture* gesture) {
    if (!gesture) return false;
    const std::string& kind = gesture->gestureKind();
    if (kind == RVDShortTap || kind == RVDDelayedShortTap) {
        const GFPoint point = unscaledLocation(gesture);
        // The left margin is asked first, so it wins if the delegate says yes to both. The tap is
        // reported as handled even if pageLeft then does nothing because paging is refused. A tap
        // in neither margin drops through to the base class.
        if (askDelegateAboutPoint("interactiveCanvasController:pointIsInLeftMargin:", point)) {
            pageLeft();
            return true;
        }
        if (askDelegateAboutPoint("interactiveCanvasController:pointIsInRightMargin:", point)) {
            pageRight();
            return true;
        }
    }
    if (kind == RVWPLongPress) {
        handleLongPress(gesture);
        return true;
    }
    if (kind == RVDFreeTransform) {
        handleCanvasExitFreeTransform(gesture);
        return true;
    }
    // A tap on a link is not caught here and reaches the base class, matching the link condition
    // in canHandleGesture.
    if (kind == RVWPImmediateSingleTap && !gestureHitsLink(gesture)) {
        startTwoPartTapAtPoint(unscaledLocation(gesture));
        return true;
    }
    return RVWPInteractiveCanvasController::handleGesture(gesture);
}

// The pinch on the pages drives the open book's pinch-to-close controller (the book view's, asked by name).
HXWFreeTransformController* HXInteractiveCanvasController::canvasExitFreeTransformController() const {
    // The book is found through three steps by name: plugin class, shared plugin, current book.
    // Any step that is missing or does not respond yields null, and the callers then leave the
    // pinch alone.
    static const OBSel sharedSel = obSel("sharedPlugin"), bookSel = obSel("currentBook"),
                       controllerSel = obSel("canvasExitFreeTransformController");
    OBClass* plugin = obClassNamed("HXOrivanePubAssetPlugin");
    Ref<OBObject> shared = plugin && obRespondsToSelector(plugin, sharedSel) ? obSend<Ref<OBObject>>(plugin, sharedSel) : nullptr;
    Ref<OBObject> book = shared && obRespondsToSelector(shared.get(), bookSel) ? obSend<Ref<OBObject>>(shared.get(), bookSel) : nullptr;
    return book && obRespondsToSelector(book.get(), controllerSel)
               ? dynamic_cast<HXWFreeTransformController*>(obSend<OBObject*>(book.get(), controllerSel))
               : nullptr;
}

// The recognizer asks the controller its direction questions from the start.
void HXInteractiveCanvasController::willBeginHandlingGesture(RVDGesture* gesture) {
    // The base class runs first, before the recognizer's delegate is set. Gestures of other kinds
    // leave with a null controller and are not touched further.
    RVWPInteractiveCanvasController::willBeginHandlingGesture(gesture);
    auto* recognizer = dynamic_cast<HXWFreeTransformGestureRecognizer*>(gesture->gestureRecognizer());
    HXWFreeTransformController* controller = gesture->gestureKind() == RVDFreeTransform ? canvasExitFreeTransformController() : nullptr;
    if (!recognizer || !controller) return;
    // A delegate already set to some other object is reported by the assertion. If the assertion
    // returns, that delegate is replaced all the same.
    OBObject* current = recognizer->freeTransformDelegateObject();
    if (current && current != controller)
        RVU_ASSERT_FAILURE("-[HXInteractiveCanvasController handleGesture:]", "Expected the gesture free transform delegate to be the canvas exit FTC.");
    recognizer->setFreeTransformDelegate(controller);
}

// It takes the recognizer once the gesture begins and is given each of its states; a gesture that never began
// (one that failed) changes nothing.
void HXInteractiveCanvasController::handleCanvasExitFreeTransform(RVDGesture* gesture) {
    auto* recognizer = dynamic_cast<HXWFreeTransformGestureRecognizer*>(gesture->gestureRecognizer());
    HXWFreeTransformController* controller = recognizer ? canvasExitFreeTransformController() : nullptr;
    if (!controller) return;
    // The lookup returns a bare pointer and its own reference to the book is gone by now. This one
    // keeps the controller alive through the calls below, even if the book lets go of it during
    // transformGRChanged.
    Ref<HXWFreeTransformController> held(controller);
    const int64_t state = gesture->gestureState();
    // Binding happens at the began state alone. For any later state the controller must still hold
    // this very recognizer; otherwise the event belongs to a gesture that never began or was
    // replaced, and it is ignored.
    if (state == RVDGestureStateBegan) {
        recognizer->setFreeTransformDelegate(controller);
        controller->setTransformGR(recognizer);
    } else if (controller->transformGR() != recognizer) {
        return;
    }
    // The controller hears the final state before it is unbound, so it can still finish its
    // transform with the recognizer attached.
    controller->transformGRChanged(recognizer);
    if (state == RVDGestureStateEnded || state == RVDGestureStateCancelled) {
        // The recognizer is read again from the controller because the call above may have changed
        // it. Its delegate has to be cleared before transformGR is, since transformGR is the way
        // to reach it.
        if (HXWFreeTransformGestureRecognizer* own = controller->transformGR()) own->setFreeTransformDelegate(nullptr);
        controller->setTransformGR(nullptr);
    }
}

// The delegate hears of the tap before editing ends, so it can still see the editing state. The
// point is ignored and the tap always counts as handled.
bool HXInteractiveCanvasController::handleSingleTapAtPoint(GFPoint) {
    static const OBSel tapped = obSel("interactiveCanvasControllerWasTapped:");
    if (OBObject* d = delegate(); d && obRespondsToSelector(d, tapped)) obSend<void>(d, tapped, static_cast<OBObject*>(this));
    endEditing();
    return true;
}

// Page turns.

bool HXInteractiveCanvasController::pagingAllowed() {
    // Without a delegate answer, paging is refused while the canvas is scrolling. A delegate that
    // answers takes over that decision, scrolling or not.
    return askDelegate("interactiveCanvasControllerAllowPaging:", !currentlyScrolling());
}

// Normally one width to the left. From the end of a paged content that ends in a half page, the
// step is half a width, to get back onto a page boundary. With width 100 and content 350, x 250 is
// 2.5 pages and the target is 250 - 100 + 50 = 200. The result may be negative, as x 0 gives -100;
// turnPageTo passes it through offsetInsideContent.
double HXInteractiveCanvasController::pageLeftTarget(double x, double w, double cw, bool paging) {
    double target = x - w;
    if (w > 0 && paging && std::fabs(x + w - cw) < kPageTolerance) {
        // An offset within a tenth of a page of a whole number counts as aligned: 2.05 pages still
        // steps a full width. The test on w above keeps this division from dividing by zero.
        const double pages = x / w;
        if (pages != std::floor(pages) && std::fabs(pages - std::round(pages)) > 0.1) target = x - w + w * 0.5;
    }
    return target;
}

// Normally one width to the right, but a paged turn that would show space past the end stops flush
// with it. With width 100 and content 350, x 200 aims at 300; 300 + 100 exceeds 350, so the target
// becomes 250, the offset from which pageLeftTarget goes back to 200. A target equal to the
// content width, as from x 250, is left as it is, one width past the last offset.
double HXInteractiveCanvasController::pageRightTarget(double x, double w, double cw, bool paging) {
    double target = x + w;
    if (w > 0 && paging && std::fabs(target - cw) >= kPageTolerance && target + w > cw) target = cw - w;
    return target;
}

// The turn animates the scroll view to the target; its end is told once, from the animation's completion, also when
// the animation is cut short (a drag, another scroll). A turn begun while one is under way ends that one first, so
// the starts and ends pair up.
void HXInteractiveCanvasController::turnPageTo(double x) {
    // Both checks come before any notice is posted, so a turn that can't scroll announces nothing.
    // The vertical offset is kept.
    UXScrollView* scroll = scrollView();
    if (!scroll || !std::isfinite(x)) return;
    // This must come before the counter moves on, so that the end notice of a running turn is
    // posted before the start notice of the new one.
    endPageTurn();
    // The number tells completions apart. If turn 5 begins while 4 is animating, the end of 4 has
    // already been posted; when 4's completion arrives it finds 4 is not 5 and does not end turn
    // 5.
    const uint64_t turn = ++mPageTurn;
    // Set before the notice, so an observer of the start already finds isPageTurning true.
    mPageTurning = true;
    OBNotificationCenter::defaultCenter()->postNotificationName_object(kHXPPT_interactiveCanvasPageTurnStart, this);
    // The animation can outlast the controller. The weak reference lets the controller go
    // meanwhile, and the completion then does nothing.
    Weak<HXInteractiveCanvasController> weak(this);
    scroll->setContentOffset_animated_completionBlock(offsetInsideContent({x, scroll->contentOffset().y}), true,
                                                      [weak, turn](bool finished) {
                                                          Ref<HXInteractiveCanvasController> self = weak.lock();
                                                          if (!self) return;
                                                          // The cleanup runs for an outdated turn too;
                                                          // pageTurnWasCutShort checks for itself whether a
                                                          // newer scroll is animating. It comes before the end
                                                          // notice, so observers hear the end with the
                                                          // scrolling state already settled.
                                                          if (!finished) self->pageTurnWasCutShort();
                                                          if (self->mPageTurn == turn) self->endPageTurn();
                                                      });
}

// Cut short by a drag or a jump, the turn's animation never ends at the scroll view's delegate: the canvas stops
// counting it as scrolling (else paging stays refused) and the mask it hoisted goes back.
void HXInteractiveCanvasController::pageTurnWasCutShort() {
    // While another animation runs, the scrolling count and the hoisted mask serve that one, and
    // undoing them here would disturb it.
    if (UXScrollView* scroll = scrollView(); scroll && scroll->isScrollAnimating()) return;  // another scroll runs
    scrollAnimationWasCutShort();
    if (mHoistedMaskLayer) unhoistMaskLayer();
}

void HXInteractiveCanvasController::endPageTurn() {
    // The flag is cleared before the notice goes out. A second call posts nothing, and an observer
    // that starts a new turn from the end notice does not set off another end for the old one.
    if (!std::exchange(mPageTurning, false)) return;
    OBNotificationCenter::defaultCenter()->postNotificationName_object(kHXPPT_interactiveCanvasPageTurnEnd, this);
}

// Paging is checked before the geometry is read, and a refused turn leaves no trace: no scroll and
// no notices. pageRight works the same way.
void HXInteractiveCanvasController::pageLeft() {
    UXScrollView* scroll = scrollView();
    if (!scroll || !pagingAllowed()) return;
    turnPageTo(pageLeftTarget(scroll->contentOffset().x, scroll->bounds().size.width, scroll->contentSize().width,
                              scroll->isPagingEnabled()));
}

void HXInteractiveCanvasController::pageRight() {
    UXScrollView* scroll = scrollView();
    if (!scroll || !pagingAllowed()) return;
    turnPageTo(pageRightTarget(scroll->contentOffset().x, scroll->bounds().size.width, scroll->contentSize().width,
                               scroll->isPagingEnabled()));
}

// Links.

std::string HXInteractiveCanvasController::linkTargetForURLString(const std::string& url, bool hasScheme) {
    if (hasScheme) return url;
    std::string path = url.rfind("OPS/", 0) == 0 ? url.substr(4) : url;
    return obStringWithFormat("opub:///0/0/0%@", "/OPS/" + path);
}

// Gives null without a URL, or when the delegate has no document root of the textbook's own type,
// because the link is made in that root's context.
Ref<HXModelLink> HXInteractiveCanvasController::linkForURL(OBURL* url) const {
    static const OBSel rootSel = obSel("documentRoot");
    OBObject* d = delegate();
    auto* root = d && obRespondsToSelector(d, rootSel) ? dynamic_cast<HXDocumentRoot*>(obSend<RVADocumentRoot*>(d, rootSel)) : nullptr;
    if (!url || !root) return nullptr;
    return HXModelLink::makeWithTarget_context(linkTargetForURLString(url->absoluteString(), url->scheme().has_value()),
                                               root->context());
}

// A link of a scheme of its own (the web, mail) leaves the book for the application.
bool HXInteractiveCanvasController::shouldApplicationHandleURL(OBURL* url) {
    return hxURLLeavesBook(url);
}

// The book's own links: no scheme or the package's, and a path that stays inside the package.
bool HXInteractiveCanvasController::p_isBookURL(OBURL* url, std::string_view fromDocument) {
    // The scheme is compared in lower case, so "OPUB" is accepted like "opub". A missing URL is
    // refused, and the path is examined only after the scheme has passed.
    const std::optional<std::string> scheme = url ? url->scheme() : std::nullopt;
    const std::string lower = scheme ? obLowercaseString(*scheme) : std::string();
    if (!url || !(lower.empty() || lower == "opub" || lower == "file")) return false;
    return !hxURLLeavesPackage(url, fromDocument);
}

// An empty path is the answer whenever a step is missing: no navigator, no current node, or a node
// of another type.
std::string HXInteractiveCanvasController::p_currentDocumentPath() const {
    static const OBSel current = obSel("currentContentNode");
    OBObject* documents = documentNavigator();
    OBObject* node = documents && obRespondsToSelector(documents, current) ? obSend<OBObject*>(documents, current) : nullptr;
    auto* content = dynamic_cast<HXModelContentNode*>(node);
    return content ? content->orivanePubRelativePath() : std::string();
}

// The navigators belong to the delegate's side and are asked for afresh on each call, so nothing
// here goes stale when the delegate changes. The controller passes itself as the sender, which
// needs the cast in a const method.
OBObject* HXInteractiveCanvasController::bookNavigator() const {
    static const OBSel sel = obSel("bookNavigatorForInteractiveCanvasController:");
    OBObject* d = delegate();
    return d && obRespondsToSelector(d, sel) ? obSend<OBObject*>(d, sel, static_cast<OBObject*>(const_cast<HXInteractiveCanvasController*>(this))) : nullptr;
}

OBObject* HXInteractiveCanvasController::documentNavigator() const {
    static const OBSel sel = obSel("documentNavigatorForInteractiveCanvasController:");
    OBObject* d = delegate();
    return d && obRespondsToSelector(d, sel) ? obSend<OBObject*>(d, sel, static_cast<OBObject*>(const_cast<HXInteractiveCanvasController*>(this))) : nullptr;
}

// A link the application opens (outside the book) goes to it; answers whether it went.
bool HXInteractiveCanvasController::p_openedOutsideLink(OBURL* url) {
    if (!shouldApplicationHandleURL(url)) return false;
    // Counts the links handed over, whether or not the application manages to open them.
    ++_outsideLinks;
    RVKApplicationDelegate::sharedDelegate()->openURL(url);
    return true;
}

// Outside links are tried first. What remains must be a link of the book, judged relative to the
// page now shown, and anything else is dropped silently. In-book links are resolved by the
// document navigator and followed by the book navigator, so both must be present.
void HXInteractiveCanvasController::handleHyperlinkWithURL(OBURL* url) {
    if (!url) return;
    if (p_openedOutsideLink(url) || !p_isBookURL(url, p_currentDocumentPath())) return;
    OBObject* books = bookNavigator();
    OBObject* documents = documentNavigator();
    if (!books || !documents) return;  // no navigator: an in-book link goes nowhere
    static const OBSel current = obSel("currentContentNode"), forURL = obSel("linkForURL:inContentNode:"),
                       record = obSel("recordOutgoingMajorNavigationJump"), follow = obSel("followLink:");
    if (!obRespondsToSelector(documents, forURL)) return;  // link following is not in this program
    OBObject* node = obRespondsToSelector(documents, current) ? obSend<OBObject*>(documents, current) : nullptr;
    Ref<OBObject> link = obSend<Ref<OBObject>>(documents, forURL, url, node);
    // The jump is recorded before the link is followed, while the reader is still at the place
    // being left.
    if (obRespondsToSelector(books, record)) obSend<void>(books, record);
    // Boxed: the book navigator answers whether it followed, in whatever shape its own method has.
    if (obRespondsToSelector(books, follow)) obSendBoxed(books, follow, {OBValue(link)});
}

// Pressable reps.

void HXInteractiveCanvasController::pressableRepWasPressed_atPoint(OBObject* rep, GFPoint) {
    // A rep that does not tell its action is ignored. The action number alone picks the branch,
    // and actions 1 and 2 also need a delegate that is a widget host.
    static const OBSel actionSel = obSel("pressableAction");
    if (!rep || !obRespondsToSelector(rep, actionSel)) return;
    const int64_t action = obSend<int64_t>(rep, actionSel);
    OBObject* d = delegate();
    const bool host = d && obConformsToProtocol(d, "HXWWidgetHost");
    switch (action) {
    // Needs a rep whose drawable carries a link string. An empty string or one that gives no URL
    // ends the press quietly.
    case 3: {
        auto* drawableRep = dynamic_cast<RVDRep*>(rep);
        auto* info = drawableRep ? dynamic_cast<RVDDrawableInfo*>(drawableRep->info()) : nullptr;
        Ref<OBURL> url = info && !info->hyperlinkURL().empty() ? OBURL::URLWithString(info->hyperlinkURL()) : nullptr;
        if (!url) return;
        // The link is followed in a later main-queue operation, after this press has returned. The
        // URL is kept alive by its reference, while the controller is held weakly, so a press made
        // just before it goes away has no effect.
        Weak<HXInteractiveCanvasController> weak(this);
        OBOperationQueue::mainQueue()->addOperationWithBlock([weak, url] {
            if (Ref<HXInteractiveCanvasController> self = weak.lock()) self->handleHyperlinkWithURL(url.get());
        });
        return;
    }
    case 2: {
        // Expanded widgets are shown by the widget host.
        if (!host) return;
        static const OBSel layerSel = obSel("pressableAnimationLayer"), expandableSel = obSel("expandableRep"),
                           expand = obSel("presentRepExpanded:");
        // Any animation still on the rep's press layer is stopped before the rep is handed over
        // for expanding.
        if (obRespondsToSelector(rep, layerSel))
            if (UXLayer* layer = obSend<UXLayer*>(rep, layerSel)) layer->removeAllAnimations();
        // If the rep responds to expandableRep, its answer is final, even null. Only a rep without
        // that method may stand for itself, provided it is a canvas rep that conforms to the
        // expandable protocol.
        OBObject* expanded = obRespondsToSelector(rep, expandableSel) ? obSend<OBObject*>(rep, expandableSel)
                             : dynamic_cast<RVDRep*>(rep) && obConformsToProtocol(rep, "HXWExpandableRep") ? rep
                                                                                                         : nullptr;
        if (expanded && obRespondsToSelector(d, expand)) obSend<void>(d, expand, expanded);
        return;
    }
    case 1: {
        // A pop-up shows over the rep's frame, in the canvas view's coordinates.
        auto* drawableRep = dynamic_cast<RVDRep*>(rep);
        OBObject* info = drawableRep ? drawableRep->info() : nullptr;
        static const OBSel popUpSel = obSel("popUpInfo"), frameSel = obSel("frameForPopupInUnscaledCanvas"),
                           present = obSel("presentPopoverForPopUpInfo:withFrame:inLayer:");
        // Everything is checked before the pop-up is requested; a missing host, info, protocol or
        // method leaves the press without effect.
        if (!host || !info || !obConformsToProtocol(info, "RVWPopUpOwner") || !obRespondsToSelector(info, popUpSel)) return;
        OBObject* popUp = obSend<OBObject*>(info, popUpSel);
        if (!popUp || !obRespondsToSelector(d, present)) return;
        // The rep's own choice of pop-up frame wins over its plain frame. Both are in unscaled
        // canvas units, so the conversion below is needed to match the canvas view's layer passed
        // along with the frame.
        const GFRect frame = obRespondsToSelector(rep, frameSel) ? obSend<GFRect>(rep, frameSel) : drawableRep->frameInUnscaledCanvas();
        obSend<void>(d, present, popUp, convertUnscaledToBoundsRect(frame), static_cast<OBObject*>(canvasView()->layer()));
        return;
    }
    // Any other number, zero included, is reported and does nothing else.
    default:
        RVU_ASSERT_FAILURE("-[HXInteractiveCanvasController pressableRepWasPressed:atPoint:]", "Unrecognized action type: %d",
                           int(action));
    }
}

// Reps.

void HXInteractiveCanvasController::invalidateLayoutInBackground(OBObject* layout) {
    // The object comes in untyped, so it may be null or no layout at all; both end here.
    // Invalidating marks the layout itself, and the call after it tells the canvas that there is
    // work for the next pass.
    auto* l = dynamic_cast<RVDLayout*>(layout);
    if (!l || l->layoutController() != canvas()->layoutController()) return;  // not one of this canvas's
    l->invalidate();
    layoutInvalidated();  // one pass soon, on the engine's thread when it may
}

// Visits the tree from the top down, asking a rep before its children, and passes over reps that
// lack the method without skipping their children. The message is sent with no arguments and no
// result, so the selector must name a method of that shape.
void HXInteractiveCanvasController::makeRepsRecursivelyPerformSelectorIfImplemented(const std::string& selector) {
    const OBSel sel = obSel(selector);
    // A named std::function is used because the visitor has to call itself for the children.
    std::function<void(RVDRep*)> visit = [&](RVDRep* rep) {
        if (obRespondsToSelector(rep, sel)) obSend<void>(rep, sel);
        // A copy: the rep may have changed its children in answer (a flow page shows what came into sight).
        const std::vector<Ref<RVDRep>> children = rep->childReps();
        for (const Ref<RVDRep>& child : children) visit(child.get());
    };
    for (const Ref<RVDRep>& rep : topLevelRepsForHitTesting()) visit(rep.get());
}

void HXInteractiveCanvasController::updateBookmarkVisibleState() {
    makeRepsRecursivelyPerformSelectorIfImplemented("updateBookmarkVisibleState");
}

// The flag picks the selector and is not sent along: the animated name has no colon and takes no
// argument, as makeRepsRecursivelyPerformSelectorIfImplemented requires.
void HXInteractiveCanvasController::updateBookmarkStatusAnimated(bool animated) {
    makeRepsRecursivelyPerformSelectorIfImplemented(animated ? "updateBookmarkStatusAnimated" : "updateBookmarkStatus");
}

// One context at a time: the holder sets null before another is set. Replacing a non-null context
// with a non-null one is reported, even when it is the same object, while setting null is accepted
// at any time.
void HXInteractiveCanvasController::setMelodexMobileContext(OBObject* context) {
    if (context && _melodexContext)
        RVU_ASSERT_FAILURE("-[HXInteractiveCanvasController setMelodexMobileContext:]", "context does not support simultaneous uses");
    _melodexContext = Ref<OBObject>(context);
}

// The mask is hoisted whether or not the delegate listens, and before it is told.
// this->scrollView() is spelled out because the parameter hides the method of that name.
void HXInteractiveCanvasController::scrollView_willAnimateToContentOffset(UXScrollView* scrollView, GFPoint offset) {
    RVDInteractiveCanvasController::scrollView_willAnimateToContentOffset(scrollView, offset);
    hoistMaskLayer();  // the content moves under a still mask
    static const OBSel sel = obSel("interactiveCanvasController:willAnimateScrollToVisibleUnscaledRect:");
    OBObject* d = delegate();
    if (!d || !obRespondsToSelector(d, sel) || !this->scrollView()) return;
    // The scroll has not happened yet, so the rect is built from the coming offset and the present
    // size: offset (0, 800) in a 400 by 600 view gives (0, 800, 400, 600), then converted to
    // unscaled units.
    const GFRect target = convertBoundsToUnscaledRect({offset, this->scrollView()->bounds().size});
    obSend<void>(d, sel, static_cast<OBObject*>(this), target);
}

// Works in two coordinate spaces: the point goes from the canvas into the text rep's natural space
// for the lookup, and the resulting box and baseline come back to the canvas. Every failure gives
// the same empty record, so callers have one case to test.
RVWPWordMetrics HXInteractiveCanvasController::wordMetricsAtPoint(GFPoint unscaledPoint) const {
    auto* text = dynamic_cast<RVWPRep*>(hxHitRep(unscaledPoint));
    if (!text) return RVWPEmptyWordMetrics;
    const GFPoint natural = text->convertNaturalPointFromUnscaledCanvas(unscaledPoint);
    // Not-found is allowed here, so a point with no character under it gives OBNotFound, which has
    // to be caught before the index is used.
    const uint64_t index =
        text->charIndexFromPoint_allowPastBreak_allowNotFound_pastCenterGoesToNextChar_isAtEndOfLine_leadingEdge(natural, false, true,
                                                                                                                  false, nullptr, nullptr);
    if (index == OBNotFound) return RVWPEmptyWordMetrics;
    RVWPWordMetrics metrics = text->wordMetricsAtCharIndex(index);
    if (!metrics.found) return RVWPEmptyWordMetrics;
    metrics.rect = text->convertNaturalRectToUnscaledCanvas(metrics.rect);
    // The baseline is a single y value. It is put into a point with x 0 for the conversion, and
    // the y is taken out again.
    metrics.baseline = text->convertNaturalPointToUnscaledCanvas({0, metrics.baseline}).y;
    return metrics;
}

// The other bits pass through unchanged: 0x51 becomes 0x01.
void HXInteractiveCanvasController::impl_setSelection(OBObject* selection, OBObject* model, uint64_t flags) {
    impl_setSelection_onModel_withFlags(selection, model, flags & ~kClearedSelectionFlags);
}

GFRect HXInteractiveCanvasController::readerVisibleUnscaledRect() const {
    // The layer's move is subtracted because moving content one way shows the part lying the other
    // way: with the layer moved down by 30, a visible rect at y 100 covers layer content from y
    // 70.
    const GFRect bounds = visibleBoundsRect();
    const GFPoint move = canvasLayerMove(canvasView());
    return convertBoundsToUnscaledRect(GFRectOffset(bounds, -move.x, -move.y));
}

// The textbook's two-finger recognizer: the widget under the fingers binds the free transform to itself.
Ref<OBObject> HXInteractiveCanvasController::impl_freeTransformGestureRecognizer(RVDGestureDispatcher* dispatcher) {
    // The pinch code casts gestures to this recognizer class and compares their kind with
    // RVDFreeTransform, so both have to stay as they are here for the pinch to reach the book.
    return HXWFreeTransformGestureRecognizer::makeWithGestureDispatcher_gestureKind(dispatcher, std::string(RVDFreeTransform));
}

namespace {

// What the controller asks the screen it lives in: all optional but the document root, each with a default.
void registerDelegateProtocol(OBRegistry& r) {
    // The signatures have to agree with the types used where the messages are sent: askDelegate
    // sends the controller and expects a bool, and askDelegateAboutPoint adds a GFPoint.
    r.protocol("HXInteractiveCanvasControllerDelegate")
        .inherits("RVWPInteractiveCanvasControllerDelegate")
        .required<OBObject*()>("documentRoot")
        .optional<void(OBObject*)>("interactiveCanvasControllerFreeTransformWillBegin:")
        .optional<void(OBObject*)>("interactiveCanvasControllerFreeTransformDidEnd:")
        .optional<bool(OBObject*)>("interactiveCanvasControllerShouldIgnoreOverscroll:")
        .optional<void(OBObject*, double, int64_t)>("interactiveCanvasController:didOverscrollLeft:state:")
        .optional<void(OBObject*, double, int64_t)>("interactiveCanvasController:didOverscrollRight:state:")
        .optional<void(OBObject*, double, int64_t)>("interactiveCanvasController:didOverscrollTop:state:")
        .optional<void(OBObject*, double, int64_t)>("interactiveCanvasController:didOverscrollBottom:state:")
        .optional<bool(OBObject*, GFPoint)>("interactiveCanvasController:pointIsInLeftMargin:")
        .optional<bool(OBObject*, GFPoint)>("interactiveCanvasController:pointIsInRightMargin:")
        .optional<bool(OBObject*)>("interactiveCanvasControllerAllowPaging:")
        .optional<bool(OBObject*)>("interactiveCanvasControllerShouldPageLeftOnMarginTap:")
        .optional<bool(OBObject*)>("interactiveCanvasControllerShouldPageRightOnMarginTap:")
        .optional<void(OBObject*)>("interactiveCanvasControllerWasTapped:")
        .optional<bool(OBObject*)>("interactiveCanvasControllerShouldAllowZoomToColumn:")
        .optional<bool(OBObject*, OBObject*, GFRect, GFPoint)>("interactiveCanvasController:shouldZoomToColumn:withFrame:tapPoint:")
        .optional<double(OBObject*)>("interactiveCanvasControllerPaddingForZoomToColumn:")
        .optional<void(OBObject*, OBObject*, OBObject*)>("interactiveCanvasController:didZoomToColumn:ofRep:")
        .optional<Ref<UXLayer>(OBObject*, GFRect)>("interactiveCanvasController:maskLayerForBounds:")
        .optional<OBObject*(OBObject*)>("bookNavigatorForInteractiveCanvasController:")
        .optional<OBObject*(OBObject*)>("documentNavigatorForInteractiveCanvasController:")
        .optional<bool(OBObject*, OBObject*, OBObject*)>("interactiveCanvasController:shouldBeginEditingHXWPRep:withGesture:")
        .optional<void(OBObject*)>("interactiveCanvasControllerWillShowNoteEditor:");
}

}  // namespace

// Other code reaches these methods by the registered strings, so a changed string breaks its
// senders even though the C++ still compiles. The factory goes through make, so a controller
// created by name is set up like any other.
void HXInteractiveCanvasController::obRegister(OBRegistry& r) {
    using C = HXInteractiveCanvasController;
    registerDelegateProtocol(r);
    r.def<C, RVWPInteractiveCanvasController>("HXInteractiveCanvasController")
        .factory([] { return Ref<OBObject>(C::make()); })
        .adopts("HXWPressableRepPressHandler")
        .dispatched("canvasEditor", &C::impl_canvasEditor)
        .dispatched("freeTransformGestureRecognizerForGestureDispatcher:", &C::impl_freeTransformGestureRecognizer)
        .dispatched("setSelection:onModel:withFlags:", &C::impl_setSelection)
        .exposed("hitRep:allowsAllReps:", &C::hitRep_allowsAllReps)
        .function("gestureHitLink:", +[](OBObject* self, OBSel, OBObject* gesture) {
            // The argument arrives as a plain object, so its type is checked here; null or
            // anything that is not a gesture answers false.
            auto* g = dynamic_cast<RVDGesture*>(gesture);
            return g && static_cast<C*>(self)->gestureHitLink(g);
        })
        .exposed("visibleUnscaledRect", &C::readerVisibleUnscaledRect)
        .exposed("scrollView:willAnimateToContentOffset:", &C::scrollView_willAnimateToContentOffset)
        .exposed("isCompactWidth", &C::isCompactWidth)
        .exposed("isCompactHeight", &C::isCompactHeight)
        .exposed("handleSingleTapAtPoint:", &C::handleSingleTapAtPoint)
        .exposed("handleDoubleTapAtPoint:", &C::handleDoubleTapAtPoint)
        .exposed("pageLeft", &C::pageLeft)
        .exposed("pageRight", &C::pageRight)
        .exposed("invalidateLayoutInBackground:", &C::invalidateLayoutInBackground)
        .exposed("handleHyperlinkWithURL:", &C::handleHyperlinkWithURL)
        .exposed("pressHandlerForPressableReps", &C::pressHandlerForPressableReps)
        .exposed("pressableRepWasPressed:atPoint:", &C::pressableRepWasPressed_atPoint)
        .exposed("updateBookmarkVisibleState", &C::updateBookmarkVisibleState)
        .exposed("updateBookmarkStatusAnimated:", &C::updateBookmarkStatusAnimated)
        .exposed("MelodexMobileContext", &C::MelodexMobileContext)
        .exposed("setMelodexMobileContext:", &C::setMelodexMobileContext)
        .exposed("isOverscrolling", &C::isOverscrolling)
        .exposed("setIsOverscrolling:", &C::setIsOverscrolling);
    // The scrolling and column zoom methods are registered by two functions of their own, which
    // have to be called here for those names to be known.
    obRegisterScrolling(r);
    obRegisterColumnZoom(r);
}
