#pragma once
// A primary and a secondary controller side by side. In a regular width the
// primary column is 320 points on the left (display mode "all visible"; "primary
// hidden" gives the secondary the whole width); in a compact width it collapses
// to the primary alone. Collapsing asks the delegate first; by default a primary
// navigation controller gets the secondary pushed on it, any other primary
// simply drops it. Separating asks the delegate for the secondary; by default a
// primary navigation controller with more than one controller gives up its top.
// The width is looked at whenever the view lays out. The display-mode button,
// for a bar of the secondary, hides and shows the primary column side by side;
// collapsed it does nothing and is disabled. A minimum primary column width
// above 320 points widens the column (never past the view).

#include "platform/core/OBWeakDelegate.h"
#include "platform/ui/UXSplitViewControllerDelegate.h"
#include "platform/ui/UXViewController.h"

class UXBarButtonItem;

#include <vector>

enum UXSplitViewControllerDisplayMode : int64_t {
    UXSplitViewControllerDisplayModeAutomatic = 0,
    UXSplitViewControllerDisplayModePrimaryHidden = 1,
    UXSplitViewControllerDisplayModeAllVisible = 2,
    UXSplitViewControllerDisplayModePrimaryOverlay = 3,
};

class UXSplitViewController : public UXViewController {
public:
    static constexpr GFFloat primaryColumnWidth = 320;

    static Ref<UXSplitViewController> make() { return makeController<UXSplitViewController>(); }

    UXSplitViewControllerDelegate* delegate() const { return _delegate.lock().view; }
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }
    // Primary first; the secondary is missing while collapsed.
    std::vector<Ref<UXViewController>> viewControllers() const;
    void setViewControllers(std::vector<Ref<UXViewController>> list);
    UXSplitViewControllerDisplayMode preferredDisplayMode() const noexcept { return _preferredMode; }
    void setPreferredDisplayMode(UXSplitViewControllerDisplayMode mode);
    // The mode shown: "all visible" for automatic in a regular width; "primary hidden" when collapsed.
    UXSplitViewControllerDisplayMode displayMode() const;
    bool isCollapsed() const noexcept { return _collapsed; }
    GFFloat minimumPrimaryColumnWidth() const noexcept { return _minimumPrimaryWidth; }
    // Not finite or below 0: 0.
    void setMinimumPrimaryColumnWidth(GFFloat width);
    // The primary column's width side by side in the view's bounds.
    GFFloat primaryColumnWidthInBounds() const;
    // Made on first use; its title names what a tap does.
    UXBarButtonItem* displayModeButtonItem();
    // The button's action: the primary column hidden when shown, shown when hidden.
    void toggleDisplayMode(OBObject* sender);

    static void obRegister(OBRegistry&);

protected:
    UXSplitViewController() = default;
    friend class UXViewController;

private:
    void impl_viewWillLayoutSubviews();
    void collapse();
    void separate();
    void show(UXViewController* vc);
    void setChild(Ref<UXViewController>& slot, Ref<UXViewController> vc);
    void updateDisplayModeButton();

    OBWeakDelegate<UXSplitViewControllerDelegate> _delegate;
    Ref<UXViewController> _primary, _secondary;
    UXSplitViewControllerDisplayMode _preferredMode = UXSplitViewControllerDisplayModeAutomatic;
    bool _collapsed = false;
    GFFloat _minimumPrimaryWidth = primaryColumnWidth;
    Ref<UXBarButtonItem> _displayModeButton;
};
