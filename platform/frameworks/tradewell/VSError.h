#pragma once
// Tradewell's errors: the store-services domain and the codes the daemon and
// its clients rely on.

#include "platform/core/OBError.h"

#include <string_view>

inline constexpr std::string_view VSErrorDomain = "VSErrorDomain";
// Errors of installing what was downloaded.
// Errors the store's servers answer with; the code is theirs.
inline constexpr std::string_view VSServerErrorDomain = "VSServerErrorDomain";
inline constexpr std::string_view VSSetterlingErrorDomain = "VSSetterlingErrorDomain";

inline constexpr int64_t VSErrorUnknown = 100;
inline constexpr int64_t VSErrorDiskSpace = 103;
inline constexpr int64_t VSErrorNotEntitled = 107;
inline constexpr int64_t VSErrorManagedRequestWithoutItem = 116;
inline constexpr int64_t VSErrorNoAccount = 119;
// The URL bag names no address for the request.
inline constexpr int64_t VSErrorNoURL = 124;
// A request whose values are missing or wrong.
inline constexpr int64_t VSErrorInvalidArgument = 123;
// A message no controller handles, and one whose number is missing or not an integer.
inline constexpr int64_t VSErrorUnhandledMessage = 1000;
inline constexpr int64_t VSErrorMalformedMessage = 1001;
// The connection to the peer is gone (a reply will never come).
inline constexpr int64_t VSErrorConnectionInvalid = 1002;

Ref<OBError> VSError(int64_t code, std::string_view description = {});
// A copy of the error whose user info also holds the value.
Ref<OBError> VSErrorBySettingUserInfoValue(const OBError* error, std::string_view key, OBValue value);

// Whether the error is one of reaching the network (no connection, the host not found or not
// answering, the connection lost or timed out), in the URL loading or POSIX domain, or with such
// an error underneath it. Callers retry these later rather than fail.
bool VSErrorIsNetworkError(const OBError* error);
