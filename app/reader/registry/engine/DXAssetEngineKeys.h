#pragma once
// The asset engine's error domain and codes, user-info keys and the helper
// keys every plug-in, helper and caller shares. Each value is its own name
// unless given otherwise.

#include <cstdint>
#include <string_view>

inline constexpr std::string_view AssetEngineErrorDomain = "AssetEngineErrorDomain";
// This plug-in does not read this book: an aggregation tries its next member.
inline constexpr int64_t kAssetEngineErrorNotThisPlugin = 1005;
// No member of an aggregation was left to try.
inline constexpr int64_t kAssetEngineErrorNoPluginLeft = 1006;

inline constexpr std::string_view AssetEngineErrorAssetURLUserInfoKey = "AssetEngineErrorAssetURLUserInfoKey";
inline constexpr std::string_view AssetEngineErrorLibraryMgrInfoUserInfoKey = "AssetEngineErrorLibraryMgrInfoUserInfoKey";
inline constexpr std::string_view AssetEngineErrorIsFamilyRemovalKey = "AssetEngineErrorIsFamilyRemovalKey";

inline constexpr std::string_view DXHelperStringMetadataStoreIDKey = "DXHelperStringMetadataStoreIDKey";
inline constexpr std::string_view DXHelperStringMetadataAssetIDKey = "DXHelperStringMetadataAssetIDKey";
inline constexpr std::string_view DXHelperStringMetadataAuthorKey = "DXHelperStringMetadataAuthorKey";
inline constexpr std::string_view DXHelperStringMetadataTitleKey = "DXHelperStringMetadataTitleKey";
inline constexpr std::string_view DXHelperStringMetadataGenreKey = "DXHelperStringMetadataGenreKey";
inline constexpr std::string_view DXHelperStringMetadataLanguageKey = "DXHelperStringMetadataLanguageKey";
inline constexpr std::string_view DXHelperStringMetadataBookIdUrlIdentifierKey =
    "DXHelperStringMetadataBookIdUrlIdentifierKey";
inline constexpr std::string_view DXHelperStringMetadataPageProgressionKey = "DXHelperStringMetadataPageProgressionKey";
inline constexpr std::string_view DXHelperStringMetadataCoverWritingModeKey = "DXHelperStringMetadataCoverWritingModeKey";
inline constexpr std::string_view DXHelperStringMetadataDefaultCollectionNameKey =
    "DXHelperStringMetadataDefaultCollectionNameKey";
inline constexpr std::string_view DXHelperStringMetadataPageProgressionRightToLeftValue = "rtl";
inline constexpr std::string_view DXHelperStringMetadataCoverArtEffectKey = "CAEK";
inline constexpr std::string_view DXHelperStringMetadataCoverArtEffectEdgeKey = "CAEEK";
inline constexpr std::string_view DXHelperStringMetadataCoverArtEffectEdgeBookCreaseValue = "Cr";
inline constexpr std::string_view DXHelperStringMetadataCoverArtEffectEdgeSpiralValue = "Sp";
inline constexpr std::string_view DXHelperStringMetadataCoverArtEffectEdgeLeftValue = "L";
inline constexpr std::string_view DXHelperStringMetadataCoverArtEffectEdgeRightValue = "R";
inline constexpr std::string_view DXHelperNumberIsPreorderKey = "DXHelperNumberIsPreorderKey";
inline constexpr std::string_view DXHelperNumberIsOrivanePubKey = "DXHelperNumberIsOrivanePubKey";
inline constexpr std::string_view DXHelperDateLastOpenKey = "DXHelperDateLastOpenKey";
inline constexpr std::string_view DXHelperImageMetadataCoverBlockKey = "DXHelperImageMetadataCoverBlockKey";

// An open option: when the audiobook asked for is already the one open, it starts playing.
inline constexpr std::string_view DXAudioBookForceAudiobookPlayIfCurrentAsset = "DXAudioBookForceAudiobookPlayIfCurrentAsset";
