/*
 * Keeps each handler with its queue under one lock and delivers by queueing, so add and notifyAll
 * do not call a handler themselves.
 */
#include "platform/frameworks/vxcommoncore/BCCoverObserverList.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"

#include <algorithm>

OB_REGISTERS(BCCoverObserverList);

Ref<OBObject> BCCoverObserverList::add(std::function<void()> handler, OBDispatchQueue* queue, bool notifyImmediately) {
    // The token matters only by its address, so a handler added twice gets two tokens and each can
    // be removed alone.
    Entry entry{::make<OBObject>(), std::move(handler), Ref<OBDispatchQueue>(queue ? queue : obDispatchGetMainQueue())};
    if (notifyImmediately && entry.handler) obDispatchAsync(entry.queue.get(), entry.handler);
    std::lock_guard hold(_lock);
    _entries.push_back(entry);
    return entry.token;
}

void BCCoverObserverList::remove(OBObject* token) {
    std::lock_guard hold(_lock);
    std::erase_if(_entries, [&](const Entry& e) { return e.token.get() == token; });
}

void BCCoverObserverList::removeAll() {
    std::lock_guard hold(_lock);
    _entries.clear();
}

void BCCoverObserverList::notifyAll() {
    // Works on a copy so the lock is free while queueing; a handler removed after the copy can
    // still run.
    std::vector<Entry> entries;
    {
        std::lock_guard hold(_lock);
        entries = _entries;
    }
    for (const Entry& e : entries)
        if (e.handler) obDispatchAsync(e.queue.get(), e.handler);
}

void BCCoverObserverList::obRegister(OBRegistry& r) {
    r.def<BCCoverObserverList, OBObject>("BCCoverObserverList").factory(&BCCoverObserverList::make);
}
