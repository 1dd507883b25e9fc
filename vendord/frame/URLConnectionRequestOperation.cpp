/*
 * Performs one URL request as an operation: run() builds a store operation from the copied
 * properties, gives it the data provider the request calls for, runs it on the same thread and
 * packs the answer, body and timings into a response. Configure it before it runs, since run()
 * reads each setting once. _lock covers the settings and the response, so they can be used from
 * other threads. The two path functions decide which files a client may name; run() does not call
 * them, so a client's path has to go through them before it is set here.
 */
#include "vendord/frame/URLConnectionRequestOperation.h"

#include "platform/core/OBDate.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VIHashedDownloadProvider.h"
#include "platform/net/OBHTTPURLResponse.h"
#include "vendord/frame/DaemonProtocolDataProvider.h"
#include "vendord/frame/PersistentStore.h"

#include <algorithm>
#include <filesystem>

OB_REGISTERS(URLConnectionRequestOperation);

namespace fs = std::filesystem;

namespace {

// Whether the resolved path lies strictly inside the folder (resolved too).
bool isInside(const fs::path& resolved, const std::string& folder) {
    // An unknown folder contains nothing. Without this check an empty path would go on to the
    // comparison below.
    if (folder.empty()) return false;
    std::error_code error;
    // The weak form also accepts a path whose last parts do not exist yet, as with a file still to
    // be written.
    fs::path root = fs::weakly_canonical(fs::path(folder), error);
    if (error) return false;
    // Compares whole path components, not characters: "/m/Downloads2/a" shares a text prefix with
    // "/m/Downloads" but is not inside it.
    auto [rootEnd, pathAt] = std::mismatch(root.begin(), root.end(), resolved.begin(), resolved.end());
    // The folder must be used up with something left of the path, so the folder itself does not
    // count as inside.
    return rootEnd == root.end() && pathAt != resolved.end();
}

// A device path on the host, links and ".." resolved; none for a relative or unresolvable one.
std::optional<fs::path> resolvedHostPath(const std::string& devicePath) {
    if (devicePath.empty() || devicePath.front() != '/') return std::nullopt;
    std::error_code error;
    // Mapped to the host first and resolved afterwards, so links and ".." are followed on the real
    // file system and the result can be compared with other host paths.
    fs::path resolved = fs::weakly_canonical(fs::path(OBDeviceRoot::hostPath(devicePath)), error);
    if (error) return std::nullopt;
    return resolved;
}

}  // namespace

// Works on a copy, so later changes to the caller's object do not reach the request. Null
// properties become a default set, which lets run() use _properties without a check.
Ref<URLConnectionRequestOperation> URLConnectionRequestOperation::initWithRequestProperties(VSURLRequestProperties* properties) {
    return adopt(new URLConnectionRequestOperation(properties ? properties->copy() : VSURLRequestProperties::make()));
}

// Returns the resolved host path a client may download to, or none. The refusals come before the
// permissions, so a refused place stays refused even where it lies inside an allowed folder. A URL
// that is null, not a file URL or not resolvable gives none.
std::optional<std::string> URLConnectionRequestOperation::destinationPathForClient(const OBURL* url, const std::string& containerDevicePath) {
    std::optional<std::string> devicePath = url && url->isFileURL() ? url->filePath() : std::nullopt;
    std::optional<fs::path> found = devicePath ? resolvedHostPath(*devicePath) : std::nullopt;
    if (!found) return std::nullopt;
    const fs::path& resolved = *found;
    std::error_code error;
    // The daemon's stores, and the downloads database beside the downloads, are never a client's to write.
    if (isInside(resolved, PersistentStore::baseDirectoryPath())) return std::nullopt;
    std::string downloads = (fs::path(OBDeviceRoot::mobileHome()) / "Media" / "Downloads").string();
    bool inDownloads = isInside(resolved, downloads);
    // Concerns direct children of the downloads folder. It searches for the text anywhere in the
    // name, so "x.sqlitedb-wal" and "x.sqlitedb-shm", which SQLite keeps beside a database, are
    // refused as well.
    if (inDownloads && resolved.parent_path() == fs::weakly_canonical(fs::path(downloads), error) &&
        resolved.filename().string().find(".sqlitedb") != std::string::npos)
        return std::nullopt;
    bool inContainer = !containerDevicePath.empty() && isInside(resolved, OBDeviceRoot::hostPath(containerDevicePath));
    if (!inDownloads && !inContainer) return std::nullopt;
    // Hands back the resolved path, so the caller opens what was checked and not the client's
    // spelling of it.
    return resolved.string();
}

// Stricter than the destination check: a body file may come only from the client's own container,
// and an empty container path allows none.
std::optional<std::string> URLConnectionRequestOperation::bodyFilePathForClient(const std::string& devicePath,
                                                                                const std::string& containerDevicePath) {
    std::optional<fs::path> resolved = resolvedHostPath(devicePath);
    if (!resolved || containerDevicePath.empty() || !isInside(*resolved, OBDeviceRoot::hostPath(containerDevicePath))) return std::nullopt;
    return resolved->string();
}

// The accessors below return copies or references taken under the lock, so a caller keeps a valid
// value even if another thread sets a new one.
OBValue URLConnectionRequestOperation::authenticationContext() const {
    std::lock_guard guard(_lock);
    return _authenticationContext;
}

void URLConnectionRequestOperation::setAuthenticationContext(OBValue context) {
    std::lock_guard guard(_lock);
    _authenticationContext = std::move(context);
}

