/*
 * Defines the contract between a sharing screen and the share providers: one callback type and the
 * keys it is asked with. Because the activity type comes with every question, the caller can
 * answer differently for each activity. The key text is what the callback receives, so both sides
 * should use these constants and not spell the strings out.
 */
#pragma once
// The caller's answers about the book it shares: a function of the activity type
// (empty for none) and a property key, answering the value or none.

#include "platform/core/OBValue.h"

#include <functional>
#include <string>
#include <string_view>

using DXAssetActivityItemProviderPropertySource = std::function<OBValue(const std::string& activityType, const std::string& key)>;

// Read as text and parsed as a decimal number; a missing or zero identifier makes the book one
// without store links in the shared items.
inline constexpr std::string_view kDXAssetActivityItemProviderPropertyStoreId = "kDXAssetActivityItemProviderPropertyStoreId";
// This and the short link are read as URL objects, not as text.
inline constexpr std::string_view kDXAssetActivityItemProviderPropertyStoreUrl = "kDXAssetActivityItemProviderPropertyStoreUrl";
inline constexpr std::string_view kDXAssetActivityItemProviderPropertyStoreShortUrl = "kDXAssetActivityItemProviderPropertyStoreShortUrl";
inline constexpr std::string_view kDXAssetActivityItemProviderPropertyEpubId = "kDXAssetActivityItemProviderPropertyEpubId";
// Read as an image object, used for item thumbnails and by the HTML generators.
inline constexpr std::string_view kDXAssetActivityItemProviderPropertyAssetCover = "kDXAssetActivityItemProviderPropertyAssetCover";
inline constexpr std::string_view kDXAssetActivityItemProviderPropertyTitle = "kDXAssetActivityItemProviderPropertyTitle";
inline constexpr std::string_view kDXAssetActivityItemProviderPropertyAuthor = "kDXAssetActivityItemProviderPropertyAuthor";
inline constexpr std::string_view kDXAssetActivityItemProviderPropertyVersion = "kDXAssetActivityItemProviderPropertyVersion";
inline constexpr std::string_view kDXAssetActivityItemProviderPropertyPublisherLocation =
    "kDXAssetActivityItemProviderPropertyPublisherLocation";
inline constexpr std::string_view kDXAssetActivityItemProviderPropertyPublisherName = "kDXAssetActivityItemProviderPropertyPublisherName";
inline constexpr std::string_view kDXAssetActivityItemProviderPropertyPublisherYear = "kDXAssetActivityItemProviderPropertyPublisherYear";
// Passed to ICU as a locale identifier to find the reading direction.
inline constexpr std::string_view kDXAssetActivityItemProviderPropertyLanguage = "kDXAssetActivityItemProviderPropertyLanguage";
inline constexpr std::string_view kDXAssetActivityItemProviderPropertyGenre = "kDXAssetActivityItemProviderPropertyGenre";
// Compared exactly with "audiobook" to choose the wording of the check-out line.
inline constexpr std::string_view kDXAssetActivityItemProviderPropertyAssetType = "kDXAssetActivityItemProviderPropertyAssetType";
