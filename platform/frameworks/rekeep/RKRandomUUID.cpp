#include "platform/frameworks/rekeep/RKRandomUUID.h"

#include "platform/core/OBUUID.h"

std::string RKRandomUUID() { return OBUUID::UUID()->UUIDString(); }
