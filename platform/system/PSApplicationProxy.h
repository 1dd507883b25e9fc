#pragma once
// What the workspace tells of one application: a snapshot of its record,
// installed or a placeholder, with the install's facts and the store's values.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>
#include <string_view>

class OBRegistry;

// Install types, as the installer is told them.
enum PSApplicationInstallType : int64_t {
    PSApplicationInstallTypeOrdinary = 1,
    PSApplicationInstallTypeRestore = 2,
    PSApplicationInstallTypeAutomaticDownload = 3,
    PSApplicationInstallTypeDesktopSync = 4,
    PSApplicationInstallTypeAutomaticUpdate = 5,
    PSApplicationInstallTypeOffloaded = 7,
};

// The store's values of an application (a record's "StoreValues" dictionary).
// The account's identifier (its DSID) and its name.
inline constexpr std::string_view PSApplicationStoreAccountIdentifierKey = "AccountIdentifier";
inline constexpr std::string_view PSApplicationStoreAccountNameKey = "AccountName";
inline constexpr std::string_view PSApplicationStoreDownloaderIdentifierKey = "DownloaderIdentifier";
inline constexpr std::string_view PSApplicationStoreExternalVersionIdentifierKey = "ExternalVersionIdentifier";
inline constexpr std::string_view PSApplicationStoreFamilyIdentifierKey = "FamilyIdentifier";
inline constexpr std::string_view PSApplicationStoreItemIdentifierKey = "ItemIdentifier";
inline constexpr std::string_view PSApplicationStorePurchaserIdentifierKey = "PurchaserIdentifier";
inline constexpr std::string_view PSApplicationStoreFrontKey = "StoreFront";
inline constexpr std::string_view PSApplicationStoreBetaKey = "IsBeta";
// The rank of the application's content rating (a number).
inline constexpr std::string_view PSApplicationStoreRatingRankKey = "RatingRank";

class PSApplicationProxy : public OBObject {
public:
    // "applicationProxyForIdentifier:": an installed application only.
    static Ref<PSApplicationProxy> applicationProxyForIdentifier(std::string_view bundleIdentifier);
    // "applicationProxyForIdentifier:placeholder:": with placeholders when asked.
    static Ref<PSApplicationProxy> applicationProxyForIdentifier_placeholder(std::string_view bundleIdentifier,
                                                                             bool placeholder);
    static Ref<PSApplicationProxy> makeWithRecord(OBDictionary record);

    std::string applicationIdentifier() const { return _record["BundleIdentifier"].string(); }
    bool isInstalled() const { return !isPlaceholder() && !isRemovedSystemApp(); }
    bool isPlaceholder() const;
    // A placeholder whose bundle folder is on disk.
    bool hasBackingBundle() const;
    bool isRemovedSystemApp() const;
    int64_t installType() const;
    std::string bundleVersion() const { return _record["Version"].string(); }
    std::string shortVersionString() const { return _record["ShortVersionString"].string(); }
    OBValue itemID() const { return storeValue(PSApplicationStoreItemIdentifierKey); }
    bool isBetaApp() const { return storeValue(PSApplicationStoreBetaKey).boolValue(); }
    // Device paths of the bundle's container (the folder above the ".app") and of the data container.
    std::string bundleContainerPath() const;
    std::string dataContainerPath() const;
    std::string bundlePath() const { return _record["BundlePath"].string(); }
    std::string deviceIdentifierForVendor() const;
    OBDictionary iconsDictionary() const;
    const OBDictionary& infoDictionary() const;
    OBValue storeValue(std::string_view key) const;
    const OBDictionary& record() const noexcept { return _record; }

    static void obRegister(OBRegistry&);

private:
    explicit PSApplicationProxy(OBDictionary record) : _record(std::move(record)) {}
    OBDictionary _record;
};
