#include "arkivo/engine/RKPairgate.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rekeep/RKLog.h"
#include "platform/system/PSPairingValueStore.h"

Ref<RKPairgate> RKPairgate::connect() {
    if (!PSPairingValueStore::isAvailable()) {
        RK_LOG_ERROR("RKPairgate", "+[RKPairgate connect]", "Pairing service values cannot be read");
        return nullptr;
    }
    return adopt(new RKPairgate);
}

RKPairgate::~RKPairgate() { disconnect(); }

OBValue RKPairgate::objectForDomain_andKey(const std::string& domain, const std::string& key) const {
    return _connected ? PSPairingValueStore::valueForDomain_key(domain, key) : OBValue();
}

void RKPairgate::disconnect() { _connected = false; }

OB_REGISTERS(RKPairgate);

void RKPairgate::obRegister(OBRegistry& r) {
    r.def<RKPairgate, OBObject>("RKPairgate")
        .factory(nullptr)
        .exposed("disconnect", &RKPairgate::disconnect);
}
