/*
 * Registers the getter and setter for a media info's autoplay configuration as required protocol
 * messages, matching the C++ interface's two methods.
 */
#include "app/textbook/widgets/HXWAutoplayableMedia.h"

#include "app/textbook/widgets/HXWAutoplayConfig.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS_FN(hxwRegisterAutoplayableMediaProtocol);

void hxwRegisterAutoplayableMediaProtocol(OBRegistry& r) {
    r.protocol(HXWAutoplayableMediaProtocol)
        .required<HXWAutoplayConfig*()>("autoplayConfig")
        .required<void(HXWAutoplayConfig*)>("setAutoplayConfig:");
}
