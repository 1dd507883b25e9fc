/*
 * Installs a downloaded document: it picks a file name and folder, unpacks the file if asked,
 * moves it into place and answers with the path or an error. A shared download of one of two known
 * clients takes a longer way, first into a staging folder inside a system group container and from
 * there to its final place through the container manager. run() drives all of it, and two flags it
 * sets tell the helpers which container applies. _installFolder may clear those flags, so anything
 * that depends on them has to be read after it.
 */
#include "vendord/downloads/install/InstallDocumentDownloadOperation.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/system/PSContainerManager.h"
#include "platform/system/PSDeviceServiceState.h"
#include "vendord/downloads/database/DownloadHandle.h"
#include "vendord/downloads/database/DownloadsServiceSeams.h"
#include "vendord/downloads/database/FinishDownloadMemoryEntity.h"
#include "vendord/downloads/install/FinishDownloadResponse.h"

#include <filesystem>

// Ties the class into the runtime's registry through obRegister at the end, so that a step can be
// made from its class name.
OB_REGISTERS(InstallDocumentDownloadOperation);

namespace fs = std::filesystem;

namespace {

constexpr const char* kClassName = "InstallDocumentDownloadOperation";
// Each client identifier pairs with the container below it. run() compares them for equality with
// the download's client identifier.
constexpr std::string_view kODRClient = "com.orivane.duduzovaz";
constexpr std::string_view kODRContainer = "systemgroup.com.orivane.ondemandresources";
constexpr std::string_view kMDMClient = "mdmd";
constexpr std::string_view kMDMContainer = "systemgroup.com.orivane.media.books.managed";
// Bit 1, value 2. Processing types of 2, 3 or 6 ask for unpacking, while 1 or 4 do not.
constexpr uint64_t kProcessingTypeUnzip = 1u << 1;

using Entity = FinishDownloadMemoryEntity;

}  // namespace

// Accepts a null download. run() then finishes at once without touching any file.
Ref<InstallDocumentDownloadOperation> InstallDocumentDownloadOperation::initWithDownload(FinishDownloadMemoryEntity* download) {
    Ref<InstallDocumentDownloadOperation> step = adopt(new InstallDocumentDownloadOperation());
    step->setDownload(download);
    return step;
}

InstallDocumentDownloadOperation::~InstallDocumentDownloadOperation() = default;

// An empty identifier means the download is not shared, and the path helpers below pass that on as
// an empty path. run() compares one client identifier with two different names, so it sets at most
// one flag.
std::string InstallDocumentDownloadOperation::_sharedContainerIdentifier() const {
    if (_isSharedMDMDownload) return std::string(kMDMContainer);
    if (_isSharedODRDownload) return std::string(kODRContainer);
    return {};
}

// Gives the container's "Library" folder, not its root. Paths made relative to it therefore lack
// "Library", and _handOverSharedFile puts it back. Empty when the download is not shared or the
// container can't be had.
std::string InstallDocumentDownloadOperation::_sharedContainerPath() const {
    std::string identifier = _sharedContainerIdentifier();
    if (identifier.empty()) return {};
    uint64_t failure = 0;
    std::string path = PSContainerManager::defaultManager()->systemGroupContainerPathForIdentifier(identifier, &failure);
    if (path.empty()) {
        VSDebugLog(1, "Error getting system group container: %llu", (unsigned long long)failure);
        return {};
    }
    VSDebugLog(1, "Using system group container path is: %@", path);
    return (fs::path(path) / "Library").string();
}

// For a container folder "/c/Library" and the name "a.pdf" this is
// "/c/Library/Caches/Staging/a.pdf". An empty name gives an empty path, since joining it would
// name the staging folder itself.
std::string InstallDocumentDownloadOperation::_sharedAssetStagingPath(const std::string& fileName) const {
    std::string container = _sharedContainerPath();
    if (container.empty() || fileName.empty()) return {};
    return (fs::path(container) / "Caches" / "Staging" / fileName).string();
}

