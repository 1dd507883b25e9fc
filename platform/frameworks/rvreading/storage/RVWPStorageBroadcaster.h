#pragma once
// Tells a storage's observers of every change: the changed range (in the text
// after the change), the change in length and what kind of change it was.
// Observers are held weakly and hear "storage:didChangeRange:delta:broadcastKind:".

#include "platform/core/OBObject.h"
#include "platform/core/OBRange.h"

#include <cstdint>
#include <vector>

class OBRegistry;
class RVWPStorage;

enum RVWPStorageBroadcastKind : int32_t {
    RVWPStorageBroadcastKindText = 0,        // characters replaced
    RVWPStorageBroadcastKindAttributes = 1,  // styles, levels or list styles
    RVWPStorageBroadcastKindAttachments = 2, // attachments inserted or removed
    RVWPStorageBroadcastKindSmartFields = 3, // fields added or removed
    RVWPStorageBroadcastKindStyleChanged = 4,  // a style the range uses changed
};

class RVWPStorageBroadcaster : public OBObject {
public:
    static Ref<RVWPStorageBroadcaster> make() { return adopt(new RVWPStorageBroadcaster()); }

    void addObserver(OBObject* observer);
    void removeObserver(OBObject* observer);
    // "broadcastStorage:didChangeRange:delta:broadcastKind:"
    void broadcastStorage_didChangeRange_delta_broadcastKind(RVWPStorage* storage, OBRange range, int64_t delta,
                                                             int32_t kind);

    static void obRegister(OBRegistry&);

private:
    RVWPStorageBroadcaster() = default;
    void impl_broadcast(RVWPStorage* storage, OBRange range, int64_t delta, int32_t kind);
    std::vector<Weak<OBObject>> _observers;
};
