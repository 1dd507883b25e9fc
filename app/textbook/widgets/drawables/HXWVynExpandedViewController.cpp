/*
 * Presents one textbook widget expanded over its page and later returns it. A second canvas is
 * built for the widget's info, and an animation controller moves between the page's rep and the
 * rep in that canvas. Presenting and dismissing both start a run and carry on in its observer
 * callbacks, which branch on _isDismissing; the same flag decides which canvas is source and which
 * is target. A pinch enters through the free-transform callbacks and ends in the same private
 * dismissal method. Delegate, reps and theme are mostly reached by selector name with a fallback
 * value, and teardown() must run before the last reference goes.
 */
#include "HXWVynExpandedViewController.h"

#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXThemeProvider.h"
#include "app/textbook/widgets/HXAnimationController.h"
#include "app/textbook/widgets/HXWFreeTransformController.h"
#include "app/textbook/widgets/HXWFreeTransformGestureRecognizer.h"
#include "app/textbook/widgets/HXWAsk.h"
#include "app/textbook/widgets/HXWOptionalSend.h"
#include "app/textbook/widgets/HXWWidgetLayout.h"
#include "app/textbook/widgets/canvas/HXCanvasCreate.h"
#include "app/textbook/widgets/drawables/HXWAdornmentController.h"
#include "app/textbook/widgets/drawables/HXWExpandedRep.h"
#include "app/textbook/widgets/drawables/HXWVynExpandedView.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/rvreading/app/RVDVynCanvasViewController.h"
#include "platform/frameworks/rvreading/app/RVWPInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/app/RVWPVynCanvasViewController.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDRep.h"
#include "platform/frameworks/rvreading/layout/RVDLayout.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/frameworks/rvutility/RVUColor.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXView.h"

OB_REGISTERS(HXWVynExpandedViewController);

namespace {
constexpr const char* kMainThreadOnly = "This operation must only be performed on the main thread.";

// The textbook's root answers its provider typed; another root is asked by name.
OBObject* themeProviderOf(OBObject* documentRoot) {
    if (auto* root = dynamic_cast<HXDocumentRoot*>(documentRoot)) return root->themeProvider().get();
    return hxwAskOr<OBObject*>(documentRoot, "themeProvider", nullptr);
}
}  // namespace

// --- Creation ----------------------------------------------------------------------------------------

Ref<HXWVynExpandedViewController> HXWVynExpandedViewController::makeWithDocumentRoot_expandableRep_delegate(
    OBObject* documentRoot, OBObject* expandableRep, OBObject* delegate) {
    // The Ref already owns the object when init runs, and init needs that: it hands out this as
    // canvas delegate, as child of the delegate's root controller and as parent of the canvas view
    // controller.
    Ref<HXWVynExpandedViewController> c = makeController<HXWVynExpandedViewController>();
    c->initWithDocumentRoot_expandableRep_delegate(documentRoot, expandableRep, delegate);
    return c;
}

// The order of steps serves the optional preload at the end. Loading the view runs
// impl_viewDidLoad, which looks up the expanded rep, so the drawable and the canvas pair must be
// in place by then.
void HXWVynExpandedViewController::initWithDocumentRoot_expandableRep_delegate(OBObject* documentRoot, OBObject* expandableRep,
                                                                              OBObject* delegate) {
    mDocumentRoot = Ref<OBObject>(documentRoot);
    // Held weakly, so the page's canvas may drop its rep while the widget is expanded. Later reads
    // go through expandableRep(), which gives null once the rep is gone.
    _expandableRep = Weak<OBObject>(expandableRep);
    // The bar starts out wanted when the delegate reports a free transform under way, and unwanted
    // when the delegate does not answer. presentExpandedAnimatedWithCompletionBlock sets it to
    // false in either case.
    _wantsStatusBarVisible = hxwAskOr<bool>(delegate, "isFreeTransformInProgress", false);
    _drawableToPresent = Ref<OBObject>(hxwAskOr<OBObject*>(expandableRep, "expandedContentDrawableToPresent", nullptr));
    // A missing drawable is reported but setup goes on. From then on repInCanvas gets no info to
    // look up, so expandedRep() gives null and the questions put to it fall back to their
    // defaults.
    if (!_drawableToPresent)
        OB_REPORT("-[HXWVynExpandedViewController initWihxDocumentRoot:expandableRep:delegate:]", "invalid nil value for '%s'",
                  "[expandableRep expandedContentDrawableToPresent]");
    setDelegate(delegate);

    // The canvas pair, with the textbook's canvas editor: a text canvas controller whose delegate is this
    // controller, in its own view controller.
    HXCanvasCreate(this, &_icc, &_cvc);
    if (auto* parent = hxwAskOr<UXViewController*>(delegate, "rootSuperviewController", nullptr))
        parent->addChildViewController(this);
    addChildViewController(_cvc.get());
    _cvc->loadViewIfNeeded();
    // The usual canvas gestures go off first, then the one kind wanted here is named.
    // allowTouchOutsideCanvasView_forGesture accepts that same kind for touches that fall outside
    // the canvas view.
    _icc->gestureDispatcher()->disableNormalGestures();
    _icc->gestureDispatcher()->enableGestureKinds({std::string(RVWPImmediateSingleTap)});
    // expandedRep() is asked while the view is still loading, before anything has been shown or
    // scrolled. Reps are therefore wanted for layouts outside the visible area too, or the lookup
    // could come back empty.
    _icc->canvas()->setCreateRepsForOffscreenLayouts(true);
    _freeTransformInFlight = false;
    // Clear and unclipped: the colours that p_updateBackgroundColor puts on the root and the
    // scroll view show through the canvas, and content may draw past the canvas view's edge.
    _icc->canvasView()->setBackgroundColor(UXColor::clearColor());
    _icc->canvasView()->setClipsToBounds(false);
    hxwTell(_cvc.get(), "setDelegate:", static_cast<OBObject*>(this));
    _originalViewScale = 1.0;
    _expandedRepControllerState = kStateMade;
    // The shared player of movies and sounds stops while a widget is shown expanded.
    if (OBClass* av = obClassNamed("HXWAVController"))
        if (OBObject* shared = hxwAskOr<OBObject*>(av, "sharedController", nullptr)) hxwTell(shared, "stopPlayer");
    // A rep can ask for the expanded view to be built early. View loading, layout and the size
    // pass then happen at creation, and the later presentation finds the view already there.
    if (hxwAskOr<bool>(expandableRep, "expandableShouldPreloadExpanded", false)) {
        loadViewIfNeeded();
        view()->layoutIfNeeded();
        p_viewSizeDidChange();
    }
}

HXWVynExpandedViewController::~HXWVynExpandedViewController() {
    // Fallback for an owner that let go without calling teardown(): the lapse is reported and the
    // same cleanup runs. After a proper teardown the flag is set and nothing happens here.
    if (!_wasTornDown) {
        OB_REPORT("-[HXWVynExpandedViewController dealloc]", "Expanded view controller was not torn down.");
        p_cleanup();
    }
}

// --- View --------------------------------------------------------------------------------------------

HXWVynExpandedView* HXWVynExpandedViewController::expandedView() const {
    // view() loads the view on first use, so isViewLoaded() is asked first. Callers such as
    // p_updateBackgroundColor and widgetLayoutBounds get null before loading instead of setting
    // off impl_loadView as a side effect.
    return isViewLoaded() ? dynamic_cast<HXWVynExpandedView*>(const_cast<HXWVynExpandedViewController*>(this)->view()) : nullptr;
}

void HXWVynExpandedViewController::impl_loadView() { setView(HXWVynExpandedView::make().get()); }

void HXWVynExpandedViewController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewDidLoad"));
    // The scroll view and canvas come before the background colour, because
    // p_updateBackgroundColor colours the scroll view as well and skips it while it is null.
    p_setUpScrollViewAndCanvas();
    p_updateBackgroundColor();
    OBObject* rep = expandedRep();
    _adornmentController = HXWAdornmentController::makeWithExpandedRep_documentRoot(rep, mDocumentRoot.get());
    _adornmentController->setDelegate(this);
    _ftc = HXWFreeTransformController::make();
    // The handler for the pinch is supplied by the expanded rep. With no rep, or one that does not
    // answer, the free-transform controller is still made but gets a null delegate.
    _ftc->setGestureRecognizerDelegate(hxwAskOr<OBObject*>(rep, "freeTransformableHandler", nullptr));
}

