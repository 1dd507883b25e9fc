/*
 * Compares quota offers by name alone and exposes that name to the runtime.
 */
#include "PSCloudQuotaOffer.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(PSCloudQuotaOffer);

bool PSCloudQuotaOffer::isEqual(const OBObject* other) const {
    // The cast gives null for a null pointer or another class, so both compare as unequal.
    auto* offer = dynamic_cast<const PSCloudQuotaOffer*>(other);
    return offer && offer->_name == _name;
}

void PSCloudQuotaOffer::obRegister(OBRegistry& r) {
    r.def<PSCloudQuotaOffer, OBObject>("PSCloudQuotaOffer").exposed("name", &PSCloudQuotaOffer::name);
}
