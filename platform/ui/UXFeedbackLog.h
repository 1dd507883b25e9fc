#pragma once
// Haptic feedback, recorded: there is no motor here, so each impact or
// notification the feedback behaviors make is kept, in order, for tests and
// tools to read.

#include "platform/core/OBObject.h"

#include <mutex>
#include <string>
#include <vector>

class OBRegistry;

class UXFeedbackLog : public OBObject {
public:
    struct Entry {
        std::string kind;  // "impact" or "notification"
        int64_t value;     // the impact style or the notification type
        double time;       // on the media clock
        bool operator==(const Entry&) const = default;
    };

    static UXFeedbackLog* shared();
    void record(std::string kind, int64_t value);
    std::vector<Entry> entries() const;
    void clear();

    static void obRegister(OBRegistry&);

private:
    UXFeedbackLog() = default;
    mutable std::mutex _lock;
    std::vector<Entry> _entries;
};