void HXWVynExpandedViewController::impl_viewWillAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewWillAppear:"), animated);
    // The size pass runs before the view becomes visible, so a view loaded early, perhaps at
    // another size, is brought up to date on each appearance.
    p_viewSizeDidChange();
}

void HXWVynExpandedViewController::impl_didReceiveMemoryWarning() {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("didReceiveMemoryWarning"));
}

UXView* HXWVynExpandedViewController::rootSuperview() const {
    return hxwAskOr<UXView*>(delegate(), "rootSuperview", nullptr);
}

bool HXWVynExpandedViewController::isHeightCompact() const {
    // Without traits the height counts as not compact, so in that case the status bar follows
    // _wantsStatusBarVisible alone.
    Ref<UXTraitCollection> traits = const_cast<HXWVynExpandedViewController*>(this)->traitCollection();
    return traits && traits->verticalSizeClass() == UXUserInterfaceSizeClassCompact;
}

// --- What it shows -----------------------------------------------------------------------------------

OBObject* HXWVynExpandedViewController::expandedInfo() const { return _drawableToPresent.get(); }
OBObject* HXWVynExpandedViewController::expandableRep() const { return _expandableRep.lock().get(); }

// Finds the rep that shows an info in one canvas. With make false it is a plain lookup that may
// give null. With make true a miss forces one layout pass, in which the canvas can build its reps,
// and then looks again. Code called from a layout pass, such as canvasDidLayout, passes false so
// as not to start another layout from inside it.
RVDRep* HXWVynExpandedViewController::repInCanvas(RVDInteractiveCanvasController* icc, OBObject* info, bool make) const {
    auto* engineInfo = dynamic_cast<RVDInfo*>(info);
    if (!icc || !engineInfo) return nullptr;
    RVDRep* rep = icc->repForInfo(engineInfo);
    if (!rep && make) {
        icc->layoutIfNeeded();
        rep = icc->repForInfo(engineInfo);
    }
    return rep;
}

// Not a plain getter: it looks the rep up each time and may force a layout of the expanded canvas.
// Nothing is cached, so the answer stays right after the canvas rebuilds its reps. A rep that does
// not conform to the expanded-rep protocol counts as none.
OBObject* HXWVynExpandedViewController::expandedRep() const {
    RVDRep* rep = repInCanvas(_icc.get(), _drawableToPresent.get(), true);
    return rep && obConformsToProtocol(rep, HXWExpandedRepProtocol) ? rep : nullptr;
}

OBObject* HXWVynExpandedViewController::expandedRepSourceRep() {
    return hxwAskOr<OBObject*>(delegate(), "expandableRepForInfo:", nullptr, _drawableToPresent.get());
}

bool HXWVynExpandedViewController::p_startsVisible() const {
    // Default true: a rep that does not answer gets its panels once the presentation ends.
    return hxwAskOr<bool>(expandedRep(), "expandedPanelStartsVisible", true);
}

bool HXWVynExpandedViewController::p_alwaysVisible() const {
    // Default false: a rep that does not answer lets hideAdornments and showAdornments work. With
    // true, both of those do nothing.
    return hxwAskOr<bool>(expandedRep(), "expandedPanelAlwaysVisible", false);
}

// The canvas that the widget was opened from, reached through the weak page rep. It is null when
// that rep is gone or has no host canvas, so each caller checks before using it.
RVDInteractiveCanvasController* HXWVynExpandedViewController::pageICC() const {
    return dynamic_cast<RVDInteractiveCanvasController*>(hxwAskOr<OBObject*>(expandableRep(), "hostICC", nullptr));
}

// While presenting, content goes from the page's canvas to _icc. Once _isDismissing is set the two
// trade places, so the callbacks can ask for source and target without working out the direction.
RVDInteractiveCanvasController* HXWVynExpandedViewController::sourceICC() const { return _isDismissing ? _icc.get() : pageICC(); }
// The mirror of sourceICC: _icc while presenting, the page's canvas while dismissing.
// interactiveCanvasController_willLayoutRep uses it to ignore canvases that are not receiving
// content.
RVDInteractiveCanvasController* HXWVynExpandedViewController::targetICC() const { return _isDismissing ? pageICC() : _icc.get(); }

UXLayer* HXWVynExpandedViewController::rotationScrim() const { return _rotationScrim.lock().get(); }

// --- Status bar --------------------------------------------------------------------------------------

bool HXWVynExpandedViewController::impl_prefersStatusBarHidden() {
    // A compact height wins over the wish. With a regular height and the wish true the result is
    // false || false, so the bar shows; with a compact height and the same wish it is true ||
    // false, so it stays hidden.
    const bool hidden = isHeightCompact() || !_wantsStatusBarVisible;
    // The getter also acts: each time the answer is computed, the owner is told to hide or show
    // the bar's background to match, so bar and background do not drift apart.
    hxwTell(statusBarOwner(), "setStatusBarBackgroundHidden:animated:", hidden, true);
    return hidden;
}

UXStatusBarStyle HXWVynExpandedViewController::impl_preferredStatusBarStyle() {
    // The style is found in two steps, provider and then theme. If either is missing or does not
    // answer, the default style is used.
    OBObject* theme = hxwAskOr<OBObject*>(themeProviderOf(mDocumentRoot.get()), "theme", nullptr);
    return UXStatusBarStyle(hxwAskOr<int64_t>(theme, "statusBarStyle", int64_t(UXStatusBarStyleDefault)));
}

void HXWVynExpandedViewController::p_setWantsStatusBarVisible(bool visible) {
    _wantsStatusBarVisible = visible;
    // Changing the flag alone shows nothing. This call makes the system ask
    // impl_prefersStatusBarHidden again, which reads the new value.
    setNeedsStatusBarAppearanceUpdate();
}

// --- Background --------------------------------------------------------------------------------------

Ref<UXColor> HXWVynExpandedViewController::p_targetViewBackgroundColor() const {
    OBObject* rep = expandedRep();
    // The rep's own appearance comes first. Asking hxwAnswers, not a fallback number, lets every
    // returned value count as an answer: 1 gives white, while 0 or 2 gives black. A rep that does
    // not answer leaves the choice to the theme's background, and white is the last resort.
    if (hxwAnswers(rep, "expandedAppearance"))
        return obSend<int64_t>(rep, obSel("expandedAppearance")) == 1 ? UXColor::whiteColor() : UXColor::blackColor();
    if (OBObject* provider = themeProviderOf(mDocumentRoot.get()))
        if (Ref<RVUColor> c = hxwAskOr<Ref<RVUColor>>(provider, "backgroundColor", nullptr)) return c->UXColor();
    return UXColor::whiteColor();
}

void HXWVynExpandedViewController::p_updateBackgroundColor() {
    UXView* root = expandedView();
    // Before the view is loaded there is nothing to colour; impl_viewDidLoad calls this method
    // again.
    if (!root) return;
    const Ref<UXColor> target = p_targetViewBackgroundColor();
    // With forced theme colours the root alone carries the colour and the scroll view is cleared
    // so that it shows through. The rep's expandedBackgroundColor is not asked on this path.
    if (hxwAskOr<bool>(themeProviderOf(mDocumentRoot.get()), "forceThemeColors", false)) {
        // The root stays clear while a pinch is in flight so that the page can be seen behind it.
        // freeTransformPostAnimationDidCancelWithRep_expandableRep lowers the flag and calls this
        // method again, which brings the colour back.
        root->setBackgroundColor(_freeTransformInFlight ? UXColor::clearColor() : target);
        if (_scrollView) _scrollView->setBackgroundColor(UXColor::clearColor());
        return;
    }
    root->setBackgroundColor(target);
    OBObject* rep = expandedRep();
    // The rep's colour goes on the scroll view, above the root's. If the rep answers with null,
    // the scroll view keeps the colour it had.
    if (_scrollView && hxwAnswers(rep, "expandedBackgroundColor"))
        if (Ref<RVUColor> c = obSend<Ref<RVUColor>>(rep, obSel("expandedBackgroundColor"))) _scrollView->setBackgroundColor(c->UXColor());
}

