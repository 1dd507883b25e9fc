#pragma once
// The daemon's description of one store item to download: the store's item
// dictionary (from a server reply, from "MelodexMetadata.plist" beside a
// download, or rebuilt from the download's row) and the files it is made of.

#include "platform/frameworks/tradewell/VSDownloadMetadata.h"
#include "platform/core/OBData.h"
#include "vendord/downloads/install/DownloadAsset.h"

#include <mutex>
#include <optional>
#include <utility>
#include <vector>

class DownloadEntity;
class OBError;

class StoreDownload : public VSDownloadMetadata {
public:
    static Ref<StoreDownload> initWithDictionary(OBDictionary dictionary);
    // None when the file is missing or holds no dictionary.
    static Ref<StoreDownload> initWithContentsOfFile(const std::string& path);
    static Ref<StoreDownload> initWithDownload(DownloadEntity* download);
    // None when the bytes are no property list of a dictionary.
    static Ref<StoreDownload> initWithPropertyListData(const OBData& data);
    // The dictionary as a binary property list, the bytes of the metadata file; none when it cannot be written.
    // Kept once made, until the dictionary changes.
    std::optional<OBData> copyPropertyListData(Ref<OBError>* outError = nullptr) const;
    // A binary property list of the dictionary; false with the error when it cannot be written.
    bool writeToFile_options_error(const std::string& path, uint64_t options, Ref<OBError>* outError) const;

    // The main asset (after a delta package that fits the installed application), then artwork,
    // feed, transit data and the periodicals icon.
    std::vector<Ref<DownloadAsset>> assets() const;
    void setPreferredAssetFlavor(const OBValue& flavor) { setValue_forMetadataKey(flavor, VSDownloadMetadataKeyPreferredAssetFlavor); }
    OBValue matchedStatus() const;
    OBValue redownloadedStatus() const;
    OBValue purchaserAccountIdentifier() const;
    OBValue downloaderAccountIdentifier() const;
    OBValue familyAccountIdentifier() const;
    OBDictionary newDownloadProperties() const override;
    // The download row's values this record gives, by column; kept once made, until the dictionary changes.
    OBDictionary downloadRowValues() const;
    // This download as a job activity of the application-install service (its framework's
    // "XMDJobActivity", found by name); none when that framework is not part of the program.
    Ref<OBObject> copyJobActivity() const;

    std::string description() const override;
    size_t hash() const override { return size_t(itemIdentifier()); }
    bool isEqual(const OBObject* other) const override;

    static void obRegister(OBRegistry&);
    // A record of the install service's framework told a value, when it answers the setter.
    static void sendToJobRecord(OBObject* record, std::string_view setter, const OBValue& value);

private:
    StoreDownload() = default;
    std::optional<OBDictionary> _newAssetPropertiesWithStoreDictionary_assetType(const OBValue& dictionary,
                                                                                 std::string_view assetType) const;
    std::vector<Ref<DownloadAsset>> _newPrimaryAssetsWithAssetDictionary_assetType(const OBValue& dictionary,
                                                                                  std::string_view assetType) const;
    std::vector<Ref<DownloadAsset>> _newDeltaPackageAssetsWithAssetDictionary(const OBValue& dictionary) const;

    mutable std::mutex _encodedLock;
    mutable std::optional<std::pair<uint64_t, OBData>> _encoded;  // the bytes last made, with the change count they are of
    mutable std::optional<std::pair<uint64_t, OBDictionary>> _rowValues;  // likewise
};
