/*
 * Gives the error and metadata strings as compile-time constants. They are inline, so many source
 * files can include them and still share one object for each. A dictionary lookup goes by the text
 * on the right and not by the constant's name, so a changed value no longer finds entries written
 * under the old one.
 */
#pragma once
// The asset engine's error domain, user-info keys and plug-in helper metadata
// keys that the book database answers and reports with. Each value is its own
// name unless given otherwise.

#include <string_view>

inline constexpr std::string_view AssetEngineErrorDomain = "AssetEngineErrorDomain";
inline constexpr std::string_view AssetEngineErrorAssetURLUserInfoKey = "AssetEngineErrorAssetURLUserInfoKey";
inline constexpr std::string_view AssetEngineErrorLibraryMgrInfoUserInfoKey = "AssetEngineErrorLibraryMgrInfoUserInfoKey";

inline constexpr std::string_view DXHelperStringMetadataStoreIDKey = "DXHelperStringMetadataStoreIDKey";
inline constexpr std::string_view DXHelperStringMetadataAssetIDKey = "DXHelperStringMetadataAssetIDKey";
inline constexpr std::string_view DXHelperStringMetadataAuthorKey = "DXHelperStringMetadataAuthorKey";
inline constexpr std::string_view DXHelperStringMetadataTitleKey = "DXHelperStringMetadataTitleKey";
inline constexpr std::string_view DXHelperStringMetadataGenreKey = "DXHelperStringMetadataGenreKey";
inline constexpr std::string_view DXHelperStringMetadataLanguageKey = "DXHelperStringMetadataLanguageKey";
inline constexpr std::string_view DXHelperStringMetadataPageProgressionKey = "DXHelperStringMetadataPageProgressionKey";
inline constexpr std::string_view DXHelperStringMetadataCoverWritingModeKey = "DXHelperStringMetadataCoverWritingModeKey";
inline constexpr std::string_view DXHelperStringMetadataDefaultCollectionNameKey =
    "DXHelperStringMetadataDefaultCollectionNameKey";
// This one is a value and not a key. It is the same text that DXBookInfo::scrollModeOrientation
// compares a book's page direction with.
inline constexpr std::string_view DXHelperStringMetadataPageProgressionRightToLeftValue = "rtl";
// The values of this key and the next differ from their names and from each other by a single
// letter, so use the constants and do not type the text.
inline constexpr std::string_view DXHelperStringMetadataCoverArtEffectKey = "CAEK";
inline constexpr std::string_view DXHelperStringMetadataCoverArtEffectEdgeKey = "CAEEK";
