#include "tools/store-fixture/SFXServer.h"

#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/net/testing/OBTestHTTPRecorder.h"
#include "platform/net/testing/OBTestHTTPResponder.h"
#include "platform/net/testing/OBTestTLSIdentity.h"
#include "tools/store-fixture/SFXFaultTable.h"
#include "tools/store-fixture/SFXPurchaseHistory.h"
#include "tools/store-fixture/SFXStore.h"

#include <httplib.h>

#include <chrono>
#include <thread>

OB_REGISTERS(SFXServer);

namespace {

// Store requests are small forms and property lists; a larger body is refused (413).
constexpr size_t kMaximumBodyBytes = 16 << 20;

// JSON has no data or dates: data goes as Base64 text, a date as seconds since 1970.
OBValue jsonSafe(const OBValue& v) {
    if (v.isData()) return OBValue(v.data().base64EncodedString());
    if (v.isDate()) return OBValue(v.date().timeIntervalSince1970());
    if (v.isArray()) {
        OBArray out;
        for (const auto& e : v.array()) out.push_back(jsonSafe(e));
        return OBValue(std::move(out));
    }
    if (v.isDictionary()) {
        OBDictionary out;
        for (const auto& [k, e] : v.dictionary()) out.set(k, jsonSafe(e));
        return OBValue(std::move(out));
    }
    return v.isObject() || v.isStruct() ? OBValue(v.description()) : v;
}

OBTestHTTPResponse json(const OBValue& value, int status = 200) {
    auto data = OBJSONSerialization::dataWithJSONObject_options_error(jsonSafe(value), OBJSONWritingSortedKeys, nullptr);
    return OBTestHTTPResponse::json(data ? data->toString() : "{}", status);
}

OBValue requestDescription(const OBTestHTTPRequest& r) {
    OBDictionary headers;
    for (const auto& [name, value] : r.headers) headers.set(name, OBValue(value));
    return OBValue(OBDictionary{{"method", OBValue(r.method)},
                                {"path", OBValue(r.path)},
                                {"query", OBValue(r.query)},
                                {"headers", OBValue(std::move(headers))},
                                {"parameters", OBValue(SFXStore::parameters(r))},
                                {"bodyLength", OBValue(uint64_t(r.body.size()))}});
}

void applyFault(const SFXFault& f, OBTestHTTPResponse& answer) {
    if (f.status) {
        answer = OBTestHTTPResponse::text(f.body, f.status);
        answer.headers = f.headers;
    } else if (f.answer.isDictionary()) {
        answer = SFXStore::propertyListAnswer(f.answer);
    } else if (f.vlapStatus) {
        answer = SFXPurchaseHistory::statusAnswer(uint32_t(f.vlapStatus), uint32_t(f.reconnectInterval));
    }
    answer.delay = f.delay;
    answer.bytesPerSecond = f.bytesPerSecond;
    if (f.cutAfter) answer.failAfter = *f.cutAfter;
}

}  // namespace

struct SFXServer::Impl {
    Ref<SFXStore> store;
    Ref<SFXFaultTable> faults = SFXFaultTable::make();
    httplib::Server server;
    std::thread thread;
    // The HTTPS listener, when asked for: the same store under a certificate made at start.
    std::unique_ptr<OBTestTLSIdentity> identity;
    std::unique_ptr<httplib::SSLServer> secure;
    std::thread secureThread;
    OBTestHTTPRecorder recorder;
    OBTestHTTPResponder responder;

    void serve(const httplib::Request& req, httplib::Response& res) {
        OBTestHTTPResponder::takeOverRequest(req);
        if (req.path.rfind("/_fixture/", 0) == 0) return responder.respond(fixtureAnswer(req), res);
        OBTestHTTPRequest r = recorder.record(req);
        std::optional<SFXFault> fault = faults->take(r.path);
        OBTestHTTPResponse answer = fault && fault->standsInForStore() ? OBTestHTTPResponse() : store->answer(r);
        if (fault) applyFault(*fault, answer);
        responder.respond(std::move(answer), res);
    }