void HXWVynExpandedViewController::invalidate() {
    OBObject* rep = expandedRep();
    OBClass* viewport = obClassNamed("HXWViewportRep");
    // A viewport rep holds a canvas of its own inside the expanded one, and that inner canvas must
    // be rebuilt separately. Other kinds of rep skip to the background update at the end.
    if (rep && viewport && obIsKindOfClass(rep, viewport)) {
        OBObject* scrollable = hxwAskOr<OBObject*>(rep, "scrollableCanvasController", nullptr);
        auto* icc = dynamic_cast<RVDInteractiveCanvasController*>(hxwAskOr<OBObject*>(scrollable, "interactiveCanvasController", nullptr));
        if (icc && obIsKindOfClass(icc, obClassNamed("HXInteractiveCanvasController"))) {
            // Threaded work is off while all layouts and reps are replaced, so no background pass
            // runs over objects that are going away. layoutIfNeeded finishes the rebuild here,
            // before threading is turned on again.
            icc->disableThreadedLayoutAndRender();
            icc->recreateAllLayoutsAndReps();
            icc->layoutIfNeeded();
            icc->enableThreadedLayoutAndRender();
            if (OBObject* provider = themeProviderOf(mDocumentRoot.get()))
                if (Ref<RVUColor> c = hxwAskOr<Ref<RVUColor>>(provider, "backgroundColor", nullptr))
                    icc->canvasView()->setBackgroundColor(c->UXColor());
        }
    }
    p_updateBackgroundColor();
}

// --- Presentation ------------------------------------------------------------------------------------

void HXWVynExpandedViewController::presentExpandedAnimatedWithCompletionBlock(std::function<void()> completion) {
    // Set before the run starts: interactiveCanvasController_willLayoutRep ignores reps in any
    // state but kStatePresenting, and the run's setup step depends on it.
    _expandedRepControllerState = kStatePresenting;
    // The run belongs to the rep that the content leaves. Here that is the page's rep; the
    // dismissal asks the expanded rep for its animation controller instead.
    auto* animation = dynamic_cast<HXAnimationController*>(hxwAskOr<OBObject*>(expandableRep(), "animationController", nullptr));
    p_setWantsStatusBarVisible(false);
    if (!animation) {
        OB_REPORT("-[HXWVynExpandedViewController presentExpandedAnimatedWithCompletionBlock:]", "invalid nil value for '%s'",
                  "animationController");
        return;
    }
    // Observing begins before the run so that its first callbacks arrive; the view joins the
    // window in one of them, animationControllerSetupTarget. The kept reference lets teardown end
    // a run that is still going.
    animation->addObserver(this);
    _runningAnimation = Ref<OBObject>(animation);
    animation->presentAnimationWithCompletionBlock_overshoot(std::move(completion), false);
}

void HXWVynExpandedViewController::animationControllerWillPresent(OBObject*) {
    // The same callback serves both directions. On dismissal the page's rep is made ready to take
    // the content back before the delegate hears that the dismissal will happen.
    if (_isDismissing) {
        _dismissWillReplaceContentWithFlush(true);
        hxwTell(delegate(), "expandedViewControllerWillDismiss:", static_cast<OBObject*>(this));
        return;
    }
    hxwTell(delegate(), "expandedViewControllerWillPresent:", static_cast<OBObject*>(this));
}

void HXWVynExpandedViewController::p_setPanelFrameAnimationDisabled(bool disabled) {
    if (_adornmentController) _adornmentController->setDisablePanelFrameAnimation(disabled);
}

void HXWVynExpandedViewController::animationControllerSetupTarget(OBObject* controller) {
    // A dismissal has nothing to set up here: its source, destination and layers were given to the
    // animation before the run started, and the view is already on screen.
    if (_isDismissing) return;
    auto* animation = dynamic_cast<HXAnimationController*>(controller);
    UXView* superview = rootSuperview();
    UXView* root = view();
    // Panel frame animation is off while the root is sized, laid out and added, so the panels take
    // their places at once. It must be turned on again at the end of the method, or later panel
    // changes would not animate.
    p_setPanelFrameAnimationDisabled(true);
    // The transform is reset before the frame is set, because a view's frame is not meaningful
    // while its transform is anything but the identity.
    root->setTransform(GFAffineTransformIdentity);
    if (superview) {
        root->setFrame(superview->bounds());
        superview->addSubview(root);
    }
    OBObject* pageRep = expandableRep();
    hxwTell(pageRep, "expandableWillPresentExpanded");
    // Layout and the size pass come before the animation is given its destination, so
    // expandedRep() finds a rep that is already laid out for the superview's size.
    root->layoutIfNeeded();
    p_viewSizeDidChange();
    // The rep the layout made hears that it is about to show.
    if (RVDRep* rep = repInCanvas(_icc.get(), _drawableToPresent.get(), true)) interactiveCanvasController_willLayoutRep(_icc.get(), rep);
    if (animation) {
        animation->setSource(pageRep);
        animation->setDestination(expandedRep());
        // Both directions run in the superview's layer. When presenting, the expanded view is the
        // foreground and the page's canvas the background; the dismissal passes them the other way
        // round.
        animation->setHostLayer(superview ? superview->layer() : nullptr);
        animation->setForegroundLayer(root->layer());
        RVDInteractiveCanvasController* page = pageICC();
        animation->setBackgroundLayer(page && page->canvasView() ? page->canvasView()->canvasLayer() : nullptr);
    }
    p_setPanelFrameAnimationDisabled(false);
    hxwTell(expandedRep(), "expandedDidAppearPreAnimation");
}

void HXWVynExpandedViewController::interactiveCanvasController_willLayoutRep(OBObject* icc, OBObject* repObject) {
    auto* rep = dynamic_cast<RVDRep*>(repObject);
    // Preparation is for a presentation in progress, and for reps of the canvas that receives the
    // content. Layout passes in other states come through here too and must not prepare the rep
    // again.
    if (!rep || icc != targetICC() || _isDismissing || _expandedRepControllerState != kStatePresenting) return;
    // Both canvasDidLayout and the setup step lead here, so the same rep can arrive several times.
    // Remembering it in mContentsRep means it hears expandedWillPresentWithController: once, while
    // a rebuilt rep for the same info is a new object and is told afresh.
    if (rep->info() == _drawableToPresent.get() && mContentsRep.get() != rep) {
        mContentsRep = Ref<OBObject>(rep);
        if (obConformsToProtocol(rep, HXWExpandedRepProtocol))
            hxwTell(rep, "expandedWillPresentWithController:", static_cast<OBObject*>(this));
    }
    // Outside the once-only check, so it runs for each rep that passes the guard, including those
    // for other infos. The lookup does not force a layout; a rep with no counterpart in the page's
    // canvas is left alone.
    if (RVDRep* source = repInCanvas(sourceICC(), rep->info(), false)) hxwTell(rep, "willReplaceContentsFromRep:", source);
}

void HXWVynExpandedViewController::canvasDidLayout(RVDCanvas*) {
    // The layout has just finished, so a plain lookup is enough; asking for a forced layout here
    // would call back into the one that sent this message.
    if (RVDRep* rep = repInCanvas(_icc.get(), _drawableToPresent.get(), false)) interactiveCanvasController_willLayoutRep(_icc.get(), rep);
}

void HXWVynExpandedViewController::animationControllerTeardownTarget(OBObject*) {
    if (_isDismissing) {
        _dismissReplaceContent();
        return;
    }
    // With no rep remembered, nothing was prepared during this presentation and there is no
    // content to swap.
    if (!mContentsRep) return;
    RVDRep* target = repInCanvas(targetICC(), _drawableToPresent.get(), false);
    // The rep that was prepared must be the one now in the canvas. If the canvas has rebuilt it in
    // between, the mismatch is reported and the swap is skipped, since the new rep's preparation
    // was not recorded.
    if (target != mContentsRep.get()) {
        OB_REPORT("-[HXWVynExpandedViewController animationControllerTeardownTarget:]", "Save contents rep and contents rep do not match.");
        return;
    }
    auto* info = dynamic_cast<RVDRep*>(mContentsRep.get())->info();
    // Completes what willReplaceContentsFromRep: began. The lookup may lay out the source canvas,
    // so the page's rep is found even if it has to be made again.
    if (RVDRep* source = repInCanvas(sourceICC(), info, true)) hxwTell(mContentsRep.get(), "replaceContentsFromRep:", source);
}

void HXWVynExpandedViewController::p_reevaluateWhitePoint() {
    ++_whitePointReevaluations;
    UXViewController* parent = parentViewController();
    hxwTell(parent, "setNeedsWhitePointAdaptivityStyleUpdate");
}

