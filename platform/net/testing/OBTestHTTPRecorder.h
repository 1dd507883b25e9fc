#pragma once
// Every request a loopback server received, as it arrived: the test server and
// the store fixture both keep theirs here, so tests read them the same way.

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace httplib {
struct Request;
}

using OBTestHTTPHeaders = std::vector<std::pair<std::string, std::string>>;

struct OBTestHTTPRequest {
    std::string method;
    std::string path;
    std::string query;  // after "?", as sent
    OBTestHTTPHeaders headers;
    // The body as sent, after undoing a "Content-Encoding: gzip".
    std::string body;
    // The address the connection came from: on loopback, the local address the client bound
    // (127.0.0.1 unless it chose another, as a request bound to a stand-in interface does).
    std::string remoteAddress;

    // Names compared without regard to case.
    std::optional<std::string> header(std::string_view name) const;
};

class OBTestHTTPRecorder {
public:
    // Keeps the request, in order of arrival, and answers what was kept.
    OBTestHTTPRequest record(const httplib::Request& request);
    std::vector<OBTestHTTPRequest> requests() const;
    std::vector<OBTestHTTPRequest> requestsForPath(std::string_view path) const;
    void clear();

private:
    mutable std::mutex _lock;
    std::vector<OBTestHTTPRequest> _requests;
};
