#pragma once
// A store request the daemon makes for the client (message 63, answered as a
// response on an endpoint of the request's own), with the client's request
// properties. The response block runs once, on any thread: with the response
// (status, header fields, body), or with no response and the error.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/frameworks/tradewell/VSURLConnectionResponse.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"

#include <functional>

class OBRegistry;

inline constexpr int64_t VSURLConnectionRequestMessage = 63;

class VSURLConnectionRequest : public OBObject {
public:
    using ResponseBlock = std::function<void(VSURLConnectionResponse* response, OBError* error)>;

    static Ref<VSURLConnectionRequest> initWithRequestProperties(VSURLRequestProperties* properties);

    VSURLRequestProperties* requestProperties() const noexcept { return _properties.get(); }
    // Whether an HTTP failure comes back as a response (else as an error with its status).
    void setShouldSendResponseForHTTPFailures(bool send) { _sendsHTTPFailures = send; }
    void startWithConnectionResponseBlock(ResponseBlock block);
    // {"URLRequestProperties": the properties, "sendsResponseForHTTPFailures": flag}.
    OBValue copyWyreEncoding() const;

    static void obRegister(OBRegistry&);

private:
    explicit VSURLConnectionRequest(Ref<VSURLRequestProperties> properties) : _properties(std::move(properties)) {}
    Ref<VSURLRequestProperties> _properties;
    bool _sendsHTTPFailures = true;
};