    OBTestHTTPResponse fixtureAnswer(const httplib::Request& req) {
        const std::string name = req.path.substr(10);
        if (name == "requests" && req.method == "GET") {
            OBArray all;
            for (const auto& r : recorder.requests()) all.push_back(requestDescription(r));
            return json(OBValue(std::move(all)));
        }
        if (name == "state" && req.method == "GET") {
            OBDictionary state = store->state();
            state.set("faults", OBValue(faults->descriptions()));
            return json(OBValue(std::move(state)));
        }
        if (name == "reset" && req.method == "POST") {
            store->reset();
            faults->clear();
            recorder.clear();
            return json(OBValue(OBDictionary{{"reset", OBValue(true)}}));
        }
        if (name == "fault" && req.method == "POST") return addFault(req.body);
        if (name == "publish-assets" && req.method == "POST") {
            OBValue request = OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(req.body), 0, nullptr);
            bool published = store->publishUpdatableAssets(request);
            return json(OBValue(OBDictionary{{"published", OBValue(published)}}), published ? 200 : 404);
        }
        return OBTestHTTPResponse::text("not found", 404);
    }

    // Binds the listener to 127.0.0.1 at the port (0: one the system picks) and serves on the
    // thread; the port it has, or -1.
    int listen(httplib::Server& listener, int port, std::thread& serving) {
        auto handler = [this](const httplib::Request& req, httplib::Response& res) { serve(req, res); };
        // One request per connection: no idle connection holds up a stop.
        listener.set_keep_alive_max_count(1);
        listener.set_payload_max_length(kMaximumBodyBytes);
        listener.Get(".*", handler).Post(".*", handler).Put(".*", handler).Delete(".*", handler).Patch(".*", handler).Options(".*", handler);
        // The loopback interface only: the store serves test files to this machine and nothing else.
        int bound = port == 0 ? listener.bind_to_any_port("127.0.0.1") : (listener.bind_to_port("127.0.0.1", port) ? port : -1);
        if (bound <= 0) return -1;
        serving = std::thread([&listener] { listener.listen_after_bind(); });
        // A stop before the accept loop runs would be lost.
        for (int i = 0; i < 10000 && !listener.is_running(); ++i) std::this_thread::sleep_for(std::chrono::microseconds(100));
        return bound;
    }

    OBTestHTTPResponse addFault(const std::string& body) {
        OBValue document = OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(body), 0, nullptr);
        std::string why;
        std::optional<SFXFault> fault = SFXFaultTable::faultWithJSON(document, &why);
        if (!fault) return json(OBValue(OBDictionary{{"error", OBValue(why)}}), 400);
        OBDictionary description = fault->description();
        faults->add(std::move(*fault));
        return json(OBValue(std::move(description)));
    }
};

SFXServer::SFXServer() : _impl(std::make_unique<Impl>()) {}

Ref<SFXServer> SFXServer::make(Ref<SFXStore> store, int port, std::string* why) {
    Ref<SFXServer> s = adopt(new SFXServer());
    Impl* impl = s->_impl.get();
    impl->store = std::move(store);
    s->_port = impl->listen(impl->server, port, impl->thread);
    if (s->_port <= 0) {
        *why = "cannot listen on 127.0.0.1:" + std::to_string(port);
        return nullptr;
    }
    impl->store->setBaseURL(s->baseURL());
    return s;
}

bool SFXServer::listenSecurely(int port, std::string* why) {
    _impl->identity = std::make_unique<OBTestTLSIdentity>();
    _impl->secure = std::make_unique<httplib::SSLServer>(_impl->identity->certificate(), _impl->identity->key());
    if (!_impl->secure->is_valid()) {
        *why = "cannot make the TLS listener";
        return false;
    }
    _securePort = _impl->listen(*_impl->secure, port, _impl->secureThread);
    if (_securePort <= 0) {
        *why = "cannot listen on 127.0.0.1:" + std::to_string(port) + " with TLS";
        return false;
    }
    _impl->store->setSecureBaseURL(secureBaseURL());
    return true;
}

std::string SFXServer::secureBaseURL() const { return "https://127.0.0.1:" + std::to_string(_securePort); }

std::string SFXServer::certificatePEM() const { return _impl->identity ? _impl->identity->certificatePEM() : std::string(); }

SFXServer::~SFXServer() { stop(); }

std::string SFXServer::baseURL() const { return "http://127.0.0.1:" + std::to_string(_port); }

void SFXServer::stop() {
    _impl->responder.stop();
    _impl->server.stop();
    if (_impl->secure) _impl->secure->stop();
    if (_impl->thread.joinable()) _impl->thread.join();
    if (_impl->secureThread.joinable()) _impl->secureThread.join();
}

void SFXServer::obRegister(OBRegistry& r) { r.def<SFXServer, OBObject>("SFXServer").factory(nullptr); }