// Both paths are relative to the container's root, because the container manager gets the
// identifier beside them.
bool InstallDocumentDownloadOperation::_moveSharedAssetFromPath_toPath_error(const std::string& source, const std::string& destination,
                                                                             Ref<OBError>* error) {
    std::string client = _isSharedMDMDownload ? std::string(kMDMClient) : _isSharedODRDownload ? std::string(kODRClient) : std::string();
    if (client.empty()) VSDebugLog(2, "%@: Failed to stage for asset could not determine client.", kClassName);
    uint64_t failure = 0;
    // An empty result counts as failure, whether no client was known or the manager could not
    // stage the file. With no client the manager is not called and the logged code stays 0.
    std::string staged = client.empty() ? std::string()
                                        : PSContainerManager::defaultManager()->stageContainerContent(_sharedContainerIdentifier(), source, destination, &failure);
    if (!staged.empty()) {
        VSDebugLog(2, "%@: Successfully staged path: %@ for client: %@", kClassName, staged, client);
        return true;
    }
    VSDebugLog(2, "%@: Failed to stage for client: %@ path: %llu", kClassName, client, (unsigned long long)failure);
    // The caller gets the same code 146 for each failure; the manager's own code goes only to the
    // log.
    if (error) *error = VSError(146);
    return false;
}

// The folder the document goes to; for a shared download also its path inside the container.
std::string InstallDocumentDownloadOperation::_installFolder(const std::string& destination, std::string* containerRelative) {
    FinishDownloadMemoryEntity* d = download();
    std::string kind = d->downloadKind();
    // This kind has a fixed folder, whatever destination the asset names.
    if (kind == VSDownloadKindOSUpdate) return (fs::path(OBDeviceRoot::mobileHome()) / "Library" / "Updates").string();
    // Third-party kinds go to the client's documents even when they have a destination. The
    // document's target identifier comes before the client's own, and with neither there is no
    // folder.
    if (destination.empty() || VSDownloadKindIsThirdPartyKind(kind)) {
        std::string client = d->documentTargetIdentifier().empty() ? d->clientIdentifier() : d->documentTargetIdentifier();
        return client.empty() ? std::string() : documentsDirectoryPathWithClientIdentifier_downloadKind(client, kind);
    }
    std::string folder = fs::path(destination).parent_path().string();
    if (_isSharedODRDownload || _isSharedMDMDownload) {
        std::string container = _sharedContainerPath();
        // A comparison of the path text alone. With the container "/c/Library", the folder
        // "/c/Library/Books/New" gives "Books/New", the container itself gives ".", and "/c/Other"
        // gives "../Other", which the test for a leading ".." turns down. The check for an empty
        // path has to come before its first part is read.
        fs::path relative = fs::path(folder).lexically_relative(container);
        bool inside = !container.empty() && !relative.empty() && *relative.begin() != ".." && relative.is_relative();
        if (!inside) {
            VSDebugLog(2, "%@: Warning: Reverting to default behavior due to the shared documentsPath: %@ not matching the shared container path: %@",
                       kClassName, folder, container);
            // Outside the container the manager can't place the file, so the download goes on as
            // an ordinary one and is moved straight to this folder. run() sees the change because
            // it reads the flags after this call.
            _isSharedODRDownload = _isSharedMDMDownload = false;
        } else {
            *containerRelative = relative == "." ? std::string() : relative.string();
            VSDebugLog(2, "%@: Using document path: %@ with container relative path: %@", kClassName, folder, *containerRelative);
        }
    }
    return folder;
}

