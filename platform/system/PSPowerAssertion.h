#pragma once
// A power-management assertion: keeps the device from idle sleep while work
// that must not be cut short runs (an application install). There is no sleep
// here to hold off, so an assertion is only recorded while it is held (tests
// and diagnostics read the names) and it ends at its release, at destruction
// or when its time-out passes on the dispatch clock.

#include "platform/core/OBObject.h"

#include <string>
#include <string_view>
#include <vector>

class OBRegistry;

inline constexpr std::string_view PSPowerAssertionTypePreventUserIdleSystemSleep = "PreventUserIdleSystemSleep";
inline constexpr std::string_view PSPowerAssertionTimeoutActionRelease = "TimeoutActionRelease";

class PSPowerAssertion : public OBObject {
public:
    // Null with an error number (EINVAL) for an unknown type or an empty name.
    static Ref<PSPowerAssertion> make(std::string_view type, std::string name, std::string reason, double timeoutSeconds, int* outError = nullptr);
    ~PSPowerAssertion() override;

    const std::string& name() const noexcept { return _name; }
    const std::string& reason() const noexcept { return _reason; }
    bool isHeld() const;
    void release();
    // The names of the assertions held in this program, oldest first.
    static std::vector<std::string> heldAssertionNames();

    static void obRegister(OBRegistry&);

private:
    PSPowerAssertion(std::string name, std::string reason) : _name(std::move(name)), _reason(std::move(reason)) {}
    std::string _name;
    std::string _reason;
};
