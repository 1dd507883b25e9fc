/*
 * Places an annotation popover beside a target rectangle, fades it in and out, and tells its
 * delegate about each stage. Public calls are sent as selectors and land in the impl_ methods, so
 * an override registered by a subclass takes part in the sequence. Presenting runs willShow at
 * once and didShow after the fade; didShow installs the outside-touch recognizer and the
 * notification observer. Hiding runs willHide, which takes both away, and then didHide without
 * waiting for the fade. The recognizer doubles as the shown flag, so a hide outside that span does
 * nothing.
 */
#include "app/reader/annotations/views/DXAnnotationPopoverViewController.h"

#include "app/reader/annotations/views/DXTouchOutsideViewGestureRecognizer.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/frameworks/vxcommoncore/DXAnnotationTheme.h"
#include "platform/frameworks/vxcommoncore/VXAssertionHandler.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/ui/UXApplication+InteractionEvents.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXMenuController.h"
#include "platform/ui/UXTraitCollection.h"
#include "platform/ui/UXView.h"

OB_REGISTERS(DXAnnotationPopoverViewController);

namespace {
// The gap kept between the popover and the container's edges, vertically as well as at the sides.
constexpr GFFloat kSideMargin = 2;
constexpr GFFloat kContainerInset = 20;
constexpr double kShowDuration = 0.15;
constexpr double kHideDuration = 0.2;  // the platform's default

// A value below the lower end takes the lower end, else one above the upper end the upper end.
GFFloat clampLowFirst(GFFloat v, GFFloat low, GFFloat high) { return v < low ? low : v > high ? high : v; }
}  // namespace

DXAnnotationPopoverViewController::DXAnnotationPopoverViewController() = default;

// The observer's block holds the popover weakly, so a popover can be destroyed while still shown.
// The registration would otherwise stay in the notification center.
DXAnnotationPopoverViewController::~DXAnnotationPopoverViewController() {
    if (_mObserver) OBNotificationCenter::defaultCenter()->removeObserver(_mObserver.get());
}

void DXAnnotationPopoverViewController::impl_initWithNibName(const std::string& nibName, OBBundle* bundle) {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("initWithNibName:bundle:"), nibName, bundle);
    _presentationRect = GFRectNull;
}

void DXAnnotationPopoverViewController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewDidLoad"));
    view()->setUserInteractionEnabled(true);
}

// Goes through the dispatched hook, so a subclass can drop its own views there.
void DXAnnotationPopoverViewController::impl_viewDidUnload() { releaseOutlets(); }

// The delegate setter is dispatched and can be overridden by selector; the annotation and theme
// setters below store directly.
void DXAnnotationPopoverViewController::setDelegate(OBObject* delegate) { obSend<void>(this, OB_SEL("setDelegate:"), delegate); }

void DXAnnotationPopoverViewController::setAnnotation(DXAnnotation* annotation) { _mAnnotation = Ref<DXAnnotation>(annotation); }

void DXAnnotationPopoverViewController::setAnnotationTheme(DXAnnotationTheme* theme) {
    _mAnnotationTheme = Ref<DXAnnotationTheme>(theme);
}

// --- Dispatched hooks ---------------------------------------------------------------------------------------

void DXAnnotationPopoverViewController::presentFromRect_view(GFRect rect, UXView* view) {
    obSend<void>(this, OB_SEL("presentFromRect:view:"), rect, view);
}
void DXAnnotationPopoverViewController::hide() { obSend<void>(this, OB_SEL("hide")); }
bool DXAnnotationPopoverViewController::canPresentInPosition(int32_t position) {
    return obSend<bool>(this, OB_SEL("canPresentInPosition:"), position);
}
void DXAnnotationPopoverViewController::willShow() { obSend<void>(this, OB_SEL("willShow")); }
void DXAnnotationPopoverViewController::didShow() { obSend<void>(this, OB_SEL("didShow")); }
void DXAnnotationPopoverViewController::willHide() { obSend<void>(this, OB_SEL("willHide")); }
void DXAnnotationPopoverViewController::didHide() { obSend<void>(this, OB_SEL("didHide")); }
void DXAnnotationPopoverViewController::releaseOutlets() { obSend<void>(this, OB_SEL("releaseOutlets")); }
void DXAnnotationPopoverViewController::setPosition(int32_t position) { obSend<void>(this, OB_SEL("setPosition:"), position); }