Ref<OBURL> URLConnectionRequestOperation::destinationFileURL() const {
    std::lock_guard guard(_lock);
    return _destinationFileURL;
}

// Null clears the destination, and run() then sets no download provider.
void URLConnectionRequestOperation::setDestinationFileURL(OBURL* url) {
    std::lock_guard guard(_lock);
    _destinationFileURL = Ref<OBURL>(url);
}

bool URLConnectionRequestOperation::sendsResponseForHTTPFailures() const {
    std::lock_guard guard(_lock);
    return _sendsResponseForHTTPFailures;
}

void URLConnectionRequestOperation::setSendsResponseForHTTPFailures(bool sends) {
    std::lock_guard guard(_lock);
    _sendsResponseForHTTPFailures = sends;
}

// Null until run() has succeeded with an HTTP answer; a failed run leaves it unset.
Ref<VSURLConnectionResponse> URLConnectionRequestOperation::URLResponse() const {
    std::lock_guard guard(_lock);
    return _response;
}

Ref<VIStoreURLOperation> URLConnectionRequestOperation::_newStoreURLOperationWithProperties(VSURLRequestProperties* properties) {
    Ref<VIStoreURLOperation> operation = VIStoreURLOperation::initWithRequestProperties(properties);
    // The protocol provider gets the same authentication context as the operation itself.
    if (properties->shouldProcessProtocol()) {
        Ref<DaemonProtocolDataProvider> provider = DaemonProtocolDataProvider::provider();
        provider->setAuthenticationContext(authenticationContext());
        operation->setDataProvider(provider.get());
    }
    operation->setAuthenticationContext(authenticationContext());
    return operation;
}

void URLConnectionRequestOperation::run() {
    Ref<OBURL> destination = destinationFileURL();
    std::optional<std::string> file = destination && destination->isFileURL() ? destination->filePath() : std::nullopt;
    // Only a store request gets the authentication context and the protocol provider; other
    // requests are sent without either.
    Ref<VIStoreURLOperation> operation = _properties->isMelodexStoreRequest()
                                             ? _newStoreURLOperationWithProperties(_properties.get())
                                             : VIStoreURLOperation::initWithRequestProperties(_properties.get());
    if (file) {
        std::error_code ignored;  // an unusable folder makes the load into the file fail
        fs::create_directories(fs::path(*file).parent_path(), ignored);
        // Set after the store setup above, so a request with a destination file loads through the
        // download provider and not the protocol one.
        operation->setDataProvider(VIHashedDownloadProvider::initWithLocalFilePath(*file).get());
    }
    operation->setLoadsHTTPFailures(sendsResponseForHTTPFailures());
    // Runs here, on this operation's thread; a cancel of this one reaches it.
    Ref<OBError> error;
    bool succeeded = runSubOperation(operation.get(), &error);
    Ref<OBHTTPURLResponse> answer = operation->response();
    // A success without an HTTP answer, from a load that had none, stores no response but is still
    // reported as a success below.
    if (succeeded && answer) {
        auto response = VSURLConnectionResponse::make(answer->URL() ? answer->URL()->absoluteString() : std::string(),
                                                      answer->statusCode(), answer->allHeaderFields(), bodyOfOutput(operation->output()),
                                                      _metricsPageEventWithResponse_performance(answer.get(), operation->performanceMetrics()));
        // The response is built before the lock is taken, so the lock covers only the assignment.
        std::lock_guard guard(_lock);
        _response = response;
    }
    // Comes after the response is stored, so code that sees the success also finds the response.
    setError(error);
    setSuccess(succeeded);
}

// Raw data passes unchanged. A dictionary is written out again as an XML property list, so the
// body need not match the bytes received. Other output, or a dictionary that cannot be serialized,
// gives an empty body.
OBData URLConnectionRequestOperation::bodyOfOutput(const OBValue& output) {
    if (output.isData()) return output.data();
    if (!output.isDictionary()) return {};
    return OBPropertyListSerialization::dataWithPropertyList_format_options_error(output, OBPropertyListXMLFormat_v1_0, 0, nullptr)
        .value_or(OBData());
}

Ref<VSMetricsPageEvent> URLConnectionRequestOperation::_metricsPageEventWithResponse_performance(
    OBHTTPURLResponse* response, const VIStoreURLOperation::PerformanceMetrics& metrics) {
    // The start time is converted to the 1970 epoch, while the two intervals count from that start
    // and are added as they are: with a start of S, intervals of 0.2 and 0.5 become S + 0.2 and S
    // + 0.5.
    double start = OBDate::withTimeIntervalSinceReferenceDate(metrics.startTime).timeIntervalSince1970();
    // A null response, a missing URL or an absent header gives empty text, so the event is made in
    // each case.
    return VSMetricsPageEvent::make({response && response->URL() ? response->URL()->absoluteString() : std::string(), start,
                                     start + metrics.responseReceivedInterval, start + metrics.loadFinishedInterval,
                                     response ? response->valueForHTTPHeaderField(VSMetricsServerApplicationInstanceHeader).value_or("") : "",
                                     response ? response->valueForHTTPHeaderField(VSMetricsServerTimingHeader).value_or("") : ""});
}

void URLConnectionRequestOperation::obRegister(OBRegistry& r) {
    r.def<URLConnectionRequestOperation, VIOperation>("URLConnectionRequestOperation")
        .factory({})
        .exposed("URLResponse", &URLConnectionRequestOperation::URLResponse);
}
