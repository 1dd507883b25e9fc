/*
 * Routes changes from a source to the observers registered for it, through one entry per source.
 * The first observer of a text storage makes the notifier join that storage's broadcaster, and it
 * leaves when the entry is dropped or the notifier dies. A broadcast is wrapped in a change object
 * and takes the same path as a change posted directly: delivered at once on the main thread, or
 * queued there from another. Entries are found by address, which counts only while the weak
 * reference still leads to the same object.
 */
#include "platform/frameworks/rvreading/canvas/RVDChangeNotifier.h"

#include "platform/core/OBAssociation.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVWPStorageChange.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"

#include <algorithm>

OB_REGISTERS(RVDChangeNotifier);

namespace {

const char kCanvasNotifierKey = 0;  // the association's key: its address

// Joins or leaves a storage's broadcaster. Other sources, and storages without a broadcaster, pass
// through unchanged: their observers hear only what is posted to the notifier directly.
void listen(OBObject* source, RVDChangeNotifier* notifier, bool on) {
    auto* storage = dynamic_cast<RVWPStorage*>(source);
    if (!storage || !storage->broadcaster()) return;
    if (on)
        storage->broadcaster()->addObserver(notifier);
    else
        storage->broadcaster()->removeObserver(notifier);
}

}  // namespace

RVDChangeNotifier::~RVDChangeNotifier() {
    // Leaves the broadcasters it joined, so that they do not go on calling a notifier that is
    // gone. Dead sources need nothing.
    for (Entry& entry : _entries)
        if (Ref<OBObject> source = entry.source.lock()) listen(source.get(), this, false);
}

RVDChangeNotifier* RVDChangeNotifier::notifierForCanvas(RVDCanvas* canvas) {
    if (!canvas) return nullptr;
    OBValue held = obGetAssociatedObject(canvas, &kCanvasNotifierKey);
    if (auto* notifier = dynamic_cast<RVDChangeNotifier*>(held.object().get())) return notifier;
    Ref<RVDChangeNotifier> made = make();
    // The association holds the reference that keeps the notifier alive once the local one ends,
    // which is why a plain pointer can be returned.
    obSetAssociatedObject(canvas, &kCanvasNotifierKey, OBValue(Ref<OBObject>(made)));
    return made.get();
}

// Finds a source's entry and discards a stale one on the way, so a new object at an old address
// does not inherit its observers. The pointer leads into the vector and holds only until entries
// are added or erased.
RVDChangeNotifier::Entry* RVDChangeNotifier::entryFor(const OBObject* source) {
    auto it = std::find_if(_entries.begin(), _entries.end(), [&](const Entry& e) { return e.key == source; });
    if (it == _entries.end()) return nullptr;
    if (it->source.lock().get() != source) {  // the source died; another object may have its address now
        _entries.erase(it);
        return nullptr;
    }
    return &*it;
}

void RVDChangeNotifier::addObserver_forChangeSource(OBObject* observer, OBObject* source) {
    if (!observer || !source) return;
    Entry* entry = entryFor(source);
    if (!entry) {
        _entries.push_back({source, Weak<OBObject>(source), {}});
        // Taken after the insertion, since growing the vector may move its entries.
        entry = &_entries.back();
        // Done only for a new entry, so a storage with several observers is joined once and each
        // edit arrives once.
        listen(source, this, true);
    }
    // Clears out observers that have died before looking for a duplicate, so the list does not
    // grow with dead references.
    std::erase_if(entry->observers, [](const Weak<OBObject>& w) { return !w.lock(); });
    const bool known = std::any_of(entry->observers.begin(), entry->observers.end(),
                                   [&](const Weak<OBObject>& w) { return w.lock().get() == observer; });
    if (!known) entry->observers.emplace_back(observer);
}

void RVDChangeNotifier::removeObserver_forChangeSource(OBObject* observer, OBObject* source) {
    Entry* entry = source ? entryFor(source) : nullptr;
    if (!entry) return;
    // Dead observers go along with the one named. With one living and one dead observer, removing
    // the living one empties the list, and the entry goes too.
    std::erase_if(entry->observers, [&](const Weak<OBObject>& w) {
        Ref<OBObject> o = w.lock();
        return !o || o.get() == observer;
    });
    if (entry->observers.empty()) dropEntry(source);
}

