#pragma once
// What a backup's domain costs and whether it is backed up: its name, whether it is
// a system app's, the bytes on the service and waiting on the device, and whether it
// is enabled or kept out by a restriction.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <string>

class OBRegistry;

class RKDomainInfo : public OBObject {
public:
    static Ref<RKDomainInfo> domainInfoWithName_systemApp_remoteSize_localSize_enabled_restricted(
        std::string name, bool systemApp, uint64_t remoteSize, uint64_t localSize, bool enabled, bool restricted);

    const std::string& name() const noexcept { return _name; }
    bool isSystemApp() const noexcept { return _systemApp; }
    uint64_t remoteSize() const noexcept { return _remoteSize; }
    uint64_t localSize() const noexcept { return _localSize; }
    bool isEnabled() const noexcept { return _enabled; }
    bool isRestricted() const noexcept { return _restricted; }

    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    RKDomainInfo() = default;
    std::string _name;
    bool _systemApp = false;
    uint64_t _remoteSize = 0;
    uint64_t _localSize = 0;
    bool _enabled = true;
    bool _restricted = false;
};
