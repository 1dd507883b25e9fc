#pragma once
// The old popover controller, over a popover presentation of its content from
// the anchor's window's top controller. It never adapts (a compact width keeps
// the popover). The content size is its own once set, else the content's
// contentSizeForViewInPopover (observed: a change resizes a shown popover), else its
// preferred content size. A tap outside asks popoverControllerShouldDismissPopover:
// and tells popoverControllerDidDismissPopover:; dismissing in code tells nothing.

#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/ui/UXPopoverControllerDelegate.h"
#include "platform/ui/UXPopoverPresentationController.h"
#include "platform/ui/UXViewController.h"

class UXPopoverController : public OBObject, public UXPopoverPresentationControllerDelegate {
public:
    static Ref<UXPopoverController> makeWithContentViewController(UXViewController* content);
    UXPopoverController() = default;
    // For subclasses: takes the content (none is allowed until one is set).
    void initWithContentViewController(UXViewController* content);

    UXViewController* contentViewController() const noexcept { return _content.get(); }
    // Observes the new content's popover size from now on.
    void setContentViewController(UXViewController* content);
    // The popover's colour, handed to its presentation when shown; none: the chrome's own.
    const Ref<UXColor>& backgroundColor() const noexcept { return _backgroundColor; }
    void setBackgroundColor(Ref<UXColor> color);
    UXPopoverControllerDelegate* delegate() const { return _delegate.lock().view; }
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }
    GFSize popoverContentSize() const;
    void setPopoverContentSize_animated(GFSize size, bool animated);
    const std::vector<Ref<UXView>>& passthroughViews() const noexcept { return _passthrough; }
    void setPassthroughViews(std::vector<Ref<UXView>> views) { _passthrough = std::move(views); }
    // Raises when the view is not in a window (no controller to present from). Both are dispatched, so a
    // category's replacement hears every presentation.
    void presentPopoverFromRect_inView_permittedArrowDirections_animated(GFRect rect, UXView* view, uint64_t arrows, bool animated);
    void presentPopoverFromBarButtonItem_permittedArrowDirections_animated(UXBarButtonItem* item, uint64_t arrows, bool animated);
    // Dispatched, so a category's replacement hears every dismissal.
    void dismissPopoverAnimated(bool animated);
    // Dispatched: an accessibility category answers for popovers the kit draws itself.
    bool isPopoverVisible() const;
    UXPopoverArrowDirection popoverArrowDirection() const;
    // Private: the popover's view (its background view while shown) and the kept background style.
    UXView* popoverView() const;
    void _setPopoverBackgroundStyle(int64_t style) { _backgroundStyle = style; }
    int64_t popoverBackgroundStyle() const noexcept { return _backgroundStyle; }

    int64_t adaptivePresentationStyleForPresentationController(UXPresentationController*) override {
        return UXModalPresentationStyleNone;
    }
    bool popoverPresentationControllerShouldDismissPopover(UXPopoverPresentationController*) override;
    void popoverPresentationControllerDidDismissPopover(UXPopoverPresentationController*) override;

    static void obRegister(OBRegistry&);

protected:
    // The toolkit's own state: its content is presented.
    bool impl_isPopoverVisible() const;
    void impl_dismissPopoverAnimated(bool animated);
    void impl_presentPopoverFromRect(GFRect rect, UXView* view, uint64_t arrows, bool animated);
    void impl_presentPopoverFromBarButtonItem(UXBarButtonItem* item, uint64_t arrows, bool animated);

private:
    UXPopoverPresentationController* prepare(uint64_t arrows);
    void presentFrom(UXView* anchor, bool animated);
    void contentSizeChanged();
    // The shown popover's dimming view was tapped: dismiss as a tap outside does.
    void impl_dimmingViewWasTapped(OBObject* dimmingView);

    Ref<UXViewController> _content;
    Ref<UXColor> _backgroundColor;
    OBWeakDelegate<UXPopoverControllerDelegate> _delegate;
    GFSize _contentSize{};
    std::vector<Ref<UXView>> _passthrough;
    int64_t _backgroundStyle = 0;
    Ref<OBKeyValueObservation> _contentSizeObservation;
};
