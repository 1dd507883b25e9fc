#pragma once
// A real HTTP server on the loopback interface for tests, on a port of the
// system's choosing. Handlers answer by path; answers can be delayed, sent in
// chunks (held at a gate between them), gzip-compressed, redirected, slowed or
// cut off mid-body (OBTestHTTPResponder), and every request is recorded as it
// arrived (OBTestHTTPRecorder).

#include "platform/core/OBObject.h"
#include "platform/net/testing/OBTestHTTPRecorder.h"
#include "platform/net/testing/OBTestHTTPResponder.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class OBURL;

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
    // HTTPS with the certificate and key of these PEM files.
    OBTestHTTPServer(const std::string& certificatePath, const std::string& keyPath);
    ~OBTestHTTPServer();
    OBTestHTTPServer(const OBTestHTTPServer&) = delete;
    OBTestHTTPServer& operator=(const OBTestHTTPServer&) = delete;

    // Any method; a later handler for a path replaces the earlier one.
    void handle(std::string path, Handler handler);
    void handle(std::string path, OBTestHTTPResponse response);
    // Answers every path that has no handler of its own (in place of 404).
    void handleOtherPaths(Handler handler);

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
    void listen();
    struct Impl;
    std::unique_ptr<Impl> _impl;
    int _port = 0;
    bool _tls = false;
};
