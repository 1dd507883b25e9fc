#pragma once
// Sets an application's badge on the home screen (a string; none clears it),
// through the platform's workspace. Succeeds when the workspace took it.

#include "platform/core/OBValue.h"
#include "platform/frameworks/storefw/VIOperation.h"

#include <string>

class VISetApplicationBadgeOperation : public VIOperation {
public:
    static Ref<VISetApplicationBadgeOperation> initWithApplicationIdentifier_value(std::string identifier, OBValue value);
    const std::string& applicationIdentifier() const noexcept { return _identifier; }
    const OBValue& value() const noexcept { return _value; }
    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    VISetApplicationBadgeOperation() = default;
    std::string _identifier;
    OBValue _value;
};
