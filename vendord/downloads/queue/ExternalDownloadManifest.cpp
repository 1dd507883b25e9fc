/*
 * Turns a property list of applications into downloads, split into valid and invalid ones. The
 * manifest as a whole is checked first, then each item: malformed items and those that may not
 * replace an installed application are dropped, the rest become downloads. The error recorded on a
 * download decides its list.
 */
#include "vendord/downloads/queue/ExternalDownloadManifest.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSCoding.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSWebURL.h"
#include "platform/system/PSApplicationRecord.h"
#include "vendord/downloads/install/Download.h"

OB_REGISTERS(ExternalDownloadManifest);

namespace {

const std::string kClassName = "ExternalDownloadManifest";
// The error an item with an address that is not on the web gets.
constexpr int64_t kInvalidAssetURLError = 401;

// An installed application is replaced only when it is a developer-signed user application.
bool mayInstall(const std::string& bundleIdentifier) {
    Ref<PSApplicationRecord> installed = PSApplicationRecord::recordForBundleIdentifier(bundleIdentifier);
    if (!installed) return true;
    return installed->applicationType() == PSApplicationTypeUser && installed->isProfileValidated();
}

// Archives the error into the property that _parsePropertyList reads to choose the list, so it has
// to run before that choice.
void markInvalid(Download* download, int64_t code) {
    if (auto data = VSCodingCreateArchivableData(OBValue(VSError(code)))) download->setValue_forProperty(*data, "download_state.download_error");
}

}  // namespace

Ref<ExternalDownloadManifest> ExternalDownloadManifest::initWithPropertyList(const OBValue& propertyList) {
    if (!propertyList.isDictionary()) return nullptr;
    const OBValue& items = propertyList["items"];
    // Checked before any item is parsed, so an oversized manifest costs no further work; exactly
    // kMaximumItems still passes. A missing or non-array "items" isn't refused but gives an empty
    // manifest.
    if (items.isArray() && items.array().size() > kMaximumItems) {
        VSDebugLog(1, "%@: Refusing a manifest of %lu items (at most %lu)", kClassName, items.array().size(), kMaximumItems);
        return nullptr;
    }
    Ref<ExternalDownloadManifest> manifest = adopt(new ExternalDownloadManifest());
    manifest->_parsePropertyList(propertyList.dictionary());
    return manifest;
}

// Takes ready-made lists as they are, without the checks that parsing applies.
Ref<ExternalDownloadManifest> ExternalDownloadManifest::initWithValidDownloads_invalidDownloads(std::vector<Ref<Download>> valid,
                                                                                               std::vector<Ref<Download>> invalid) {
    Ref<ExternalDownloadManifest> manifest = adopt(new ExternalDownloadManifest());
    manifest->_validDownloads = std::move(valid);
    manifest->_invalidDownloads = std::move(invalid);
    return manifest;
}

// One address that is not on the web is enough for false; a download without assets gives true.
bool ExternalDownloadManifest::hasOnlyWebAssets(const Download* download) {
    for (const auto& asset : download->assets())
        if (!VSWebURLWithValue(asset->valueForProperty("url"))) return false;
    return true;
}

void ExternalDownloadManifest::_parsePropertyList(const OBDictionary& propertyList) {
    const OBValue& items = propertyList["items"];
    if (!items.isArray()) return;
    for (const OBValue& item : items.array()) {
        const OBValue& metadata = item["metadata"];
        // Such an item ends up in neither list, as does one that mayInstall turns down.
        if (!metadata.isDictionary() || !metadata["bundle-identifier"].isString()) continue;
        const std::string& bundleIdentifier = metadata["bundle-identifier"].string();
        if (!mayInstall(bundleIdentifier)) {
            VSDebugLog(2, "%@: Skipping download and install of: %@", kClassName, bundleIdentifier);
            continue;
        }
        Ref<Download> download = Download::initWithExternalManifestDictionary(item);
        // An error the download already carries is kept, not replaced by 401.
        if (download->valueForProperty("download_state.download_error").isNull() && !hasOnlyWebAssets(download.get()))
            markInvalid(download.get(), kInvalidAssetURLError);
        // Read again because markInvalid may just have set it.
        if (download->valueForProperty("download_state.download_error").isNull()) _validDownloads.push_back(download);
        else _invalidDownloads.push_back(download);
    }
}

void ExternalDownloadManifest::obRegister(OBRegistry& r) { r.def<ExternalDownloadManifest, OBObject>("ExternalDownloadManifest"); }