void HXWVynExpandedViewController::animationControllerDidPresent(OBObject*) {
    if (_isDismissing) {
        // The delegate may drop its last reference when told that the dismissal is over. The local
        // Ref covers the rest of this method, and the one captured by the empty block lasts until
        // the main queue runs it.
        Ref<HXWVynExpandedViewController> self(this);
        obDispatchAsync(obDispatchGetMainQueue(), [self] {});  // alive to the end of this pass of the run loop
        p_setOnCanvasRepShadowLayerHidden(false);
        // Fetched before p_leaveParent, because afterwards parentViewController() has nothing to
        // give. The white point message at the end needs this saved parent, and
        // p_reevaluateWhitePoint would look it up too late.
        Ref<UXViewController> parent(parentViewController());
        p_leaveParent();
        hxwTell(expandedRep(), "didExitExpanded");
        hxwTell(delegate(), "expandedViewControllerDidDismiss:", static_cast<OBObject*>(this));
        ++_whitePointReevaluations;
        hxwTell(parent.get(), "setNeedsWhitePointAdaptivityStyleUpdate");
        mContentsRep = nullptr;
        return;
    }
    // The panels and buttons join the view once the presentation has ended, so they are not part
    // of the moving content. They must be added before the next step makes them visible.
    if (UXView* root = expandedView(); root && _adornmentController) _adornmentController->addAdornmentViewsToView(root);
    if (p_startsVisible() || p_alwaysVisible()) p_setAdornmentsVisible(true, false);
    hxwTell(expandedRep(), "didPresentExpanded");
    hxwTell(delegate(), "expandedViewControllerDidPresent:", static_cast<OBObject*>(this));
    p_setOnCanvasRepShadowLayerHidden(false);
    p_reevaluateWhitePoint();
    // The rep matters for the length of one run. It has to be cleared here, since
    // _dismissReplaceContent expects null and reports a value that is still held.
    mContentsRep = nullptr;
}

void HXWVynExpandedViewController::animationControllerDidPresentPostCommit(OBObject* controller) {
    // The state moves on here, not in animationControllerDidPresent. A run that started as
    // presenting ends as presented, one that started as dismissing ends as dismissed, and any
    // other state is left as it is.
    if (_expandedRepControllerState == kStatePresenting) _expandedRepControllerState = kStatePresented;
    else if (_expandedRepControllerState == kStateDismissing) _expandedRepControllerState = kStateDismissed;
    if (!_isDismissing) hxwTell(expandedRep(), "didPresentExpandedPostCommit");
    // Lowered in the last callback of the run, after the others have used it to tell a dismissal
    // from a presentation. Lowering it earlier would send the rest of a dismissal down the
    // presenting branches.
    _isDismissing = false;
    // Last callback, so observing stops here. The kept reference is dropped if it is this run's,
    // which tells p_endRunningAnimation that nothing is left to end.
    if (auto* animation = dynamic_cast<HXAnimationController*>(controller)) animation->removeObserver(this);
    if (_runningAnimation.get() == controller) _runningAnimation = nullptr;
}

void HXWVynExpandedViewController::animationController_updateWhitePointAdaptivtyStyleWithDuration(OBObject*, double duration) {
    // The block holds the controller weakly, so handing it to the animation does not lengthen the
    // controller's life. If the controller has gone, the block does nothing.
    Weak<HXWVynExpandedViewController> weak(this);
    UXView::animateWithDuration_animations(duration, [weak] {
        if (Ref<HXWVynExpandedViewController> self = weak.lock()) self->p_reevaluateWhitePoint();
    });
}

int64_t HXWVynExpandedViewController::whitePointAdaptivityStylingPrimitiveStyle() {
    OBObject* rep = expandedRep();
    // The rep's style applies while the expanded view has settled. During a dismissal, during a
    // pinch, or when the rep does not answer, the result is -1; otherwise the rep's number is
    // passed on unchanged.
    if (_isDismissing || (_ftc && _ftc->isFreeTransformInProgress()) || !hxwAnswers(rep, "expandedWhitePointAdaptivityStyle")) return -1;
    return obSend<int64_t>(rep, obSel("expandedWhitePointAdaptivityStyle"));
}

void HXWVynExpandedViewController::p_setAdornmentsVisible(bool visible, bool forced) {
    if (!_adornmentController) return;
    // The forced form gives adornments, button and controls the same value and overrides the usual
    // visibility rules. freeTransformDidBeginWithRep_expandableRep uses it to clear the view for a
    // pinch; both forms animate.
    if (forced)
        _adornmentController->setAdornmentsVisible_buttonVisible_controlsVisible_forceVisibility_animated_completionBlock(
            visible, visible, visible, true, true, {});
    else
        _adornmentController->setAdornmentsVisible_animated_completionBlock(visible, true, {});
}

void HXWVynExpandedViewController::hideAdornments() {
    // Panels that are always visible ignore this call and showAdornments alike. The pinch calls
    // p_setAdornmentsVisible directly, so it can still hide them.
    if (!p_alwaysVisible()) p_setAdornmentsVisible(false, false);
}

void HXWVynExpandedViewController::showAdornments() {
    if (!p_alwaysVisible()) p_setAdornmentsVisible(true, false);
}

// --- Dismissal ---------------------------------------------------------------------------------------

void HXWVynExpandedViewController::dismissExpandedAnimatedWithCompletionBlock(std::function<void()> completion) {
    // Sent here and not in the shared private method, because a pinch sends the same message when
    // it begins. That way one pinch does not announce itself twice.
    hxwTell(delegate(), "expandedViewControllerWillBeginDismissing:", static_cast<OBObject*>(this));
    p_dismissExpandedAnimatedWithCompletionBlock_freeTransformDidEnd(std::move(completion), false);
}

void HXWVynExpandedViewController::dismiss() {
    static const OBSel sel = obSel("dismissExpandedAnimatedWithCompletionBlock:");
    // Sent through the selector, so the runtime's dispatch picks the implementation. The empty
    // function stands for no completion, and the dismissal tests for that before calling it.
    obSend<void>(this, sel, std::function<void()>{});
}

void HXWVynExpandedViewController::p_dismissExpandedAnimatedWithCompletionBlock_freeTransformDidEnd(std::function<void()> completion,
                                                                                                   bool didEnd) {
    // A second dismissal, or one after teardown, stops here before any state has changed, and its
    // completion is not run.
    if (_isDismissing || _wasTornDown) return;
    // Raised before anything else, because from here on sourceICC and targetICC trade places and
    // willLayoutRep must stop preparing reps for a presentation.
    _isDismissing = true;
    _expandedRepControllerState = kStateDismissing;
    // The bar comes back with the page, except at a compact height, where
    // impl_prefersStatusBarHidden would keep it hidden anyway.
    p_setWantsStatusBarVisible(!isHeightCompact());
    OBObject* rep = expandedRep();
    hxwTell(rep, "willExitExpandedFreeTransformDidEnd:", didEnd);
    RVDInteractiveCanvasController* page = pageICC();
    // An ordinary dismissal brings the page's canvas in as foreground over the expanded view.
    // After a finished pinch, with didEnd true, both layers stay null and the animation works from
    // source, destination and host layer alone.
    UXLayer* foreground = !didEnd && page && page->canvasView() ? page->canvasView()->canvasLayer() : nullptr;
    UXLayer* background = !didEnd && expandedView() ? expandedView()->layer() : nullptr;
    auto* animation = dynamic_cast<HXAnimationController*>(hxwAskOr<OBObject*>(rep, "animationController", nullptr));
    if (!animation)
        OB_REPORT("-[HXWVynExpandedViewController p_dismissExpandedAnimatedWithCompletionBlock:freeTransformDidEnd:]",
                  "invalid nil value for '%s'", "animationController");
    Weak<OBObject> pageRep = _expandableRep;
    // Runs on both the animated and the immediate path. The page's rep hears that the expanded
    // presentation is over before the caller's completion runs, and it is held weakly because it
    // may go away during the animation.
    std::function<void()> finish = [pageRep, completion] {
        hxwTell(pageRep.lock().get(), "expandableExpandedPresentationDidEnd");
        if (completion) completion();
    };
    OBObject* destination = expandableRep();
    // An animated return needs an animation controller, a source that can be animated and a
    // destination that can receive it. If one of the three is missing, the widget is dismissed at
    // once and finish is called directly, so the completion still runs.
    if (!animation || !obConformsToProtocol(rep, "HXAnimatableSource") || !obConformsToProtocol(destination, "HXAnimatableDestination")) {
        // Works although _isDismissing is already true, because dismissExpandedImmediate tests
        // _wasTornDown alone.
        dismissExpandedImmediate();
        finish();
        return;
    }
    UXView* superview = rootSuperview();
    animation->setSource(rep);
    animation->setDestination(destination);
    animation->setHostLayer(superview ? superview->layer() : nullptr);
    animation->setForegroundLayer(foreground);
    animation->setBackgroundLayer(background);
    // Optional: the layer is set when the delegate answers the selector, and otherwise the
    // animation keeps the setting it has.
    if (hxwAnswers(delegate(), "expandedViewControllerLayerToAnimateUnder:"))
        animation->setLayerToAnimateUnder(obSend<UXLayer*>(delegate(), obSel("expandedViewControllerLayerToAnimateUnder:"),
                                                           static_cast<OBObject*>(this)));
    animation->addObserver(this);
    _runningAnimation = Ref<OBObject>(animation);
    // The last argument follows the pinch. A dismissal that ends a pinch runs with overshoot,
    // while an ordinary dismissal, like the presentation, runs without.
    animation->presentAnimationWithCompletionBlock_overshoot(std::move(finish), didEnd);
}

