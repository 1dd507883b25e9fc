#pragma once
// The store framework's errors.

#include "platform/core/OBError.h"

#include <string_view>

inline constexpr std::string_view VIErrorDomain = "VIErrorDomain";
inline constexpr int64_t VIErrorDeviceIncompatibleApp = 11;
inline constexpr int64_t VIErrorBadURL = 12;

// An application that cannot run on this device: its failure reason names the title (the framework's
// "DEVICE_INCOMPATIBLE_APP_REASON_%@" text, formatted with it).
Ref<OBError> VIDeviceIncompatibleAppErrorWithAppTitle(std::string_view title);
