#include "vendord/downloads/install/FinishDownloadStepOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSOperationProgress.h"
#include "platform/system/PSNotifyCenter.h"
#include "vendord/downloads/database/FinishDownloadMemoryEntity.h"
#include "vendord/downloads/install/FinishDownloadResponse.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/storefw/VIHashedDownloadProvider.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "platform/system/PSApplicationProxy.h"
#include "platform/system/PSDeviceServiceState.h"
#include "vendord/downloads/install/PurchaseManifest.h"
#include "vendord/downloads/install/PurchaseManifestItem.h"
#include "vendord/downloads/pipeline/ExtractFileOperation.h"

#include <filesystem>
#include <sys/stat.h>

OB_REGISTERS(FinishDownloadStepOperation);

Ref<FinishDownloadStepOperation> FinishDownloadStepOperation::initWithDownload(FinishDownloadMemoryEntity* download) {
    Ref<FinishDownloadStepOperation> step = adopt(new FinishDownloadStepOperation());
    step->_download = download;
    return step;
}

void FinishDownloadStepOperation::setDownload(FinishDownloadMemoryEntity* download) { _download = download; }

Ref<FinishDownloadStepOperation> FinishDownloadStepOperation::newStepWithClassName_download(std::string_view className,
                                                                                           FinishDownloadMemoryEntity* download) {
    OBClass* stepClass = obClassNamed(className);
    if (!stepClass || !obRespondsToSelector(stepClass, obSel("initWithDownload:"))) return nullptr;
    return obCast<FinishDownloadStepOperation>(obSendBoxed(stepClass, obSel("initWithDownload:"), {OBValue(Ref<OBObject>(download))}).object());
}

FinishDownloadStepDelegate* FinishDownloadStepOperation::delegate() const {
    std::lock_guard guard(_stepLock);
    return _delegate;
}

FinishDownloadStepOperation::FinishDownloadStepOperation() : _progress(VSOperationProgress::initWithCurrentValue_maxValue(0, 1000000)) {}
FinishDownloadStepOperation::~FinishDownloadStepOperation() = default;

std::optional<std::string> FinishDownloadStepOperation::downloadPhase() const {
    std::lock_guard guard(_stepLock);
    return _downloadPhase;
}

void FinishDownloadStepOperation::setDownloadPhase(std::optional<std::string> phase) {
    std::lock_guard guard(_stepLock);
    _downloadPhase = std::move(phase);
}

double FinishDownloadStepOperation::progressFraction() const {
    std::lock_guard guard(_stepLock);
    return _progressFraction;
}

void FinishDownloadStepOperation::setProgressFraction(double fraction) {
    std::lock_guard guard(_stepLock);
    _progressFraction = fraction;
}

void FinishDownloadStepOperation::setOutputBlock(OutputBlock block) {
    std::lock_guard guard(_stepLock);
    _outputBlock = std::move(block);
}

void FinishDownloadStepOperation::setDelegate(FinishDownloadStepDelegate* delegate) {
    std::lock_guard guard(_stepLock);
    _delegate = delegate;
}

void FinishDownloadStepOperation::sendProgress() {
    FinishDownloadStepDelegate* delegate;
    {
        std::lock_guard guard(_stepLock);
        delegate = _delegate;
    }
    if (delegate) delegate->operation_updatedProgress(this, _progress.get());
}

// The base step has nothing to do: it succeeds.
void FinishDownloadStepOperation::run() {
    Ref<FinishDownloadResponse> response = FinishDownloadResponse::make();
    response->setResult(FinishDownloadResultSuccess);
    if (_download) response->setDownloadIdentifier(_download->databaseID());
    finishWithDownloadResponse(response.get());
}

void FinishDownloadStepOperation::finishWithDownloadResponse(FinishDownloadResponse* response) {
    if (!response) return;
    setError(response->error());
    setSuccess(response->result() == FinishDownloadResultSuccess);
    OutputBlock block;
    {
        std::lock_guard guard(_stepLock);
        block = std::exchange(_outputBlock, nullptr);
    }
    if (block) block(response);
    PSNotifyCenter::shared()->post(kVSNotificationDownloadFinished, true);
}

