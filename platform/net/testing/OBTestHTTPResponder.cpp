/*
 * Turns an answer described as plain data into calls on the HTTP library's response. An answer
 * first sits out its delay, then is compressed if asked, and goes out either through a sized body
 * provider or a chunked one, which the library calls again and again until the body is finished or
 * the provider returns false, dropping the connection. Everything that waits, whether delay,
 * slowed body or gate, can be woken by stop(), so a server thread is not left blocked while the
 * server shuts down.
 */
#include "platform/net/testing/OBTestHTTPResponder.h"

#include "platform/core/OBData.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>

namespace {

// Bounds the wait at a gate that nobody opens, so the reply is dropped instead of holding its
// thread for good.
constexpr auto kGateBound = std::chrono::seconds(10);
// A slowed body goes out in pieces of a twentieth of its rate.
constexpr double kSlowPiecesPerSecond = 20;

std::string joined(const std::vector<std::string>& pieces) {
    std::string all;
    for (const auto& p : pieces) all += p;
    return all;
}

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
    // The condition is tested before sleeping, so a gate opened or abandoned earlier lets the
    // caller through at once. The result is _open alone: an abandoned or timed-out wait answers
    // false.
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

// --- Sending -------------------------------------------------------------------------

void OBTestHTTPResponder::takeOverRequest(const httplib::Request& req) {
    auto& r = const_cast<httplib::Request&>(req);
    // The library looks at these again after the handler returns, to compress the body or cut it
    // to a range. The caller must record the request first, or the record would lose the header.
    r.headers.erase("Accept-Encoding");
    r.ranges.clear();
}

void OBTestHTTPResponder::respond(OBTestHTTPResponse answer, httplib::Response& res) {
    if (answer.delay > 0 && !pause(answer.delay)) {
        res.status = 503;
        return;
    }
    send(answer, res);
}

std::shared_ptr<OBTestGate> OBTestHTTPResponder::makeGate() {
    auto gate = std::make_shared<OBTestGate>();
    std::lock_guard g(_lock);
    // Flag and list share one lock, so a gate made around the time of stop() is either in the list
    // stop() copies or abandoned here.
    if (_stopping) gate->abandon();
    _gates.push_back(gate);
    return gate;
}

void OBTestHTTPResponder::stop() {
    std::vector<std::shared_ptr<OBTestGate>> gates;
    {
        std::lock_guard g(_lock);
        _stopping = true;
        gates = _gates;
    }
    _stopped.notify_all();
    // Abandons from a copy, after _lock is released, so waking the gates does not hold up pause()
    // or makeGate().
    for (auto& gate : gates) gate->abandon();
}

bool OBTestHTTPResponder::pause(double seconds) {
    std::unique_lock g(_lock);
    // wait_for answers the predicate's value, so running the full time gives true and a stop, even
    // one made before the call, gives false.
    return !_stopped.wait_for(g, std::chrono::duration<double>(seconds), [&] { return _stopping; });
}

void OBTestHTTPResponder::send(OBTestHTTPResponse& a, httplib::Response& res) {
    res.status = a.status;
    for (const auto& [name, value] : a.headers) res.set_header(name, value);
    if (a.gzip) {
        res.set_header("Content-Encoding", "gzip");
        // Compression comes before sending, so failAfter and bytesPerSecond count compressed
        // bytes. Chunks are joined into a single gzip piece, which leaves only a gate at index 0
        // with something to hold.
        if (a.chunks.empty()) a.body = OBData::fromString(a.body).gzipDeflated().toString();
        else a.chunks = {OBData::fromString(joined(a.chunks)).gzipDeflated().toString()};
    }
    if (!a.chunks.empty()) sendChunks(std::move(a), res);
    else sendBody(std::move(a), res);
}

void OBTestHTTPResponder::sendBody(OBTestHTTPResponse a, httplib::Response& res) {
    // A provider of no bytes would leave the reply without a length, and the connection open.
    if (a.body.empty()) return res.set_content("", a.contentType);
    const size_t cut = a.failAfter.value_or(a.body.size());
    const double rate = a.bytesPerSecond;
    const size_t slice = rate > 0 ? std::max<size_t>(1, size_t(rate / kSlowPiecesPerSecond)) : a.body.size();
    auto body = std::make_shared<std::string>(std::move(a.body));
    res.set_content_provider(body->size(), a.contentType, [this, body, cut, rate, slice](size_t offset, size_t length, httplib::DataSink& sink) {
        // With 20 bytes at 200 a second, slice is 10: bytes 0-9 go out, pause() waits 0.05 s, then
        // 10-19 go out with no wait after them. With failAfter 5 and no rate, end is 5 and the
        // next line but one ends the reply. A cut at or past the body's size changes nothing.
        size_t end = std::min({offset + length, cut, offset + slice});
        if (end > offset && !sink.write(body->data() + offset, end - offset)) return false;
        if (end == cut && cut < body->size()) return false;  // drops the connection at the cut
        return rate <= 0 || end == body->size() || pause(double(end - offset) / rate);
    });
}

void OBTestHTTPResponder::sendChunks(OBTestHTTPResponse a, httplib::Response& res) {
    // The provider outlives this call and is copyable, so the answer and both counters live behind
    // shared pointers and keep their values from one call to the next.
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
        // The inner min keeps the unsigned subtraction from wrapping. For "abc", "def" and
        // failAfter 4, the first piece has room for 3; the second has room for 1, sends "d" and,
        // being short, returns false.
        size_t room = state->failAfter ? std::min(piece.size(), *state->failAfter - std::min(*state->failAfter, *sent)) : piece.size();
        if (room > 0 && !sink.write(piece.data(), room)) return false;
        *sent += room;
        return room == piece.size();
    });
}
