#pragma once
// The observers of one cover source: handlers run on their queues; a token removes one.

#include "platform/core/OBObject.h"
#include "platform/dispatch/OBDispatchQueue.h"

#include <functional>
#include <mutex>
#include <vector>


class BCCoverObserverList : public OBObject {
public:
    static Ref<BCCoverObserverList> make() { return adopt(new BCCoverObserverList()); }

    Ref<OBObject> add(std::function<void()> handler, OBDispatchQueue* queue, bool notifyImmediately);
    void remove(OBObject* token);
    void removeAll();
    // Queues every handler on its queue.
    void notifyAll();

    static void obRegister(OBRegistry&);

private:
    BCCoverObserverList() = default;
    struct Entry {
        Ref<OBObject> token;
        std::function<void()> handler;
        Ref<OBDispatchQueue> queue;
    };
    std::mutex _lock;
    std::vector<Entry> _entries;
};
