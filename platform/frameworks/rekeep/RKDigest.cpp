#include "platform/frameworks/rekeep/RKDigest.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(RKDigest);

Ref<RKDigest> RKDigest::sha256() { return adopt(new RKDigest(OBDigest::Algorithm::SHA256)); }

OBData RKDigest::digestForData(const OBData& data) const {
    return OBDigest::digest(_algorithm, data.bytes(), data.length());
}

void RKDigest::obRegister(OBRegistry& r) { r.def<RKDigest, OBObject>("RKDigest"); }
