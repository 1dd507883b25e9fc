/*
 * Carries the outcome of preparing one download from the code that decides to the code that
 * transfers. Setters fill the fields one at a time, then the derived methods read them together to
 * judge the verdict, name the URL session, configure it and make its task. The session's
 * identifier is computed from the fields on request, not stored, so whatever shapes it must be set
 * before it is asked for. Nothing here locks, so fill a response on one thread before sharing it.
 */
#pragma once
// What preparing one download decided: the verdict, the download's identity,
// the asset to fetch and where its bytes go, and what shapes the URL session
// that runs the transfer. A plain value; strings and the options dictionary
// are copies, everything else is held.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class DownloadHandle;
class OBError;
class OBRegistry;
class OBURLRequest;
class OBURLSession;
class OBURLSessionConfiguration;
class OBURLSessionTask;

// The verdict travels through setResult and result as a plain int64_t, so the numbers matter and
// values outside this list can be held. The test passes 5 and expects it to count as unsuccessful.
enum PrepareDownloadResult : int64_t {
    PrepareDownloadResultPrepared = 0,
    PrepareDownloadResultCancel = 1,
    PrepareDownloadResultFail = 2,
    // A success like Prepared although it is numbered above Cancel and Fail, so verdicts can't be
    // compared by order; ask isSuccessfulPreparation instead.
    PrepareDownloadResultFinishOnly = 3,
    // Not a success, yet not a failure either: isSuccessfulPreparation answers false for this,
    // Cancel and Fail alike, so code that must tell them apart has to read result.
    PrepareDownloadResultLeaveQueued = 4,
};

// Comes only from make and lives by reference counting: the private constructor and destructor
// rule out a stack instance or a direct delete.
class PrepareDownloadResponse : public OBObject {
public:
    static Ref<PrepareDownloadResponse> make();

    int64_t automaticType() const noexcept { return _automaticType; }
    void setAutomaticType(int64_t type) { _automaticType = type; }
    // Options of an audio-visual asset download; with them the transfer runs in such a session.
    const std::optional<OBDictionary>& MediaAssetDownloadSessionOptions() const noexcept { return _mediaAssetOptions; }
    // Presence counts, not content: an empty dictionary already turns the session identifier's
    // ending from "default" into "av". Pass nullopt for a plain transfer.
    void setMediaAssetDownloadSessionOptions(std::optional<OBDictionary> options) { _mediaAssetOptions = std::move(options); }
    const std::vector<Ref<OBObject>>& backgroundOperations() const noexcept { return _backgroundOperations; }
    // Replaces the whole list. To add one operation, copy backgroundOperations, append to the copy
    // and set it back.
    void setBackgroundOperations(std::vector<Ref<OBObject>> operations) { _backgroundOperations = std::move(operations); }
    const std::optional<std::string>& bundleIdentifier() const noexcept { return _bundleIdentifier; }
    void setBundleIdentifier(std::optional<std::string> identifier) { _bundleIdentifier = std::move(identifier); }
    const std::optional<std::string>& clientIdentifier() const noexcept { return _clientIdentifier; }
    // Becomes part of the session identifier, which keeps different clients in different sessions.
    // An empty string counts as none there, the same as nullopt.
    void setClientIdentifier(std::optional<std::string> identifier) { _clientIdentifier = std::move(identifier); }
    const std::optional<std::string>& clientSecondaryIdentifier() const noexcept { return _clientSecondaryIdentifier; }
    // Follows the client identifier in the session's name, so one client can have several
    // sessions: "ticket" gives "com.orivane.vendord.com.orivane.Folians.ticket.av" when options
    // are set too.
    void setClientSecondaryIdentifier(std::optional<std::string> identifier) { _clientSecondaryIdentifier = std::move(identifier); }
    // Where a data task's bytes go.
    OBObject* dataConsumer() const noexcept { return _dataConsumer.get(); }
    // The response keeps a reference to the consumer, but the getter returns a bare pointer; hold
    // your own Ref if the consumer must outlive the response or a later set.
    void setDataConsumer(Ref<OBObject> consumer) { _dataConsumer = std::move(consumer); }
    const std::string& destinationPath() const noexcept { return _destinationPath; }
    void setDestinationPath(std::string path) { _destinationPath = std::move(path); }
    bool isDiscretionary() const noexcept { return _discretionary; }
    // Shapes the session, not just the task: setting it adds "discretionary" to the identifier, so
    // such transfers don't share a session with ordinary ones.
    void setDiscretionary(bool discretionary) { _discretionary = discretionary; }
    int64_t downloadIdentifier() const noexcept { return _downloadIdentifier; }
    void setDownloadIdentifier(int64_t identifier) { _downloadIdentifier = identifier; }
    OBError* error() const noexcept { return _error.get(); }
    // Only declared here, like setURLRequest and setDownloadHandle: the three take types this
    // header merely forward-declares.
    void setError(Ref<OBError> error);
    bool ignoresDownloadHandler() const noexcept { return _ignoresDownloadHandler; }
    void setIgnoresDownloadHandler(bool ignores) { _ignoresDownloadHandler = ignores; }
    bool isLegacyClient() const noexcept { return _legacyClient; }
    void setLegacyClient(bool legacy) { _legacyClient = legacy; }
    const std::string& kind() const noexcept { return _kind; }
    void setKind(std::string kind) { _kind = std::move(kind); }
    int64_t mediaAssetIdentifier() const noexcept { return _mediaAssetIdentifier; }
    void setMediaAssetIdentifier(int64_t identifier) { _mediaAssetIdentifier = identifier; }
    int64_t mediaAssetSize() const noexcept { return _mediaAssetSize; }
    void setMediaAssetSize(int64_t size) { _mediaAssetSize = size; }
    bool requiresDownloadHandler() const noexcept { return _requiresDownloadHandler; }
    void setRequiresDownloadHandler(bool required) { _requiresDownloadHandler = required; }
    bool requiresPowerPluggedIn() const noexcept { return _requiresPowerPluggedIn; }
    // Adds "powered" to the session identifier, after "discretionary" when both are set.
    void setRequiresPowerPluggedIn(bool required) { _requiresPowerPluggedIn = required; }
    int64_t result() const noexcept { return _result; }
    void setResult(int64_t result) { _result = result; }
    int64_t taskPriority() const noexcept { return _taskPriority; }
    void setTaskPriority(int64_t priority) { _taskPriority = priority; }
    int64_t bytesPerSecondLimit() const noexcept { return _bytesPerSecondLimit; }
    void setBytesPerSecondLimit(int64_t limit) { _bytesPerSecondLimit = limit; }
    double timeoutIntervalForRequest() const noexcept { return _timeoutIntervalForRequest; }
    // In seconds, and part of the session identifier: 60 adds "timeout_60.000000", so two
    // downloads with different timeouts get different sessions. The initial 0 adds no part.
    void setTimeoutIntervalForRequest(double seconds) { _timeoutIntervalForRequest = seconds; }
    const OBValue& loadingPriority() const noexcept { return _loadingPriority; }
    void setLoadingPriority(OBValue priority) { _loadingPriority = std::move(priority); }
    // The transfer's share (0…1) of the download's whole progress.
    double transferProgressFraction() const noexcept { return _transferProgressFraction; }
    // Stored as given, without clamping, so the caller keeps it within range. At 0.8 a finished
    // transfer stands for 80% of the download and other work for the remaining 20%.
    void setTransferProgressFraction(double fraction) { _transferProgressFraction = fraction; }
    OBURLRequest* URLRequest() const noexcept { return _URLRequest.get(); }
    // The request also shapes the session: one that disallows cellular access adds "wifi" to the
    // identifier. Set it before asking for the identifier or the task.
    void setURLRequest(Ref<OBURLRequest> request);
    bool isPerDeviceDownload() const noexcept { return _perDeviceDownload; }
    void setPerDeviceDownload(bool perDevice) { _perDeviceDownload = perDevice; }
    DownloadHandle* downloadHandle() const noexcept { return _downloadHandle.get(); }
    void setDownloadHandle(Ref<DownloadHandle> handle);
    const OBValue& downloadRestoreState() const noexcept { return _downloadRestoreState; }
    void setDownloadRestoreState(OBValue state) { _downloadRestoreState = std::move(state); }

