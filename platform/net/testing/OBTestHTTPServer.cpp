#include "platform/net/testing/OBTestHTTPServer.h"

#include "platform/core/OBData.h"
#include "platform/core/OBURL.h"
#include "platform/net/OBHTTPHeaderFields.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace {

constexpr auto kGateBound = std::chrono::seconds(10);

OBTestHTTPRequest recorded(const httplib::Request& req) {
    OBTestHTTPRequest r;
    r.method = req.method;
    r.path = req.path;
    if (size_t q = req.target.find('?'); q != std::string::npos) r.query = req.target.substr(q + 1);
    for (const auto& [name, value] : req.headers) r.headers.emplace_back(name, value);
    r.body = req.body;
    return r;
}

// Sends [from, to) of the body, in pieces the sink takes.
bool writeRange(httplib::DataSink& sink, const std::string& body, size_t from, size_t to) {
    return from >= to || sink.write(body.data() + from, to - from);
}

// A key and a self-signed certificate for 127.0.0.1, written as PEM files in a new folder.
struct SelfSignedIdentity {
    std::filesystem::path folder, key, certificate;

    SelfSignedIdentity() {
        static int serial = 0;
        folder = std::filesystem::temp_directory_path() /
                 ("ob-test-tls-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
        std::filesystem::create_directories(folder);
        key = folder / "key.pem";
        certificate = folder / "certificate.pem";
        EVP_PKEY* pkey = EVP_EC_gen("P-256");
        X509* x = X509_new();
        X509_set_version(x, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(x), serial);
        X509_gmtime_adj(X509_getm_notBefore(x), -60);
        X509_gmtime_adj(X509_getm_notAfter(x), 3600);
        X509_set_pubkey(x, pkey);
        X509_NAME* name = X509_get_subject_name(x);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        X509_set_issuer_name(x, name);
        char alternatives[] = "IP:127.0.0.1,DNS:localhost";
        if (X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, nullptr, NID_subject_alt_name, alternatives)) {
            X509_add_ext(x, ext, -1);
            X509_EXTENSION_free(ext);
        }
        X509_sign(x, pkey, EVP_sha256());
        if (FILE* f = std::fopen(key.c_str(), "w")) {
            PEM_write_PrivateKey(f, pkey, nullptr, nullptr, 0, nullptr, nullptr);
            std::fclose(f);
        }
        if (FILE* f = std::fopen(certificate.c_str(), "w")) {
            PEM_write_X509(f, x);
            std::fclose(f);
        }
        X509_free(x);
        EVP_PKEY_free(pkey);
    }
    ~SelfSignedIdentity() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

}  // namespace

// --- Gates ---------------------------------------------------------------------------

void OBTestGate::open() {
    std::lock_guard g(_lock);
    _open = true;
    _cv.notify_all();
}

bool OBTestGate::isOpen() const {
    std::lock_guard g(_lock);
    return _open;
}

bool OBTestGate::wait() {
    std::unique_lock g(_lock);
    _cv.wait_for(g, kGateBound, [&] { return _open || _abandoned; });
    return _open;
}

void OBTestGate::abandon() {
    std::lock_guard g(_lock);
    _abandoned = true;
    _cv.notify_all();
}

// --- Responses -----------------------------------------------------------------------

