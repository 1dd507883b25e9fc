/*
 * Routes each assertion report to one receiver: the capture pushed last or, with no capture
 * active, the uncaptured sink, which may be empty and then drops it. Captures list themselves in
 * gCaptures from construction to destruction. That list and the sink share gHandlerLock, while a
 * capture's stored reports have their own lock.
 */
#include "platform/core/OBAssertion.h"

#include <cstdarg>
#include <cstdio>

namespace {

std::mutex gHandlerLock;
std::vector<OBAssertionCapture*> gCaptures;

OBAssertionHandler::Sink& uncapturedSink() {
    // Allocated once and never freed, so no destructor runs for it at exit. Callers hold
    // gHandlerLock while they use the reference.
    static auto* sink = new OBAssertionHandler::Sink([](const OBAssertionReport& r) {
        std::fprintf(stderr, "*** Assertion failure in %s, %s:%d: %s\n", r.method.c_str(), r.file.c_str(), r.line,
                     r.message.c_str());
    });
    return *sink;
}

}  // namespace

void OBAssertionHandler::report(OBAssertionReport report) {
    OBAssertionCapture* capture = nullptr;
    // The sink is copied under the lock and called after it is released: a sink that itself
    // reports would otherwise lock the same non-recursive mutex twice.
    Sink sink;
    {
        std::lock_guard lock(gHandlerLock);
        if (!gCaptures.empty()) capture = gCaptures.back();
        else sink = uncapturedSink();
    }
    if (capture) capture->take(report);
    else if (sink) sink(report);
}

void OBAssertionHandler::reportFormat(const char* method, const char* file, int line, const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // The first pass only measures and uses up the copy, leaving args for the second. For "id 7" n
    // is 4, and the second pass gets 5 to fit the terminator.
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string message(n > 0 ? size_t(n) : 0, '\0');
    if (n > 0) std::vsnprintf(message.data(), size_t(n) + 1, format, args);
    va_end(args);
    report({method ? method : "", file ? file : "", line, std::move(message)});
}

void OBAssertionHandler::setUncapturedSink(Sink sink) {
    std::lock_guard lock(gHandlerLock);
    uncapturedSink() = std::move(sink);
}

void OBAssertionHandler::pushCapture(OBAssertionCapture* capture) {
    std::lock_guard lock(gHandlerLock);
    gCaptures.push_back(capture);
}

void OBAssertionHandler::popCapture(OBAssertionCapture* capture) {
    std::lock_guard lock(gHandlerLock);
    // Erased by address, so captures may end in any order.
    std::erase(gCaptures, capture);
}

OBAssertionCapture::OBAssertionCapture() { OBAssertionHandler::pushCapture(this); }
OBAssertionCapture::~OBAssertionCapture() { OBAssertionHandler::popCapture(this); }

std::vector<OBAssertionReport> OBAssertionCapture::reports() const {
    std::lock_guard lock(_lock);
    return _reports;
}

void OBAssertionCapture::clear() {
    std::lock_guard lock(_lock);
    _reports.clear();
}

bool OBAssertionCapture::contains(const std::string& messagePart) const {
    std::lock_guard lock(_lock);
    for (const auto& r : _reports)
        if (r.message.find(messagePart) != std::string::npos) return true;
    return false;
}

void OBAssertionCapture::take(const OBAssertionReport& report) {
    std::lock_guard lock(_lock);
    _reports.push_back(report);
}
