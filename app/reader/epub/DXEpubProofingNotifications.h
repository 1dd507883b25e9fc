#pragma once
// What an author preview sync announces (object: the proofing helper). The start and reset
// notifications carry the book's file URL under "assetURL" and the sync type under "syncType";
// the stop carries "reason", 0 for success.

#include <cstdint>
#include <string_view>

inline constexpr std::string_view DXEpubProofingHelperSyncWillStartNotification = "DXEpubProofingHelperSyncWillStart";
inline constexpr std::string_view DXEpubProofingHelperSyncWillDeleteBookPersistentCacheNotification =
    "DXEpubProofingHelperSyncWillDeleteBookPersistentCache";
inline constexpr std::string_view DXEpubProofingHelperSyncDidStopNotification = "DXEpubProofingHelperSyncDidStop";
inline constexpr std::string_view DXEpubProofingAssetURLKey = "assetURL";
inline constexpr std::string_view DXEpubProofingSyncTypeKey = "syncType";
inline constexpr std::string_view DXEpubProofingReasonKey = "reason";

// Sync types of a host manifest.
enum : int32_t { DXProofingSyncTypeRestore = 1, DXProofingSyncTypeInitial = 2, DXProofingSyncTypeIncremental = 3 };