// --- Placing ------------------------------------------------------------------------------------------------

GFRect DXAnnotationPopoverViewController::p_containerFrameForView(UXView* view) {
    // No view gives a zero rectangle.
    if (!view) return GFRectZero;
    GFRect c = GFRectInset(view->frame(), kContainerInset, kContainerInset);
    const bool compactHeight = traitCollection()->verticalSizeClass() == UXUserInterfaceSizeClassCompact;
    // The extra margin comes off the top alone: the origin moves down and the height shrinks by
    // the same amount, so the bottom edge stays put. A 768 by 1024 page at the origin is first
    // inset to (20, 20) to (748, 1004), and with 44 the top becomes 64.
    const GFFloat top = compactHeight ? 12 : 44;
    c.origin.y += top;
    c.size.height -= top;
    return c;
}

// The anchor is the middle of the popover's edge that faces the target: the bottom edge for
// position 0, the top edge for position 1.
GFPoint DXAnnotationPopoverViewController::anchorForRect_view(GFRect r, UXView* view, int32_t* position) {
    const GFRect c = p_containerFrameForView(view);
    // The size is the view's current one, so content that changes it must be laid out before
    // presenting.
    const GFSize size = this->view()->bounds().size;
    GFPoint anchor;
    // Below is taken when there is no room above and the class allows it. With a container top of
    // 64 and a height of 50, a target whose top is under 116 is too high. If position 1 is
    // refused, the popover stays in position 0 and may cover the target.
    if (GFRectGetMinY(r) < GFRectGetMinY(c) + size.height + kSideMargin && canPresentInPosition(1)) {
        *position = 1;
        // The popover's top goes to the target's bottom edge, held back far enough for its whole
        // height to fit above the container's bottom margin.
        anchor.y = clampLowFirst(GFRectGetMaxY(r), GFRectGetMinY(c) + kSideMargin,
                                 GFRectGetMaxY(c) - size.height - kSideMargin);
    } else {
        *position = 0;
        // The popover's bottom goes to the target's top edge. For a target top of 70 in the
        // example above the lower limit wins: the anchor is 116 and the popover's top 66.
        anchor.y = clampLowFirst(GFRectGetMinY(r), GFRectGetMinY(c) + size.height + kSideMargin,
                                 GFRectGetMaxY(c) - kSideMargin);
    }
    // Centred on the target, then pushed in from the sides. A popover 200 wide in a container from
    // 20 to 748 keeps its middle between 122 and 646. If it is too wide for the container the
    // limits cross, and a middle under the left limit takes the left one.
    anchor.x = clampLowFirst(GFRectGetMidX(r), GFRectGetMinX(c) + size.width / 2 + kSideMargin,
                             GFRectGetMaxX(c) - size.width / 2 - kSideMargin);
    return anchor;
}

// Runs the same placing as a real presentation but changes nothing, so a caller can learn the side
// beforehand.
bool DXAnnotationPopoverViewController::willPresentInPosition_view(GFRect rect, UXView* view) {
    int32_t position = 0;
    anchorForRect_view(rect, view, &position);
    return position == 1;
}

