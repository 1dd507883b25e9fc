#include "vendord/installs/ApplicationWorkspaceInstallPlaceholderOperation.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDownloadMetadata.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/system/PSApplicationProxy.h"
#include "platform/system/PSApplicationRecord.h"
#include "platform/system/PSApplicationWorkspace.h"
#include "vendord/downloads/database/DownloadAssetEntity.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/database/DownloadsDatabase.h"
#include "vendord/downloads/database/DownloadsSession.h"
#include "vendord/downloads/database/Transaction.h"
#include "vendord/installs/ApplicationWorkspace.h"
#include "vendord/installs/ApplicationWorkspaceState.h"

#include <fstream>

OB_REGISTERS(ApplicationWorkspaceInstallPlaceholderOperation);

namespace {
const std::vector<std::string> kDownloadProperties{
    "artist_name", "artwork_is_prerendered", "is_automatic", "beta_external_version_identifier", "bundle_id", "bundle_version",
    "client_id", "is_redownload", "is_restore", "software_type", "store_account_name", "store_account_id", "store_item_id",
    "store_software_version_id", "thumbnail_kioskly_binding_edge", "thumbnail_kioskly_binding_type", "title", "variant_id",
    "store_front_id"};

// A store text the placeholder may carry: valid UTF-8 of a bounded length; anything else is left out.
std::optional<std::string> storeText(const OBValue& value, std::string_view column) {
    if (!value.isString() || value.string().empty()) return std::nullopt;
    const std::string& text = value.string();
    if (text.size() > ApplicationWorkspaceInstallPlaceholderOperation::maximumTextBytes || !obIsValidUTF8(text)) {
        VSDebugLog(1, "[ApplicationWorkspace]: Leaving out the placeholder's %@: it is no text of at most %lu bytes", column,
                   ApplicationWorkspaceInstallPlaceholderOperation::maximumTextBytes);
        return std::nullopt;
    }
    return text;
}

void setText(OBDictionary& d, std::string_view key, const OBDictionary& download, std::string_view column) {
    if (auto text = storeText(download[column], column)) d.set(std::string(key), *text);
}

void setPresent(OBDictionary& d, std::string_view key, const OBValue& value) {
    if (!value.isNull() && !(value.isString() && value.string().empty())) d.set(std::string(key), value);
}

std::optional<OBData> binaryPlist(const OBValue& plist, Ref<OBError>* error = nullptr) {
    return OBPropertyListSerialization::dataWithPropertyList_format_options_error(plist, OBPropertyListBinaryFormat_v1_0, 0, error);
}

// The store's values the workspace keeps in the application's record (the software map reads them).
OBDictionary storeValues(const OBDictionary& download) {
    OBDictionary values;
    const std::pair<std::string_view, std::string_view> keys[] = {{PSApplicationStoreItemIdentifierKey, "store_item_id"},
                                                                  {PSApplicationStoreAccountIdentifierKey, "store_account_id"},
                                                                  {PSApplicationStoreAccountNameKey, "store_account_name"},
                                                                  {PSApplicationStoreFrontKey, "store_front_id"}};
    for (const auto& [key, column] : keys) {
        const OBValue& value = download[column];
        bool usable = value.isString() ? storeText(value, column).has_value() : value.isInteger() && value.longLongValue() != 0;
        if (usable) values.set(std::string(key), value);
    }
    return values;
}
}  // namespace

int64_t ApplicationWorkspaceInstallPlaceholderOperation::installTypeForDownload(bool isRestore, int64_t automaticType) {
    if (isRestore) return 2;
    return automaticType == 2 ? 5 : automaticType == 1 ? 3 : 1;
}

std::string ApplicationWorkspaceInstallPlaceholderOperation::_placeholdersContainerDirectoryPath() {
    // Worked out from the root in use (each test has its own).
    std::string caches = OBFileManager::defaultManager()->pathForDirectory(OBCachesDirectory);
    return caches.empty() ? std::string() : caches + "/com.orivane.vendord/AppPlaceholders";
}

OBDictionary ApplicationWorkspaceInstallPlaceholderOperation::_download(int64_t downloadID) {
    OBDictionary download;
    DownloadsDatabase::downloadsDatabase()->readUsingTransactionBlock([&](DownloadsSession* session) {
        Ref<DownloadEntity> row = DownloadEntity::initWithPersistentID_inDatabase(downloadID, session->database());
        if (!row->existsInDatabase()) return;
        download = presentValuesOfDownload(row.get(), kDownloadProperties);
        if (Ref<DownloadAssetEntity> asset = row->anyAssetForAssetType(VSDownloadAssetTypeMedia))
            if (OBValue odr = asset->valueForProperty("initial_odr_size"); odr.isNumber()) download.set("initial_odr_size", odr);
    });
    return download;
}

