#pragma once
// When and how a key may be used: its accessibility and the access-control
// flags (private-key use, a match of any enrolled finger).

#include "platform/core/OBObject.h"

#include <cstdint>
#include <string>
#include <string_view>

class OBError;
class OBRegistry;

class VaultryAccessControl : public OBObject {
public:
    // Null with a VaultryErrorDomain error for an unknown accessibility or flag.
    static Ref<VaultryAccessControl> createWithFlags(std::string_view accessibility, uint64_t flags,
                                                     Ref<OBError>* outError);

    const std::string& accessibility() const noexcept { return _accessibility; }
    uint64_t flags() const noexcept { return _flags; }
    bool requiresBiometry() const noexcept;
    bool sameConstraints(const VaultryAccessControl& other) const noexcept;
    std::string description() const override;

    static void obRegister(OBRegistry&);

private:
    VaultryAccessControl(std::string accessibility, uint64_t flags)
        : _accessibility(std::move(accessibility)), _flags(flags) {}
    std::string _accessibility;
    uint64_t _flags;
};

// The creation call in the keychain's own form.
Ref<VaultryAccessControl> VaultryAccessControlCreateWithFlags(std::string_view accessibility, uint64_t flags,
                                                              Ref<OBError>* outError);
