#pragma once
// A popover: the presented view in a UXPopoverBackgroundView whose arrow points
// at the anchor, a source view and rect (the view's bounds when the rect is
// empty) or a bar button item (the view its bar shows it in). Presenting one
// without an anchor raises "OBInvalidArgumentException" before anything shows.
// The presenter's view stays and hears nothing.
//
// Placement: the content takes the presented controller's preferred content
// size (320 × 480 when it has none). The arrow directions are tried in the
// order up (the popover below the anchor), down (above), left (to the right),
// right (to the left); the first permitted one whose side has room for the
// content and the arrow within 10 points of the container's edges wins, else
// the permitted side with the most room, the content shrunk to fit it. Along the
// other axis the popover centres on the anchor, kept 10 points inside; the
// arrow's offset points it at the anchor's centre.
//
// Touches: the container takes every touch outside the popover, except over
// the passthrough views, which get them. A tap outside asks the delegate
// popoverPresentationControllerShouldDismissPopover:, then dismisses (animated)
// and tells popoverPresentationControllerDidDismissPopover: once gone.

#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXPopoverBackgroundView.h"
#include "platform/ui/UXPopoverPresentationControllerDelegate.h"
#include "platform/ui/UXPresentationController.h"

#include <vector>

class UXPopoverPresentationController : public UXPresentationController {
public:
    static constexpr GFFloat edgeMargin = 10;

    UXPopoverPresentationController() = default;

    UXPopoverPresentationControllerDelegate* popoverDelegate() const;
    UXView* sourceView() const noexcept { return _sourceView.lock().get(); }
    void setSourceView(UXView* view) { _sourceView = Weak<UXView>(view); }
    GFRect sourceRect() const noexcept { return _sourceRect; }
    void setSourceRect(GFRect rect) { _sourceRect = rect; }
    UXBarButtonItem* barButtonItem() const noexcept { return _barItem.get(); }
    void setBarButtonItem(UXBarButtonItem* item) { _barItem = item; }
    uint64_t permittedArrowDirections() const noexcept { return _permitted; }
    void setPermittedArrowDirections(uint64_t directions) { _permitted = directions; }
    // The direction chosen; unknown before it shows.
    UXPopoverArrowDirection arrowDirection() const noexcept { return _direction; }
    const Ref<UXColor>& backgroundColor() const noexcept { return _backgroundColor; }
    void setBackgroundColor(Ref<UXColor> color);
    const std::vector<Ref<UXView>>& passthroughViews() const noexcept { return _passthrough; }
    void setPassthroughViews(std::vector<Ref<UXView>> views) { _passthrough = std::move(views); }
    UXPopoverBackgroundView* backgroundView() const noexcept { return _background.get(); }

    // The popover's frame and arrow for an anchor in the container (the rule above).
    struct Placement {
        GFRect frame;
        UXPopoverArrowDirection direction;
        GFFloat arrowOffset;
    };
    static Placement place(GFRect anchor, GFSize content, uint64_t permitted, GFRect container);

    // Run by the container view.
    bool passesThrough(GFPoint pointInWindow) const;
    void tappedOutside();

    static void obRegister(OBRegistry&);

protected:
    void prepareToPresent(UXWindow* window) override;
    Ref<UXView> makeContainerView(GFRect bounds) override;

private:
    GFRect impl_frameOfPresented();
    void impl_presentationTransitionWillBegin();
    bool impl_shouldRemovePresentersView() { return false; }
    // A shown popover takes the new size at once, placed again from the same anchor.
    void impl_childContentSize(UXViewController* child);
    void placeBackground(GFRect bounds);

    Weak<UXView> _sourceView;
    GFRect _sourceRect{};
    Ref<UXBarButtonItem> _barItem;
    uint64_t _permitted = UXPopoverArrowDirectionAny;
    UXPopoverArrowDirection _direction = UXPopoverArrowDirectionUnknown;
    Ref<UXColor> _backgroundColor;
    std::vector<Ref<UXView>> _passthrough;
    Ref<UXPopoverBackgroundView> _background;
    GFRect _anchorInWindow{};
    Placement _placement{};
};
