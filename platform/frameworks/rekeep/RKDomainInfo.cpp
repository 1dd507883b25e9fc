/*
 * Fills a record of one domain's sizes and flags through a single factory, which sets each field
 * after default construction; the class has no setters, so callers only read it afterwards.
 */
#include "platform/frameworks/rekeep/RKDomainInfo.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"

OB_REGISTERS(RKDomainInfo);

Ref<RKDomainInfo> RKDomainInfo::domainInfoWithName_systemApp_remoteSize_localSize_enabled_restricted(
    std::string name, bool systemApp, uint64_t remoteSize, uint64_t localSize, bool enabled, bool restricted) {
    Ref<RKDomainInfo> info = adopt(new RKDomainInfo());
    info->_name = std::move(name);
    info->_systemApp = systemApp;
    info->_remoteSize = remoteSize;
    info->_localSize = localSize;
    info->_enabled = enabled;
    info->_restricted = restricted;
    return info;
}

std::string RKDomainInfo::description() const {
    // The casts give the variadic formatter exactly the types that %llu and %d name, whatever
    // uint64_t is on the platform. The system app flag is not printed.
    return obStringWithFormat("<%@: name=%@, remoteSize=%llu, localSize=%llu, enabled=%d, restricted=%d>", "RKDomainInfo",
                              _name, (unsigned long long)_remoteSize, (unsigned long long)_localSize, int(_enabled),
                              int(_restricted));
}

void RKDomainInfo::obRegister(OBRegistry& r) { r.def<RKDomainInfo, OBObject>("RKDomainInfo"); }