bool FinishDownloadStepOperation::moveFile_toPath_installBehavior_error(const std::string& file, std::string* path, int64_t behavior,
                                                                        Ref<OBError>* error) {
    namespace fs = std::filesystem;
    auto fail = [&](std::string_view line, const std::string& subject, const std::string& text) {
        VSDebugLog(1, std::string(line), subject);
        if (error) *error = VSError(100, text);
        return false;
    };
    if (!path || path->empty()) return fail("DownloadInstaller: File move failed: %@", file, "No place to install to.");
    fs::path requested(*path), target = requested;
    std::error_code ec;
    fs::create_directories(requested.parent_path(), ec);
    const std::string stem = requested.stem().string(), extension = requested.extension().string();
    // Names 1 to 9,999 are tried; an existing name is judged without following a link there.
    for (int n = 1;; ++n) {
        if (!fs::exists(fs::symlink_status(target, ec))) {
            fs::rename(file, target, ec);
            if (ec) return fail("DownloadInstaller: File move failed: %@", ec.message(), "The file cannot be moved: " + ec.message());
            *path = target.string();
            return true;
        }
        if (n >= kMaximumNumberedNames)
            return fail("DownloadInstaller: File rename failed after too many tries: %@", requested.filename().string(), "No free name for the file.");
        if (behavior == kInstallBehaviorNumberedName) {
            target = requested.parent_path() / (stem + "-" + std::to_string(n) + extension);
        } else if (fs::remove_all(target, ec); ec) {
            return fail("DownloadInstaller: File delete failed: %@", ec.message(), "The file there cannot be replaced: " + ec.message());
        }
    }
}

namespace {

using Entity = FinishDownloadMemoryEntity;
namespace fs = std::filesystem;

// The extended attribute that carries an installed file's protection class.
constexpr std::string_view kFileProtectionAttribute = "orivane.file-protection";

bool exists(const std::string& path) {
    std::error_code ignored;
    return fs::exists(fs::symlink_status(path, ignored));
}

}  // namespace

