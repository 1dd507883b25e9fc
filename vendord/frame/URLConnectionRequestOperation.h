#pragma once
// One URL request a client sent (message 63): a store request through the
// store URL operation with the daemon's protocol data provider, any other
// request without the store's header fields; the body kept, or written to a
// destination file. On success its response holds the answer's address,
// status, header fields, body (a dictionary as an XML property list) and the
// page's metrics event.
//
// The destination comes from the client: `destinationPathForClient` accepts
// only a file inside the client's data container or the downloads folder,
// links and ".." resolved, and never the daemon's own files. A body file the
// client names is read only from inside its container
// (`bodyFilePathForClient`): the daemon sends none of its own files for it.
// The store URL operation runs as a sub-operation, so a cancel reaches it.

#include "platform/core/OBURL.h"
#include "platform/frameworks/storefw/VIOperation.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/tradewell/VSURLConnectionResponse.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"

#include <mutex>
#include <optional>
#include <string>

class OBRegistry;

class URLConnectionRequestOperation : public VIOperation {
public:
    static Ref<URLConnectionRequestOperation> initWithRequestProperties(VSURLRequestProperties* properties);

    VSURLRequestProperties* requestProperties() const noexcept { return _properties.get(); }
    OBValue authenticationContext() const;
    void setAuthenticationContext(OBValue context);
    Ref<OBURL> destinationFileURL() const;
    void setDestinationFileURL(OBURL* url);
    bool sendsResponseForHTTPFailures() const;
    void setSendsResponseForHTTPFailures(bool sends);
    Ref<VSURLConnectionResponse> URLResponse() const;

    // The host path a client's destination may be written at, or none. `containerDevicePath`: the
    // client's data container (empty: it has none).
    static std::optional<std::string> destinationPathForClient(const OBURL* url, const std::string& containerDevicePath);
    // The host path of a body file a client named (a device path), or none when it lies outside the client's
    // data container (links and ".." resolved).
    static std::optional<std::string> bodyFilePathForClient(const std::string& devicePath, const std::string& containerDevicePath);
    static Ref<VSMetricsPageEvent> _metricsPageEventWithResponse_performance(OBHTTPURLResponse* response,
                                                                             const VIStoreURLOperation::PerformanceMetrics& metrics);

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    explicit URLConnectionRequestOperation(Ref<VSURLRequestProperties> properties) : _properties(std::move(properties)) {}
    Ref<VIStoreURLOperation> _newStoreURLOperationWithProperties(VSURLRequestProperties* properties);
    static OBData bodyOfOutput(const OBValue& output);

    const Ref<VSURLRequestProperties> _properties;
    mutable std::mutex _lock;
    OBValue _authenticationContext;
    Ref<OBURL> _destinationFileURL;
    bool _sendsResponseForHTTPFailures = false;
    Ref<VSURLConnectionResponse> _response;
};