void DXAnnotationPopoverViewController::impl_presentFromRect(GFRect rect, UXView* presenting) {
    if (!presenting) return;
    // Keeps the popover alive to the end of the call, even if a hook or the delegate drops the
    // last other reference.
    Ref<DXAnnotationPopoverViewController> keep(this);
    UXView* v = view();
    _presentationView = Ref<UXView>(presenting);
    // Transparent before it joins the page, so the fade starts from nothing.
    v->setAlpha(0);
    int32_t position = 0;
    const GFPoint anchor = anchorForRect_view(rect, presenting, &position);
    setPosition(position);
    // A square of 2 points around the anchor: an anchor at (350, 500) gives (349, 499) with size 2
    // by 2. This, not the caller's rectangle, is what presentationRect() returns.
    _presentationRect = {{anchor.x - 1, anchor.y - 1}, {2, 2}};
    // Setting the center puts the layer's anchor point there, so the anchor point must be changed
    // first. Middle of the top edge for below, middle of the bottom edge for above.
    v->layer()->setAnchorPoint(position == 1 ? GFPoint{0.5, 0} : GFPoint{0.5, 1});
    v->setCenter(anchor);
    // Moves the frame to whole coordinates, since centring can leave halves.
    v->setFrame(GFRectIntegral(v->frame()));
    presenting->addSubview(v);
    // Touches are ignored until the fade has ended. The matching end is in the completion block.
    beginIgnoringInteractionEvents();
    willShow();
    Weak<DXAnnotationPopoverViewController> weak(this);
    UXView::animateWithDuration_animations_completion(
        kShowDuration, [weak] { if (auto self = weak.lock()) self->view()->setAlpha(1); },
        [weak](bool) {
            // Stands outside the check for a living popover: the begin must be balanced even if
            // the popover has gone during the fade.
            endIgnoringInteractionEvents();
            if (auto self = weak.lock()) self->didShow();
        });
}

void DXAnnotationPopoverViewController::impl_hide() {
    // Not shown yet, or already hiding. This also ends a second hide() made from within willHide
    // or didHide, because the recognizer is gone by the time the delegate hears of it.
    if (!_mHideOnTouchGestureRecognizer) return;
    Ref<DXAnnotationPopoverViewController> keep(this);
    willHide();
    beginIgnoringInteractionEvents();
    // The blocks hold the view itself and not the popover, so the fade finishes and the view
    // leaves the page even if the popover is released meanwhile.
    Ref<UXView> v(view());
    UXView::animateWithDuration_animations_completion(
        kHideDuration, [v] { v->setAlpha(0); },
        [v](bool) {
            endIgnoringInteractionEvents();
            v->removeFromSuperview();
        });
    // Sent as soon as the fade has been started, so the view may still be on the page when the
    // delegate hears that the editor has hidden.
    didHide();
}

// --- Showing and hiding -------------------------------------------------------------------------------------

void DXAnnotationPopoverViewController::impl_willShow() {
    DXAnnotationEditorDelegate::tell(_delegate, "willShowAnnotationEditor:", this);
}

void DXAnnotationPopoverViewController::impl_didShow() {
    // A didShow must be followed by a willHide before the next didShow.
    if (_mHideOnTouchGestureRecognizer)
        VX_ASSERT_FAILURE("-[DXAnnotationPopoverViewController didShow]", "Adding gesture to popover that already has a hide gesture");
    _mHideOnTouchGestureRecognizer =
        DXTouchOutsideViewGestureRecognizer::initWithTarget_action_watchView(this, OB_SEL("hide"), view());
    // The recognizer goes on the superview, as touches outside the popover do not reach the
    // popover's own view.
    if (UXView* superview = view()->superview()) superview->addGestureRecognizer(_mHideOnTouchGestureRecognizer.get());
    Weak<DXAnnotationPopoverViewController> weak(this);
    // With no object given, a notification from any sender counts. The block holds the popover
    // weakly, so observing does not keep it alive.
    if (!_mObserver)
        _mObserver = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
            DXAnnotationPopoverShouldHideNotification, nullptr, OBOperationQueue::mainQueue(), [weak](OBNotification*) {
                if (auto self = weak.lock()) self->hide();
            });
    DXAnnotationEditorDelegate::tell(_delegate, "didShowAnnotationEditor:", this);
    // The popover gives way to a visible edit menu. The delegate has been told of the showing
    // first, so it still hears the four messages in order.
    if (UXMenuController::sharedMenuController()->isMenuVisible()) hide();
}

