/*
 * Moves asset descriptions from the catalogue into the device's local information, and turns that
 * saved information into PSAsset objects. The two halves meet only in the file at
 * localInformationPath, so a query sees a fetch once the fetch has written it. The results are a
 * snapshot that stays until queryMetaDataSync runs again, while installedResults asks each asset
 * of that snapshot for its present state.
 */
#include "PSAssetQuery.h"

#include "platform/core/OBFileManager.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/system/skyvault/PSSkyvaultDevice.h"
#include "platform/system/skyvault/PSSkyvaultFiles.h"

OB_REGISTERS(PSAssetQuery);

namespace {

constexpr size_t kMaximumAssets = 1000;

}  // namespace

Ref<PSAssetQuery> PSAssetQuery::initWithType(std::string type) { return adopt(new PSAssetQuery(std::move(type))); }

size_t PSAssetQuery::queryMetaDataSync() {
    _results.clear();
    // Names that fail the check below are passed over and do not count towards the 1000.
    const OBDictionary local = PSSkyvaultFiles::readDictionary(PSAsset::localInformationPath(_type));
    for (const auto& [identifier, attributes] : local)
        if (PSSkyvaultDevice::isSafeItemName(identifier) && _results.size() < kMaximumAssets)
            _results.push_back(PSAsset::make(_type, identifier, attributes.dictionary()));
    return _results.size();
}

std::vector<Ref<PSAsset>> PSAssetQuery::installedResults() const {
    std::vector<Ref<PSAsset>> out;
    for (const auto& asset : _results)
        if (asset->state() == PSAssetStateInstalled) out.push_back(asset);
    return out;
}

size_t PSAssetQuery::downloadCatalogSyncForType(const std::string& type, Ref<OBError>* error) {
    // Starts empty rather than from the saved information, so an asset gone from the catalogue
    // also leaves the device's list.
    OBDictionary local;
    const std::string catalog = PSAsset::catalogPath(type);
    for (const auto& identifier : OBFileManager::defaultManager()->contentsOfDirectoryAtPath(catalog)) {
        const OBDictionary info = PSSkyvaultFiles::readDictionary(catalog + "/" + identifier + "/Info.plist");
        if (!PSSkyvaultDevice::isSafeItemName(identifier) || info.empty() || local.size() >= kMaximumAssets) {
            OBLog::defaultLog()->error("Skipping catalogue entry %@ of %@", identifier, type);
            continue;
        }
        local.set(identifier, info["Attributes"].dictionary());
    }
    // The count returned below is what was gathered, even when saving fails; only the error tells
    // the two cases apart.
    if (!PSSkyvaultFiles::writeDictionary(PSAsset::localInformationPath(type), local) && error)
        *error = OBError::make("PSAssetErrorDomain", 6, "the local information could not be saved");
    return local.size();
}

void PSAssetQuery::downloadCatalogForType_completion(std::string type,
                                                     std::function<void(size_t, const Ref<OBError>&)> completion) {
    // Captures by value, since the caller may have returned before the block runs.
    obDispatchAsync(obDispatchGetGlobalQueue(), [type, completion] {
        Ref<OBError> error;
        const size_t count = downloadCatalogSyncForType(type, &error);
        obDispatchAsync(obDispatchGetMainQueue(), [completion, count, error] { if (completion) completion(count, error); });
    });
}

void PSAssetQuery::obRegister(OBRegistry& r) {
    r.def<PSAssetQuery, OBObject>("PSAssetQuery").exposed("queryMetaDataSync", &PSAssetQuery::queryMetaDataSync);
}
