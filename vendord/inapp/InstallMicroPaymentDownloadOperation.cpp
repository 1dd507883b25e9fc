#include "vendord/inapp/InstallMicroPaymentDownloadOperation.h"

#include "platform/core/OBDigest.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUUID.h"
#include "platform/frameworks/storefw/VIError.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBPredicate.h"
#include "vendord/downloads/database/FinishDownloadAssetMemoryEntity.h"
#include "vendord/downloads/database/FinishDownloadMemoryEntity.h"
#include "vendord/downloads/database/DownloadHandle.h"
#include "vendord/downloads/install/FinishDownloadResponse.h"
#include "vendord/frame/OBThread+GraphstoreAdditions.h"
#include "vendord/inapp/MicroPaymentDownload.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

OB_REGISTERS(InstallMicroPaymentDownloadOperation);

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kClassName = "InstallMicroPaymentDownloadOperation";

// A short run of letters and digits, or nothing: the name's extension never adds a separator or a path.
std::string plainExtensionOf(const std::string& fileName) {
    const std::string extension = fs::path(fileName).extension().string();
    if (extension.size() < 2 || extension.size() > 17) return {};
    for (char c : extension.substr(1))
        if (!std::isalnum(static_cast<unsigned char>(c))) return {};
    return extension;
}

bool isRealFolder(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

}  // namespace

Ref<InstallMicroPaymentDownloadOperation> InstallMicroPaymentDownloadOperation::initWithDownload(FinishDownloadMemoryEntity* download) {
    Ref<InstallMicroPaymentDownloadOperation> step = adopt(new InstallMicroPaymentDownloadOperation());
    step->setDownload(download);
    return step;
}

bool InstallMicroPaymentDownloadOperation::fileMatchesHashes(const std::string& path, const std::vector<std::string>& hashes,
                                                             int64_t chunkSize) {
    std::ifstream in(path, std::ios::binary);
    if (!in || hashes.empty()) return false;
    const size_t chunk = chunkSize > 0 ? size_t(chunkSize) : SIZE_MAX;
    std::vector<char> buffer(std::min<size_t>(chunk, 1 << 20));
    size_t index = 0;
    for (;;) {
        OBDigest digest(OBDigest::Algorithm::MD5);
        size_t read = 0;
        while (read < chunk) {
            in.read(buffer.data(), std::streamsize(std::min(buffer.size(), chunk - read)));
            const auto got = size_t(in.gcount());
            if (got == 0) break;
            digest.update(buffer.data(), got);
            read += got;
        }
        if (read == 0) break;
        if (index >= hashes.size() || digest.finish().hexadecimalString() != lowercase(hashes[index])) return false;
        ++index;
        if (read < chunk) break;
    }
    return index == hashes.size();
}

std::optional<std::pair<std::vector<std::string>, int64_t>> InstallMicroPaymentDownloadOperation::recordedHashesForDownloadID(
    int64_t downloadID) {
    std::optional<std::pair<std::vector<std::string>, int64_t>> recorded;
    OBManagedObjectContext* context = OBThread_beginManagedContextSession();
    if (MicroPaymentDownload::downloadEntityFromContext(context)) {
        auto request = OBFetchRequest::fetchRequestWithEntityName("MicroPaymentDownload");
        request->setPredicate(OBPredicate::predicateWithFormat("downloadID == %@", OBValue(static_cast<long long>(downloadID))));
        const OBValue found = context->executeFetchRequest_error(request.get(), nullptr);
        if (found.count() == 1)
            if (auto record = found[0].objectAs<MicroPaymentDownload>())
                recorded.emplace(record->hashes(), record->valueForKey("hashChunkSize").longLongValue());
    }
    OBThread_endManagedContextSession();
    return recorded;
}

bool InstallMicroPaymentDownloadOperation::_install(const std::string& folder, std::string* installedPath, Ref<OBError>* outError) {
    FinishDownloadMemoryEntity* d = download();
    const FinishDownloadAssetMemoryEntity* asset = d->mediaAsset();
    if (!asset) {
        *outError = VSError(VSErrorUnknown, "The package has no file.");
        return false;
    }
    // The package is checked against its record's digests before anything of it moves in.
    if (auto recorded = recordedHashesForDownloadID(d->databaseID()); recorded && !recorded->first.empty()) {
        if (!fileMatchesHashes(FinishDownloadMemoryEntity::localPathForAsset(asset), recorded->first, recorded->second)) {
            *outError = OBError::make(std::string(VIErrorDomain), VIErrorDigestMismatch, std::string_view("The package does not match its digests."));
            return false;
        }
    }
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    if (!isRealFolder(folder)) {
        *outError = VSError(VSErrorUnknown, "The application's folder is no folder.");
        return false;
    }
    std::string unzipped;
    if (!unzipAsset_unzippedPath_error(asset, &unzipped, outError)) {
        if (!unzipped.empty()) fs::remove_all(unzipped, ignored);
        return false;
    }
    std::string target = (fs::path(folder) / (OBUUID::UUID()->UUIDString() + plainExtensionOf(asset->destinationFileName()))).string();
    if (!moveFile_toPath_installBehavior_error(unzipped, &target, 1, outError)) {
        fs::remove_all(unzipped, ignored);
        return false;
    }
    *installedPath = target;
    return true;
}

void InstallMicroPaymentDownloadOperation::run() {
    FinishDownloadMemoryEntity* d = download();
    auto response = FinishDownloadResponse::make();
    response->setResult(4);
    if (d) {
        response->setDownloadIdentifier(d->databaseID());
        response->setDownloadHandle(DownloadHandle::initWithTransactionIdentifier_downloadIdentifier(d->transactionID(), d->databaseID()));
        if (d->mediaAsset()) response->setMediaAssetIdentifier(d->mediaAsset()->databaseID());
    }
    const std::string client = d ? d->clientIdentifier() : std::string();
    const std::string folder = client.empty() ? std::string() : documentsDirectoryPathWithClientIdentifier_downloadKind(client, d->downloadKind());
    Ref<OBError> error;
    std::string installed;
    if (!folder.empty() && _install(folder, &installed, &error)) {
        VSDebugLog(2, "%@: Moved download: %lld to path: %@", kClassName, (long long)d->databaseID(), installed);
        response->setMediaAssetInstallPath(installed);
    } else {
        response->setError(error);
        response->setResult(0);
        if (d && d->mediaAsset()) rollbackAsset_error(d->mediaAsset(), nullptr);
    }
    finishWithDownloadResponse(response.get());
}

void InstallMicroPaymentDownloadOperation::obRegister(OBRegistry& r) {
    r.def<InstallMicroPaymentDownloadOperation, FinishDownloadStepOperation>("InstallMicroPaymentDownloadOperation")
        .classMethod("initWithDownload:", &InstallMicroPaymentDownloadOperation::initWithDownload);
}
