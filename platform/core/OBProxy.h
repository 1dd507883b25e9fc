#pragma once
// The root of objects that stand in for others. It has no behaviour of its own:
// not even the root object's methods are found on it by name, so whatever it is
// sent goes through forwarding ("forwardingTargetForSelector:", then
// "methodSignatureForSelector:" and "forwardInvocation:"), which subclasses
// register.

#include "platform/core/OBObject.h"

class OBRegistry;

class OBProxy : public OBObject {
public:
    static void obRegister(OBRegistry&);

protected:
    OBProxy() = default;
};
