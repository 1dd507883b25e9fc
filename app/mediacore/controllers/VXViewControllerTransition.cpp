#include "app/mediacore/controllers/VXViewControllerTransition.h"

#include "app/mediacore/imaging/UXView+VXAdditions.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXViewController.h"
#include "platform/ui/UXWindow.h"

OB_REGISTERS(VXViewControllerTransition);

namespace {
const char* kBeginMethod = "-[VXViewControllerTransition beginTransition]";
const char* kLoadMethod = "-[VXViewControllerTransition loadToView]";

void insertAboveOrOnTop(UXView* parent, UXView* view, UXView* sibling) {
    if (sibling && sibling->superview() == parent) parent->insertSubview_aboveSubview(view, sibling);
    else parent->addSubview(view);
}
}  // namespace

VXViewControllerTransition::VXViewControllerTransition(bool plain) {
    if (plain) setAnimated(false);
}

UXView* VXViewControllerTransition::fromView() {
    if (useSnapshots()) return fromViewSnapshot();
    return _fromViewController ? _fromViewController->view() : nullptr;
}

UXView* VXViewControllerTransition::toView() {
    if (useSnapshots()) return toViewSnapshot();
    return _toViewController ? _toViewController->view() : nullptr;
}

Ref<UXImageView> VXViewControllerTransition::makeSnapshot(UXViewController* controller) const {
    if (!controller) return nullptr;
    UXView* view = controller->view();
    GFRect frame = view->frame();
    if (frame.size.width <= 0 || frame.size.height <= 0) return nullptr;
    Ref<UXImageView> image = UXImageView::makeWithImage(snapshot(view));
    image->setFrame(frame);
    return image;
}

UXImageView* VXViewControllerTransition::fromViewSnapshot() {
    if (!_fromViewSnapshot) _fromViewSnapshot = makeSnapshot(_fromViewController.get());
    return _fromViewSnapshot.get();
}

UXImageView* VXViewControllerTransition::toViewSnapshot() {
    if (!_toViewSnapshot) _toViewSnapshot = makeSnapshot(_toViewController.get());
    return _toViewSnapshot.get();
}

void VXViewControllerTransition::impl_setReverse(bool on) {
    if (on == reverse()) return;
    _fromViewSnapshot = nullptr;
    _toViewSnapshot = nullptr;
    obSendSuper<void>(this, obClassOf<VXTransition>(), OB_SEL("setReverse:"), on);
}

Ref<VXTransition> VXViewControllerTransition::impl_copy() const {
    Ref<VXTransition> copy = obSendSuper<Ref<VXTransition>>(this, obClassOf<VXTransition>(), OB_SEL("copyWithZone:"));
    if (auto* c = dynamic_cast<VXViewControllerTransition*>(copy.get())) {
        c->_fromViewController = _fromViewController;
        c->_toViewController = _toViewController;
        c->_fromViewSnapshot = _fromViewSnapshot;
        c->_toViewSnapshot = _toViewSnapshot;
    }
    return copy;
}

std::string VXViewControllerTransition::description() const {
    std::string from = _fromViewController ? _fromViewController->description() : "(null)";
    std::string to = _toViewController ? _toViewController->description() : "(null)";
    return VXTransition::description() + "\nfromViewController:" + from + "\ntoViewController:" + to;
}

void VXViewControllerTransition::impl_beginTransition() {
    if (!OB_CHECK(_fromViewController, kBeginMethod, "Invalid parameter not satisfying: %s", "self.fromViewController"))
        return;
    if (!OB_CHECK(_toViewController, kBeginMethod, "Invalid parameter not satisfying: %s", "self.toViewController"))
        return;
    obSendSuper<void>(this, obClassOf<VXTransition>(), OB_SEL("beginTransition"));
}

void VXViewControllerTransition::p_setFrame_onViewController(GFRect frame, UXViewController* controller) {
    static const OBSel placed = obSel("setFrameOnViewController:forTransition:");
    UXViewController* parent = parentViewController();
    if (obRespondsToSelector(parent, placed) && obSend<bool>(parent, placed, controller, static_cast<VXTransition*>(this)))
        return;
    if (controller) controller->view()->setFrame(frame);
}

void VXViewControllerTransition::loadToView() {
    OB_CHECK(toView(), kLoadMethod, "Invalid parameter not satisfying: %s", "toView");
}

bool VXViewControllerTransition::parentViewInWindow() const {
    UXViewController* parent = parentViewController();
    return parent && parent->isViewLoaded() && parent->viewIfLoaded()->window();
}

void VXViewControllerTransition::beginAppearanceTransition() {
    if (!parentViewInWindow()) return;
    bool isAnimated = animated();
    if (parentViewController()->shouldAutomaticallyForwardAppearanceMethods()) {
        _fromViewController->beginAppearanceTransition_animated(false, isAnimated);
        _toViewController->beginAppearanceTransition_animated(true, isAnimated);
    } else {
        _fromViewController->viewWillDisappear(isAnimated);
        _toViewController->viewWillAppear(isAnimated);
    }
}

void VXViewControllerTransition::endAppearanceTransition() {
    if (!parentViewInWindow()) return;
    if (parentViewController()->shouldAutomaticallyForwardAppearanceMethods()) {
        _fromViewController->endAppearanceTransition();
        _toViewController->endAppearanceTransition();
    } else {
        bool isAnimated = animated();
        _fromViewController->viewDidDisappear(isAnimated);
        _toViewController->viewDidAppear(isAnimated);
    }
}