bool InstallDocumentDownloadOperation::_handOverSharedFile(const std::string& folder, const std::string& containerRelative,
                                                           const std::string& fileName, Ref<OBError>* error) {
    std::error_code ec;
    // Trouble with the folder is logged but does not end the hand-over; the result of the move
    // below decides.
    if (!fs::exists(folder, ec)) {
        fs::create_directories(folder, ec);
        VSDebugLog(2, "%@: Created document path: %@ error: %@", kClassName, folder, ec.message());
    } else if (!fs::is_directory(folder, ec)) {
        VSDebugLog(2, "%@: Error: file exists at document path: %@", kClassName, folder);
    }
    // The same place as _sharedAssetStagingPath, but written from the container's root. The two
    // must change together, or the manager would look for the file where it was not staged.
    std::string source = (fs::path("Library") / "Caches" / "Staging" / fileName).string();
    // With containerRelative "Books" and "a.pdf" this is "Library/Books/a.pdf"; with an empty one,
    // for the container's own folder, it is "Library/a.pdf".
    std::string destination = (fs::path("Library") / containerRelative / fileName).lexically_normal().string();
    bool moved = _moveSharedAssetFromPath_toPath_error(source, destination, error);
    VSDebugLog(2, "%@: Moved staged download: %lld from source: %@ to document path: %@ result: %d", kClassName,
               (long long)download()->databaseID(), source, destination, int(moved));
    return moved;
}

