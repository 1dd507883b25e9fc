#pragma once
// How a loopback server's answers go out: delayed, sent in chunks (held at a
// gate between them), gzip-compressed, slowed to a byte rate or cut off
// mid-body. The test server and the store fixture both answer through it.

#include "platform/net/testing/OBTestHTTPRecorder.h"

#include <condition_variable>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace httplib {
struct Response;
}

// Holds a response between two chunks until the test opens it (or the server stops).
class OBTestGate {
public:
    void open();
    bool isOpen() const;
    // Answers whether the gate opened; false when the server stopped or 10 real seconds passed.
    bool wait();

private:
    friend class OBTestHTTPResponder;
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
    // The body goes out at about this many bytes a second (0: as fast as it can).
    double bytesPerSecond = 0;

    static OBTestHTTPResponse text(std::string body, int status = 200);
    static OBTestHTTPResponse json(std::string body, int status = 200);
    static OBTestHTTPResponse redirect(int status, std::string location);
    OBTestHTTPResponse& header(std::string name, std::string value);
};

class OBTestHTTPResponder {
public:
    // The answer's ranges and encoding are its handler's to choose, not the HTTP library's:
    // takes both out of the library's hands before the handler runs.
    static void takeOverRequest(const httplib::Request& request);
    // Sends the answer after its delay; a server stopped during the delay answers 503.
    void respond(OBTestHTTPResponse answer, httplib::Response& res);

    // Gates that stop() opens, so no answer outlives the server.
    std::shared_ptr<OBTestGate> makeGate();
    // Cuts every delay, gate and slowed body short.
    void stop();

private:
    // Waits real time; false when stopped first.
    bool pause(double seconds);
    void send(OBTestHTTPResponse& a, httplib::Response& res);
    void sendBody(OBTestHTTPResponse a, httplib::Response& res);
    static void sendChunks(OBTestHTTPResponse a, httplib::Response& res);

    std::mutex _lock;
    std::condition_variable _stopped;
    bool _stopping = false;
    std::vector<std::shared_ptr<OBTestGate>> _gates;
};
