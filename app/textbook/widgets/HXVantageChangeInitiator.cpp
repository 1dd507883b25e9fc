/*
 * Registers by name a protocol whose one required method hands back a document navigator object.
 */
#include "app/textbook/widgets/HXVantageChangeInitiator.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS_FN(hxRegisterVantageChangeInitiatorProtocol);

void hxRegisterVantageChangeInitiatorProtocol(OBRegistry& r) {
    r.protocol(HXVantageChangeInitiatorProtocol).required<OBObject*()>("documentNavigator");
}