void VXViewControllerTransition::impl_prepareTransition() {
    obSendSuper<void>(this, obClassOf<VXTransition>(), OB_SEL("prepareTransition"));
    UXView* parent = parentView();
    UXView* container = view();
    if (!parent || !container) return;
    UXView* from = fromView();
    if (from && from->superview() == parent) parent->insertSubview_aboveSubview(container, from);
    loadToView();
    container->setFrame(parent->frame());
    GFRect start = container->convertRect_fromView(_fromViewController->view()->frame(), parent);
    p_setFrame_onViewController(start, _fromViewController.get());
    p_setFrame_onViewController(start, _toViewController.get());
    beginAppearanceTransition();
    if (from != _fromViewController->view()) _fromViewController->view()->removeFromSuperview();
    if (from) container->addSubview(from);
    if (UXView* to = toView()) container->addSubview(to);
}

void VXViewControllerTransition::impl_cleanupTransition() {
    UXView* parent = parentView();
    UXView* container = view();
    if (parent && container) {
        GFRect end = container->convertRect_toView(container->bounds(), parent);
        p_setFrame_onViewController(end, _toViewController.get());
    }
    if (_fromViewSnapshot) _fromViewSnapshot->removeFromSuperview();
    if (_toViewSnapshot) _toViewSnapshot->removeFromSuperview();
    if (parent) insertAboveOrOnTop(parent, _toViewController->view(), container);
    obSendSuper<void>(this, obClassOf<VXTransition>(), OB_SEL("cleanupTransition"));
    endAppearanceTransition();
}

void VXViewControllerTransition::impl_performNonAnimatedTransition() {
    UXViewController* parent = parentViewController();
    if (parent && parent->isViewLoaded() && _fromViewController && _toViewController) {
        UXView* parentView = parent->viewIfLoaded();
        UXView* outgoing = _fromViewController->view();
        beginAppearanceTransition();
        p_setFrame_onViewController(outgoing->frame(), _toViewController.get());
        insertAboveOrOnTop(parentView, _toViewController->view(), outgoing);
        outgoing->removeFromSuperview();
        endAppearanceTransition();
    }
    obSendSuper<void>(this, obClassOf<VXTransition>(), OB_SEL("performNonAnimatedTransition"));
}

void VXViewControllerTransition::impl_transitionDidEnd() {
    Ref<VXViewControllerTransition> keep(this);
    obSendSuper<void>(this, obClassOf<VXTransition>(), OB_SEL("transitionDidEnd"));
    _fromViewController = nullptr;
    _toViewController = nullptr;
    _fromViewSnapshot = nullptr;
    _toViewSnapshot = nullptr;
}

VXTransitionRole VXViewControllerTransition::impl_roleForViewController(UXViewController* controller) {
    if (controller && controller == _fromViewController.get()) return VXTransitionRoleOutgoing;
    if (controller && controller == _toViewController.get()) return VXTransitionRoleIncoming;
    return obSendSuper<VXTransitionRole>(this, obClassOf<VXTransition>(), OB_SEL("roleForViewController:"), controller);
}

GFRect VXViewControllerTransition::fillBoundsTargetRect() { return view() ? view()->bounds() : GFRectZero; }

UXTransform3D VXViewControllerTransition::fillBoundsScaleTransformFromTransform_sourceRect(const UXTransform3D& transform,
                                                                                          GFRect source) {
    GFRect target = fillBoundsTargetRect();
    if (source.size.width == 0 || source.size.height == 0) return transform;
    return UXTransform3DScale(transform, target.size.width / source.size.width, target.size.height / source.size.height,
                              1);
}

void VXViewControllerTransition::obRegister(OBRegistry& r) {
    r.def<VXViewControllerTransition, VXTransition>("VXViewControllerTransition")
        .dispatched("copyWithZone:", &VXViewControllerTransition::impl_copy)
        .dispatched("beginTransition", &VXViewControllerTransition::impl_beginTransition)
        .exposed("p_setFrame:onViewController:", &VXViewControllerTransition::p_setFrame_onViewController)
        .dispatched("prepareTransition", &VXViewControllerTransition::impl_prepareTransition)
        .dispatched("cleanupTransition", &VXViewControllerTransition::impl_cleanupTransition)
        .dispatched("performNonAnimatedTransition", &VXViewControllerTransition::impl_performNonAnimatedTransition)
        .dispatched("transitionDidEnd", &VXViewControllerTransition::impl_transitionDidEnd)
        .dispatched("roleForViewController:", &VXViewControllerTransition::impl_roleForViewController)
        .exposed("fillBoundsTargetRect", &VXViewControllerTransition::fillBoundsTargetRect)
        .exposed("fillBoundsScaleTransformFromTransform:sourceRect:",
                 &VXViewControllerTransition::fillBoundsScaleTransformFromTransform_sourceRect)
        .exposed("fromView", &VXViewControllerTransition::fromView)
        .exposed("toView", &VXViewControllerTransition::toView)
        .exposed("fromViewSnapshot", &VXViewControllerTransition::fromViewSnapshot)
        .exposed("toViewSnapshot", &VXViewControllerTransition::toViewSnapshot)
        .dispatched("setReverse:", &VXViewControllerTransition::impl_setReverse)
        .exposed("loadToView", &VXViewControllerTransition::loadToView)
        .exposed("beginAppearanceTransition", &VXViewControllerTransition::beginAppearanceTransition)
        .exposed("endAppearanceTransition", &VXViewControllerTransition::endAppearanceTransition)
        .property("fromViewController", &VXViewControllerTransition::fromViewController,
                  &VXViewControllerTransition::setFromViewController)
        .property("toViewController", &VXViewControllerTransition::toViewController,
                  &VXViewControllerTransition::setToViewController);
}
