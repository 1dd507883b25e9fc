#pragma once
// Whether a download whose transfer the store refused (HTTP 403, or no
// permission to read) can be recovered: it reloads the download from the store
// with the refresh that suits its origin (in-app content, a match item, a
// store queue) and tells the pipeline to run it again, cancel it or fail it.
// A download gets at most two refreshes, counted in its row.

#include "platform/core/OBError.h"
#include "platform/frameworks/storefw/VIOperation.h"
#include "platform/frameworks/tradewell/VSMemoryEntity.h"
#include "vendord/downloads/pipeline/ExpiredDownloadRecoveryResponse.h"

#include <functional>
#include <mutex>
#include <string>

class DownloadsSession;
class OBRegistry;

inline constexpr int64_t ExpiredDownloadRecoveryMaximumAttempts = 2;

class ExpiredDownloadRecoveryOperation : public VIOperation {
public:
    using OutputBlock = std::function<void(ExpiredDownloadRecoveryOperation* operation, ExpiredDownloadRecoveryResponse* response)>;

    static bool canAttemptRecoveryWithError(const OBError* error);
    // Snapshots the row and counts this attempt in it, through the session.
    static Ref<ExpiredDownloadRecoveryOperation> initWithDownloadIdentifier_databaseSession(int64_t downloadID, DownloadsSession* session);
    // The refresh operation's class for the snapshot, in the order in-app content, match item, store queue.
    static std::string refreshClassNameForDownload(const VSMemoryEntity* download);
    // Makes the pipeline ask this operation before a refused transfer fails (done when the library registers).
    static void installInDownloadPipeline();

    int64_t downloadIdentifier() const noexcept { return _downloadID; }
    OutputBlock outputBlock() const;
    void setOutputBlock(OutputBlock block);

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    ExpiredDownloadRecoveryOperation(int64_t downloadID, Ref<VSMemoryEntity> download)
        : _downloadID(downloadID), _download(std::move(download)) {}
    // Runs the refresh; false with its error.
    bool runRefresh(const std::string& className, Ref<OBError>* outError);

    const int64_t _downloadID;
    const Ref<VSMemoryEntity> _download;
    mutable std::mutex _blockLock;
    OutputBlock _outputBlock;
};

void obRegisterExpiredDownloadRecovery(OBRegistry&);
