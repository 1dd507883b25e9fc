/*
 * Runs an HTTP or HTTPS server on its own thread and answers from a table of handlers. The library
 * gets one catch-all route per method; each request is recorded, matched by exact path in the
 * table and handed to the responder, so handlers can be added or replaced while the server runs.
 * The table is guarded by the Impl's lock, while recorder and responder do their own locking.
 * Stopping wakes the waiting replies first, then ends the accept loop and joins the thread.
 */
#include "platform/net/testing/OBTestHTTPServer.h"

#include "platform/core/OBURL.h"
#include "platform/net/testing/OBTestTLSIdentity.h"

#include <httplib.h>

#include <chrono>
#include <map>
#include <mutex>
#include <thread>

// --- The server ----------------------------------------------------------------------

struct OBTestHTTPServer::Impl {
    // Declaration order matters: identity is built before owned, which takes its certificate and
    // key, and server refers to the object owned holds.
    std::unique_ptr<OBTestTLSIdentity> identity;
    std::unique_ptr<httplib::Server> owned;
    httplib::Server& server;
    std::thread thread;
    mutable std::mutex lock;
    bool stopping = false;
    std::map<std::string, Handler> handlers;
    Handler otherPaths;
    OBTestHTTPRecorder recorder;
    OBTestHTTPResponder responder;

    explicit Impl(bool tls)
        : identity(tls ? std::make_unique<OBTestTLSIdentity>() : nullptr),
          owned(tls ? std::make_unique<httplib::SSLServer>(identity->certificate(), identity->key())
                    : std::make_unique<httplib::Server>()),
          server(*owned) {}
    Impl(const std::string& certificate, const std::string& key)
        : owned(std::make_unique<httplib::SSLServer>(certificate.c_str(), key.c_str())), server(*owned) {}

    void serve(const httplib::Request& req, httplib::Response& res) {
        OBTestHTTPRequest r = recorder.record(req);
        Handler handler;
        {
            std::lock_guard g(lock);
            auto it = handlers.find(req.path);
            // Copied under the lock and called after it is released, so a slow handler does not
            // block other requests and a handler may itself call handle().
            handler = it != handlers.end() ? it->second : otherPaths;
        }
        OBTestHTTPResponder::takeOverRequest(req);
        responder.respond(handler ? handler(r) : OBTestHTTPResponse::text("not found", 404), res);
    }
};

OBTestHTTPServer::OBTestHTTPServer(Security security)
    : _impl(std::make_unique<Impl>(security == Security::SelfSignedTLS)), _tls(security == Security::SelfSignedTLS) {
    listen();
}

OBTestHTTPServer::OBTestHTTPServer(const std::string& certificatePath, const std::string& keyPath)
    : _impl(std::make_unique<Impl>(certificatePath, keyPath)), _tls(true) {
    listen();
}

void OBTestHTTPServer::listen() {
    auto serve = [impl = _impl.get()](const httplib::Request& req, httplib::Response& res) { impl->serve(req, res); };
    auto& s = _impl->server;
    // One request per connection: no connection lingers to hold up stop().
    s.set_keep_alive_max_count(1);
    s.Get(".*", serve).Post(".*", serve).Put(".*", serve).Delete(".*", serve).Patch(".*", serve).Options(".*", serve);
    // The port is bound before the thread starts, so it is known by the time the constructor
    // returns.
    _port = _impl->server.bind_to_any_port("127.0.0.1");
    _impl->thread = std::thread([impl = _impl.get()] { impl->server.listen_after_bind(); });
    // stop() before the accept loop runs would be lost.
    for (int i = 0; i < 10000 && !_impl->server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::microseconds(100));
}

OBTestHTTPServer::~OBTestHTTPServer() { stop(); }

void OBTestHTTPServer::stop() {
    {
        std::lock_guard g(_impl->lock);
        // A repeated call, such as the destructor's after an explicit stop(), finds the thread
        // already joined and returns.
        if (_impl->stopping && !_impl->thread.joinable()) return;
        _impl->stopping = true;
    }
    // Must precede the join: a reply still held at a gate or in a delay would keep the server
    // thread from finishing.
    _impl->responder.stop();
    _impl->server.stop();
    if (_impl->thread.joinable()) _impl->thread.join();
}

void OBTestHTTPServer::handle(std::string path, Handler handler) {
    std::lock_guard g(_impl->lock);
    _impl->handlers[std::move(path)] = std::move(handler);
}

void OBTestHTTPServer::handleOtherPaths(Handler handler) {
    std::lock_guard g(_impl->lock);
    _impl->otherPaths = std::move(handler);
}

void OBTestHTTPServer::handle(std::string path, OBTestHTTPResponse response) {
    // Each request gets its own copy of the response, but the copies share their gates, so a gate
    // once opened stays open for later requests.
    handle(std::move(path), [response](const OBTestHTTPRequest&) { return response; });
}

std::string OBTestHTTPServer::URLString(std::string_view path) const {
    // The path is appended as it stands, so it has to begin with "/".
    return (_tls ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(_port) + std::string(path);
}

Ref<OBURL> OBTestHTTPServer::URL(std::string_view path) const { return OBURL::URLWithString(URLString(path)); }

std::shared_ptr<OBTestGate> OBTestHTTPServer::makeGate() { return _impl->responder.makeGate(); }

std::vector<OBTestHTTPRequest> OBTestHTTPServer::requests() const { return _impl->recorder.requests(); }

std::vector<OBTestHTTPRequest> OBTestHTTPServer::requestsForPath(std::string_view path) const {
    return _impl->recorder.requestsForPath(path);
}
