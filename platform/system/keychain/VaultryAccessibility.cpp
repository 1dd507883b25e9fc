#include "platform/system/keychain/VaultryAccessibility.h"

#include "platform/system/PSLockState.h"
#include "platform/system/keychain/VaultryConstants.h"

#include <array>
#include <cstdint>

namespace {
constexpr std::array<std::string_view, 4> kNames = {
    kVaultryAttrAccessibleWhenUnlocked, kVaultryAttrAccessibleAfterFirstUnlock,
    kVaultryAttrAccessibleWhenUnlockedThisDeviceOnly, kVaultryAttrAccessibleAfterFirstUnlockThisDeviceOnly};
}

std::optional<VaultryAccessibility::Class> VaultryAccessibility::fromName(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return Class(int(i) + kFirst);
    return std::nullopt;
}

std::optional<VaultryAccessibility::Class> VaultryAccessibility::fromNumber(int64_t number) {
    if (number < kFirst || number > kLast) return std::nullopt;
    return Class(int(number));
}

std::string_view VaultryAccessibility::name(Class c) { return kNames[size_t(c - kFirst)]; }

VaultryAccessibility::LockState VaultryAccessibility::LockState::current() {
    return {PSLockState::current() == PSDeviceLockStateUnlocked, PSLockState::hasBeenUnlockedSinceBoot()};
}

bool VaultryAccessibility::isOpen(Class c, const LockState& state) {
    return c == WhenUnlocked || c == WhenUnlockedThisDeviceOnly ? state.unlocked : state.unlockedSinceBoot;
}