void HXWVynExpandedViewController::_dismissWillReplaceContentWithFlush(bool flush) {
    OBObject* pageRep = expandableRep();
    // Starts from the page rep's info, so the rep found in the expanded canvas is the one that
    // shows the same content. With no page rep the info is null, the lookup fails and the method
    // stops.
    auto* pageInfo = dynamic_cast<RVDRep*>(pageRep) ? dynamic_cast<RVDRep*>(pageRep)->info() : nullptr;
    RVDRep* rep = repInCanvas(_icc.get(), pageInfo, true);
    if (!rep) return;
    // Commits pending layer changes now and not at the end of the run loop pass, before the page's
    // rep is told to get ready. The animated dismissal asks for this; the immediate one does not.
    if (flush) UXTransaction::flush();
    hxwTell(pageRep, "willReplaceContentsFromRep:", rep);
}

void HXWVynExpandedViewController::_dismissReplaceContent() {
    // The remembered rep belongs to presentations, and animationControllerDidPresent clears it
    // when one ends. A value found here is reported and dropped, and the dismissal continues.
    if (mContentsRep) {
        OB_REPORT("-[HXWVynExpandedViewController _dismissReplaceContent]", "expected nil value for '%s'", "mContentsRep");
        mContentsRep = nullptr;
    }
    RVDInteractiveCanvasController* page = pageICC();
    // The page's canvas may have no rep for the widget, for instance after it was rebuilt, so this
    // lookup may lay it out. If there is still none, the content has nowhere to go and the swap is
    // skipped.
    if (!page || !repInCanvas(page, _drawableToPresent.get(), true)) return;
    RVDRep* target = repInCanvas(page, _drawableToPresent.get(), false);
    if (!target) {
        OB_REPORT("-[HXWVynExpandedViewController _dismissReplaceContent]", "invalid nil value for '%s'", "targetContentsRep");
        return;
    }
    // The way back: the page's rep takes its content from the expanded one.
    // animationControllerTeardownTarget does the reverse when presenting.
    if (RVDRep* mine = repInCanvas(_icc.get(), _drawableToPresent.get(), true)) hxwTell(target, "replaceContentsFromRep:", mine);
}

void HXWVynExpandedViewController::p_leaveParent() {
    removeFromParentViewController();
    // The check matters because view() would otherwise load a view just to remove it.
    if (isViewLoaded()) view()->removeFromSuperview();
}

// Goes through the steps of a dismissal in one pass, where the animated path spreads them over
// callbacks: prepare the page's rep, tell the delegate, leave the parent, swap the content, tell
// rep and delegate that it is over. It depends on no animation, so it also serves as the fallback.
void HXWVynExpandedViewController::dismissExpandedImmediate() {
    if (_wasTornDown) return;
    // Set even though no run follows, because code reached from the steps below reads it to tell a
    // dismissal from a presentation. It is lowered again before the method ends.
    _isDismissing = true;
    Ref<HXWVynExpandedViewController> self(this);
    obDispatchAsync(obDispatchGetMainQueue(), [self] {});  // alive to the end of this pass of the run loop
    _dismissWillReplaceContentWithFlush(false);
    hxwTell(delegate(), "expandedViewControllerWillDismiss:", static_cast<OBObject*>(this));
    p_leaveParent();
    _dismissReplaceContent();
    hxwTell(expandedRep(), "didExitExpanded");
    hxwTell(delegate(), "expandedViewControllerDidDismiss:", static_cast<OBObject*>(this));
    _expandedRepControllerState = kStateDismissed;
    _isDismissing = false;
    p_reevaluateWhitePoint();
}

void HXWVynExpandedViewController::handleHyperlinkWithURL(OBURL* url) {
    hxwTell(delegate(), "expandedViewController:handleHyperlinkWithURL:", static_cast<OBObject*>(this), url);
}

void HXWVynExpandedViewController::p_setOnCanvasRepShadowLayerHidden(bool hidden) {
    OBObject* pageRep = expandableRep();
    // The layers concerned belong to page reps that can be pinched; other reps are left alone.
    // Hiding starts with the pinch, and its end, its cancellation and the end of a run each show
    // the layers again.
    if (!obConformsToProtocol(pageRep, "HXWFreeTransformableRep")) return;
    OBObject* styled = hxwAskOr<OBObject*>(pageRep, "styledRep", nullptr);
    // Each name is sent as a selector, so a styled rep may offer both layers, one or neither.
    for (const char* selector : {"shadowLayer", "reflectionLayer"})
        if (UXLayer* l = hxwAskOr<UXLayer*>(styled, selector, nullptr)) l->setHidden(hidden);
}

// --- Teardown ----------------------------------------------------------------------------------------

// A run under way when the owner goes: it ends now, its layers back where they were, and nothing of it
// reaches this controller again.
void HXWVynExpandedViewController::p_endRunningAnimation() {
    // Moving the reference out leaves the member null before the run is ended, while the local
    // keeps the animation alive through endRunNow.
    Ref<OBObject> running = std::move(_runningAnimation);
    if (auto* animation = dynamic_cast<HXAnimationController*>(running.get())) {
        // The observer goes first: ending the run could otherwise call back into a controller that
        // is being taken apart.
        animation->removeObserver(this);
        animation->endRunNow();
    }
    if (_ftc) _ftc->teardown();
}

void HXWVynExpandedViewController::p_cleanup() {
    // The run is ended before anything else, while the canvas, the view and the reps it works on
    // still exist. The releases further down would pull them from under it.
    p_endRunningAnimation();
    // Torn down while still shown (a run cut short): the view and the controller leave the page's.
    if (parentViewController() || (isViewLoaded() && view()->superview())) p_leaveParent();
    p_restoreScrimAndTransform();
    if (_transformGR) {
        if (UXView* v = _transformGR->view()) v->removeGestureRecognizer(_transformGR.get());
        _transformGR = nullptr;
    }
    if (_adornmentController) {
        // Shut down and cut off from this controller before the reference is dropped, so that a
        // holder elsewhere cannot send messages to a delegate that has gone.
        _adornmentController->teardown();
        _adornmentController->setDelegate(nullptr);
        _adornmentController = nullptr;
    }
    if (_ftc) {
        _ftc->setGestureRecognizerDelegate(nullptr);
        _ftc = nullptr;
    }
    // Both are told to shut down before they are released, since they were given this controller
    // as delegate. Once _icc is null, expandedRep() gives null, so anything that needs the rep
    // must come earlier in this method.
    if (_icc) _icc->teardown();
    if (_cvc) _cvc->teardown();
    _icc = nullptr;
    _cvc = nullptr;
    _drawableToPresent = nullptr;
    // The view hierarchy may keep the scroll view longer than this controller does, so its
    // delegate is cleared before the reference is dropped.
    if (_scrollView) _scrollView->setDelegate(nullptr);
    _scrollView = nullptr;
    mContentsRep = nullptr;
    mDocumentRoot = nullptr;
    _expandedRotationAnimationController = nullptr;
    _dismissCompletion = nullptr;
}

