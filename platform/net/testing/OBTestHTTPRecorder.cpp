/*
 * Copies each incoming httplib request into a plain record and keeps the records in order of
 * arrival behind a lock, so server threads can add while a test reads.
 */
#include "platform/net/testing/OBTestHTTPRecorder.h"

#include "platform/net/OBHTTPHeaderFields.h"

#include <httplib.h>

std::optional<std::string> OBTestHTTPRequest::header(std::string_view name) const {
    // With repeated fields the first match wins.
    for (const auto& [n, v] : headers)
        if (obHTTPHeaderNameEquals(n, name)) return v;
    return std::nullopt;
}

OBTestHTTPRequest OBTestHTTPRecorder::record(const httplib::Request& req) {
    OBTestHTTPRequest r;
    r.method = req.method;
    r.path = req.path;
    // A target "/a?x=1" gives "x=1"; without a question mark the query keeps its default.
    if (size_t q = req.target.find('?'); q != std::string::npos) r.query = req.target.substr(q + 1);
    for (const auto& [name, value] : req.headers) r.headers.emplace_back(name, value);
    r.body = req.body;
    r.remoteAddress = req.remote_addr;
    std::lock_guard g(_lock);
    _requests.push_back(r);
    return r;
}

std::vector<OBTestHTTPRequest> OBTestHTTPRecorder::requests() const {
    std::lock_guard g(_lock);
    return _requests;
}

std::vector<OBTestHTTPRequest> OBTestHTTPRecorder::requestsForPath(std::string_view path) const {
    std::vector<OBTestHTTPRequest> out;
    // Filters a copy, so the lock is not held meanwhile.
    for (auto& r : requests())
        if (r.path == path) out.push_back(r);
    return out;
}

void OBTestHTTPRecorder::clear() {
    std::lock_guard g(_lock);
    _requests.clear();
}
