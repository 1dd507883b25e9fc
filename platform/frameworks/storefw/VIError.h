#pragma once
// The store framework's errors.

#include "platform/core/OBError.h"

#include <string_view>

inline constexpr std::string_view VIErrorDomain = "VIErrorDomain";
// A file could not be written, or an archive not extracted.
inline constexpr int64_t VIErrorWriteFailed = 7;
// Bytes of a download that differ from their digest, or that no digest covers.
inline constexpr int64_t VIErrorDigestMismatch = 8;
inline constexpr int64_t VIErrorDeviceIncompatibleApp = 11;
inline constexpr int64_t VIErrorBadURL = 12;

// An error of the store framework's domain, with the description when given.
Ref<OBError> VIError(int64_t code, std::string_view description = {});

// An application that cannot run on this device: its failure reason names the title (the framework's
// "DEVICE_INCOMPATIBLE_APP_REASON_%@" text, formatted with it).
Ref<OBError> VIDeviceIncompatibleAppErrorWithAppTitle(std::string_view title);
