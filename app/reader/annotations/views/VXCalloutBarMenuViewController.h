#pragma once
// A menu shown as a callout bar of titled buttons over its target, placed and
// hidden as the annotation popovers are. Its buttons are built once, when its
// view loads; later changes of the items do not rebuild them.

#include "app/mediacore/tables/VXMenuViewControllerProtocol.h"
#include "app/reader/annotations/views/DXAnnotationPopoverViewController.h"

class VXCalloutBar;
class VXCalloutButton;

class VXCalloutBarMenuViewController : public DXAnnotationPopoverViewController, public VXMenuViewControllerProtocol {
public:
    static Ref<VXCalloutBarMenuViewController> make() { return makeController<VXCalloutBarMenuViewController>(); }
    VXCalloutBarMenuViewController();
    ~VXCalloutBarMenuViewController() override;

    const std::vector<Ref<VXMenuItem>>& menuItems() const override { return _menuItems; }
    void setMenuItems(std::vector<Ref<VXMenuItem>> items) override;
    VXCalloutBar* calloutBar() const noexcept { return _calloutBar.get(); }
    Ref<VXCalloutButton> newButton();

    static void obRegister(OBRegistry&);

private:
    void impl_loadView();
    void impl_viewDidLoad();
    void impl_presentFromRect(GFRect rect, UXView* view);

    std::vector<Ref<VXMenuItem>> _menuItems;
    Ref<VXCalloutBar> _calloutBar;
};