void InstallDocumentDownloadOperation::run() {
    FinishDownloadMemoryEntity* d = download();
    FinishDownloadAssetMemoryEntity* asset = d ? d->mediaAsset() : nullptr;
    Ref<FinishDownloadResponse> response = FinishDownloadResponse::make();
    // Success is set in advance, and only the failure branch near the end changes it.
    response->setResult(FinishDownloadResultSuccess);
    // With no download there is nothing to install, so the step ends with the success set above.
    if (!d) {
        finishWithDownloadResponse(response.get());
        return;
    }
    // The identifiers are filled in before any file work, so a failed response names its download
    // too.
    response->setDownloadIdentifier(d->databaseID());
    response->setDownloadHandle(DownloadHandle::initWithTransactionIdentifier_downloadIdentifier(d->transactionID(), d->databaseID()));
    if (asset) response->setMediaAssetIdentifier(asset->databaseID());

    std::string destination = asset ? asset->destinationPath() : std::string();
    // Only logged. The empty destination then sends the document to the client's documents folder
    // in _installFolder.
    if (asset && destination.empty() && !asset->destinationURLString().empty())
        VSDebugLog(1, "%@: Destination of download: %lld lies outside the user's folders: %@", kClassName, (long long)d->databaseID(),
                   asset->destinationURLString());
    std::string fileName = Entity::destinationFileNameForAsset(asset);
    std::string kind = d->downloadKind();
    // Without a usable destination the title gives the name and the file name keeps its extension:
    // title "Report" and "x1.pdf" become "Report.pdf".
    if ((destination.empty() || VSDownloadKindIsThirdPartyKind(kind)) && !d->title().empty()) {
        // A title becomes a file name only when it stays one plain name; else the destination's own name stands.
        std::string extension = fs::path(fileName).extension().string();
        // The name is joined to a folder below, where a slash in the title would change the folder
        // as well. The check includes the extension because the whole name is what gets used.
        if (PSDeviceServiceState::isPlainFileName(d->title() + extension)) fileName = d->title() + extension;
        else VSDebugLog(1, "%@: Title of download: %lld is no file name, keeping: %@", kClassName, (long long)d->databaseID(), fileName);
    }
    // Both conditions must hold before the client is looked at, so on a device that is not
    // multi-user a download of these clients is installed like others.
    if (DownloadsServiceSeams::shared()->workspaceIsMultiUser() && d->isSharedDownload()) {
        _isSharedODRDownload = d->clientIdentifier() == kODRClient;
        _isSharedMDMDownload = d->clientIdentifier() == kMDMClient;
    }
    std::string containerRelative;
    // Has to run before the flags are read into `shared`, as it may turn a shared download into an
    // ordinary one.
    std::string folder = _installFolder(destination, &containerRelative);
    bool shared = _isSharedODRDownload || _isSharedMDMDownload;
    // Without a folder the path stays empty. Joining would leave a bare file name, which would be
    // taken relative to the working directory.
    std::string installPath = folder.empty() ? std::string() : (fs::path(folder) / fileName).string();
    std::string stagingPath;
    if (shared) {
        stagingPath = _sharedAssetStagingPath(fileName);
        if (stagingPath.empty()) VSDebugLog(2, "[%@] Error: Unable to get staging path for relative path: %@", kClassName, containerRelative);
    }

    std::string local = Entity::localPathForAsset(asset);
    std::error_code ec;
    // Has to come before unpacking and moving, since both read the local path. Its result is not
    // checked, because an asset that came over the network has no source file to move.
    moveSourceFileOfAsset_toLocalPath(asset);

    Ref<OBError> error;
    std::string file = local;
    bool done = true;
    // A null asset counts as having no processing types. After unpacking, the folder is what gets
    // moved in place of the zip; a failed attempt has its partly filled folder removed.
    if ((asset ? asset->processingTypes() : 0) & kProcessingTypeUnzip) {
        VSDebugLog(2, "%@: Unzip document for download: %lld, at path: %@", kClassName, (long long)d->databaseID(), local);
        std::string unzipped;
        done = unzipAsset_unzippedPath_error(asset, &unzipped, &error);
        if (done) file = unzipped;
        else if (!unzipped.empty()) fs::remove_all(unzipped, ec);
    }
    if (done) {
        // A pointer, because the move writes back the name it took. If "Report.pdf" exists, the
        // target becomes "Report-1.pdf", and the chosen string has to hold that for the steps
        // after it.
        std::string* target = shared ? &stagingPath : &installPath;
        done = moveFile_toPath_installBehavior_error(file, target, kInstallBehaviorNumberedName, &error);
        // Set on the path after the move, and for a shared download before the hand-over, while
        // the file is still at the staging path.
        if (done) applyFileAttributesOfAsset_toPath(asset, *target);
        if (done && shared) {
            // Staging may have numbered the name, so it is read back from the staging path. The
            // hand-over must find the file under that name, and the reported install path must
            // carry it too.
            fileName = fs::path(stagingPath).filename().string();
            installPath = (fs::path(folder) / fileName).string();
            done = _handOverSharedFile(folder, containerRelative, fileName, &error);
            // Not handed over: the staged file goes back, so a retry finds the transfer.
            if (!done) moveFile_toPath_installBehavior_error(stagingPath, &local, 0, nullptr);
        }
    }
    if (done) {
        VSDebugLog(2, "%@: Installed document for download: %lld at path: %@", kClassName, (long long)d->databaseID(), installPath);
        response->setMediaAssetInstallPath(installPath);
    } else {
        // The response carries the error of the step that failed. The rollback gets no place for
        // an error of its own, so it can't replace that one.
        response->setError(error);
        response->setResult(FinishDownloadResultFailed);
        rollbackAsset_error(asset, nullptr);
    }
    // Installed and failed documents both end here, so a run with a download hands over one
    // response, after any rollback is done.
    finishWithDownloadResponse(response.get());
}

// The strings are what the runtime looks up: the class name and "initWithDownload:" are how a step
// is made by name. Renaming a member here leaves its string as it was unless that is changed too.
void InstallDocumentDownloadOperation::obRegister(OBRegistry& r) {
    r.def<InstallDocumentDownloadOperation, FinishDownloadStepOperation>("InstallDocumentDownloadOperation")
        .ivar("_isSharedODRDownload", &InstallDocumentDownloadOperation::_isSharedODRDownload)
        .ivar("_isSharedMDMDownload", &InstallDocumentDownloadOperation::_isSharedMDMDownload)
        .classMethod("initWithDownload:", &InstallDocumentDownloadOperation::initWithDownload);
}
