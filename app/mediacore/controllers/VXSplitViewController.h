/*
 * Owns two child controllers, their pane views and the divider, while the getters hand out plain
 * pointers that do not keep them alive. Of the numeric and appearance setters, only setDistance
 * lays out at once; the others store a value that the next _layout picks up. The pane views exist
 * only between loadView and releaseViews, while the controllers stay across both.
 */
#pragma once
// A two-pane container: a left pane of adjustable width, a divider and a right
// pane; in portrait the left pane moves off screen (unless kept) and the right
// pane fills the view below a band of `distance`.

#include "app/mediacore/controllers/VXViewController.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"

class VXSplitViewController : public VXViewController {
public:
    static Ref<VXSplitViewController> make() { return makeController<VXSplitViewController>(); }
    VXSplitViewController() = default;

    double distance() const noexcept { return _distance; }
    // Lays out again when it changes.
    void setDistance(double distance);
    double dividerWidth() const noexcept { return _dividerWidth; }
    // Takes negative values too; _layout treats them as 0.
    void setDividerWidth(double width) { _dividerWidth = width; }
    UXColor* dividerColor() const noexcept { return _dividerColor.get(); }
    void setDividerColor(UXColor* color) { _dividerColor = Ref(color); }
    UXImage* dividerImage() const noexcept { return _dividerImage.get(); }
    void setDividerImage(UXImage* image) { _dividerImage = Ref(image); }
    double leftViewControllerWidth() const noexcept { return _leftViewControllerWidth; }
    // Used only when the left pane is moved off screen in portrait and has no width of its own
    // yet.
    void setLeftViewControllerWidth(double width) { _leftViewControllerWidth = width; }
    bool showLeftViewInPortrait() const noexcept { return _showLeftViewInPortrait; }
    void setShowLeftViewInPortrait(bool on) { _showLeftViewInPortrait = on; }
    UXViewController* leftViewController() const noexcept { return _leftViewController.get(); }
    void setLeftViewController(UXViewController* controller);
    UXViewController* rightViewController() const noexcept { return _rightViewController.get(); }
    void setRightViewController(UXViewController* controller);
    UXView* leftView() const noexcept { return _leftView.get(); }
    UXView* rightView() const noexcept { return _rightView.get(); }
    // Null until the first layout has run, and again after the views are released.
    UXImageView* dividerView() const noexcept { return _divider.get(); }

    static void obRegister(OBRegistry&);

private:
    void impl_initCommon();
    void impl_releaseViews();
    void impl_loadView();
    void impl_viewDidLoad();
    void impl_viewWillAppear(bool animated);
    void impl_viewDidAppear(bool animated);
    void impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator);
    void impl_setEditing(bool on, bool animated);
    uint64_t impl_supportedInterfaceOrientations();
    void _layout();
    // Swaps the controller of one pane.
    void replaceChild(Ref<UXViewController>& slot, UXViewController* controller, UXView* pane);
    // Resizes the controller's view to the pane's bounds and adds it; does nothing if either is
    // null.
    static void placeInPane(UXViewController* controller, UXView* pane);

    // Kept unclamped, so it may be negative or exceed the view.
    double _distance = 216;
    double _dividerWidth = 1;
    Ref<UXColor> _dividerColor;
    Ref<UXImage> _dividerImage;
    // Set through replaceChild, which keeps this reference and the parent-child link in step.
    Ref<UXViewController> _leftViewController;
    Ref<UXViewController> _rightViewController;
    double _leftViewControllerWidth = 320;
    bool _showLeftViewInPortrait = false;
    Ref<UXView> _leftView;
    Ref<UXView> _rightView;
    Ref<UXImageView> _divider;
};