bool FinishDownloadStepOperation::moveSourceFileOfAsset_toLocalPath(const FinishDownloadAssetMemoryEntity* asset) {
    std::string local = FinishDownloadMemoryEntity::localPathForAsset(asset);
    std::string source = asset ? FinishDownloadMemoryEntity::pathOfFileURLString(asset->sourceURLString()) : std::string();
    struct stat st{};
    if (local.empty() || source.empty() || ::lstat(local.c_str(), &st) == 0) return false;
    if (::lstat(source.c_str(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) ||
        !FinishDownloadAssetMemoryEntity::isPathInUserFolders(source)) {
        VSDebugLog(1, "DownloadInstaller: Not moving file URL: %@: no file of the user's folders", asset->sourceURLString());
        return false;
    }
    std::string target = local;
    if (!moveFile_toPath_installBehavior_error(source, &target, 0, nullptr)) return false;
    VSDebugLog(2, "DownloadInstaller: Moved file URL: %@ to downloads directory: %@", asset->sourceURLString(), target);
    return true;
}

bool FinishDownloadStepOperation::moveAsset_toPath_installBehavior_error(const FinishDownloadAssetMemoryEntity* asset, std::string* path, int64_t behavior,
                                                                         Ref<OBError>* error) {
    if (!moveFile_toPath_installBehavior_error(Entity::localPathForAsset(asset), path, behavior, error)) return false;
    applyFileAttributesOfAsset_toPath(asset, *path);
    return true;
}

void FinishDownloadStepOperation::applyFileAttributesOfAsset_toPath(const FinishDownloadAssetMemoryEntity* asset, const std::string& path) {
    std::string protection = (asset ? asset->fileProtectionType() : std::string());
    if (protection.empty()) return;
    OBFileManager::defaultManager()->setExtendedAttribute(path, kFileProtectionAttribute,
                                                          OBData(reinterpret_cast<const uint8_t*>(protection.data()), protection.size()));
}

bool FinishDownloadStepOperation::downloadAsset_error(const FinishDownloadAssetMemoryEntity* asset, Ref<OBError>* error) {
    std::string source = (asset ? asset->sourceURLString() : std::string());
    Ref<OBURL> url = OBURL::URLWithString(source);
    VSDebugLog(2, "%@: Downloading asset: %lld with type: %@ for download: %lld", obClassNameOf(this), (long long)(asset ? asset->databaseID() : 0),
               asset ? asset->valueForProperty("asset_type") : OBValue(), (long long)(_download ? _download->databaseID() : 0));
    if (!asset || !url || (url->scheme() != "http" && url->scheme() != "https")) return false;
    bool store = !asset->isExternalAsset() && _download && _download->isStoreDownload();
    Ref<VSURLRequestProperties> properties = VSURLRequestProperties::initWithURL(source);
    properties->setAllowedRetryCount(0);
    properties->setRequiresExtendedValidationCertificates(false);
    properties->setMelodexStoreRequest(store);
    properties->setURLBagType(store ? 0 : 2);
    Ref<VIStoreURLOperation> operation = VIStoreURLOperation::initWithRequestProperties(properties.get());
    operation->setURLIsTrusted(store);
    std::string local = Entity::localPathForAsset(asset);
    std::error_code ignored;
    fs::create_directories(fs::path(local).parent_path(), ignored);
    operation->setDataProvider(VIHashedDownloadProvider::initWithLocalFilePath(local).get());
    return runSubOperation(operation.get(), error);
}

bool FinishDownloadStepOperation::installAsset_error(const FinishDownloadAssetMemoryEntity* asset, Ref<OBError>* error) {
    if (!asset || !_download || !exists(Entity::localPathForAsset(asset))) return false;
    std::string folder = _download->destinationDirectoryPathForAsset(asset);
    if (folder.empty()) return false;
    std::string path = (fs::path(folder) / Entity::destinationFileNameForAsset(asset)).string();
    return moveAsset_toPath_installBehavior_error(asset, &path, 0, error);
}

bool FinishDownloadStepOperation::downloadAndInstallAsset_error(const FinishDownloadAssetMemoryEntity* asset, Ref<OBError>* error) {
    long long assetID = asset ? asset->databaseID() : 0, downloadID = _download ? _download->databaseID() : 0;
    VSDebugLog(2, "%@: Downloading asset: %lld for download: %lld", obClassNameOf(this), assetID, downloadID);
    bool done = downloadAsset_error(asset, error);
    if (done) {
        VSDebugLog(2, "%@: Installing asset: %lld for download: %lld", obClassNameOf(this), assetID, downloadID);
        done = installAsset_error(asset, error);
    }
    if (!done) VSDebugLog(1, "%@: Failed to download and install asset: %lld for download: %lld", obClassNameOf(this), assetID, downloadID);
    return done;
}

bool FinishDownloadStepOperation::rollbackAsset_error(const FinishDownloadAssetMemoryEntity* asset, Ref<OBError>* error) {
    if (!asset || !_download) return true;
    std::string installed = (fs::path(_download->destinationDirectoryPathForAsset(asset)) / Entity::destinationFileNameForAsset(asset)).string();
    if (!exists(installed)) return true;
    std::string local = Entity::localPathForAsset(asset);
    std::error_code ec;
    if (exists(local)) fs::remove_all(local, ec);
    if (!ec) {
        VSDebugLog(1, "%@: Rolling file back to %@", obClassNameOf(this), local);
        fs::create_directories(fs::path(local).parent_path(), ec);
        fs::rename(installed, local, ec);
        if (!ec) return true;
    }
    VSDebugLog(1, "%@: File rollback failed: %@", obClassNameOf(this), ec.message());
    std::error_code ignored;
    fs::remove_all(installed, ignored);
    if (error) *error = VSError(100, ec.message());
    return false;
}

bool FinishDownloadStepOperation::unzipAsset_unzippedPath_error(const FinishDownloadAssetMemoryEntity* asset, std::string* unzippedPath, Ref<OBError>* error) {
    std::string local = Entity::localPathForAsset(asset);
    std::string destination = local + ".ext";
    if (unzippedPath) *unzippedPath = destination;
    Ref<ExtractFileOperation> extract = ExtractFileOperation::make();
    extract->setSourceFilePath(local);
    extract->setSourceFileType(ExtractFileOperationSourceTypeZip);
    extract->setDestinationFilePath(destination);
    extract->setQualityOfService(OBQualityOfServiceBackground);
    Ref<OBError> failure;
    if (!runSubOperation(extract.get(), &failure)) {
        if (error) *error = failure ? failure : VSError(100, "The file could not be unpacked.");
        return false;
    }
    // The protection class is no attribute the file manager sets: it goes on the folder as on any install.
    applyFileAttributesOfAsset_toPath(asset, destination);
    return true;
}

bool FinishDownloadStepOperation::writeBinaryPropertyList_toPath_error(const OBValue& plist, const std::string& path, Ref<OBError>* error) {
    Ref<OBError> failure;
    if (!OBPropertyListSerialization::propertyList_isValidForFormat(plist, OBPropertyListBinaryFormat_v1_0)) {
        VSDebugLog(1, "DownloadInstaller: Could not serialize plist: %@", path);
        if (error) *error = VSError(100, "The property list cannot be written.");
        return false;
    }
    if (!OBPropertyListSerialization::writePropertyList_toFile_format_error(plist, path, OBPropertyListBinaryFormat_v1_0, &failure)) {
        VSDebugLog(1, "DownloadInstaller: Could not write plist: %@", path);
        if (error) *error = failure;
        return false;
    }
    VSDebugLog(2, "DownloadInstaller: Wrote plist to: %@", path);
    return true;
}

std::string FinishDownloadStepOperation::documentsDirectoryPathWithClientIdentifier_downloadKind(const std::string& clientIdentifier,
                                                                                                  std::string_view kind) {
    if (!PSDeviceServiceState::isPlainFileName(clientIdentifier)) return {};
    fs::path tail = VSDownloadKindIsThirdPartyKind(kind) ? fs::path("Library") / "Caches" : fs::path("Documents");
    Ref<PSApplicationProxy> application = PSApplicationProxy::applicationProxyForIdentifier(clientIdentifier);
    std::string container = application ? application->dataContainerPath() : std::string();
    if (!container.empty()) return (fs::path(OBDeviceRoot::hostPath(container)) / tail).string();
    std::string support = OBFileManager::defaultManager()->pathForDirectory(OBApplicationSupportDirectory);
    if (support.empty()) return {};
    return (fs::path(support) / "Containers" / clientIdentifier / tail).string();
}

void FinishDownloadStepOperation::addPurchaseManifestItemWithLibraryIdentifier(const OBValue& libraryIdentifier) {
    if (!_download) return;
    Ref<PurchaseManifest> manifest = PurchaseManifest::sharedManifestForDownloadKind(_download->downloadKind());
    if (!manifest) return;
    Ref<PurchaseManifestItem> item = PurchaseManifestItem::make();
    item->setLibraryPersistentIdentifier(libraryIdentifier);
    item->setRelativeMediaAssetPath(Entity::destinationFileNameForAsset(_download->mediaAsset()));
    item->setRelativeMetadataPath(fs::path(_download->MelodexMetadataDestinationPath()).filename().string());
    if (FinishDownloadAssetMemoryEntity* artwork = _download->secondaryAssetForType(VSDownloadAssetTypeArtwork))
        item->setRelativeArtworkPath(Entity::destinationFileNameForAsset(artwork));
    if (FinishDownloadAssetMemoryEntity* feed = _download->secondaryAssetForType(VSDownloadAssetTypeXMLFeed))
        item->setRelativeFeedAssetPath(Entity::destinationFileNameForAsset(feed));
    manifest->addCompletedItem(item.get());
}

void FinishDownloadStepOperation::obRegister(OBRegistry& r) {
    r.def<FinishDownloadStepOperation, VIOperation>("FinishDownloadStepOperation")
        .exposed("progressFraction", &FinishDownloadStepOperation::progressFraction)
        .exposed("setProgressFraction:", &FinishDownloadStepOperation::setProgressFraction);
}
