#pragma once
// One report of the metrics event store: for every reporting URL with events
// inserted before the operation was made, gzip JSON batches are posted until
// one fails or none is left; what a server took (or refused as a client
// error) is marked reported and deleted, and events older than two days go
// either way. The finish block hears once whether a server asked to back off.

#include "platform/core/OBError.h"
#include "platform/frameworks/storefw/VIOperation.h"
#include "platform/frameworks/tradewell/VSMetricsEventController.h"
#include "platform/frameworks/tradewell/VSMetricsReportingSession.h"

#include <functional>
#include <mutex>
#include <string>

class OBRegistry;

inline constexpr int64_t AnalyticsReportingMaximumEventAge = 172800;

class AnalyticsReportingOperation : public VIOperation {
public:
    using FinishBlock = std::function<void(bool backOff)>;

    static Ref<AnalyticsReportingOperation> initWithController(VSMetricsEventController* controller);

    void setFinishBlock(FinishBlock block);
    int64_t insertTimestamp() const noexcept { return _insertTimestamp; }
    const std::string& directory() const noexcept { return _directory; }

    static bool _shouldBackoffAfterError(const OBError* error);
    static bool _shouldClearEventsDespiteError(const OBError* error);

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    AnalyticsReportingOperation() = default;
    // One batch written to its gzip file: no session when none was left or it could not be written (the error set).
    struct Batch {
        Ref<VSMetricsReportingSession> session;
        std::string path;
        int64_t length = 0;
    };
    bool _runForReportingURL_error(const std::string& URL, Ref<OBError>* outError);
    Batch _writeBatchAfter(const std::string& URL, int64_t afterPID, Ref<OBError>* outError);
    // False when the server's answer keeps the batch (the error set); a cleared batch's rows are
    // deleted on the given connection's queue, or at once without one.
    bool _postBatch_URL_deletingOn(const Batch& batch, const std::string& URL, VSSQLiteDatabase* deletions, Ref<OBError>* outError);
    void _discardBatch(const Batch& batch) const;
    Ref<OBError> postFile(const std::string& URL, const std::string& path, int64_t length, const std::string& canary);
    std::string _path() const;
    void _destroyOutputFile(const std::string& path) const;

    int64_t _insertTimestamp = 0;
    Ref<VSMetricsEventController> _controller;
    std::string _directory;
    std::mutex _lock;
    FinishBlock _finishBlock;
};