void DXAnnotationPopoverViewController::impl_willHide() {
    // Undoes what didShow set up, before the delegate is told. From here on isShown() is false.
    if (_mHideOnTouchGestureRecognizer) {
        if (UXView* v = _mHideOnTouchGestureRecognizer->view()) v->removeGestureRecognizer(_mHideOnTouchGestureRecognizer.get());
        _mHideOnTouchGestureRecognizer = nullptr;
    }
    if (_mObserver) {
        OBNotificationCenter::defaultCenter()->removeObserver(_mObserver.get());
        _mObserver = nullptr;
    }
    DXAnnotationEditorDelegate::tell(_delegate, "willHideAnnotationEditor:", this);
}

void DXAnnotationPopoverViewController::impl_didHide() {
    DXAnnotationEditorDelegate::tell(_delegate, "didHideAnnotationEditor:", this);
    // Cleared after the delegate was told, so it can still read the rectangle and view from within
    // didHide.
    _presentationRect = GFRectNull;
    _presentationView = nullptr;
}

bool DXAnnotationPopoverViewController::gestureRecognizerShouldBegin(UXGestureRecognizer* recognizer) {
    // Begins for a touch outside the popover's bounds; one on the popover is left to its content.
    // A null recognizer is refused.
    return recognizer && !GFRectContainsPoint(view()->bounds(), recognizer->locationInView(view()));
}

void DXAnnotationPopoverViewController::obRegister(OBRegistry& r) {
    using C = DXAnnotationPopoverViewController;
    // The selectors given as dispatched must match the ones the public methods send, as that is
    // how a call finds its impl_ method.
    r.def<C, UXViewController>("DXAnnotationPopoverViewController")
        .adopts("DXPopoverAnnotationEditor")
        .adopts("UXGestureRecognizerDelegate")
        .ivar("mHideOnTouchGestureRecognizer", &C::_mHideOnTouchGestureRecognizer)
        .ivar("mAnnotation", &C::_mAnnotation)
        .ivar("mAnnotationTheme", &C::_mAnnotationTheme)
        .ivar("mPosition", &C::_mPosition)
        .ivar("mObserver", &C::_mObserver)
        .dispatched("initWithNibName:bundle:", &C::impl_initWithNibName)
        .dispatched("viewDidLoad", &C::impl_viewDidLoad)
        .dispatched("viewDidUnload", &C::impl_viewDidUnload)
        .dispatched("presentFromRect:view:", &C::impl_presentFromRect)
        .dispatched("hide", &C::impl_hide)
        .dispatched("canPresentInPosition:", &C::impl_canPresentInPosition)
        .dispatched("willShow", &C::impl_willShow)
        .dispatched("didShow", &C::impl_didShow)
        .dispatched("willHide", &C::impl_willHide)
        .dispatched("didHide", &C::impl_didHide)
        .dispatched("releaseOutlets", &C::impl_releaseOutlets)
        .dispatched("setPosition:", &C::impl_setPosition)
        .dispatched("setDelegate:", &C::impl_setDelegate)
        .exposed("willPresentInPosition:view:", &C::willPresentInPosition_view)
        .exposed("p_containerFrameForView:", &C::p_containerFrameForView)
        .exposed("gestureRecognizerShouldBegin:", &C::gestureRecognizerShouldBegin)
        .property("editsOnLaunch", &C::editsOnLaunch, &C::setEditsOnLaunch)
        .exposed("annotation", &C::annotation)
        .exposed("position", &C::position)
        .exposed("presentationRect", &C::presentationRect)
        .exposed("presentationView", &C::presentationView);
    // The show and hide messages are optional here, in step with DXAnnotationEditorDelegate::tell,
    // which checks for an answer before sending.
    r.protocol("DXAnnotationEditorDelegate")
        .required<void(OBObject*, DXAnnotation*, std::string)>("editorController:editedAnnotation:toText:")
        .optional<void(OBObject*)>("willShowAnnotationEditor:")
        .optional<void(OBObject*)>("didShowAnnotationEditor:")
        .optional<void(OBObject*)>("willHideAnnotationEditor:")
        .optional<void(OBObject*)>("didHideAnnotationEditor:");
    r.protocol("DXAnnotationEditor").required<void()>("hide");
    r.protocol("DXPopoverAnnotationEditor").inherits("DXAnnotationEditor").required<void(GFRect, UXView*)>("presentFromRect:view:");
}
