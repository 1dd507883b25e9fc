#pragma once
// The assertion handler: a broken invariant is reported with the method and
// file the system gives, and the caller goes on. In tests, a report that no
// OBAssertionCapture took fails the running test.

#include <functional>
#include <mutex>
#include <string>
#include <vector>

struct OBAssertionReport {
    std::string method;   // "-[FLAppLaunchCoordinator signalConditionSatisfied:]"
    std::string file;
    int line = 0;
    std::string message;
};

class OBAssertionHandler {
public:
    using Sink = std::function<void(const OBAssertionReport&)>;

    static void report(OBAssertionReport report);
    static void reportFormat(const char* method, const char* file, int line, const char* format, ...)
        __attribute__((format(printf, 4, 5)));

    // Where reports go when no capture is active (the log, or a test's failure).
    static void setUncapturedSink(Sink sink);

private:
    friend class OBAssertionCapture;
    static void pushCapture(class OBAssertionCapture* capture);
    static void popCapture(class OBAssertionCapture* capture);
};

// Takes every report made while it lives (on any thread), for a test to inspect.
class OBAssertionCapture {
public:
    OBAssertionCapture();
    ~OBAssertionCapture();
    OBAssertionCapture(const OBAssertionCapture&) = delete;
    OBAssertionCapture& operator=(const OBAssertionCapture&) = delete;

    std::vector<OBAssertionReport> reports() const;
    void clear();
    bool contains(const std::string& messagePart) const;

private:
    friend class OBAssertionHandler;
    void take(const OBAssertionReport& report);
    mutable std::mutex _lock;
    std::vector<OBAssertionReport> _reports;
};

#define OB_REPORT(method, ...) OBAssertionHandler::reportFormat(method, __FILE__, __LINE__, __VA_ARGS__)
// Reports when the condition fails; evaluates to the condition.
#define OB_CHECK(cond, method, ...) ((cond) ? true : (OB_REPORT(method, __VA_ARGS__), false))
