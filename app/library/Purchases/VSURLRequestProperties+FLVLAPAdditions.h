#pragma once
// The request-properties class's "FLVLAPAdditions": every request of the
// purchase-history service starts from one of these properties, with the
// client's version headers, the update reason and the signed-in account.

#include "platform/frameworks/tradewell/VSURLRequestProperties.h"

#include <cstdint>
#include <string>

// Request-header names the service reads.
inline constexpr std::string_view FLVLAPClientVersionHeader = "Client-VLAP-Version";
inline constexpr std::string_view FLVLAPPurchaseVersionHeader = "Client-Cloud-Purchase-Vlap-Version";
inline constexpr std::string_view FLVLAPRequestReasonHeader = "Client-Cloud-VLAP-Request-Reason";
inline constexpr std::string_view FLVLAPDeviceGUIDHeader = "X-Guid";

// "newForBookVLAPRequestURL:reason:": a POST to the URL, a store request with no
// retries of its own and a 90-second time-out; the account and storefront
// headers only for a signed-in user, the device header only when the device has
// an identifier.
Ref<VSURLRequestProperties> newForBookVLAPRequestURL_reason(const std::string& url, int64_t reason);
// "VLAPClientVersionString": "3.13".
const std::string& VLAPClientVersionString();
// "VLAPPurchaseVersionString": "1.1/Folians-" and the app's short version.
const std::string& VLAPPurchaseVersionString();
