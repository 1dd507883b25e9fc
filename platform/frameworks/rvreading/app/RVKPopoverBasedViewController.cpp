/*
 * Lets a view controller present itself in a popover and makes the bar button used to close it.
 * The popover is created on the first presentation, with this controller as both its content and
 * its delegate, and kept in mPopoverController. That member is emptied on either way out, a
 * dismissal from code or the popover's own report that it was dismissed, so the next presentation
 * starts with a new one.
 */
#include "RVKPopoverBasedViewController.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXPopoverPresentationController.h"

OB_REGISTERS(RVKPopoverBasedViewController);

namespace {

// A cross of two diagonal strokes of small squares, as a template image.
Ref<UXImage> closeImage() {
    // Drawn on first use, then shared by later buttons.
    static Ref<UXImage> image = [] {
        constexpr GFFloat side = 18, dot = 2;
        Ref<GFImage> drawn = GFImage::makeByDrawing({side, side}, 2, false, [](GFContext& c) {
            c.setFillColorRGBA(0, 0, 0, 1);
            // p runs from 3 to 18 - 3 - 2 = 13, which keeps a margin of 3 on each side. At p = 3
            // the squares sit at x = 3 and x = 13; at p = 8 both are at x = 8, where the strokes
            // cross.
            for (GFFloat p = 3; p <= side - 3 - dot; p += 1) {
                c.fillRect({{p, p}, {dot, dot}});
                c.fillRect({{side - p - dot, p}, {dot, dot}});
            }
        });
        // A template image gives its shape through alpha and takes its colour from the tint, so
        // the black fill does not show as such.
        return UXImage::imageWithGFImage(drawn)->imageWithRenderingMode(UXImageRenderingMode::AlwaysTemplate);
    }();
    return image;
}

}  // namespace

RVKPopoverBasedViewController::~RVKPopoverBasedViewController() = default;

RVKPopoverController* RVKPopoverBasedViewController::makePopover() {
    // While a popover is held, further presentations go to that same one.
    if (!mPopoverController) {
        mPopoverController = RVKPopoverController::makeWithContentViewController(this);
        mPopoverController->setDelegate(this);
    }
    return mPopoverController.get();
}

void RVKPopoverBasedViewController::presentPopoverFromRect_inView_animated(GFRect rect, UXView* view, bool animated) {
    makePopover()->presentPopoverFromRect_inView_permittedArrowDirections_animated(rect, view, UXPopoverArrowDirectionAny, animated);
}

void RVKPopoverBasedViewController::presentPopoverFromBarButtonItem_animated(UXBarButtonItem* item, bool animated) {
    makePopover()->presentPopoverFromBarButtonItem_permittedArrowDirections_animated(item, UXPopoverArrowDirectionAny, animated);
}

void RVKPopoverBasedViewController::dismissPopoverAnimated(bool animated) {
    // Emptied before the dismissal, so a report arriving during the call no longer matches the
    // member. The local reference keeps the popover alive until the call returns, and a second
    // dismissal finds nothing to do.
    Ref<RVKPopoverController> popover = std::move(mPopoverController);
    if (popover) popover->dismissPopoverAnimated(animated);
}

Ref<UXBarButtonItem> RVKPopoverBasedViewController::p_newCloseImageBarButtonWithTarget_action(OBObject* target, OBSel action) {
    static const OBSel sel = obSel("p_newCloseImageBarButtonWithTarget:action:");
    // Sent as a message, so the implementation registered for the object's class makes the item.
    Ref<OBObject> item = obSend<Ref<OBObject>>(this, sel, target, action);
    // An answer that is not a bar button item becomes null, so callers should be ready for that.
    return Ref<UXBarButtonItem>(dynamic_cast<UXBarButtonItem*>(item.get()));
}

Ref<OBObject> RVKPopoverBasedViewController::impl_newCloseImageBarButton(OBObject* target, OBSel action) {
    return UXBarButtonItem::makeWithImage_style_target_action(closeImage(), UXBarButtonItemStylePlain, target, action);
}

void RVKPopoverBasedViewController::popoverControllerDidDismissPopover(OBObject* popover) {
    // A late report from an earlier popover must not drop the one that has since taken its place.
    if (popover == mPopoverController.get()) mPopoverController = nullptr;
}

void RVKPopoverBasedViewController::obRegister(OBRegistry& r) {
    r.def<RVKPopoverBasedViewController, RVAViewController>("RVKPopoverBasedViewController")
        .factory([] { return Ref<OBObject>(RVKPopoverBasedViewController::make()); })
        .ivar("mPopoverController", &RVKPopoverBasedViewController::mPopoverController)
        .exposed("popoverController", &RVKPopoverBasedViewController::popoverController)
        .exposed("presentPopoverFromRect:inView:animated:", &RVKPopoverBasedViewController::presentPopoverFromRect_inView_animated)
        .exposed("presentPopoverFromBarButtonItem:animated:", &RVKPopoverBasedViewController::presentPopoverFromBarButtonItem_animated)
        .exposed("dismissPopoverAnimated:", &RVKPopoverBasedViewController::dismissPopoverAnimated)
        .dispatched("p_newCloseImageBarButtonWithTarget:action:", &RVKPopoverBasedViewController::impl_newCloseImageBarButton)
        .exposed("popoverControllerDidDismissPopover:", &RVKPopoverBasedViewController::popoverControllerDidDismissPopover);
}
