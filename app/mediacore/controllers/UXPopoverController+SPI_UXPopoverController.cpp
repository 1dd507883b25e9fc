/*
 * Adds spi_ methods for toolbar shine and background style to UXPopoverController, each a thin
 * wrapper over messages sent by selector. Registration binds the selectors to lambdas that cast
 * the receiver and call the free functions.
 */
#include "app/mediacore/controllers/UXPopoverController+SPI_UXPopoverController.h"

#include "app/mediacore/controllers/UXPopoverPresentationController+SPI_UXPopoverPresentationController.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXPopoverController.h"

OB_REGISTERS_FN(vxRegisterPopoverControllerSPI);

// Works in two hops, from owner to its popoverView and from that view to the setter. Each selector
// is tested first, so an owner or view lacking it is left unchanged without a report.
void vxSendToolbarShine(OBObject* owner, bool on) {
    static const OBSel popoverView = obSel("popoverView"), shine = obSel("setUseToolbarShine:");
    if (!obRespondsToSelector(owner, popoverView)) return;
    UXView* view = obSend<UXView*>(owner, popoverView);
    if (obRespondsToSelector(view, shine)) obSend<void>(view, shine, on);
}

void spi_setPopoverUseToolbarShine(UXPopoverController* popover, bool on) { vxSendToolbarShine(popover, on); }

void spi_setPopoverBackgroundStyleCream(UXPopoverController* popover) {
    // Sent without a selector test, unlike the shine. The cast makes the argument 64 bits wide,
    // where a bare 2 would be an int.
    obSend<void>(popover, OB_SEL("_setPopoverBackgroundStyle:"), int64_t(2));
}

void spi_setPopoverBackgroundStyleClear(UXPopoverController* popover) {
    obSend<void>(popover, OB_SEL("_setPopoverBackgroundStyle:"), int64_t(1));
}

void vxRegisterPopoverControllerSPI(OBRegistry& r) {
    // The cast is unchecked, so the receiver must be a UXPopoverController. The lambdas capture
    // this helper by value because it is local to the function.
    auto self = [](OBObject* o) { return static_cast<UXPopoverController*>(o); };
    r.extend<UXPopoverController>()
        .method<void(OBObject*, bool)>("spi_setPopoverUseToolbarShine:",
                                       [self](OBObject* o, bool on) { spi_setPopoverUseToolbarShine(self(o), on); })
        .method<void(OBObject*)>("spi_setPopoverBackgroundStyleCream",
                                 [self](OBObject* o) { spi_setPopoverBackgroundStyleCream(self(o)); })
        .method<void(OBObject*)>("spi_setPopoverBackgroundStyleClear",
                                 [self](OBObject* o) { spi_setPopoverBackgroundStyleClear(self(o)); });
}
