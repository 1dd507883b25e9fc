#pragma once
// The canvas's change notifier ("changeNotifier"): reps register for a change
// source (a text storage, or any model object that posts its changes here) and
// hear "processChanges:forChangeSource:" on the main thread after each change.
// A text storage is heard through its broadcaster once it has an observer;
// a broadcast from another thread (a pagination worker) is handed on from the
// main queue. Observers and sources are held weakly.

#include "platform/core/OBObject.h"
#include "platform/core/OBRange.h"

#include <cstdint>
#include <vector>

class OBRegistry;
class RVDCanvas;
class RVWPStorage;

class RVDChangeNotifier : public OBObject {
public:
    static Ref<RVDChangeNotifier> make() { return adopt(new RVDChangeNotifier()); }
    ~RVDChangeNotifier() override;
    // The canvas's own notifier, made on first use and kept as long as the canvas; none without a canvas.
    static RVDChangeNotifier* notifierForCanvas(RVDCanvas* canvas);

    // "addObserver:forChangeSource:": an observer is registered once per source.
    void addObserver_forChangeSource(OBObject* observer, OBObject* source);
    // "removeObserver:forChangeSource:"
    void removeObserver_forChangeSource(OBObject* observer, OBObject* source);
    // "notifyChanges:forChangeSource:": the source's observers hear the changes (on the main thread).
    void notifyChanges_forChangeSource(OBObject* changes, OBObject* source);
    // The storage broadcaster's call: one RVWPStorageChange.
    void storage_didChangeRange_delta_broadcastKind(RVWPStorage* storage, OBRange range, int64_t delta, int32_t kind);
    size_t observerCountForChangeSource(OBObject* source) const;

    static void obRegister(OBRegistry&);

private:
    RVDChangeNotifier() = default;
    struct Entry {
        const OBObject* key;  // the source's address; compared, never read
        Weak<OBObject> source;
        std::vector<Weak<OBObject>> observers;
    };
    Entry* entryFor(const OBObject* source);
    void deliver(OBObject* changes, OBObject* source);
    void dropEntry(const OBObject* source);
    std::vector<Entry> _entries;
};
