/*
 * Hosts two child controllers and decides at layout time whether they stand side by side or the
 * primary has the view alone. impl_viewWillLayoutSubviews compares the horizontal size class with
 * _collapsed, calls collapse or separate when they disagree, then refreshes the button and sets
 * the frames. The setters store their value and mark a loaded view for layout, so frames follow in
 * the next pass; toggleDisplayMode forces that pass. Both slots are filled and emptied through
 * setChild, which keeps the parent links in step with them.
 */
#include "platform/ui/UXSplitViewController.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXDelegateMessage.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXNavigationController.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(UXSplitViewController);

std::vector<Ref<UXViewController>> UXSplitViewController::viewControllers() const {
    std::vector<Ref<UXViewController>> list;
    if (_primary) list.push_back(_primary);
    if (_secondary) list.push_back(_secondary);
    return list;
}

// Swaps the controller in one slot, with the containment calls in order: the old child hears
// willMove with null before its view and parent link go, and the new one hears didMove after it is
// added. The new child's view is not added here; show does that at the next layout. A null vc just
// empties the slot.
void UXSplitViewController::setChild(Ref<UXViewController>& slot, Ref<UXViewController> vc) {
    // The same controller again keeps its parent link and view untouched, and null into an empty
    // slot does nothing.
    if (slot == vc) return;
    if (slot) {
        slot->willMoveToParentViewController(nullptr);
        if (slot->isViewLoaded()) slot->view()->removeFromSuperview();
        slot->removeFromParentViewController();
    }
    slot = std::move(vc);
    if (!slot) return;
    // A controller still held by another parent is detached first, so it does not have two
    // parents.
    if (slot->parentViewController()) slot->removeFromParentViewController();
    addChildViewController(slot.get());
    slot->didMoveToParentViewController(this);
}

void UXSplitViewController::setViewControllers(std::vector<Ref<UXViewController>> list) {
    // Missing entries empty their slot and entries past the second are ignored: a list of one sets
    // the primary and clears the secondary.
    setChild(_primary, list.size() > 0 ? list[0] : nullptr);
    setChild(_secondary, list.size() > 1 ? list[1] : nullptr);
    // Starts again from the side-by-side state; if the width is compact, the next layout sees the
    // mismatch and collapses the new pair.
    _collapsed = false;
    if (isViewLoaded()) view()->setNeedsLayout();
}

void UXSplitViewController::setPreferredDisplayMode(UXSplitViewControllerDisplayMode mode) {
    _preferredMode = mode;
    updateDisplayModeButton();
    if (isViewLoaded()) view()->setNeedsLayout();
}

void UXSplitViewController::setMinimumPrimaryColumnWidth(GFFloat width) {
    // Infinity, NaN and negative widths are stored as 0, which primaryColumnWidthInBounds then
    // lifts to 320.
    _minimumPrimaryWidth = std::isfinite(width) && width > 0 ? width : 0;
    if (isViewLoaded()) view()->setNeedsLayout();
}

GFFloat UXSplitViewController::primaryColumnWidthInBounds() const {
    const GFFloat room = isViewLoaded() ? std::max<GFFloat>(0, viewIfLoaded()->bounds().size.width) : primaryColumnWidth;
    // The minimum can widen the column but not narrow it, and the view's width has the last word.
    // In a view 812 wide, a minimum of 400 gives 400, 100 gives 320 and 5000 gives 812.
    return std::min(room, std::max(primaryColumnWidth, _minimumPrimaryWidth));
}

UXBarButtonItem* UXSplitViewController::displayModeButtonItem() {
    if (!_displayModeButton) {
        _displayModeButton = UXBarButtonItem::makeWithTitle_style_target_action("", UXBarButtonItemStylePlain, this,
                                                                                OB_SEL("toggleDisplayMode:"));
        // Must follow the assignment, because updateDisplayModeButton returns early while there is
        // no button. It replaces the empty title given above.
        updateDisplayModeButton();
    }
    return _displayModeButton.get();
}

void UXSplitViewController::updateDisplayModeButton() {
    if (!_displayModeButton) return;
    const bool hidden = displayMode() == UXSplitViewControllerDisplayModePrimaryHidden;
    _displayModeButton->setTitle(hidden ? "Exit Full Screen" : "Full Screen");
    _displayModeButton->setEnabled(!_collapsed);
}

void UXSplitViewController::toggleDisplayMode(OBObject*) {
    if (_collapsed) return;
    const bool hidden = displayMode() == UXSplitViewControllerDisplayModePrimaryHidden;
    // Stores an explicit mode, so after the first tap the preference is no longer automatic.
    setPreferredDisplayMode(hidden ? UXSplitViewControllerDisplayModeAllVisible : UXSplitViewControllerDisplayModePrimaryHidden);
    // Lays out at once, so the frames are already changed when the action returns.
    if (isViewLoaded()) view()->layoutIfNeeded();
}

UXSplitViewControllerDisplayMode UXSplitViewController::displayMode() const {
    // Collapse outranks the preference, which is kept and applies again once separated.
    if (_collapsed) return UXSplitViewControllerDisplayModePrimaryHidden;
    return _preferredMode == UXSplitViewControllerDisplayModeAutomatic ? UXSplitViewControllerDisplayModeAllVisible : _preferredMode;
}

