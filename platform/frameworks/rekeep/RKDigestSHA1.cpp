#include "platform/frameworks/rekeep/RKDigestSHA1.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(RKDigestSHA1);

Ref<RKDigestSHA1> RKDigestSHA1::make() { return adopt(new RKDigestSHA1); }

void RKDigestSHA1::obRegister(OBRegistry& r) { r.def<RKDigestSHA1, OBObject>("RKDigestSHA1"); }
