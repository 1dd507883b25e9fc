#pragma once
// One thing the user played, as the playback clients record it: which item, for
// which store account, when and how far. The store keeps its persistent
// identifier, which is also its revision (identifiers only grow). On the wire
// an event is a dictionary of its fields; an array of them is the events
// array of the play-activity messages.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>
#include <vector>

class OBRegistry;

// A text field longer than this makes the event unreadable.
inline constexpr size_t VSVPlayActivityEventMaximumTextLength = 1024;

class VSVPlayActivityEvent : public OBObject {
public:
    static Ref<VSVPlayActivityEvent> make();
    // Null for a dictionary that is no event (a field of the wrong type, a text too long).
    static Ref<VSVPlayActivityEvent> initWithWyreDictionary(const OBDictionary& dictionary);
    OBDictionary wyreDictionary() const;

    // The elements of a wire array that are events, in order.
    static std::vector<Ref<VSVPlayActivityEvent>> eventsWithWyreArray(const OBValue& array);
    static OBArray wyreArrayWithEvents(const std::vector<Ref<VSVPlayActivityEvent>>& events);

    int64_t persistentID = 0;
    uint64_t storeAccountID = 0;
    uint64_t storeID = 0;  // 0: an item the store does not sell (no feed entry)
    int64_t eventType = 0;
    double eventDate = 0;  // seconds since 2001
    double itemStartTime = 0;
    double itemEndTime = 0;
    std::string containerID;
    std::string featureName;

    static void obRegister(OBRegistry&);

private:
    VSVPlayActivityEvent() = default;
};