OBTestHTTPResponse OBTestHTTPResponse::text(std::string body, int status) {
    OBTestHTTPResponse r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

OBTestHTTPResponse OBTestHTTPResponse::json(std::string body, int status) {
    OBTestHTTPResponse r = text(std::move(body), status);
    r.contentType = "application/json";
    return r;
}

OBTestHTTPResponse OBTestHTTPResponse::redirect(int status, std::string location) {
    OBTestHTTPResponse r = text("redirected", status);
    r.headers.emplace_back("Location", std::move(location));
    return r;
}

OBTestHTTPResponse& OBTestHTTPResponse::header(std::string name, std::string value) {
    headers.emplace_back(std::move(name), std::move(value));
    return *this;
}

std::optional<std::string> OBTestHTTPRequest::header(std::string_view name) const {
    for (const auto& [n, v] : headers)
        if (obHTTPHeaderNameEquals(n, name)) return v;
    return std::nullopt;
}

// --- The server ----------------------------------------------------------------------

struct OBTestHTTPServer::Impl {
    std::unique_ptr<SelfSignedIdentity> identity;
    std::unique_ptr<httplib::Server> owned;
    httplib::Server& server;
    std::thread thread;
    mutable std::mutex lock;
    std::condition_variable stopped;
    bool stopping = false;
    std::map<std::string, Handler> handlers;
    std::vector<OBTestHTTPRequest> requests;
    std::vector<std::shared_ptr<OBTestGate>> gates;

    explicit Impl(bool tls)
        : identity(tls ? std::make_unique<SelfSignedIdentity>() : nullptr),
          owned(tls ? std::make_unique<httplib::SSLServer>(identity->certificate.c_str(), identity->key.c_str())
                    : std::make_unique<httplib::Server>()),
          server(*owned) {}

    // Waits real time for a delayed answer; false when the server stops first.
    bool pause(double seconds) {
        std::unique_lock g(lock);
        return !stopped.wait_for(g, std::chrono::duration<double>(seconds), [&] { return stopping; });
    }

    void serve(const httplib::Request& req, httplib::Response& res) {
        OBTestHTTPRequest r = recorded(req);
        Handler handler;
        {
            std::lock_guard g(lock);
            requests.push_back(r);
            auto it = handlers.find(req.path);
            if (it != handlers.end()) handler = it->second;
        }
        // The answer's encoding is the handler's to choose, not the library's.
        const_cast<httplib::Request&>(req).headers.erase("Accept-Encoding");
        OBTestHTTPResponse answer = handler ? handler(r) : OBTestHTTPResponse::text("not found", 404);
        if (answer.delay > 0 && !pause(answer.delay)) {
            res.status = 503;
            return;
        }
        send(answer, res);
    }

    void send(OBTestHTTPResponse& a, httplib::Response& res) {
        res.status = a.status;
        for (const auto& [name, value] : a.headers) res.set_header(name, value);
        if (a.gzip) {
            res.set_header("Content-Encoding", "gzip");
            if (a.chunks.empty()) a.body = OBData::fromString(a.body).gzipDeflated().toString();
            else a.chunks = {OBData::fromString(joined(a.chunks)).gzipDeflated().toString()};
        }
        if (!a.chunks.empty()) sendChunks(std::move(a), res);
        else sendBody(std::move(a), res);
    }

    static std::string joined(const std::vector<std::string>& pieces) {
        std::string all;
        for (const auto& p : pieces) all += p;
        return all;
    }

    void sendBody(OBTestHTTPResponse a, httplib::Response& res) {
        // A provider of no bytes would leave the reply without a length, and the connection open.
        if (a.body.empty()) return res.set_content("", a.contentType);
        size_t cut = a.failAfter.value_or(a.body.size());
        auto body = std::make_shared<std::string>(std::move(a.body));
        res.set_content_provider(body->size(), a.contentType, [body, cut](size_t offset, size_t length, httplib::DataSink& sink) {
            size_t end = std::min(offset + length, cut);
            if (!writeRange(sink, *body, offset, end)) return false;
            return end >= offset + length;  // false drops the connection at the cut
        });
    }

    void sendChunks(OBTestHTTPResponse a, httplib::Response& res) {
        auto state = std::make_shared<OBTestHTTPResponse>(std::move(a));
        auto next = std::make_shared<size_t>(0);
        auto sent = std::make_shared<size_t>(0);
        res.set_chunked_content_provider(state->contentType, [state, next, sent](size_t, httplib::DataSink& sink) {
            if (*next == state->chunks.size()) {
                sink.done();
                return true;
            }
            size_t i = (*next)++;
            if (auto gate = state->gates.find(i); gate != state->gates.end() && !gate->second->wait()) return false;
            const std::string& piece = state->chunks[i];
            size_t room = state->failAfter ? std::min(piece.size(), *state->failAfter - std::min(*state->failAfter, *sent)) : piece.size();
            if (room > 0 && !sink.write(piece.data(), room)) return false;
            *sent += room;
            return room == piece.size();
        });
    }
};

OBTestHTTPServer::OBTestHTTPServer(Security security)
    : _impl(std::make_unique<Impl>(security == Security::SelfSignedTLS)), _tls(security == Security::SelfSignedTLS) {
    auto serve = [impl = _impl.get()](const httplib::Request& req, httplib::Response& res) { impl->serve(req, res); };
    auto& s = _impl->server;
    // One request per connection: no connection lingers to hold up stop().
    s.set_keep_alive_max_count(1);
    s.Get(".*", serve).Post(".*", serve).Put(".*", serve).Delete(".*", serve).Patch(".*", serve).Options(".*", serve);
    _port = _impl->server.bind_to_any_port("127.0.0.1");
    _impl->thread = std::thread([impl = _impl.get()] { impl->server.listen_after_bind(); });
    // stop() before the accept loop runs would be lost.
    for (int i = 0; i < 10000 && !_impl->server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::microseconds(100));
}

OBTestHTTPServer::~OBTestHTTPServer() { stop(); }

void OBTestHTTPServer::stop() {
    std::vector<std::shared_ptr<OBTestGate>> gates;
    {
        std::lock_guard g(_impl->lock);
        if (_impl->stopping && !_impl->thread.joinable()) return;
        _impl->stopping = true;
        gates = _impl->gates;
    }
    _impl->stopped.notify_all();
    for (auto& gate : gates) gate->abandon();
    _impl->server.stop();
    if (_impl->thread.joinable()) _impl->thread.join();
}

void OBTestHTTPServer::handle(std::string path, Handler handler) {
    std::lock_guard g(_impl->lock);
    _impl->handlers[std::move(path)] = std::move(handler);
}

void OBTestHTTPServer::handle(std::string path, OBTestHTTPResponse response) {
    handle(std::move(path), [response](const OBTestHTTPRequest&) { return response; });
}

std::string OBTestHTTPServer::URLString(std::string_view path) const {
    return (_tls ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(_port) + std::string(path);
}

Ref<OBURL> OBTestHTTPServer::URL(std::string_view path) const { return OBURL::URLWithString(URLString(path)); }

std::shared_ptr<OBTestGate> OBTestHTTPServer::makeGate() {
    auto gate = std::make_shared<OBTestGate>();
    std::lock_guard g(_impl->lock);
    if (_impl->stopping) gate->abandon();
    _impl->gates.push_back(gate);
    return gate;
}

std::vector<OBTestHTTPRequest> OBTestHTTPServer::requests() const {
    std::lock_guard g(_impl->lock);
    return _impl->requests;
}

std::vector<OBTestHTTPRequest> OBTestHTTPServer::requestsForPath(std::string_view path) const {
    std::vector<OBTestHTTPRequest> out;
    for (auto& r : requests())
        if (r.path == path) out.push_back(r);
    return out;
}