void HXWVynExpandedViewController::teardown() {
    // Repeated calls are harmless: the flag is set after the first cleanup and stops the rest. It
    // also turns away later dismissals and keeps the destructor from cleaning up a second time.
    if (_wasTornDown) return;
    p_cleanup();
    _wasTornDown = true;
}

// --- Widget host -------------------------------------------------------------------------------------

void HXWVynExpandedViewController::presentRepExpanded(OBObject*) {
    OB_REPORT("-[HXWVynExpandedViewController presentRepExpanded:]", "Main canvas widget host should handle this.");
}

void HXWVynExpandedViewController::presentPopoverForPopUpInfo_withFrame_inLayer(OBObject*, GFRect, OBObject*) {
    if (!OBThread::isMainThread()) OB_REPORT("-[HXWVynExpandedViewController presentPopoverForPopUpInfo:withFrame:inLayer:]", kMainThreadOnly);
}

bool HXWVynExpandedViewController::inFlowMode() { return hxwAskOr<bool>(delegate(), "inFlowMode", false); }

GFSize HXWVynExpandedViewController::widgetHostExpandedSize() {
    UXView* root = expandedView();
    // Before the view is loaded the size is 0 by 0, and asking for it does not load the view.
    return root ? root->frame().size : GFSize{0, 0};
}

GFRect HXWVynExpandedViewController::widgetLayoutBounds() {
    UXView* root = expandedView();
    return root ? root->bounds() : GFRectZero;
}

double HXWVynExpandedViewController::expandedHeightForPanel_allowDefault(int64_t panel, bool allowDefault) {
    // The adornment controller knows the real heights, but it exists from view loading until
    // cleanup. Outside that time panels 0 to 2 get the default height if allowed: panel 2 with
    // allowDefault true gives kDefaultPanelHeight, while panel 3, or allowDefault false, gives 0.
    if (_adornmentController) return _adornmentController->heightForPanel_allowDefault(panel, allowDefault);
    return allowDefault && panel >= 0 && panel <= 2 ? kDefaultPanelHeight : 0.0;
}

OBObject* HXWVynExpandedViewController::actionForHyperlink_inRep_gesture(OBObject* hyperlink, OBObject* rep, OBObject* gesture) {
    return hxwAskOr<OBObject*>(delegate(), "expandedViewController:actionForHyperlink:inRep:gesture:", nullptr,
                               static_cast<OBObject*>(this), hyperlink, rep, gesture);
}

void HXWVynExpandedViewController::exitAVPresentation(OBObject* transportController) {
    dismissExpandedAnimatedWithCompletionBlock([] {});
    // The transport controller is cut off as soon as the dismissal has been started and does not
    // wait for the animation to finish.
    hxwTell(transportController, "setDelegate:", static_cast<OBObject*>(nullptr));
}

// --- Expanded-rep controller -------------------------------------------------------------------------

void HXWVynExpandedViewController::expandedRepControllerInvalidateChildrenInPanel_invalidateWPAuto(int64_t panel, bool wpAuto) {
    if (!_adornmentController) return;
    _adornmentController->invalidateChildrenInPanel(panel);
    if (wpAuto) _adornmentController->invalidateWPAutoInPanel(panel);
}

void HXWVynExpandedViewController::expandedRepControllerAnimatePanel_withCrossFadeContent_backgroundLayout_duration(
    int64_t panel, bool crossFade, bool backgroundLayout, double duration) {
    if (_adornmentController)
        _adornmentController->animatePanel_withCrossFadeContent_backgroundLayout_duration(panel, crossFade, backgroundLayout, duration);
}

void HXWVynExpandedViewController::expandedRepControllerUpdatePanelVisibility() {
    if (_adornmentController) _adornmentController->updateVisibility();
}

bool HXWVynExpandedViewController::expandedRepControllerHasRoomForPanels() {
    // With no adornment controller there are no panels to place, so the answer is that there is
    // room.
    return !_adornmentController || _adornmentController->hasRoomForPanels();
}

// --- Canvas delegate ---------------------------------------------------------------------------------

void HXWVynExpandedViewController::interactiveCanvasController_layoutRegistered(OBObject*, OBObject* layout) {
    // Each widget layout gets this controller as delegate when it registers, so its questions
    // about mode and bounds are answered for the expanded view and not for the page.
    if (obConformsToProtocol(layout, "HXWWidgetLayout")) hxwTell(layout, "setDelegate:", static_cast<OBObject*>(this));
}

GFRect HXWVynExpandedViewController::interactiveCanvasController_expandBoundsForHitTesting(OBObject* icc, GFRect) {
    auto* controller = dynamic_cast<RVDInteractiveCanvasController*>(icc);
    UXView* root = expandedView();
    if (!controller || !root || !controller->canvasView()) return GFRectZero;
    // The whole expanded view counts for hit testing, not just the canvas, so its bounds are
    // converted into the canvas view's coordinates. The rect passed in is not used.
    return root->convertRect_toView(root->bounds(), controller->canvasView());
}

GFRect HXWVynExpandedViewController::interactiveCanvasController_expandVisibleBoundsForTiling(OBObject*, GFRect) {
    // Takes the canvas view's full bounds as visible, whatever rect is passed in, so tiles are
    // wanted for the parts that are scrolled away as well.
    return _icc && _icc->canvasView() ? _icc->canvasView()->bounds() : GFRectZero;
}

std::vector<Ref<OBObject>> HXWVynExpandedViewController::additionalGestureTargetsForInteractiveCanvasController_gesture(OBObject*,
                                                                                                                    RVDGesture* gesture) {
    std::vector<Ref<OBObject>> targets;
    OBObject* rep = expandedRep();
    // For a pinch the rep is placed ahead of this controller in the list, provided it can be a
    // gesture target. For other gestures the controller is the one extra target.
    if (rep && gesture && gesture->gestureKind() == RVDFreeTransform && dynamic_cast<RVDGestureTarget*>(rep)) targets.emplace_back(rep);
    targets.emplace_back(this);
    return targets;
}

OBObject* HXWVynExpandedViewController::interactiveCanvasController_delegateConformingToProtocol_forRep(OBObject*, std::string protocol,
                                                                                                       OBObject*) {
    // The rep plays no part in the answer: the controller offers itself for any protocol it was
    // registered with in obRegister, and null for the rest.
    return obConformsToProtocol(this, protocol) ? this : nullptr;
}

bool HXWVynExpandedViewController::allowTouchOutsideCanvasView_forGesture(OBObject*, RVDGesture* gesture) {
    if (!gesture) return false;
    const std::string& kind = gesture->gestureKind();
    // A pinch may start outside the canvas view unless the rep says otherwise. Of the other kinds,
    // the two taps named below are accepted there and the rest are refused.
    if (kind == RVDFreeTransform) return hxwAskOr<bool>(expandedRep(), "expandedAllowFreeTransform", true);
    return kind == RVWPImmediateSingleTap || kind == RVWPTapAndTouch;
}

// --- The pinch to close ------------------------------------------------------------------------------

UXLayer* HXWVynExpandedViewController::hostCanvasLayer() {
    return _icc && _icc->canvasView() ? _icc->canvasView()->canvasLayer() : nullptr;
}

GFRect HXWVynExpandedViewController::rectForCompletionAnimationWithRep(OBObject*) {
    OBObject* pageRep = expandableRep();
    // A page rep that can be pinched names its own landing rect; for other reps the frame of their
    // layout is used. GFRectNull means that no place is known, which differs from an empty rect at
    // the origin.
    if (obConformsToProtocol(pageRep, "HXWFreeTransformableRep")) return hxwAskOr<GFRect>(pageRep, "rectForCompletion", GFRectNull);
    auto* rep = dynamic_cast<RVDRep*>(pageRep);
    RVDLayout* layout = rep ? rep->layout() : nullptr;
    return layout && layout->geometry() ? layout->geometry()->frame() : GFRectNull;
}

