#include "vendord/frame/AnalyticsReportingOperation.h"

#include "platform/core/OBDate.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUUID.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBDispatchGroup.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSGzipOutputStream.h"
#include "platform/frameworks/tradewell/VSMetricsReportingSession.h"
#include "platform/frameworks/tradewell/VSSQLiteDatabase.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/net/OBURLError.h"

#include <cmath>
#include <filesystem>

OB_REGISTERS(AnalyticsReportingOperation);

namespace {
const char kClassName[] = "AnalyticsReportingOperation";
// The status of an HTTP failure in its error's details.
const char kHTTPStatusCodeKey[] = "statusCode";

std::optional<int64_t> httpStatus(const OBError* error) {
    OBValue status = error->userInfo()[kHTTPStatusCodeKey];
    if (!status.isInteger()) return std::nullopt;
    return status.longLongValue();
}
}  // namespace

Ref<AnalyticsReportingOperation> AnalyticsReportingOperation::initWithController(VSMetricsEventController* controller) {
    Ref<AnalyticsReportingOperation> operation = adopt(new AnalyticsReportingOperation());
    // Rounded up, so the events of this second are in the report.
    operation->_insertTimestamp = static_cast<int64_t>(std::floor(OBDate::now().timeIntervalSinceReferenceDate())) + 1;
    operation->_controller = controller ? Ref<VSMetricsEventController>(controller) : VSMetricsEventController::make();
    operation->_directory = OBDeviceRoot::path() + "/var/mobile/Library/Caches/com.orivane.vendord/AnalyticsReportingOperation";
    std::error_code ignored;
    std::filesystem::create_directories(operation->_directory, ignored);
    return operation;
}

void AnalyticsReportingOperation::setFinishBlock(FinishBlock block) {
    std::lock_guard guard(_lock);
    _finishBlock = std::move(block);
}

bool AnalyticsReportingOperation::_shouldBackoffAfterError(const OBError* error) {
    std::optional<int64_t> status = error ? httpStatus(error) : std::nullopt;
    return status && *status >= 500 && *status <= 599;
}

bool AnalyticsReportingOperation::_shouldClearEventsDespiteError(const OBError* error) {
    if (!error) return false;
    if (std::optional<int64_t> status = httpStatus(error)) return *status >= 400 && *status <= 499;
    return error->domain() == OBURLErrorDomain && error->code() == OBURLErrorNoPermissionsToReadFile;
}

void AnalyticsReportingOperation::run() {
    bool backOff = false;
    std::vector<std::string> urls = _controller->reportingURLsWithEventsInsertedBefore(_insertTimestamp);
    for (const auto& url : urls) {
        VSDebugLog(2, "[%@] Submitting events to URL: %@", kClassName, url);
        Ref<OBError> error;
        if (!_runForReportingURL_error(url, &error) && _shouldBackoffAfterError(error.get())) {
            VSDebugLog(1, "%@: Received backoff response for URL: %@", kClassName, url);
            backOff = true;
        }
    }
    if (!urls.empty()) VSDebugLog(2, "[%@] Deleted Reported Events. [Success: %d]", kClassName, int(_controller->deleteReportedEvents()));
    bool pruned = _controller->deleteEventsInsertedBefore(_insertTimestamp - AnalyticsReportingMaximumEventAge);
    VSDebugLog(2, "[%@] Deleted Out-Of-Date Events. [Max Age: %lld] [Success: %d]", kClassName, AnalyticsReportingMaximumEventAge, int(pruned));
    setSuccess(true);
    FinishBlock block;
    {
        std::lock_guard guard(_lock);
        block = std::move(_finishBlock);
        _finishBlock = nullptr;
    }
    if (block) block(backOff);
}

// Three stages overlap: batch N is posted while N+1 is gathered and compressed beside it, and the
// rows of N-1 are deleted on a second connection meanwhile. Each batch starts after the last event of
// the one before, so nothing is read twice though its rows are still there.
bool AnalyticsReportingOperation::_runForReportingURL_error(const std::string& URL, Ref<OBError>* outError) {
    Ref<VSSQLiteDatabase> deletions = _controller->newSecondConnection();
    Ref<OBError> error;
    Batch batch = _writeBatchAfter(URL, 0, &error);
    while (batch.session) {
        Batch next;
        Ref<OBError> nextError;
        Ref<OBDispatchGroup> gathering = obDispatchGroupCreate();
        int64_t after = batch.session->lastWrittenPersistentID();
        obDispatchGroupAsync(gathering.get(), obDispatchGetGlobalQueue(), [&, after] { next = _writeBatchAfter(URL, after, &nextError); });
        bool posted = _postBatch_URL_deletingOn(batch, URL, deletions.get(), &error);
        gathering->wait(OBDispatchTimeForever);
        if (!posted) {
            _discardBatch(next);
            break;
        }
        batch = std::move(next);
        error = nextError;
    }
    // The last deletes are in before the report goes on to the store's own deletes.
    if (deletions) deletions->dispatchBlockSync([] {});
    if (error && outError) *outError = error;
    return !error;
}

