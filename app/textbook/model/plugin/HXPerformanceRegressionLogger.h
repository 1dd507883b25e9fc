#pragma once
// Marks the moments automated performance runs measure (a book opening, loading,
// closing) with one "perfEvent=" line each in the system log, when the user
// defaults switch it on for the process. With the switch off, every call returns
// at once and nothing is formatted.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class HXBookDescription;
class OBRegistry;
class RVPObjectContext;

inline constexpr std::string_view HXPerformanceRegressionLoggingKey = "HXPerformanceRegressionLogging";
inline constexpr std::string_view HXPerformanceRegressionTestNameKey = "HXPerformanceRegressionTestName";

class HXPerformanceRegressionLogger : public OBObject {
public:
    // "sharedLogger": made on first use, reading the switch once, and kept for the process.
    static HXPerformanceRegressionLogger* sharedLogger();
    // "logEventWithBlock:": runs the block with the shared logger only while logging is on, so
    // callers gather their arguments inside it.
    static void logEventWithBlock(const std::function<void(OBObject*)>& block);
    // A logger reading the defaults now, apart from the shared one (for a harness that switches
    // logging within one process).
    static Ref<HXPerformanceRegressionLogger> makeReadingDefaults();

    void logEvent_forAssetName(const std::string& event, const std::string& assetName) const;
    // The asset name is the last path component of the path or URL string.
    void logEvent_forAsset(const std::string& event, const std::string& asset) const;
    void logEvent_forBookDescription(const std::string& event, const Ref<HXBookDescription>& description) const;
    // The description of the context's document when that is a textbook root.
    void logEvent_forObjectContext(const std::string& event, RVPObjectContext* context) const;
    // A content node: its path in the package, and its book through its context.
    void logEvent_forContentNode(const std::string& event, OBObject* node) const;

    bool shouldLog() const noexcept { return mShouldLog; }
    uint64_t microseconds() const;  // the monotonic clock, rounded to whole microseconds
    std::string orientation() const;  // "portrait" or "landscape", from the status bar
    std::string testName() const;     // the defaults' test name, or "setup"
    void log(const std::string& line) const;  // "log:": to the system log unchanged

    static void obRegister(OBRegistry&);

private:
    HXPerformanceRegressionLogger();
    void logLine(const std::string& event, const std::string* node, const std::string& asset,
                 const std::string* title) const;

    bool mShouldLog = false;
    double mDivisor = 1000;  // clock ticks (nanoseconds) per microsecond
    std::string mMachine;
};