void HXWVynExpandedViewController::freeTransformDidBeginWithRep_expandableRep(OBObject*, OBObject*) {
    if (!OBThread::isMainThread())
        OB_REPORT("-[HXWVynExpandedViewController freeTransformDidBeginWithRep:expandableRep:]", kMainThreadOnly);
    // Read before the adornments are hidden a few lines down, because a cancelled pinch uses it to
    // decide whether to show them again.
    mControlsVisibleBeforeTransform = _adornmentController && _adornmentController->adornmentsVisible();
    _freeTransformWasCancelled = false;
    _freeTransformInFlight = true;
    // Forced, so that panels that are normally always visible go as well while the widget follows
    // the fingers.
    p_setAdornmentsVisible(false, true);
    OBObject* pageRep = expandableRep();
    // The page still shows its own copy of the widget, which would be seen behind the pinched one
    // as the background turns clear. A cancelled pinch shows the layer again.
    if (UXLayer* l = hxwAskOr<UXLayer*>(pageRep, "targetLayer", nullptr)) l->setHidden(true);
    // Set directly, because p_updateBackgroundColor clears the root during a pinch on the
    // forced-theme path alone.
    if (UXView* root = expandedView()) root->setBackgroundColor(UXColor::clearColor());
    Weak<HXWVynExpandedViewController> weak(this);
    UXView::animateWithDuration_animations(0.5, [weak] {
        if (Ref<HXWVynExpandedViewController> self = weak.lock()) self->p_reevaluateWhitePoint();
    });
    p_setOnCanvasRepShadowLayerHidden(true);
    hxwTell(delegate(), "expandedViewControllerWillBeginDismissing:", static_cast<OBObject*>(this));
}

void HXWVynExpandedViewController::freeTransformWillFadeOutCurtain_expandableRep(OBObject*, OBObject*) {
    // The bar returns when the pinch is on its way to closing and the height is regular. After a
    // cancel the first part is false, so the expanded view keeps the bar hidden.
    p_setWantsStatusBarVisible(!_freeTransformWasCancelled && !isHeightCompact());
    // A rep with its own background colour has it on the scroll view, which would cover the page
    // as the curtain fades. p_updateBackgroundColor puts it back after a cancel.
    if (_scrollView && hxwAnswers(expandedRep(), "expandedBackgroundColor")) _scrollView->setBackgroundColor(UXColor::clearColor());
}

void HXWVynExpandedViewController::freeTransformDidEndWithRep_expandableRep_completionBlock(OBObject*, OBObject*,
                                                                                           std::function<void()> completion) {
    // The page rep's shadow and reflection, hidden since the pinch began, are shown before the
    // dismissal that moves the content back to that rep.
    p_setOnCanvasRepShadowLayerHidden(false);
    p_dismissExpandedAnimatedWithCompletionBlock_freeTransformDidEnd(std::move(completion), true);
}

void HXWVynExpandedViewController::freeTransformDidCancelWithRep_expandableRep(OBObject*, OBObject*) {
    hxwTell(delegate(), "expandedViewControllerDidCancelDismiss:", static_cast<OBObject*>(this));
    // Recorded so that freeTransformWillFadeOutCurtain_expandableRep, if it comes later, does not
    // bring the status bar back. The next pinch resets it.
    _freeTransformWasCancelled = true;
    // _freeTransformInFlight is still true here. With forced theme colours the root therefore
    // stays clear while the widget moves back, and its colour returns in the post-animation
    // callback; otherwise the colour is set now.
    p_updateBackgroundColor();
    // Adornments that were hidden before the pinch began stay hidden.
    if (mControlsVisibleBeforeTransform) p_setAdornmentsVisible(true, false);
    if (UXLayer* l = hxwAskOr<UXLayer*>(expandableRep(), "targetLayer", nullptr)) l->setHidden(false);
    p_setWantsStatusBarVisible(false);
    p_setOnCanvasRepShadowLayerHidden(false);
}

void HXWVynExpandedViewController::freeTransformPostAnimationDidCancelWithRep_expandableRep(OBObject*, OBObject*) {
    // The widget is back in place, so the flag goes down first and the update after it can give
    // the root its full colour.
    _freeTransformInFlight = false;
    p_updateBackgroundColor();
}

// --- Registration ------------------------------------------------------------------------------------

