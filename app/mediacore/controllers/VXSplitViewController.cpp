/*
 * Manages two child controllers, each shown in a pane view of its own, and places both panes and
 * the divider from one distance value. Children can be set before or after the view loads:
 * replaceChild handles ownership and containment, and viewDidLoad places those that came early.
 * All geometry is worked out in _layout, which runs on load, before appearing, when the distance
 * changes and around a size change. The impl_ methods are reached through the selectors registered
 * at the end, and those that extend a base step pass it on with obSendSuper.
 */
#include "app/mediacore/controllers/VXSplitViewController.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/vxcommoncore/VXDevice.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXViewControllerTransitionCoordinator.h"

#include <algorithm>

OB_REGISTERS(VXSplitViewController);

// Sets the same values as the field initialisers in the header; change both together, or the
// default depends on which ran last.
void VXSplitViewController::impl_initCommon() {
    obSendSuper<void>(this, obClassOf<VXViewController>(), OB_SEL("initCommon"));
    _distance = 216;
    _dividerWidth = 1;
    _leftViewControllerWidth = 320;
}

// Drops the views but keeps the child controllers, so a later loadView and viewDidLoad can put the
// same children into new panes. Until then _layout returns early on the null panes.
void VXSplitViewController::impl_releaseViews() {
    _leftView = nullptr;
    _rightView = nullptr;
    _divider = nullptr;
    obSendSuper<void>(this, obClassOf<VXViewController>(), OB_SEL("releaseViews"));
}

void VXSplitViewController::setDistance(double distance) {
    if (distance == _distance) return;
    // Stored as given and clamped only in _layout, so a distance too large for the current size
    // takes full effect again once the view grows.
    _distance = distance;
    _layout();
}

// Does nothing when either side is null, which lets viewDidLoad call it for empty slots.
void VXSplitViewController::placeInPane(UXViewController* controller, UXView* pane) {
    if (!controller || !pane) return;
    controller->view()->setFrame(pane->bounds());
    pane->addSubview(controller->view());
}

// Works on the member itself through the slot reference. A null controller empties the pane, and
// setting the same controller again returns before it is needlessly removed and added.
void VXSplitViewController::replaceChild(Ref<UXViewController>& slot, UXViewController* controller, UXView* pane) {
    if (slot.get() == controller) return;
    if (slot) {
        // Asks for the view only if it is loaded, so a controller that was never shown does not
        // build its view just to have it removed. The slot still holds the controller here, which
        // keeps it alive through both calls.
        if (slot->isViewLoaded()) slot->viewIfLoaded()->removeFromSuperview();
        slot->removeFromParentViewController();
    }
    slot = Ref(controller);
    if (!controller) return;
    // A child that arrives while the container is being edited starts in the same state; later
    // changes reach it through impl_setEditing.
    controller->setEditing(isEditing());
    addChildViewController(controller);
    // Before the view is loaded there is no pane to use, and impl_viewDidLoad does the placing
    // instead.
    if (isViewLoaded()) placeInPane(controller, pane);
}

void VXSplitViewController::setLeftViewController(UXViewController* controller) {
    replaceChild(_leftViewController, controller, _leftView.get());
}

void VXSplitViewController::setRightViewController(UXViewController* controller) {
    replaceChild(_rightViewController, controller, _rightView.get());
}

void VXSplitViewController::impl_loadView() {
    Ref<UXView> container = UXView::make(UXScreen::mainScreen()->bounds());
    container->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    // Both panes start with empty frames; the first _layout gives them their widths.
    _leftView = UXView::make(GFRectZero);
    _leftView->setAutoresizingMask(UXViewAutoresizingFlexibleRightMargin | UXViewAutoresizingFlexibleHeight);
    _rightView = UXView::make(GFRectZero);
    _rightView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    container->addSubview(_leftView.get());
    container->addSubview(_rightView.get());
    setView(container.get());
}