OBDictionary ApplicationWorkspaceInstallPlaceholderOperation::_newInfoPlistWithDownload(const OBDictionary& download, bool withIcon) {
    OBDictionary info;
    setText(info, "OBBundleIdentifier", download, "bundle_id");
    setText(info, "OBBundleVersion", download, "bundle_version");
    setText(info, "OBBundleDisplayName", download, "title");
    setText(info, "OBBundleExecutable", download, "title");
    setText(info, "artistName", download, "artist_name");
    bool periodicals = download["software_type"].stringValue() == VSDownloadSoftwareTypeKioskly;
    if (periodicals) info.set("UXKiosklyApp", true);
    if (download["is_redownload"].boolValue()) info.set("is-purchased-redownload", true);
    if (!withIcon) return info;
    OBArray files{OBValue(std::string(ApplicationPlaceholderThumbnailFileName))};
    OBDictionary primary;
    if (download["artwork_is_prerendered"].boolValue()) primary.set("UXPrerenderedIcon", true);
    primary.set("OBBundleIconFiles", files);
    OBDictionary icons{{"OBBundlePrimaryIcon", OBValue(std::move(primary))}};
    if (periodicals) {
        OBDictionary kioskly{{"OBBundleIconFiles", files}};
        setText(kioskly, "UXKiosklyBindingEdge", download, "thumbnail_kioskly_binding_edge");
        setText(kioskly, "UXKiosklyBindingType", download, "thumbnail_kioskly_binding_type");
        icons.set("UXKiosklyIcon", OBValue(std::move(kioskly)));
    }
    info.set("OBBundleIcons", OBValue(std::move(icons)));
    info.set("OBBundleIconFile", std::string(ApplicationPlaceholderThumbnailFileName));
    return info;
}

OBDictionary ApplicationWorkspaceInstallPlaceholderOperation::_newMelodexMetadataWithDownload(const OBDictionary& download) {
    OBDictionary metadata;
    setPresent(metadata, VSDownloadMetadataKeyItemIdentifier, download["store_item_id"]);
    setPresent(metadata, kVIMetadataVersionIdentifierKey, download["store_software_version_id"]);
    setPresent(metadata, kVIMetadataVariantIdentifierKey, download["variant_id"]);
    if (download["beta_external_version_identifier"].longLongValue() != 0)
        metadata.set(std::string(VSDownloadMetadataKeyBetaExternalVersionIdentifier), download["beta_external_version_identifier"]);
    setText(metadata, "artistName", download, "artist_name");
    if (download["is_redownload"].boolValue()) metadata.set("is-purchased-redownload", true);
    setText(metadata, "sourceApp", download, "client_id");
    OBDictionary account;
    setText(account, kVSPairgateKeyAccountID, download, "store_account_name");
    setPresent(account, kVSPairgateKeyAccountDSPersonID, download["store_account_id"]);
    if (!account.empty())
        metadata.set(std::string(VSDownloadMetadataKeyAdditionalInfo), OBDictionary{{std::string(VSDownloadMetadataKeyAccountInfo), OBValue(std::move(account))}});
    if (download["initial_odr_size"].isNumber()) metadata.set(std::string(VSDownloadMetadataKeyInitialODRSize), download["initial_odr_size"]);
    return metadata;
}

std::optional<std::string> ApplicationWorkspaceInstallPlaceholderOperation::_makePlaceholderDirectoryForDownload_error(
    const OBDictionary& download, Ref<OBError>* error) const {
    std::string container = _placeholdersContainerDirectoryPath();
    if (container.empty()) return std::nullopt;
    // Named by the download id only: nothing from the store picks the path.
    std::string bundle = container + "/" + std::to_string(downloadID()) + ".app";
    OBFileManager* files = OBFileManager::defaultManager();
    files->removeItemAtPath(bundle);
    if (!files->createDirectoryAtPath(bundle, true, nullptr, error)) return std::nullopt;
    OBDictionary info = _newInfoPlistWithDownload(download, _iconData.has_value());
    VSDebugLog(2, "[ApplicationWorkspace]: Generated Info.plist for placeholder: %@", OBValue(info));
    bool written = OBPropertyListSerialization::writePropertyList_toFile_format_error(OBValue(info), bundle + "/Info.plist",
                                                                                      OBPropertyListBinaryFormat_v1_0, error);
    if (_iconData) std::ofstream(bundle + "/" + std::string(ApplicationPlaceholderThumbnailFileName), std::ios::binary)
                       .write(reinterpret_cast<const char*>(_iconData->bytes()), std::streamsize(_iconData->length()));
    if (!written) return std::nullopt;
    return bundle;
}

bool ApplicationWorkspaceInstallPlaceholderOperation::isUnnecessary(const std::string& bundleID) const {
    if (_forceUpdate) return false;
    if (_iconData) {
        Ref<PSApplicationProxy> proxy = PSApplicationProxy::applicationProxyForIdentifier_placeholder(bundleID, false);
        return proxy && !proxy->isPlaceholder() && proxy->isInstalled();
    }
    Ref<PSApplicationProxy> proxy = PSApplicationProxy::applicationProxyForIdentifier_placeholder(bundleID, true);
    return proxy && (proxy->hasBackingBundle() || proxy->isInstalled());
}