void HXWVynExpandedViewController::obRegister(OBRegistry& r) {
    using C = HXWVynExpandedViewController;
    // These strings are how other objects reach the class: hxwAskOr, hxwTell and obSend look
    // methods up by selector, and obConformsToProtocol by protocol name. A C++ method can be
    // renamed freely, but its string must stay exactly as callers send it. Dropping an adopted
    // protocol also makes interactiveCanvasController_delegateConformingToProtocol_forRep answer
    // null for it.
    HXWAdoptWidgetHost(r.def<C, UXViewController>("HXWVynExpandedViewController"))
        .factory([] { return Ref<OBObject>(makeController<C>()); })
        .adopts("HXWInteractionModeHosting")
        .adopts("RVWPInteractiveCanvasControllerDelegate")
        .adopts("BCWhitePointAdaptivityStyling")
        .adopts("HXStatusBarOwnerContainer")
        .adopts(HXWExpandedViewControllerProtocol)
        .adopts("HXAnimationControllerObserver")
        .adopts("RVDInteractiveCanvasControllerDelegate")
        .adopts("RVDVynCanvasViewControllerDelegate")
        .adopts("RVWPEditingControllerDelegate")
        .adopts("HXWWidgetLayoutDelegate")
        .adopts("HXWExpandedWidgetLayoutDelegate")
        .adopts(HXWExpandedRepControllerProtocol)
        .adopts(HXWFreeTransformableRepHandlerProtocol)
        .adopts("RVDGestureTarget")
        .adopts("HXWAVTransportControllerDelegate")
        .adopts("HXWAdornmentControllerDelegate")
        .ivar("mContentsRep", &C::mContentsRep)
        .ivar("mControlsVisibleBeforeTransform", &C::mControlsVisibleBeforeTransform)
        .ivar("mSingleTapPossible", &C::mSingleTapPossible)
        .ivar("_allowZoom", &C::_allowZoom)
        .ivar("_disablePanelAnimation", &C::_disablePanelAnimation)
        .ivar("_isDismissing", &C::_isDismissing)
        .ivar("_wantsStatusBarVisible", &C::_wantsStatusBarVisible)
        .ivar("_wasTornDown", &C::_wasTornDown)
        .ivar("_freeTransformWasCancelled", &C::_freeTransformWasCancelled)
        .ivar("_freeTransformInFlight", &C::_freeTransformInFlight)
        .ivar("_expandedRepControllerState", &C::_expandedRepControllerState)
        .ivar("mDocumentRoot", &C::mDocumentRoot)
        .ivar("_icc", &C::_icc)
        .ivar("_cvc", &C::_cvc)
        .ivar("_adornmentController", &C::_adornmentController)
        .ivar("_drawableToPresent", &C::_drawableToPresent)
        .ivar("_originalViewScale", &C::_originalViewScale)
        .ivar("_preRotateViewFrame", &C::_preRotateViewFrame)
        .dispatched("loadView", &C::impl_loadView)
        .dispatched("viewDidLoad", &C::impl_viewDidLoad)
        .dispatched("viewWillAppear:", &C::impl_viewWillAppear)
        .dispatched("didReceiveMemoryWarning", &C::impl_didReceiveMemoryWarning)
        .dispatched("prefersStatusBarHidden", &C::impl_prefersStatusBarHidden)
        .dispatched("preferredStatusBarStyle", &C::impl_preferredStatusBarStyle)
        .dispatched("shouldAutorotate", &C::impl_shouldAutorotate)
        .dispatched("viewWillTransitionToSize:withTransitionCoordinator:", &C::impl_viewWillTransitionToSize)
        .dispatched("traitCollectionDidChange:", &C::impl_traitCollectionDidChange)
        .exposed("preferredStatusBarUpdateAnimation", &C::preferredStatusBarUpdateAnimation)
        .exposed("teardown", &C::teardown)
        .exposed("presentExpandedAnimatedWithCompletionBlock:", &C::presentExpandedAnimatedWithCompletionBlock)
        .exposed("dismissExpandedAnimatedWithCompletionBlock:", &C::dismissExpandedAnimatedWithCompletionBlock)
        .exposed("dismissExpandedImmediate", &C::dismissExpandedImmediate)
        .exposed("dismiss", &C::dismiss)
        .exposed("handleHyperlinkWithURL:", &C::handleHyperlinkWithURL)
        .exposed("invalidate", &C::invalidate)
        .exposed("isZoomed", &C::isZoomed)
        .exposed("handleSingleTap", &C::handleSingleTap)
        .exposed("delegate", &C::delegate)
        .exposed("setDelegate:", &C::setDelegate)
        .exposed("documentRoot", &C::documentRoot)
        .exposed("expandedInfo", &C::expandedInfo)
        .exposed("isDismissing", &C::isDismissing)
        .exposed("statusBarOwner", &C::statusBarOwner)
        .exposed("setStatusBarOwner:", &C::setStatusBarOwner)
        .exposed("p_setWantsStatusBarVisible:", &C::p_setWantsStatusBarVisible)
        .exposed("expandedRep", &C::expandedRep)
        .exposed("expandedRepSourceRep", &C::expandedRepSourceRep)
        .exposed("adornmentController", &C::adornmentController)
        .exposed("originalViewScale", &C::originalViewScale)
        .exposed("p_updateBackgroundColor", &C::p_updateBackgroundColor)
        .exposed("p_targetViewBackgroundColor", &C::p_targetViewBackgroundColor)
        .exposed("animationControllerSetsDestination:", &C::animationControllerSetsDestination)
        .exposed("animationControllerWillPresent:", &C::animationControllerWillPresent)
        .exposed("animationControllerSetupTarget:", &C::animationControllerSetupTarget)
        .exposed("animationControllerTeardownTarget:", &C::animationControllerTeardownTarget)
        .exposed("animationControllerDidPresent:", &C::animationControllerDidPresent)
        .dispatched("animationControllerDidPresentPostCommit:", &C::animationControllerDidPresentPostCommit)
        .exposed("animationController:updateWhitePointAdaptivtyStyleWithDuration:",
                 &C::animationController_updateWhitePointAdaptivtyStyleWithDuration)
        .exposed("interactiveCanvasController:willLayoutRep:", &C::interactiveCanvasController_willLayoutRep)
        .exposed("widgetInteractionModeForRep:", &C::widgetInteractionModeForRep)
        .exposed("widgetLayoutMode:", &C::widgetLayoutMode)
        .exposed("widgetLayoutIsCompactFlow:", &C::widgetLayoutIsCompactFlow)
        .exposed("widgetLayoutIsReflowablePresentation:", &C::widgetLayoutIsReflowablePresentation)
        .exposed("widgetLayoutBounds", &C::widgetLayoutBounds)
        .exposed("expandedHeightForPanel:allowDefault:", &C::expandedHeightForPanel_allowDefault)
        .method<bool(OBObject*)>("editorAllowsMagnifier", [](OBObject*) { return false; })
        .method<bool(OBObject*)>("editorAllowsCaret", [](OBObject*) { return false; })
        // A class name, as the canvas controller asks it; the engine's own editor until the textbook's is there.
        .method<std::string(OBObject*)>("wpEditorClassOverride", [](OBObject*) {
            return obClassNamed("HXWPEditingController") ? std::string("HXWPEditingController") : std::string();
        })
        .method<void(OBObject*, OBObject*, OBRange)>("editingController:willDeleteCharactersInRange:",
                                                     [](OBObject*, OBObject*, OBRange) {})
        .exposed("actionForHyperlink:inRep:gesture:", &C::actionForHyperlink_inRep_gesture)
        .exposed("exitAVPresentation:", &C::exitAVPresentation)
        .exposed("expandedRepControllerInvalidateChildrenInPanel:invalidateWPAuto:",
                 &C::expandedRepControllerInvalidateChildrenInPanel_invalidateWPAuto)
        .exposed("expandedRepControllerAnimatePanel:withCrossFadeContent:backgroundLayout:duration:",
                 &C::expandedRepControllerAnimatePanel_withCrossFadeContent_backgroundLayout_duration)
        .exposed("expandedRepControllerUpdatePanelVisibility", &C::expandedRepControllerUpdatePanelVisibility)
        .exposed("expandedRepControllerState", &C::expandedRepControllerState)
        .exposed("expandedRepControllerHasRoomForPanels", &C::expandedRepControllerHasRoomForPanels)
        .exposed("handleCloseForAdornmentController:", &C::handleCloseForAdornmentController)
        .exposed("adornmentController:allowWindowMoveForPanel:", &C::adornmentController_allowWindowMoveForPanel)
        .exposed("hideAdornments", &C::hideAdornments)
        .exposed("showAdornments", &C::showAdornments)
        .exposed("isCanvasInteractive", &C::isCanvasInteractive)
        .exposed("interactiveCanvasController:layoutRegistered:", &C::interactiveCanvasController_layoutRegistered)
        .exposed("interactiveCanvasController:expandBoundsForHitTesting:", &C::interactiveCanvasController_expandBoundsForHitTesting)
        .exposed("interactiveCanvasController:expandVisibleBoundsForTiling:",
                 &C::interactiveCanvasController_expandVisibleBoundsForTiling)
        .exposed("additionalGestureTargetsForInteractiveCanvasController:gesture:",
                 &C::additionalGestureTargetsForInteractiveCanvasController_gesture)
        .method<bool(OBObject*, OBObject*, OBObject*)>("interactiveCanvasController:allowsEditMenuForRep:",
                                                       [](OBObject*, OBObject*, OBObject*) { return false; })
        .method<bool(OBObject*, OBObject*, OBObject*, OBObject*)>(
            "interactiveCanvasController:shouldBeginEditingHXWPRep:withGesture:",
            [](OBObject*, OBObject*, OBObject*, OBObject*) { return false; })
        .exposed("interactiveCanvasController:delegateConformingToProtocol:forRep:",
                 &C::interactiveCanvasController_delegateConformingToProtocol_forRep)
        .exposed("allowTouchOutsideCanvasView:forGesture:", &C::allowTouchOutsideCanvasView_forGesture)
        .exposed("canvasViewController:enableSwipeGestureWithNumberOfTouches:", &C::canvasViewController_enableSwipeGestureWithNumberOfTouches)
        .exposed("canvasDidLayout:", &C::canvasDidLayout)
        .exposed("interactiveCanvasController:clampContentOffset:forViewScale:",
                 &C::interactiveCanvasController_clampContentOffset_forViewScale)
        .exposed("whitePointAdaptivityStylingPrimitiveStyle", &C::whitePointAdaptivityStylingPrimitiveStyle)
        .exposed("hostCanvasLayer", &C::hostCanvasLayer)
        .exposed("freeTransformController", &C::freeTransformController)
        .exposed("curtainColorForFreeTransform", &C::curtainColorForFreeTransform)
        .exposed("rectForCompletionAnimationWithRep:", &C::rectForCompletionAnimationWithRep)
        .exposed("freeTransformDidBeginWithRep:expandableRep:", &C::freeTransformDidBeginWithRep_expandableRep)
        .exposed("freeTransformWillFadeOutCurtain:expandableRep:", &C::freeTransformWillFadeOutCurtain_expandableRep)
        .exposed("freeTransformDidEndWithRep:expandableRep:completionBlock:",
                 &C::freeTransformDidEndWithRep_expandableRep_completionBlock)
        .exposed("freeTransformDidCancelWithRep:expandableRep:", &C::freeTransformDidCancelWithRep_expandableRep)
        .exposed("freeTransformPostAnimationDidCancelWithRep:expandableRep:",
                 &C::freeTransformPostAnimationDidCancelWithRep_expandableRep)
        .exposed("canHandleGesture:", &C::canHandleGesture)
        .exposed("handleGesture:", &C::handleGesture)
        .exposed("gestureSequenceDidEnd", &C::gestureSequenceDidEnd)
        .exposed("setAllowPinchZoom:withMinimumScale:maximumScale:", &C::setAllowPinchZoom_withMinimumScale_maximumScale)
        .exposed("pFrameInUnscaledCanvasSizeForExpandedRep:", &C::pFrameInUnscaledCanvasSizeForExpandedRep)
        .exposed("bookViewWillTransitionToSize:withTransitionCoordinator:", &C::bookViewWillTransitionToSize_withTransitionCoordinator)
        .exposed("bookViewWillRotateTransitionToSize:withTransitionCoordinator:",
                 &C::bookViewWillRotateTransitionToSize_withTransitionCoordinator)
        .exposed("bookViewWillAnimateRotationToSize:withContext:", &C::bookViewWillAnimateRotationToSize_withContext)
        .exposed("bookViewDidAnimateRotationToSize:withContext:transform:", &C::bookViewDidAnimateRotationToSize_withContext_transform)
        .exposed("bookViewDidRotateTransitionToSize:withContext:", &C::bookViewDidRotateTransitionToSize_withContext)
        .exposed("bookViewDidTransitionToSize:withContext:", &C::bookViewDidTransitionToSize_withContext);
}
