#pragma once
// The base of the reader's view controllers: the kit's controller with a
// layout direction and overlays. An overlay is a controller presented from a
// toolbar item or a view: a popover on a regular width (and on a compact one
// when asked), otherwise over the whole screen. One overlay shows at a time,
// the controller's own or the kit's current popover, and releasing the views
// dismisses it.

#include "app/mediacore/controllers/VXViewController.h"
#include "platform/ui/UXPopoverPresentationControllerDelegate.h"

#include <functional>
#include <vector>

class UXBarButtonItem;
class UXColor;
class UXView;

class FLViewController : public VXViewController, public UXPopoverPresentationControllerDelegate {
public:
    FLViewController() = default;
    static Ref<FLViewController> make() { return makeController<FLViewController>(); }

    // 0 left to right; anything else right to left (the book view controller sets it).
    int64_t layoutDirection() const noexcept { return _layoutDirection; }
    void setLayoutDirection(int64_t direction) { _layoutDirection = direction; }
    bool isRightToLeft() const noexcept { return _layoutDirection != 0; }

    // The overlay showing now: presented by this controller, else the kit's current popover.
    bool isShowingOverlay() const;
    // The overlay this controller showed, while it shows (an ancestor may be the one presenting it).
    Ref<UXViewController> overlay() const;
    // Dismisses the overlay, then runs the block once; with none, runs the block at once.
    void dismissCurrentPopoverWithCompletion(std::function<void()> completion);
    void dismissCurrentPopover() { dismissCurrentPopoverWithCompletion({}); }

    // An item showing the button (its custom view).
    Ref<UXBarButtonItem> barButtonItemForButton(UXView* button);
    void showOverlayViewController_fromItem_popoverOnPhone_passthroughViews_popoverBackgroundColor(
        UXViewController* controller, UXBarButtonItem* item, bool popoverOnPhone, std::vector<Ref<UXView>> passthroughViews,
        UXColor* backgroundColor);
    void showOverlayViewController_fromView_popoverOnPhone_popoverBackgroundColor(UXViewController* controller,
                                                                                 UXView* view, bool popoverOnPhone,
                                                                                 UXColor* backgroundColor);
    // A popover on a regular width, no passthrough views.
    void showStandardOverlayViewController_fromBarButtonItem_popoverBackgroundColor(UXViewController* controller,
                                                                                    UXBarButtonItem* item,
                                                                                    UXColor* backgroundColor);
    // Dismisses the overlay with animation.
    void hideOverlayViewController(OBObject* sender);

    // The popover's delegate: kept on a compact width only when asked; a dismissal by a tap
    // outside needs nothing more.
    int64_t adaptivePresentationStyleForPresentationController(UXPresentationController* presentation) override;
    void popoverPresentationControllerDidDismissPopover(UXPopoverPresentationController*) override {}

    static void obRegister(OBRegistry&);

private:
    // releaseViews (dispatched by VXViewController) also dismisses the overlay; subclasses extend it and call up.
    void impl_releaseViews();
    // Presents as a popover anchored by `anchor` (it sets the item or the view on the popover).
    void showOverlay(UXViewController* controller, bool popoverOnPhone, std::vector<Ref<UXView>> passthroughViews,
                     UXColor* backgroundColor, const std::function<void(UXPopoverPresentationController*)>& anchor);

    Weak<UXViewController> _overlay;
    int64_t _layoutDirection = 0;
    bool _popoverOnPhone = false;
};
