/*
 * Registers the autoplay messages as a protocol and answers by name whether an object is
 * configured to play by itself.
 */
#include "app/textbook/widgets/HXWAutoplayable.h"

#include "app/textbook/widgets/HXWAsk.h"
#include "app/textbook/widgets/HXWAutoplayConfig.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS_FN(hxwRegisterAutoplayableProtocol);

void hxwRegisterAutoplayableProtocol(OBRegistry& r) {
    r.protocol(HXWAutoplayableProtocol)
        .required<void()>("autoplayStart")
        .required<void()>("autoplayStop")
        .required<void()>("autoplayPause")
        .required<HXWAutoplayConfig*()>("autoplayConfig")
        .required<bool()>("autoplayAllowed");
}

bool HXWAutoplayEnabled(OBObject* autoplayable) {
    // A null object, or one that does not answer the selector, yields a null config, which the
    // next line turns into false.
    auto* config = hxwAsk<HXWAutoplayConfig*>(autoplayable, "autoplayConfig");
    return config && config->enabled();
}
