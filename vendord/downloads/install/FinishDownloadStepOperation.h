#pragma once
// One step of finishing a download (restoring its data, installing it), run in
// its own download phase as a sub-operation of the finish operation. It ends by
// handing one response to its output block; its progress goes to its delegate.
// The base has what the install steps share: moving a file into place without
// losing one already there.

#include "platform/core/OBError.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/storefw/VIOperation.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

class FinishDownloadMemoryEntity;
class FinishDownloadResponse;
class OBRegistry;
class FinishDownloadAssetMemoryEntity;
class VSOperationProgress;

// Posted system-wide when a step has finished a download.
inline constexpr std::string_view kVSNotificationDownloadFinished = "kVSNotificationDownloadFinished";

// What a step's progress goes to (the finish operation).
class FinishDownloadStepDelegate {
public:
    virtual ~FinishDownloadStepDelegate() = default;
    virtual void operation_updatedProgress(OBObject* operation, VSOperationProgress* progress) = 0;
};

class FinishDownloadStepOperation : public VIOperation {
public:
    using OutputBlock = std::function<void(FinishDownloadResponse*)>;
    // An existing file at the target: 1 keeps it and takes a numbered name, others replace it.
    static constexpr int64_t kInstallBehaviorNumberedName = 1;
    static constexpr int kMaximumNumberedNames = 10000;

    static Ref<FinishDownloadStepOperation> initWithDownload(FinishDownloadMemoryEntity* download);
    // A step of a class found by name ("initWithDownload:"), none when the program has no such class.
    static Ref<FinishDownloadStepOperation> newStepWithClassName_download(std::string_view className, FinishDownloadMemoryEntity* download);
    ~FinishDownloadStepOperation() override;

    FinishDownloadMemoryEntity* download() const noexcept { return _download.get(); }
    std::optional<std::string> downloadPhase() const;
    void setDownloadPhase(std::optional<std::string> phase);
    double progressFraction() const;
    void setProgressFraction(double fraction);
    void setOutputBlock(OutputBlock block);
    void setDelegate(FinishDownloadStepDelegate* delegate);
    VSOperationProgress* progress() const noexcept { return _progress.get(); }

    // Takes the response's error, succeeds on result 4, hands the response on once, and tells the system.
    void finishWithDownloadResponse(FinishDownloadResponse* response);
    // Moves the file to the path (its folder made); `path` becomes the path used. A name that exists is kept
    // with behaviour 1 ("name-1.ext" … up to 10,000, then VSErrorDomain 100) and replaced otherwise.
    static bool moveFile_toPath_installBehavior_error(const std::string& file, std::string* path, int64_t behavior, Ref<OBError>* error);
    // Moves an asset's local file the same way and gives the moved file the asset's attributes.
    static bool moveAsset_toPath_installBehavior_error(const FinishDownloadAssetMemoryEntity* asset, std::string* path, int64_t behavior, Ref<OBError>* error);
    // The asset's file attributes (its file protection) on the file; a failure is ignored.
    static void applyFileAttributesOfAsset_toPath(const FinishDownloadAssetMemoryEntity* asset, const std::string& path);
    // An asset whose address is a file URL: that file is moved to the asset's local path when nothing is there yet,
    // only when it is a real file or folder (never a link) in the user's folders, and never the downloads database.
    static bool moveSourceFileOfAsset_toLocalPath(const FinishDownloadAssetMemoryEntity* asset);
    // Transfers an asset (http or https only) to its local path, as a sub-operation of this step.
    bool downloadAsset_error(const FinishDownloadAssetMemoryEntity* asset, Ref<OBError>* error);
    // Moves the asset's local file into its destination folder under its destination name, replacing one there.
    bool installAsset_error(const FinishDownloadAssetMemoryEntity* asset, Ref<OBError>* error);
    bool downloadAndInstallAsset_error(const FinishDownloadAssetMemoryEntity* asset, Ref<OBError>* error);
    // Puts an installed asset's file back at its local path, so that a retry finds the transfer again.
    bool rollbackAsset_error(const FinishDownloadAssetMemoryEntity* asset, Ref<OBError>* error);
    // Unpacks the asset's local file (a zip) into "<local path>.ext"; `unzippedPath` names that folder.
    bool unzipAsset_unzippedPath_error(const FinishDownloadAssetMemoryEntity* asset, std::string* unzippedPath, Ref<OBError>* error);
    static bool writeBinaryPropertyList_toPath_error(const OBValue& plist, const std::string& path, Ref<OBError>* error);
    // A client's documents: its data container when it is an installed application, else "Containers" and
    // the identifier under the application-support folder; then "Documents", or "Library/Caches" for
    // third-party kinds. Empty for an identifier that is no plain name.
    static std::string documentsDirectoryPathWithClientIdentifier_downloadKind(const std::string& clientIdentifier, std::string_view kind);
    // Records the installed media in the purchase manifest of its kind, when the kind has one.
    void addPurchaseManifestItemWithLibraryIdentifier(const OBValue& libraryIdentifier);
    void addPurchaseManifestItem() { addPurchaseManifestItemWithLibraryIdentifier(OBValue()); }

    // Sends the step's progress to the delegate.
    void sendProgress();

    static void obRegister(OBRegistry&);

protected:
    FinishDownloadStepOperation();
    void run() override;
    void setDownload(FinishDownloadMemoryEntity* download);
    FinishDownloadStepDelegate* delegate() const;

private:
    Ref<FinishDownloadMemoryEntity> _download;
    mutable std::mutex _stepLock;
    std::optional<std::string> _downloadPhase;
    double _progressFraction = 0;
    OutputBlock _outputBlock;
    FinishDownloadStepDelegate* _delegate = nullptr;
    Ref<VSOperationProgress> _progress;
};
