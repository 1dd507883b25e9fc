#pragma once
// One item a metadata query found: its attributes by name. The query keeps the same item
// object for a file across updates and changes its attributes in place.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <mutex>
#include <string>
#include <string_view>

class OBRegistry;

inline constexpr std::string_view PSMetadataItemURLKey = "PSMetadataItemURLKey";
inline constexpr std::string_view PSMetadataItemPathKey = "PSMetadataItemPathKey";
inline constexpr std::string_view PSMetadataItemFSNameKey = "PSMetadataItemFSNameKey";
inline constexpr std::string_view PSMetadataItemFSSizeKey = "PSMetadataItemFSSizeKey";
inline constexpr std::string_view PSMetadataUbiquitousItemDownloadingStatusKey = "PSMetadataUbiquitousItemDownloadingStatusKey";
inline constexpr std::string_view PSMetadataUbiquitousItemDownloadingStatusCurrent = "PSMetadataUbiquitousItemDownloadingStatusCurrent";
inline constexpr std::string_view PSMetadataUbiquitousItemDownloadingStatusNotDownloaded = "PSMetadataUbiquitousItemDownloadingStatusNotDownloaded";
inline constexpr std::string_view PSMetadataUbiquitousItemIsDownloadingKey = "PSMetadataUbiquitousItemIsDownloadingKey";
inline constexpr std::string_view PSMetadataUbiquitousItemPercentDownloadedKey = "PSMetadataUbiquitousItemPercentDownloadedKey";
inline constexpr std::string_view PSMetadataUbiquitousItemIsUploadedKey = "PSMetadataUbiquitousItemIsUploadedKey";
inline constexpr std::string_view PSMetadataUbiquitousItemIsUploadingKey = "PSMetadataUbiquitousItemIsUploadingKey";
inline constexpr std::string_view PSMetadataUbiquitousItemPercentUploadedKey = "PSMetadataUbiquitousItemPercentUploadedKey";
inline constexpr std::string_view PSMetadataUbiquitousItemUploadingErrorKey = "PSMetadataUbiquitousItemUploadingErrorKey";
inline constexpr std::string_view PSMetadataUbiquitousItemHasUnresolvedConflictsKey = "PSMetadataUbiquitousItemHasUnresolvedConflictsKey";

class PSMetadataItem : public OBObject {
public:
    static Ref<PSMetadataItem> make(OBDictionary attributes);

    // "valueForAttribute:": null for an attribute the item does not have.
    OBValue valueForAttribute(std::string_view name) const;
    OBDictionary attributes() const;
    std::string path() const { return valueForAttribute(PSMetadataItemPathKey).string(); }

    // For the query: new attributes, and whether anything but the object values changed.
    bool updateAttributes(OBDictionary attributes);

    static void obRegister(OBRegistry&);

private:
    explicit PSMetadataItem(OBDictionary attributes) : _attributes(std::move(attributes)) {}
    mutable std::mutex _mutex;
    OBDictionary _attributes;
};