void VXSplitViewController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<VXViewController>(), OB_SEL("viewDidLoad"));
    placeInPane(_leftViewController.get(), _leftView.get());
    placeInPane(_rightViewController.get(), _rightView.get());
    // Runs after the children are placed; it sizes the panes and their content, and creates the
    // divider.
    _layout();
}

void VXSplitViewController::impl_viewWillAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<VXViewController>(), OB_SEL("viewWillAppear:"), animated);
    // The setters for the divider and the left pane only store their values, so changes made while
    // the view was away take effect here.
    _layout();
}

void VXSplitViewController::impl_viewDidAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<VXViewController>(), OB_SEL("viewDidAppear:"), animated);
    // Shows the divider again after impl_viewWillTransitionToSize has hidden it.
    if (_divider) _divider->setHidden(false);
}

// Hides the divider while the size changes and lays out up to three times: now, alongside the
// animation and at its end, when the divider returns. The size is only passed to the super call;
// _layout reads the container's bounds at each run.
void VXSplitViewController::impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator) {
    obSendSuper<void>(this, obClassOf<VXViewController>(), OB_SEL("viewWillTransitionToSize:withTransitionCoordinator:"),
                      size, coordinator);
    if (_divider) _divider->setHidden(true);
    _layout();
    // A null coordinator, or one of another type, gives null here, and no animation steps are
    // added.
    auto* coordinating = dynamic_cast<UXViewControllerTransitionCoordinator*>(coordinator);
    if (!coordinating) return;
    // The callbacks hold only a weak reference, so a pending transition does not keep the
    // controller alive, and they do nothing once it is gone.
    Weak<VXSplitViewController> weak(this);
    coordinating->animateAlongsideTransition_completion(
        [weak](UXViewControllerTransitionCoordinatorContext*) {
            if (Ref<VXSplitViewController> self = weak.lock()) {
                if (self->_divider) self->_divider->setHidden(true);
                self->_layout();
            }
        },
        [weak](UXViewControllerTransitionCoordinatorContext*) {
            if (Ref<VXSplitViewController> self = weak.lock()) {
                if (self->_divider) self->_divider->setHidden(false);
                self->_layout();
            }
        });
}

// Computes all three frames from the container's bounds before setting any. At 1024 by 768 in
// landscape, with distance 216 and divider 1, the divider sits at x = 216 and the right pane at x
// = 217 with width 807.
void VXSplitViewController::_layout() {
    if (!isViewLoaded() || !_leftView || !_rightView) return;
    UXView* container = viewIfLoaded();
    GFRect b = container->bounds();
    GFRect l = _leftView->bounds();
    GFRect leftFrame = _leftView->frame();
    bool portrait = isPortrait();
    // In portrait the distance is limited by the height, otherwise by the width.
    GFFloat extent = portrait ? b.size.height : b.size.width;
    // The inner max keeps the upper limit from falling below 0, since std::clamp is undefined when
    // its limits are reversed.
    GFFloat d = std::clamp(GFFloat(_distance), GFFloat(0), std::max(extent, GFFloat(0)));
    GFFloat w = std::max(GFFloat(_dividerWidth), GFFloat(0));
    GFRect left, right, divider;
    if (!portrait || _showLeftViewInPortrait) {
        left = {leftFrame.origin, {d, l.size.height}};
        // A pane never gets a negative size when the divider does not fit.
        right = {{b.origin.x + d + w, b.origin.y}, {std::max(b.size.width - d - w, GFFloat(0)), b.size.height}};
        divider = {{b.origin.x + d, b.origin.y}, {w, b.size.height}};
    } else {
        // The pane keeps the width it has, and the configured width counts only when that is 0.
        // Placing it at -p puts its right edge exactly on the left border, out of sight.
        GFFloat p = l.size.width != 0 ? l.size.width : GFFloat(_leftViewControllerWidth);
        left = {{-p, leftFrame.origin.y}, {p, l.size.height}};
        // At 768 by 1024 with distance 216 and divider 1, the right pane starts at y = 217 and is
        // 807 high.
        right = {{b.origin.x, b.origin.y + d + w}, {b.size.width, std::max(b.size.height - d - w, GFFloat(0))}};
        divider = {{b.origin.x, b.origin.y + d}, {b.size.width, w}};
    }
    _leftView->setFrame(left);
    _rightView->setFrame(right);
    // Must follow the pane frames, because each child fills the bounds its pane has just been
    // given.
    if (_leftViewController) _leftViewController->view()->setFrame(_leftView->bounds());
    if (_rightViewController) _rightViewController->view()->setFrame(_rightView->bounds());
    // Made on the first layout, and again after impl_releaseViews dropped it. Sending it to the
    // back keeps it from covering a pane.
    if (!_divider) {
        _divider = UXImageView::make(GFRectZero);
        _divider->setAutoresizingMask(UXViewAutoresizingFlexibleHeight);
        container->addSubview(_divider.get());
        container->sendSubviewToBack(_divider.get());
    }
    // Applied on every run, since the colour and image setters do not touch the view.
    _divider->setBackgroundColor(_dividerColor);
    _divider->setImage(_dividerImage);
    _divider->setFrame(divider);
}

