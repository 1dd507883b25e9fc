#include "vendord/subscriptions/InstallToneOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDownloadMetadata.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/system/PSDeviceServiceState.h"
#include "platform/system/PSToneManager.h"
#include "vendord/downloads/database/DownloadHandle.h"
#include "vendord/downloads/database/FinishDownloadAssetMemoryEntity.h"
#include "vendord/downloads/database/FinishDownloadMemoryEntity.h"
#include "vendord/downloads/install/FinishDownloadResponse.h"
#include "vendord/subscriptions/RingtonePurchaseStore.h"

#include <cstdio>
#include <filesystem>
#include <sys/stat.h>

OB_REGISTERS(InstallToneOperation);

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kClassName = "InstallToneOperation";

bool isRealFolder(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

Ref<InstallToneOperation> InstallToneOperation::initWithDownload(FinishDownloadMemoryEntity* download) {
    Ref<InstallToneOperation> step = adopt(new InstallToneOperation());
    step->setDownload(download);
    return step;
}

std::string InstallToneOperation::_ringtoneGUID() const {
    char guid[32];
    std::snprintf(guid, sizeof guid, "%llx", (unsigned long long)(download() ? download()->databaseID() : 0));
    return guid;
}

std::string InstallToneOperation::_toneFileName() const {
    FinishDownloadMemoryEntity* d = download();
    std::string fallback = d && d->mediaAsset() ? d->mediaAsset()->destinationFileName() : _ringtoneGUID();
    std::string extension = fs::path(fallback).extension().string();
    std::string titled = d ? d->title() + extension : std::string();
    return d && !d->title().empty() && PSDeviceServiceState::isPlainFileName(titled) ? titled : fallback;
}

OBDictionary InstallToneOperation::_newRingtoneDictionary() const {
    FinishDownloadMemoryEntity* d = download();
    auto key = [](const char* name) { return PSToneManager::constantNamed(name); };
    OBDictionary record{{key("kTonePurchasedKey"), OBValue(true)},
                        {key("kTonePIDKey"), OBValue(int64_t(d ? d->databaseID() : 0))},
                        {key("kToneGUIDKey"), OBValue(_ringtoneGUID())}};
    if (!d) return record;
    const std::pair<const char*, std::string> texts[] = {{"kToneAlbumKey", d->collectionName()},
                                                         {"kToneArtistKey", d->artistName()},
                                                         {"kToneGenreKey", d->genreName()},
                                                         {"kToneTitleKey", d->title()},
                                                         {"kToneMediaKindKey", d->downloadKind()}};
    for (const auto& [name, text] : texts)
        if (!text.empty()) record.set(key(name), OBValue(text));
    if (OBValue duration = d->durationInMilliseconds(); duration.isNumber()) record.set(key("kToneDurationKey"), duration);
    return record;
}

bool InstallToneOperation::_installTone(std::string* installedPath, Ref<OBError>* error) {
    const FinishDownloadAssetMemoryEntity* asset = download() ? download()->mediaAsset() : nullptr;
    if (!asset) {
        if (error) *error = VSError(VSErrorUnknown, "The tone has no file.");
        return false;
    }
    std::string folder = PSToneManager::tonesFolder();
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    if (!isRealFolder(folder)) {
        if (error) *error = VSError(VSErrorUnknown, "The tones folder is no folder.");
        return false;
    }
    *installedPath = folder + "/" + _toneFileName();
    return moveAsset_toPath_installBehavior_error(asset, installedPath, 1, error);
}

void InstallToneOperation::_updateRingtonesPlist(const std::string& fileName) {
    FinishDownloadMemoryEntity* d = download();
    int64_t veskID = d->storeItemIdentifier().longLongValue();
    Ref<RingtonePurchaseStore> store = RingtonePurchaseStore::make();
    if (!PSToneManager::sharedToneManager()->insertPurchasedToneMetadata_fileName(_newRingtoneDictionary(), fileName)) {
        VSDebugLog(1, "%@: Could not update ringtones plist", kClassName);
        store->removeRingtoneForVeskID(veskID);
        return;
    }
    VSDebugLog(2, "%@: Updated ringtones plist for \"%@\"", kClassName, d->title());
    store->finalizeRingtoneForVeskID_ringtoneGUID(veskID, _ringtoneGUID());
}

void InstallToneOperation::run() {
    FinishDownloadMemoryEntity* d = download();
    Ref<FinishDownloadResponse> response = FinishDownloadResponse::make();
    response->setResult(4);
    if (d) {
        response->setDownloadIdentifier(d->databaseID());
        response->setDownloadHandle(DownloadHandle::initWithTransactionIdentifier_downloadIdentifier(d->transactionID(), d->databaseID()));
        if (d->mediaAsset()) response->setMediaAssetIdentifier(d->mediaAsset()->databaseID());
    }
    Ref<OBError> error;
    std::string installed;
    if (d && _installTone(&installed, &error)) {
        response->setMediaAssetInstallPath(installed);
        OBDictionary metadata = d->newMelodexMetadataDictionary();
        if (!metadata.empty()) {
            OBDictionary info = metadata[VSDownloadMetadataKeyAdditionalInfo].dictionary();
            info.set(std::string(VSDownloadMetadataKeyTrackPersistentID), int64_t(d->databaseID()));
            metadata.set(std::string(VSDownloadMetadataKeyAdditionalInfo), OBValue(info));
            Ref<OBError> written;
            if (!writeBinaryPropertyList_toPath_error(OBValue(metadata), d->MelodexMetadataDestinationPath(), &written))
                VSDebugLog(1, "%@: Could not write the tone's metadata: %@", kClassName, written);
        }
        _updateRingtonesPlist(fs::path(installed).filename().string());
        addPurchaseManifestItem();
    } else {
        response->setError(error);
        response->setResult(0);
        if (d && d->mediaAsset()) rollbackAsset_error(d->mediaAsset(), nullptr);
    }
    finishWithDownloadResponse(response.get());
}

void InstallToneOperation::obRegister(OBRegistry& r) {
    r.def<InstallToneOperation, FinishDownloadStepOperation>("InstallToneOperation")
        .classMethod("initWithDownload:", &InstallToneOperation::initWithDownload);
}
