#pragma once
// The four accessibility classes of items: stored as their number, named by
// their constant, open or closed by the device's lock state.

#include <optional>
#include <string_view>

class VaultryAccessibility {
public:
    enum Class : int {
        WhenUnlocked = 1,
        AfterFirstUnlock = 2,
        WhenUnlockedThisDeviceOnly = 3,
        AfterFirstUnlockThisDeviceOnly = 4,
    };
    static constexpr int kFirst = WhenUnlocked, kLast = AfterFirstUnlockThisDeviceOnly;

    static std::optional<Class> fromName(std::string_view name);
    static std::optional<Class> fromNumber(int64_t number);
    static std::string_view name(Class c);
    // The device's lock state, read once per call.
    struct LockState {
        bool unlocked = true;
        bool unlockedSinceBoot = true;
        static LockState current();
    };
    // Whether the class's items may be used: while unlocked, or once unlocked since the device started.
    static bool isOpen(Class c, const LockState& state);
    // "This device only" items are never exported nor replaced by an import.
    static bool isThisDeviceOnly(Class c) { return c == WhenUnlockedThisDeviceOnly || c == AfterFirstUnlockThisDeviceOnly; }
};
