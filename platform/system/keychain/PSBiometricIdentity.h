#pragma once
// One enrolled finger of the stand-in sensor, as the biometric manager hands
// it out: its UUID, archivable so the store daemon can cache which fingers an
// account saw.

#include "platform/core/OBCoding.h"
#include "platform/core/OBObject.h"

#include <functional>
#include <string>

class OBCoder;
class OBRegistry;

class PSBiometricIdentity : public OBObject, public OBSecureCoding {
public:
    static Ref<PSBiometricIdentity> make(std::string uuid);
    PSBiometricIdentity() = default;

    const std::string& uuid() const noexcept { return _uuid; }
    bool isEqual(const PSBiometricIdentity* other) const { return other && other->_uuid == _uuid; }
    // By name ("isEqual:") and in collections too, not identity.
    bool isEqual(const OBObject* other) const override {
        const auto* identity = dynamic_cast<const PSBiometricIdentity*>(other);
        return identity && isEqual(identity);
    }
    size_t hash() const override { return std::hash<std::string>{}(_uuid); }

    void encodeWithCoder(OBCoder* coder) override;
    bool initWithCoder(OBCoder* coder) override;

    static void obRegister(OBRegistry&);

private:
    std::string _uuid;
};