    // Verdicts 0 and 3: the pipeline makes the scratch folder and opens a handler session.
    bool isSuccessfulPreparation() const noexcept;
    // The URL session that must run the transfer: equal identifiers share one session.
    std::string URLSessionIdentifier() const;
    // A new background configuration of that identifier (the audio-visual variant with options).
    Ref<OBURLSessionConfiguration> sessionConfiguration() const;
    // The transfer in the session: an asset task with options, else a data task whose body goes to
    // the data consumer; none without a request.
    Ref<OBURLSessionTask> sessionTaskWithSession(OBURLSession* session) const;

    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    PrepareDownloadResponse();
    ~PrepareDownloadResponse() override;

    int64_t _automaticType = 0;
    std::optional<OBDictionary> _mediaAssetOptions;
    std::vector<Ref<OBObject>> _backgroundOperations;
    std::optional<std::string> _bundleIdentifier;
    std::optional<std::string> _clientIdentifier;
    std::optional<std::string> _clientSecondaryIdentifier;
    Ref<OBObject> _dataConsumer;
    std::string _destinationPath;
    bool _discretionary = false;
    int64_t _downloadIdentifier = 0;
    Ref<OBError> _error;
    bool _ignoresDownloadHandler = false;
    bool _legacyClient = false;
    std::string _kind;
    int64_t _mediaAssetIdentifier = 0;
    int64_t _mediaAssetSize = 0;
    bool _requiresDownloadHandler = false;
    bool _requiresPowerPluggedIn = false;
    // A response starts out as Prepared, so it counts as a success until told otherwise; a path
    // that cancels or fails must set its verdict explicitly.
    int64_t _result = PrepareDownloadResultPrepared;
    int64_t _taskPriority = 0;
    int64_t _bytesPerSecondLimit = 0;
    double _timeoutIntervalForRequest = 0;
    OBValue _loadingPriority;
    // By default the transfer is the whole progress; lower it only when other work has a share.
    double _transferProgressFraction = 1.0;
    Ref<OBURLRequest> _URLRequest;
    bool _perDeviceDownload = false;
    Ref<DownloadHandle> _downloadHandle;
    OBValue _downloadRestoreState;
};
