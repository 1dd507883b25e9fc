#pragma once
// A bulletin data provider: the program that owns a section of the device's
// notification centre. The service asks it for bulletins and tells it which
// bulletins the user cleared; both messages are optional.

#include "platform/core/OBValue.h"

#include <string>

// Keys of a bulletin (a dictionary). Texts are shown as given, never read as formats.
inline constexpr std::string_view PSBulletinRecordIDKey = "PSBulletinRecordIDKey";
inline constexpr std::string_view PSBulletinTitleKey = "PSBulletinTitleKey";
inline constexpr std::string_view PSBulletinSubtitleKey = "PSBulletinSubtitleKey";
inline constexpr std::string_view PSBulletinMessageKey = "PSBulletinMessageKey";
inline constexpr std::string_view PSBulletinDateKey = "PSBulletinDateKey";
inline constexpr std::string_view PSBulletinDestinationsKey = "PSBulletinDestinationsKey";  // a bit mask
inline constexpr std::string_view PSBulletinSectionIDKey = "PSBulletinSectionIDKey";
// Keys of a request for bulletins.
inline constexpr std::string_view PSBulletinRequestMaximumCountKey = "PSBulletinRequestMaximumCountKey";
inline constexpr std::string_view PSBulletinRequestSinceDateKey = "PSBulletinRequestSinceDateKey";
inline constexpr std::string_view PSBulletinRequestDestinationKey = "PSBulletinRequestDestinationKey";

class PSBulletinDataProvider {
public:
    virtual ~PSBulletinDataProvider() = default;
    virtual std::string sectionIdentifier() const = 0;                            // "sectionIdentifier"
    virtual OBArray bulletinsWithRequestParameters(const OBDictionary&) { return {}; }  // "bulletinsWithRequestParameters:"
    virtual void bulletinsClearedWithRecordIDs(const OBArray&) {}                 // "bulletinsClearedWithRecordIDs:"
};
