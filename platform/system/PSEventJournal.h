#pragma once
// Events that one program of a device root tells the others: each is a
// dictionary appended (with a sequence number under "Sequence") to a shared
// property list, then a system-wide notification tells every observer to read
// what it has not seen. The latest `MaximumKept` events are kept, so a slow
// reader misses the oldest rather than the file growing without bound.
// The journal is the current device root's: an observation kept across a
// change of root (a test's own) reads the new root's journal from its start.

#include "platform/core/OBValue.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class OBDispatchQueue;

class PSEventJournal {
public:
    static constexpr size_t MaximumKept = 512;
    using Handler = std::function<void(const OBDictionary& event)>;

    // The journal kept at a device path, announced under a notification name.
    PSEventJournal(std::string devicePath, std::string notificationName);

    uint64_t append(OBDictionary event) const;
    std::vector<OBDictionary> eventsAfter(uint64_t sequence) const;
    uint64_t lastSequence() const;

    // Calls the handler on the queue with each event appended from now on, in order,
    // until the answered observation goes.
    struct Observation;
    std::shared_ptr<Observation> observe(OBDispatchQueue* queue, Handler handler) const;

private:
    std::string hostPath() const;
    std::string _devicePath;
    std::string _notificationName;
};

struct PSEventJournal::Observation {
    ~Observation();
    int token = 0;
};