void RVDChangeNotifier::dropEntry(const OBObject* source) {
    auto it = std::find_if(_entries.begin(), _entries.end(), [&](const Entry& e) { return e.key == source; });
    if (it == _entries.end()) return;
    // Leaves the broadcaster while the source is still known; after the erase there would be no
    // record of having joined it.
    if (Ref<OBObject> live = it->source.lock()) listen(live.get(), this, false);
    _entries.erase(it);
}

// Counts only observers still alive and leaves the list untouched, so the figure can be lower than
// the number of references stored.
size_t RVDChangeNotifier::observerCountForChangeSource(OBObject* source) const {
    for (const Entry& entry : _entries)
        if (entry.key == source && entry.source.lock().get() == source)
            return size_t(std::count_if(entry.observers.begin(), entry.observers.end(),
                                        [](const Weak<OBObject>& w) { return bool(w.lock()); }));
    return 0;
}

void RVDChangeNotifier::notifyChanges_forChangeSource(OBObject* changes, OBObject* source) {
    if (!source) return;
    if (OBThread::isMainThread()) {
        deliver(changes, source);
        return;
    }
    // The observers are reps: they hear on the main thread, and only while notifier and source live.
    Weak<RVDChangeNotifier> weakSelf(this);
    Weak<OBObject> weakSource(source);
    // Keeps the change alive until the main queue gets to it, as the caller may let go of it right
    // after this call. The notifier and source are captured weakly, so queued work does not
    // prolong their lives.
    Ref<OBObject> held(changes);
    obDispatchAsync(obDispatchGetMainQueue(), [weakSelf, weakSource, held] {
        Ref<RVDChangeNotifier> self = weakSelf.lock();
        Ref<OBObject> live = weakSource.lock();
        if (self && live) self->deliver(held.get(), live.get());
    });
}

// Runs on the main thread, reached directly or from the queue. The entry is looked up at this
// point, so a queued change goes to those registered when it is delivered, not when it was posted.
void RVDChangeNotifier::deliver(OBObject* changes, OBObject* source) {
    Entry* entry = entryFor(source);
    if (!entry) return;
    static const OBSel process = obSel("processChanges:forChangeSource:");
    // The entry itself may be erased during the calls, so it is not touched after this copy. An
    // observer removed by another during the round still hears this change if it is alive.
    const std::vector<Weak<OBObject>> observers = entry->observers;  // observers may leave while hearing
    // Observers that have died or do not answer the selector are passed over without a report.
    for (const Weak<OBObject>& weak : observers)
        if (Ref<OBObject> observer = weak.lock(); observer && obRespondsToSelector(observer.get(), process))
            obSend<void>(observer.get(), process, changes, source);
}

void RVDChangeNotifier::storage_didChangeRange_delta_broadcastKind(RVWPStorage* storage, OBRange range, int64_t delta,
                                                                   int32_t kind) {
    Ref<RVWPStorageChange> change = RVWPStorageChange::makeWithRange_delta_kind(range, delta, kind);
    notifyChanges_forChangeSource(change.get(), storage);
}

void RVDChangeNotifier::obRegister(OBRegistry& r) {
    r.def<RVDChangeNotifier, OBObject>("RVDChangeNotifier")
        .factory([] { return Ref<OBObject>(RVDChangeNotifier::make()); })
        .exposed("addObserver:forChangeSource:", &RVDChangeNotifier::addObserver_forChangeSource)
        .exposed("removeObserver:forChangeSource:", &RVDChangeNotifier::removeObserver_forChangeSource)
        .exposed("notifyChanges:forChangeSource:", &RVDChangeNotifier::notifyChanges_forChangeSource)
        .exposed("storage:didChangeRange:delta:broadcastKind:", &RVDChangeNotifier::storage_didChangeRange_delta_broadcastKind);
    // Adds the accessor to the canvas class from here, so asking a canvas by selector gives the
    // same notifier as the static function.
    r.extend<RVDCanvas>().method<RVDChangeNotifier*(OBObject*)>(
        "changeNotifier", [](OBObject* self) { return notifierForCanvas(static_cast<RVDCanvas*>(self)); });
}
