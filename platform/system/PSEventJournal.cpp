/*
 * Appends numbered events to a property list shared between programs and hands each observer those
 * it has not had yet. The notification carries no event: it only wakes the observers, which read
 * the file and compare sequence numbers with the last one they handled. One wake-up may therefore
 * deliver several events, and a later one none.
 */
#include "platform/system/PSEventJournal.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/system/PSLockedPropertyList.h"
#include "platform/system/PSNotifyCenter.h"

#include <mutex>

namespace {

uint64_t lastOf(const OBDictionary& journal) { return uint64_t(journal["Last"].longLongValue()); }

}  // namespace

PSEventJournal::PSEventJournal(std::string devicePath, std::string notificationName)
    : _devicePath(std::move(devicePath)), _notificationName(std::move(notificationName)) {}

std::string PSEventJournal::hostPath() const { return OBDeviceRoot::hostPath(_devicePath); }

uint64_t PSEventJournal::append(OBDictionary event) const {
    uint64_t sequence = 0;
    PSLockedPropertyList::update(hostPath(), [&](OBDictionary& journal) {
        // The number is taken inside the locked update, so two programs appending at once cannot
        // get the same one.
        sequence = lastOf(journal) + 1;
        OBArray events = journal["Events"].array();
        event.set("Sequence", int64_t(sequence));
        events.push_back(OBValue(std::move(event)));
        // At 513 events, end - 512 is the second entry, so only the oldest goes. "Last" is stored
        // apart from the events and keeps counting: numbers 2 to 513 remain and the next is 514.
        if (events.size() > MaximumKept) events.erase(events.begin(), events.end() - MaximumKept);
        journal.set("Events", std::move(events));
        journal.set("Last", int64_t(sequence));
        return true;
    });
    PSNotifyCenter::shared()->post(_notificationName);
    return sequence;
}

std::vector<OBDictionary> PSEventJournal::eventsAfter(uint64_t sequence) const {
    std::vector<OBDictionary> found;
    const OBDictionary journal = PSLockedPropertyList::read(hostPath());
    for (const auto& event : journal["Events"].array())
        if (uint64_t(event["Sequence"].longLongValue()) > sequence) found.push_back(event.dictionary());
    return found;
}

uint64_t PSEventJournal::lastSequence() const { return lastOf(PSLockedPropertyList::read(hostPath())); }

PSEventJournal::Observation::~Observation() {
    if (token) PSNotifyCenter::shared()->cancel(token);
}

std::shared_ptr<PSEventJournal::Observation> PSEventJournal::observe(OBDispatchQueue* queue, Handler handler) const {
    struct Seen {
        std::mutex lock;
        std::string root;
        uint64_t last = 0;
    };
    // Shared with the block, which outlives this call and carries the position from one wake-up to
    // the next.
    auto seen = std::make_shared<Seen>();
    seen->root = OBDeviceRoot::path();
    seen->last = lastSequence();
    auto observation = std::make_shared<Observation>();
    // The block uses this copy, so the journal object that was asked may go at once. It does not
    // capture the observation either, so dropping the last reference to that ends the
    // registration.
    PSEventJournal journal = *this;
    PSNotifyCenter::shared()->registerDispatch(_notificationName, &observation->token, queue, [=](int) {
        std::vector<OBDictionary> fresh;
        {
            std::lock_guard<std::mutex> hold(seen->lock);
            // Another root's journal counts from its own start: what was seen of the old one says nothing of it.
            if (std::string root = OBDeviceRoot::path(); root != seen->root) {
                seen->root = root;
                // If 2 was the last number seen in the old root, the new root's first event,
                // numbered 1, would be passed over without this.
                seen->last = 0;
            }
            fresh = journal.eventsAfter(seen->last);
            if (!fresh.empty()) seen->last = uint64_t(fresh.back()["Sequence"].longLongValue());
        }
        // Called after the lock is released, so a slow handler does not hold it.
        for (const auto& event : fresh) handler(event);
    });
    return observation;
}
