#pragma once
// A real HTTP server on the loopback interface for tests, on a port of the
// system's choosing. Handlers answer by path; answers can be delayed, sent in
// chunks (held at a gate between them), gzip-compressed, redirected or cut off
// mid-body, and every request is recorded as it arrived.

#include "platform/core/OBObject.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

class OBURL;

using OBTestHTTPHeaders = std::vector<std::pair<std::string, std::string>>;

struct OBTestHTTPRequest {
    std::string method;
    std::string path;
    std::string query;  // after "?", as sent
    OBTestHTTPHeaders headers;
    // The body as sent, after undoing a "Content-Encoding: gzip".
    std::string body;

    // Names compared without regard to case.
    std::optional<std::string> header(std::string_view name) const;
};

// Holds a response between two chunks until the test opens it (or the server stops).
class OBTestGate {
public:
    void open();
    bool isOpen() const;
    // Answers whether the gate opened; false when the server stopped or 10 real seconds passed.
    bool wait();

private:
    friend class OBTestHTTPServer;
    void abandon();
    mutable std::mutex _lock;
    std::condition_variable _cv;
    bool _open = false;
    bool _abandoned = false;
};

struct OBTestHTTPResponse {
    int status = 200;
    std::string contentType = "text/plain";
    OBTestHTTPHeaders headers;
    std::string body;
    // Real seconds before the answer goes out; cut short when the server stops.
    double delay = 0;
    // The body is sent gzip-compressed, with "Content-Encoding: gzip".
    bool gzip = false;
    // Sent with "Transfer-Encoding: chunked", in these pieces, in place of `body`.
    std::vector<std::string> chunks;
    // Chunk i waits for gates[i] when there is one.
    std::map<size_t, std::shared_ptr<OBTestGate>> gates;
    // The connection drops after this many bytes of the body.
    std::optional<size_t> failAfter;

    static OBTestHTTPResponse text(std::string body, int status = 200);
    static OBTestHTTPResponse json(std::string body, int status = 200);
    static OBTestHTTPResponse redirect(int status, std::string location);
    OBTestHTTPResponse& header(std::string name, std::string value);
};

class OBTestHTTPServer {
public:
    using Handler = std::function<OBTestHTTPResponse(const OBTestHTTPRequest&)>;

    enum class Security {
        Plain,
        // HTTPS with a certificate made for this server and signed by itself,
        // which no client that checks certificates trusts.
        SelfSignedTLS,
    };

    // Listens on 127.0.0.1 at once. Paths without a handler answer 404.
    explicit OBTestHTTPServer(Security security = Security::Plain);
    ~OBTestHTTPServer();
    OBTestHTTPServer(const OBTestHTTPServer&) = delete;
    OBTestHTTPServer& operator=(const OBTestHTTPServer&) = delete;

    // Any method; a later handler for a path replaces the earlier one.
    void handle(std::string path, Handler handler);
    void handle(std::string path, OBTestHTTPResponse response);

    int port() const noexcept { return _port; }
    // "http://127.0.0.1:<port><path>" ("https" with TLS)
    std::string URLString(std::string_view path) const;
    Ref<OBURL> URL(std::string_view path) const;

    // Gates that the server opens when it stops, so no handler outlives it.
    std::shared_ptr<OBTestGate> makeGate();

    std::vector<OBTestHTTPRequest> requests() const;
    std::vector<OBTestHTTPRequest> requestsForPath(std::string_view path) const;

    // Stops listening and cuts every delay and gate short. The destructor stops too.
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
    int _port = 0;
    bool _tls = false;
};
