#include "platform/system/keychain/VaultryAccessControl.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBStringFormat.h"
#include "platform/system/keychain/VaultryAccessibility.h"
#include "platform/system/keychain/VaultryConstants.h"

OB_REGISTERS(VaultryAccessControl);

namespace {
constexpr uint64_t kKnownFlags = kVaultryAccessControlBiometryAny | kVaultryAccessControlPrivateKeyUsage;
}

Ref<VaultryAccessControl> VaultryAccessControl::createWithFlags(std::string_view accessibility, uint64_t flags,
                                                                Ref<OBError>* outError) {
    if (!VaultryAccessibility::fromName(accessibility) || (flags & ~kKnownFlags) != 0) {
        obSetError(outError, OBError::make(std::string(VaultryErrorDomain), kVaultryStatusParameter,
                                           "unknown accessibility or access-control flag"));
        return nullptr;
    }
    return adopt(new VaultryAccessControl(std::string(accessibility), flags));
}

bool VaultryAccessControl::requiresBiometry() const noexcept { return (_flags & kVaultryAccessControlBiometryAny) != 0; }

bool VaultryAccessControl::sameConstraints(const VaultryAccessControl& other) const noexcept {
    return _accessibility == other._accessibility && _flags == other._flags;
}

std::string VaultryAccessControl::description() const {
    return obStringWithFormat("<VaultryAccessControl: %@ flags=0x%llx>", _accessibility,
                              static_cast<unsigned long long>(_flags));
}

void VaultryAccessControl::obRegister(OBRegistry& r) {
    r.def<VaultryAccessControl, OBObject>("VaultryAccessControl").factory({});
}

Ref<VaultryAccessControl> VaultryAccessControlCreateWithFlags(std::string_view accessibility, uint64_t flags,
                                                              Ref<OBError>* outError) {
    return VaultryAccessControl::createWithFlags(accessibility, flags, outError);
}