void VXSplitViewController::impl_setEditing(bool on, bool animated) {
    obSendSuper<void>(this, obClassOf<VXViewController>(), OB_SEL("setEditing:animated:"), on, animated);
    if (_leftViewController) _leftViewController->setEditing_animated(on, animated);
    if (_rightViewController) _rightViewController->setEditing_animated(on, animated);
}

// Only orientations that both children allow remain, and an empty slot restricts nothing. The
// result is 0 when the children have none in common.
uint64_t VXSplitViewController::impl_supportedInterfaceOrientations() {
    uint64_t mask = UXInterfaceOrientationMaskAll;
    if (_leftViewController) mask &= _leftViewController->supportedInterfaceOrientations();
    if (_rightViewController) mask &= _rightViewController->supportedInterfaceOrientations();
    return mask;
}

void VXSplitViewController::obRegister(OBRegistry& r) {
    r.def<VXSplitViewController, VXViewController>("VXSplitViewController")
        .dispatched("initCommon", &VXSplitViewController::impl_initCommon)
        .dispatched("releaseViews", &VXSplitViewController::impl_releaseViews)
        .dispatched("loadView", &VXSplitViewController::impl_loadView)
        .dispatched("viewDidLoad", &VXSplitViewController::impl_viewDidLoad)
        .dispatched("viewWillAppear:", &VXSplitViewController::impl_viewWillAppear)
        .dispatched("viewDidAppear:", &VXSplitViewController::impl_viewDidAppear)
        .dispatched("viewWillTransitionToSize:withTransitionCoordinator:",
                    &VXSplitViewController::impl_viewWillTransitionToSize)
        .dispatched("setEditing:animated:", &VXSplitViewController::impl_setEditing)
        .dispatched("supportedInterfaceOrientations", &VXSplitViewController::impl_supportedInterfaceOrientations)
        .exposed("_layout", &VXSplitViewController::_layout)
        .property("distance", &VXSplitViewController::distance, &VXSplitViewController::setDistance)
        .property("dividerWidth", &VXSplitViewController::dividerWidth, &VXSplitViewController::setDividerWidth)
        .property("dividerColor", &VXSplitViewController::dividerColor, &VXSplitViewController::setDividerColor)
        .property("dividerImage", &VXSplitViewController::dividerImage, &VXSplitViewController::setDividerImage)
        .property("leftViewController", &VXSplitViewController::leftViewController,
                  &VXSplitViewController::setLeftViewController)
        .property("rightViewController", &VXSplitViewController::rightViewController,
                  &VXSplitViewController::setRightViewController)
        .property("leftViewControllerWidth", &VXSplitViewController::leftViewControllerWidth,
                  &VXSplitViewController::setLeftViewControllerWidth)
        .property("showLeftViewInPortrait", &VXSplitViewController::showLeftViewInPortrait,
                  &VXSplitViewController::setShowLeftViewInPortrait);
}
