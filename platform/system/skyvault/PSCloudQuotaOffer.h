#pragma once
// A storage upgrade the cloud offers the account, and the upgrade flow made for it.

#include "platform/core/OBObject.h"

#include <string>

class OBRegistry;

class PSCloudQuotaOffer : public OBObject {
public:
    static Ref<PSCloudQuotaOffer> make(std::string name) { return adopt(new PSCloudQuotaOffer(std::move(name))); }
    const std::string& name() const noexcept { return _name; }
    bool isEqual(const OBObject* other) const override;
    static void obRegister(OBRegistry&);

private:
    explicit PSCloudQuotaOffer(std::string name) : _name(std::move(name)) {}
    std::string _name;
};
