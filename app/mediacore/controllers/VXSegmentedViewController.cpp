/*
 * Keeps a list of child controllers and shows the selected one inside a content view that fills
 * its own view. Selections by index end up in setSelectedIndex_withTransition, which hands the
 * swap to the inherited transition call when another child was selected and otherwise puts the new
 * view straight in place. A selection made before the view loads only records the index, and
 * impl_loadView shows that child later.
 */
#include "app/mediacore/controllers/VXSegmentedViewController.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXView.h"

#include <algorithm>

OB_REGISTERS(VXSegmentedViewController);

void VXSegmentedViewController::impl_initCommon() {
    obSendSuper<void>(this, obClassOf<VXViewController>(), OB_SEL("initCommon"));
    // Not 0, because selecting index 0 would then look like a repeat and be ignored.
    _selectedIndex = noSelection;
}

void VXSegmentedViewController::impl_releaseViews() {
    // Without a content view showInContentView does nothing, until impl_loadView builds a new one.
    _contentView = nullptr;
    obSendSuper<void>(this, obClassOf<VXViewController>(), OB_SEL("releaseViews"));
}

void VXSegmentedViewController::impl_loadView() {
    Ref<UXView> root = UXView::make({{0, 0}, {320, 480}});
    root->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    _contentView = UXView::make(root->bounds());
    _contentView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    root->addSubview(_contentView.get());
    setView(root.get());
    showInContentView(selectedViewController());
}

void VXSegmentedViewController::showInContentView(UXViewController* controller) {
    if (!controller || !_contentView) return;
    controller->view()->setFrame(_contentView->bounds());
    _contentView->addSubview(controller->view());
}

bool VXSegmentedViewController::holds(const Controllers& list, const UXViewController* controller) const {
    return std::any_of(list.begin(), list.end(), [&](const Ref<UXViewController>& c) { return c.get() == controller; });
}

void VXSegmentedViewController::setViewControllers(Controllers controllers) {
    if (controllers == _viewControllers) return;
    // Cleared first, so that selecting 0 below is neither taken for a repeat nor given an outgoing
    // child; the first controller appears with no transition. An empty list leaves it cleared.
    _selectedIndex = noSelection;
    // Only the differences change parent: going from A, B to B, C adopts C, lets go of A and
    // leaves B alone.
    for (const Ref<UXViewController>& c : controllers)
        if (!holds(_viewControllers, c.get())) addChildViewController(c.get());
    for (const Ref<UXViewController>& c : Controllers(_viewControllers))
        if (!holds(controllers, c.get())) c->removeFromParentViewController();
    _viewControllers = std::move(controllers);
    if (!_viewControllers.empty()) setSelectedIndex_withTransition(0, nullptr);
}

UXViewController* VXSegmentedViewController::viewControllerAtIndex(int64_t index) const {
    // noSelection lies beyond the size of the list, so it gives nil here, and that is how
    // selectedViewController reports that nothing is selected.
    if (index < 0 || uint64_t(index) >= _viewControllers.size()) return nullptr;
    return _viewControllers[size_t(index)].get();
}

void VXSegmentedViewController::setSelectedIndex_animated(int64_t index, bool animated) {
    setSelectedIndex_withTransition(index, animated ? _defaultTransition.get() : nullptr);
}

void VXSegmentedViewController::setSelectedIndex_withTransition(int64_t index, VXViewControllerTransition* transition) {
    if (index == _selectedIndex) return;
    Ref<UXViewController> incoming(viewControllerAtIndex(index));
    if (!incoming) return;
    // Read before the index moves, or it would be the incoming controller. Both references keep
    // the controllers alive through the swap.
    Ref<UXViewController> outgoing(selectedViewController());
    int64_t old = _selectedIndex;
    _selectedIndex = index;
    if (outgoing) {
        // Reverse means a move to a lower index: 0 to 2 passes false, 2 to 1 passes true.
        transitionFromViewController_toViewController_transition_reverse(outgoing.get(), incoming.get(), transition,
                                                                         index < old);
        return;
    }
    if (isViewLoaded()) showInContentView(incoming.get());
}

void VXSegmentedViewController::impl_setEditing(bool on, bool animated) {
    // The call is not passed on to the base class, so the container's own editing flag stays as it
    // was.
    if (UXViewController* selected = selectedViewController()) selected->setEditing_animated(on, animated);
}

uint64_t VXSegmentedViewController::impl_supportedInterfaceOrientations() {
    // Starts from all orientations and keeps those that every child accepts, selected or not; an
    // empty list therefore allows them all.
    uint64_t mask = UXInterfaceOrientationMaskAll;
    for (const Ref<UXViewController>& c : _viewControllers) mask &= c->supportedInterfaceOrientations();
    return mask;
}

void VXSegmentedViewController::obRegister(OBRegistry& r) {
    using C = VXSegmentedViewController;
    r.def<C, VXViewController>("VXSegmentedViewController")
        .dispatched("initCommon", &C::impl_initCommon)
        .dispatched("releaseViews", &C::impl_releaseViews)
        .dispatched("loadView", &C::impl_loadView)
        .dispatched("setEditing:animated:", &C::impl_setEditing)
        .dispatched("supportedInterfaceOrientations", &C::impl_supportedInterfaceOrientations)
        .exposed("viewControllers", &C::viewControllers)
        .exposed("setViewControllers:", &C::setViewControllers)
        .property("selectedIndex", &C::selectedIndex, &C::setSelectedIndex)
        .exposed("setSelectedIndex:animated:", &C::setSelectedIndex_animated)
        .exposed("setSelectedIndex:withTransition:", &C::setSelectedIndex_withTransition)
        .exposed("selectedViewController", &C::selectedViewController)
        .exposed("viewControllerAtIndex:", &C::viewControllerAtIndex)
        .property("defaultTransition", &C::defaultTransition, &C::setDefaultTransition)
        .exposed("contentView", &C::contentView);
}
