/*
 * Carries three values that are set in make and afterwards just read; the accessors return
 * references into the object, so it has to outlive their use.
 */
#pragma once
// A block waiting for the token of one environment to be posted for one account.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <functional>
#include <string>

class OBRegistry;

class PushNotificationRegisterBlock : public OBObject {
public:
    // The block is stored unchecked and may be empty, so test it before calling it.
    static Ref<PushNotificationRegisterBlock> make(OBValue accountIdentifier, std::function<void()> block, std::string environmentName);

    const OBValue& accountIdentifier() const noexcept { return _accountIdentifier; }
    const std::function<void()>& block() const noexcept { return _block; }
    const std::string& environmentName() const noexcept { return _environmentName; }

    static void obRegister(OBRegistry&);

private:
    PushNotificationRegisterBlock() = default;
    OBValue _accountIdentifier;
    std::function<void()> _block;
    std::string _environmentName;
};
