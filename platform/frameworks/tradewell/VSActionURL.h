#pragma once
// Tradewell's action URLs ("VSActionURLScheme:?action=…"): a request a store
// client hands the daemon to act on itself, never sent to a server.

#include <string_view>

inline constexpr std::string_view VSActionURLScheme = "VSActionURLScheme";
inline constexpr std::string_view VSActionRedeemCodes = "redeem-codes";
inline constexpr std::string_view VSActionDownloadManifest = "download-manifest";
