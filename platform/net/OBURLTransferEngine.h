#pragma once
// The HTTP(S) transfers of every session, run by one libcurl multi handle on a
// thread of its own. Private to platform/net: sessions and tasks talk to it;
// its clients hear of each transfer on that thread and hand the work on.
// Redirects are not followed here (the task asks its delegate first), and
// time-outs are not kept here (they run on the dispatch clock).
// vyn: internal

#include "platform/core/OBData.h"
#include "platform/net/OBHTTPHeaderFields.h"
#include "platform/net/OBURLRequest.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One session's cookies, kept in memory and shared by its transfers.
class OBURLCookieJar {
public:
    static std::shared_ptr<OBURLCookieJar> make();
    ~OBURLCookieJar();
    OBURLCookieJar(const OBURLCookieJar&) = delete;
    OBURLCookieJar& operator=(const OBURLCookieJar&) = delete;

    void* handle() const noexcept { return _share; }

private:
    OBURLCookieJar();
    struct Locks;
    void* _share;
    std::unique_ptr<Locks> _locks;
};

struct OBURLTransferRequest {
    std::string URL;  // absolute http or https
    std::string method = "GET";
    OBHTTPHeaderFields headers;
    std::optional<OBData> body;
    OBURLRequestBodyStream bodyStream;
    int64_t bodyStreamLength = -1;  // from "Content-Length", else sent chunked
    std::shared_ptr<OBURLCookieJar> cookies;  // none: no cookies sent or kept
    int64_t maxBytesPerSecond = 0;            // 0: as fast as it comes
    bool requiresCellularNetwork = false;     // bound to the cellular interface, or fails at once
};

struct OBURLTransferResponse {
    int64_t statusCode = 0;
    std::string HTTPVersion;
    OBHTTPHeaderFields headers;
};

struct OBURLTransferResult {
    int64_t errorCode = 0;  // 0, or a code of the URL error domain
    std::string detail;     // what libcurl said
};

// Called on the engine's thread, one call at a time per transfer.
class OBURLTransferClient {
public:
    virtual ~OBURLTransferClient() = default;
    // The final response of this transfer (after any 1xx).
    virtual void transferDidReceiveResponse(const OBURLTransferResponse& response) = 0;
    // False holds the body back; the client calls resume() when it wants it.
    virtual bool transferWantsData() = 0;
    // False stops the transfer; it then completes with the client's own failure.
    virtual bool transferDidReceiveData(const uint8_t* bytes, size_t length) = 0;
    virtual void transferDidSendBodyData(int64_t totalSent, int64_t totalExpected) = 0;
    // Not called after cancel().
    virtual void transferDidComplete(const OBURLTransferResult& result) = 0;
};

class OBURLTransferEngine {
public:
    using TransferID = uint64_t;

    static OBURLTransferEngine& shared();

    TransferID start(OBURLTransferRequest request, std::shared_ptr<OBURLTransferClient> client);
    // Drops the transfer; its client hears nothing more.
    void cancel(TransferID transfer);
    // Stops and restarts the traffic of a transfer.
    void suspend(TransferID transfer);
    void resume(TransferID transfer);

private:
    OBURLTransferEngine();
    struct Impl;
    Impl* _impl;
};
