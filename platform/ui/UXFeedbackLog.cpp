/*
 * Keeps one process-wide list of feedback entries behind a lock, so that recording, reading and
 * clearing may come from different threads.
 */
#include "platform/ui/UXFeedbackLog.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXLayer.h"

OB_REGISTERS(UXFeedbackLog);

UXFeedbackLog* UXFeedbackLog::shared() {
    static UXFeedbackLog* log = [] {
        UXFeedbackLog* l = new UXFeedbackLog();
        // This extra reference is not given back, so the log outlives whoever retains and releases
        // it.
        l->obRetain();
        return l;
    }();
    return log;
}

void UXFeedbackLog::record(std::string kind, int64_t value) {
    std::lock_guard g(_lock);
    // The time is read under the lock, so the order of the entries agrees with the order in which
    // their times were taken.
    _entries.push_back({std::move(kind), value, UXCurrentMediaTime()});
}

std::vector<UXFeedbackLog::Entry> UXFeedbackLog::entries() const {
    // Returns a copy made under the lock, so a reader can walk it while record() appends.
    std::lock_guard g(_lock);
    return _entries;
}

void UXFeedbackLog::clear() {
    std::lock_guard g(_lock);
    _entries.clear();
}

void UXFeedbackLog::obRegister(OBRegistry& r) {
    r.def<UXFeedbackLog, OBObject>("UXFeedbackLog").classMethod("shared", &UXFeedbackLog::shared).exposed("clear", &UXFeedbackLog::clear);
}