void ApplicationWorkspaceInstallPlaceholderOperation::runWithCompletionBlock(CompletionBlock completion) {
    auto finish = [&](bool success, Ref<OBError> error = nullptr) {
        if (completion) completion(success, OBValue(), std::move(error));
    };
    OBDictionary download = _download(downloadID());
    // A refresh or an icon for a download that has ended (a cancel, a user switch) would bring its placeholder back.
    if ((_iconData || _forceUpdate) && download.empty()) {
        VSDebugLog(1, "[ApplicationWorkspace]: Skip placeholder refresh for downloadID: %lld: its download is gone", downloadID());
        return finish(true);
    }
    std::string bundleID = bundleIdentifier().empty() ? download["bundle_id"].stringValue() : bundleIdentifier();
    if (bundleID.empty()) return finish(false);
    // The identifier names records and folders of the workspace: only a plain one is taken.
    if (!PSApplicationRecord::isPlainIdentifier(bundleID)) {
        VSDebugLog(1, "[ApplicationWorkspace]: No placeholder for downloadID: %lld: its bundle identifier is not plain", downloadID());
        return finish(false);
    }
    download.set("bundle_id", bundleID);
    // The application's own install runs on another queue: checked and installed under the same lock as it.
    std::unique_lock installing(ApplicationWorkspace::bundleInstallLock());
    if (isUnnecessary(bundleID)) {
        VSDebugLog(1, "[ApplicationWorkspace]: Skip unnecessary placeholder install for downloadID: %lld bundleID: %@", downloadID(), bundleID);
        ApplicationWorkspaceState::completeNotificationForInstallingBundleIdentifier(bundleID);
        return finish(true);
    }
    if (_iconData && _iconData->length() > maximumIconBytes) {
        VSDebugLog(1, "[ApplicationWorkspace]: Refusing placeholder icon of %lu bytes for downloadID: %lld bundleID: %@", _iconData->length(),
                   downloadID(), bundleID);
        return finish(false);
    }
    if (_iconData) VSDebugLog(2, "[ApplicationWorkspace]: Installing icon for placeholder with downloadID: %lld bundleID: %@", downloadID(), bundleID);
    else if (_forceUpdate) VSDebugLog(2, "[ApplicationWorkspace]: Forcing metadata update for placeholder with downloadID: %lld bundleID: %@", downloadID(), bundleID);
    else VSDebugLog(2, "[ApplicationWorkspace]: Installing placeholder for downloadID: %lld bundleID: %@", downloadID(), bundleID);

    Ref<OBError> error;
    std::optional<std::string> bundle = _makePlaceholderDirectoryForDownload_error(download, &error);
    if (!bundle) return finish(false, error);
    int64_t installType = installTypeForDownload(download["is_restore"].boolValue(), download["is_automatic"].longLongValue());
    OBDictionary options{{std::string(PSInstallOptionBundleIdentifier), bundleID},
                         {std::string(PSInstallOptionPackageType), std::string(PSInstallPackageTypePlaceholder)},
                         {std::string(PSInstallOptionInstallType), installType}};
    if (_iconData) options.set(std::string(PSInstallOptionUpdatePlaceholderIcon), true);
    OBDictionary metadata = _newMelodexMetadataWithDownload(download);
    if (!metadata.empty()) {
        VSDebugLog(2, "[ApplicationWorkspace]: Generated MelodexMetadata.plist for placeholder with downloadID: %lld bundleID: %@ data: %@",
                   downloadID(), bundleID, OBValue(metadata));
        if (auto data = binaryPlist(OBValue(metadata))) options.set(std::string(PSInstallOptionMetadata), *data);
    }
    if (OBDictionary store = storeValues(download); !store.empty()) options.set(std::string(PSInstallOptionStoreValues), std::move(store));
    bool installed = PSApplicationWorkspace::defaultWorkspace()->installApplication_withOptions_error(*bundle, options, nullptr);
    installing.unlock();
    OBValue source = download["client_id"];
    VSDebugLog(1, "[ApplicationWorkspace]: Installed placeholder for bundleID: %@ downloadID: %lld sourceApp: %@ result: %d", bundleID,
               downloadID(), source.isString() ? source.string() : std::string("Unknown"), int(installed));
    Transaction::logTransactionWithIdentifier_step_success_description(
        applicationHandle()->transactionID(), 0, installed,
        _iconData ? "Placeholder icon installed" : _forceUpdate ? "Placeholder metadata updated" : "Placeholder installed");
    if (installed) ApplicationWorkspaceState::completeNotificationForInstallingBundleIdentifier(bundleID);
    finish(installed);
}

void ApplicationWorkspaceInstallPlaceholderOperation::obRegister(OBRegistry& r) {
    r.def<ApplicationWorkspaceInstallPlaceholderOperation, ApplicationWorkspaceOperation>("ApplicationWorkspaceInstallPlaceholderOperation");
}
