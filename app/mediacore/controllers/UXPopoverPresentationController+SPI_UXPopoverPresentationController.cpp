/*
 * Switches the toolbar shine of a popover presentation for C++ callers and for runtime messages
 * alike: the registered method calls the free function, which passes owner and flag to the shared
 * vxSendToolbarShine step.
 */
#include "app/mediacore/controllers/UXPopoverPresentationController+SPI_UXPopoverPresentationController.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXViewController.h"
#include "platform/ui/UXPopoverPresentationController.h"

OB_REGISTERS_FN(vxRegisterPopoverPresentationSPI);

void spi_setPopoverUseToolbarShine(UXPopoverPresentationController* presentation, bool on) {
    vxSendToolbarShine(presentation, on);
}

void vxRegisterPopoverPresentationSPI(OBRegistry& r) {
    r.extend<UXPopoverPresentationController>().method<void(OBObject*, bool)>(
        "spi_setPopoverUseToolbarShine:", [](OBObject* o, bool on) {
            spi_setPopoverUseToolbarShine(static_cast<UXPopoverPresentationController*>(o), on);
        });
}
