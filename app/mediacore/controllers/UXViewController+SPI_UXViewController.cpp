/*
 * Gives C++ callers and runtime senders one set of names for view controller calls that the
 * toolkit answers by selector. Each registered method casts its receiver and calls the matching
 * free function, which sends the real message on. Nothing is stored or returned.
 */
#include "app/mediacore/controllers/UXViewController+SPI_UXViewController.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXViewController.h"

OB_REGISTERS_FN(vxRegisterViewControllerSPI);

void spi_beginAppearanceTransition_animated(UXViewController* controller, bool isAppearing, bool animated) {
    // Sent by selector, so an override registered by the screen's class runs. The flags go in the
    // selector's order: appearing first, then animated.
    obSend<void>(controller, OB_SEL("beginAppearanceTransition:animated:"), isAppearing, animated);
}

void spi_endAppearanceTransition(UXViewController* controller) {
    obSend<void>(controller, OB_SEL("endAppearanceTransition"));
}

void spi_cancelBeginAppearanceTransition(UXViewController* controller) {
    obSend<void>(controller, OB_SEL("cancelBeginAppearanceTransition"));
}

void spi_setInterfaceOrientation(UXViewController* controller, UXInterfaceOrientation orientation) {
    obSend<void>(controller, OB_SEL("setInterfaceOrientation:"), orientation);
}

// The leading underscore belongs to the toolkit's selector; the name registered below leaves it
// out.
void spi_updateTraitsIfNecessary(UXViewController* controller) {
    obSend<void>(controller, OB_SEL("_updateTraitsIfNecessary"));
}

void vxRegisterViewControllerSPI(OBRegistry& r) {
    // The cast is unchecked. It holds because the methods are added to UXViewController, so
    // receivers are of that class or derive from it.
    auto self = [](OBObject* o) { return static_cast<UXViewController*>(o); };
    r.extend<UXViewController>()
        .method<void(OBObject*, bool, bool)>("spi_beginAppearanceTransition:animated:",
                                             [self](OBObject* o, bool appearing, bool animated) {
                                                 spi_beginAppearanceTransition_animated(self(o), appearing, animated);
                                             })
        .method<void(OBObject*)>("spi_endAppearanceTransition", [self](OBObject* o) { spi_endAppearanceTransition(self(o)); })
        .method<void(OBObject*)>("spi_cancelBeginAppearanceTransition",
                                 [self](OBObject* o) { spi_cancelBeginAppearanceTransition(self(o)); })
        .method<void(OBObject*, UXInterfaceOrientation)>(
            "spi_setInterfaceOrientation:",
            [self](OBObject* o, UXInterfaceOrientation orientation) { spi_setInterfaceOrientation(self(o), orientation); })
        .method<void(OBObject*)>("spi_updateTraitsIfNecessary", [self](OBObject* o) { spi_updateTraitsIfNecessary(self(o)); });
}