AnalyticsReportingOperation::Batch AnalyticsReportingOperation::_writeBatchAfter(const std::string& URL, int64_t afterPID,
                                                                               Ref<OBError>* outError) {
    Batch batch;
    Ref<VSMetricsReportingSession> session = _controller->newReportingSessionWithURL_insertTimestamp(URL, _insertTimestamp);
    session->setFirstPersistentIDAfter(afterPID);
    if (!session->hasUnreportedEvents()) return batch;
    batch.path = _path();
    std::error_code ignored;
    std::filesystem::remove(batch.path, ignored);
    Ref<VSGzipOutputStream> stream = VSGzipOutputStream::initToFileAtPath(batch.path);
    bool written = stream->open() && session->writeEventsToStream(stream.get());
    written = stream->close() && written;
    if (!written) {
        // The batch is not sent and its events stay unreported for a later report.
        std::filesystem::remove(batch.path, ignored);
        Ref<OBError> error = VSError(VSErrorUnknown, "The batch of metrics events could not be written to " + batch.path);
        VSDebugLog(0, "[%@] Error Reporting Events: %@", kClassName, error->localizedDescription());
        if (outError) *outError = error;
        return Batch{};
    }
    if (stream->contentLength() == 0) {
        std::filesystem::remove(batch.path, ignored);
        return Batch{};
    }
    batch.session = session;
    batch.length = stream->contentLength();
    return batch;
}

bool AnalyticsReportingOperation::_postBatch_URL_deletingOn(const Batch& batch, const std::string& URL, VSSQLiteDatabase* deletions,
                                                            Ref<OBError>* outError) {
    VSDebugLog(2, "[%@] Reporting analytics events to %@", kClassName, URL);
    Ref<OBError> error = postFile(URL, batch.path, batch.length, batch.session->canaryIdentifier());
    bool cleared = !error || _shouldClearEventsDespiteError(error.get());
    if (cleared && deletions) {
        Ref<VSMetricsReportingSession> session = batch.session;
        Ref<VSSQLiteDatabase> database(deletions);
        deletions->dispatchBlockAsync([session, database] {
            VSDebugLog(2, "[%@] Success reporting analytics events. [Marked As Reported: %d]", kClassName,
                       int(session->markEventsAsReportedInDatabase(database.get())));
        });
    } else if (cleared) {
        VSDebugLog(2, "[%@] Success reporting analytics events. [Marked As Reported: %d]", kClassName, int(batch.session->markEventsAsReported()));
    } else {
        VSDebugLog(0, "[%@] Error Reporting Events: %@", kClassName, error->localizedDescription());
        *outError = error;
    }
    _destroyOutputFile(batch.path);
    return cleared;
}

void AnalyticsReportingOperation::_discardBatch(const Batch& batch) const {
    if (!batch.session) return;
    std::error_code ignored;
    std::filesystem::remove(batch.path, ignored);
}

Ref<OBError> AnalyticsReportingOperation::postFile(const std::string& URL, const std::string& path, int64_t length, const std::string& canary) {
    Ref<VSURLRequestProperties> properties = VSURLRequestProperties::initWithURL(URL);
    properties->setMelodexStoreRequest(false);
    properties->setAllowedRetryCount(0);
    properties->setCachePolicy(1);
    properties->setTimeoutInterval(10);
    properties->setHTTPMethod("POST");
    properties->setValue_forHTTPHeaderField("gzip", "Content-Encoding");
    properties->setValue_forHTTPHeaderField("application/json; charset=utf-8", "Content-Type");
    if (!canary.empty()) properties->setValue_forHTTPHeaderField(canary, "X-Orivane-Canary-Id");
    properties->setValue_forHTTPHeaderField(std::to_string(length), "Content-Length");
    // Sent from the file in pieces as the request goes, never read whole.
    properties->setHTTPBodyFilePath(path);
    Ref<VIStoreURLOperation> operation = VIStoreURLOperation::initWithRequestProperties(properties.get());
    operation->setURLIsTrusted(true);
    Ref<OBError> error;
    if (runSubOperation(operation.get(), &error)) return nullptr;
    return error ? error : VSError(VSErrorUnknown);
}

std::string AnalyticsReportingOperation::_path() const { return _directory + "/" + OBUUID::UUID()->UUIDString() + ".gzip"; }

void AnalyticsReportingOperation::_destroyOutputFile(const std::string& path) const {
    if (OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain))->boolForKey("DisableMetricsFileCleanup")) return;
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

void AnalyticsReportingOperation::obRegister(OBRegistry& r) {
    r.def<AnalyticsReportingOperation, VIOperation>("AnalyticsReportingOperation");
}