// Moves the secondary out of its slot: the delegate may take it, otherwise a primary navigation
// controller gets it pushed. With no secondary the delegate is not asked.
void UXSplitViewController::collapse() {
    // Set before the delegate is asked, so a delegate that reads isCollapsed or displayMode sees
    // the collapsed state.
    _collapsed = true;
    if (!_secondary) return;
    // Keeps the secondary alive after its slot is cleared, until it has been pushed.
    Ref<UXViewController> secondary = _secondary;
    bool handled = uxAskDelegate(_delegate, OB_SEL("splitViewController:collapseSecondaryViewController:ontoPrimaryViewController:"),
                                 false, [&](UXSplitViewControllerDelegate* d) {
                                     return d->splitViewController_collapseSecondaryViewController_ontoPrimaryViewController(
                                         this, secondary.get(), _primary.get());
                                 });
    // Comes after the delegate's answer and before the push, so the secondary has left this parent
    // when the navigation controller takes it.
    setChild(_secondary, nullptr);
    if (handled) return;
    if (auto* nav = dynamic_cast<UXNavigationController*>(_primary.get())) nav->pushViewController_animated(secondary.get(), false);
}

void UXSplitViewController::separate() {
    _collapsed = false;
    Ref<UXViewController> secondary = uxAskDelegate(
        _delegate, OB_SEL("splitViewController:separateSecondaryViewControllerFromPrimaryViewController:"), Ref<UXViewController>(),
        [&](UXSplitViewControllerDelegate* d) {
            return d->splitViewController_separateSecondaryViewControllerFromPrimaryViewController(this, _primary.get());
        });
    auto* nav = dynamic_cast<UXNavigationController*>(_primary.get());
    // Needs more than one controller so that the root stays: a stack of list and detail gives up
    // detail, while a stack of list alone leaves the secondary slot empty.
    if (!secondary && nav && nav->viewControllers().size() > 1) secondary = nav->popViewControllerAnimated(false);
    if (secondary && secondary->parentViewController()) secondary->removeFromParentViewController();
    setChild(_secondary, secondary);
}

void UXSplitViewController::show(UXViewController* vc) {
    // Reading view() here can load the child's view. The superview check keeps repeated layouts
    // from adding it again.
    if (vc && vc->view()->superview() != view()) view()->addSubview(vc->view());
}

void UXSplitViewController::impl_viewWillLayoutSubviews() {
    bool compact = traitCollection()->horizontalSizeClass() == UXUserInterfaceSizeClassCompact;
    // Acts only when width and state disagree, so repeated layouts at one size ask the delegate
    // once.
    if (compact && !_collapsed) collapse();
    else if (!compact && _collapsed) separate();
    // Has to follow the collapse or separation, since both title and enabled state depend on
    // _collapsed.
    updateDisplayModeButton();
    GFRect b = view()->bounds();
    bool primaryShown = _collapsed || displayMode() != UXSplitViewControllerDisplayModePrimaryHidden;
    // The x where the primary ends and the secondary begins. For a view 812 wide it is 320 side by
    // side, leaving 492 for the secondary, and 0 with the primary hidden, leaving all 812;
    // collapsed, it is the full width.
    GFFloat split = _collapsed ? b.size.width : primaryShown ? primaryColumnWidthInBounds() : 0;
    if (_primary) {
        show(_primary.get());
        _primary->view()->setHidden(!primaryShown);
        _primary->view()->setFrame({{0, 0}, {split, b.size.height}});
    }
    if (_secondary) {
        show(_secondary.get());
        _secondary->view()->setFrame({{split, 0}, {b.size.width - split, b.size.height}});
    }
}

void UXSplitViewController::obRegister(OBRegistry& r) {
    // The layout pass is registered as dispatched under viewWillLayoutSubviews and bound to the
    // private impl_ method, where collapsing and separating begin.
    r.def<UXSplitViewController, UXViewController>("UXSplitViewController")
        .exposed("viewControllers", &UXSplitViewController::viewControllers)
        .exposed("setViewControllers:", &UXSplitViewController::setViewControllers)
        .property("preferredDisplayMode", &UXSplitViewController::preferredDisplayMode,
                  &UXSplitViewController::setPreferredDisplayMode)
        .exposed("displayMode", &UXSplitViewController::displayMode)
        .exposed("isCollapsed", &UXSplitViewController::isCollapsed)
        .property("minimumPrimaryColumnWidth", &UXSplitViewController::minimumPrimaryColumnWidth,
                  &UXSplitViewController::setMinimumPrimaryColumnWidth)
        .exposed("displayModeButtonItem", &UXSplitViewController::displayModeButtonItem)
        .exposed("toggleDisplayMode:", &UXSplitViewController::toggleDisplayMode)
        .dispatched("viewWillLayoutSubviews", &UXSplitViewController::impl_viewWillLayoutSubviews);
    r.protocol("UXSplitViewControllerDelegate")
        .optional<bool(UXSplitViewController*, UXViewController*, UXViewController*)>(
            "splitViewController:collapseSecondaryViewController:ontoPrimaryViewController:");
}
