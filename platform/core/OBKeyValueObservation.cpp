/*
 * Tells observers when the value at a key path on an object changes. Registrations are shared
 * entries in the target's side table; each will-change or did-change call works on a snapshot of
 * the entries whose first step is the changed key. The will half must run before the write, since
 * it stacks the old value that the did half pops. Longer paths are watched step by step: an entry
 * owns a token observing the rest of the path on its first step's object, and that token's notices
 * run both halves on the outer entry.
 */
#include "platform/core/OBKeyValueObservation.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBSideTable.h"

#include <algorithm>

// One registration of an observer for a key path on a target. A path of
// several steps also watches the rest of the path on the object at its first
// step, and moves that watch whenever the first step changes.
struct OBObservationEntry {
    std::string keyPath;
    // For "a.b.c" this is "a" and rest is "b.c"; the nested watch on the object at "a" splits that
    // again into "b" and "c".
    std::string firstKey;
    std::string rest;
    Weak<OBObject> target;
    Weak<OBObject> observer;
    // Compared by address and not dereferenced, so a token can still unregister itself from its
    // own destructor.
    const OBObject* observerIdentity;
    unsigned options;
    void* context;
    std::atomic<bool> removed{false};

    std::mutex lock;  // guards the two below
    // A stack, so nested will/did pairs on one key match up: the inner did takes the value its own
    // will pushed.
    std::vector<OBValue> pendingOld;
    Ref<OBKeyValueObservation> nested;
    const OBObject* nestedOn = nullptr;
};

namespace {

using EntryRef = std::shared_ptr<OBObservationEntry>;

OBValue currentValue(OBObject* target, const std::string& path) {
    try {
        return obValueForKeyPath(target, path);
    } catch (const OBException&) {
        return OBValue();
    }
}

// Holds the observer strongly across the call, so a handler that drops the last other reference
// doesn't destroy it halfway.
void deliver(const EntryRef& entry, OBObject* target, const OBDictionary& change) {
    if (entry->removed.load()) return;
    Ref<OBObject> observer = entry->observer.lock();
    if (!observer) return;
    observer->observeValueForKeyPath_ofObject_change_context(entry->keyPath, target, change, entry->context);
}

// Answers a copy of the matching entries, so observers may add or remove registrations during
// delivery without disturbing the caller's loop, and the table isn't locked while handlers run.
std::vector<EntryRef> entriesFor(OBObject* target, std::string_view key) {
    std::vector<EntryRef> out;
    OBSideTable* side = target->obSideTable(false);
    if (!side || side->observationCount.load() == 0) return out;
    std::lock_guard lock(side->lock);
    for (const auto& e : side->observations)
        if (e->firstKey == key && !e->removed.load()) out.push_back(e);
    return out;
}

void willChange(const EntryRef& entry, OBObject* target) {
    bool wantsOld = entry->options & OBKeyValueObservingOptionOld;
    OBValue old = wantsOld ? currentValue(target, entry->keyPath) : OBValue();
    {
        std::lock_guard lock(entry->lock);
        // Pushed even when the old value isn't wanted (then null), to keep the pops in didChange
        // balanced.
        entry->pendingOld.push_back(old);
    }
    if (entry->options & OBKeyValueObservingOptionPrior) {
        OBDictionary change{{std::string(OBKeyValueChangeKindKey), OBValue(int64_t(OBKeyValueChangeSetting))},
                            {std::string(OBKeyValueChangeNotificationIsPriorKey), OBValue(true)}};
        if (wantsOld) change.set(std::string(OBKeyValueChangeOldKey), old);
        deliver(entry, target, change);
    }
}

void rebind(const EntryRef& entry, OBObject* target);

void didChange(const EntryRef& entry, OBObject* target) {
    OBValue old;
    {
        std::lock_guard lock(entry->lock);
        // Empty when the entry was registered between the two calls; the notice still goes out,
        // with a null old value if old was asked for.
        if (!entry->pendingOld.empty()) {
            old = std::move(entry->pendingOld.back());
            entry->pendingOld.pop_back();
        }
    }
    // Moves the nested watch before delivering, so if a handler changes the new child at once,
    // that change is heard.
    rebind(entry, target);
    OBDictionary change{{std::string(OBKeyValueChangeKindKey), OBValue(int64_t(OBKeyValueChangeSetting))}};
    if (entry->options & OBKeyValueObservingOptionNew)
        change.set(std::string(OBKeyValueChangeNewKey), currentValue(target, entry->keyPath));
    if (entry->options & OBKeyValueObservingOptionOld) change.set(std::string(OBKeyValueChangeOldKey), old);
    deliver(entry, target, change);
}

// Watches the rest of the path on the object now at the first step.
void rebind(const EntryRef& entry, OBObject* target) {
    if (entry->rest.empty()) return;
    Ref<OBObject> child = currentValue(target, entry->firstKey).object();
    {
        std::lock_guard lock(entry->lock);
        // A change deeper in the path also lands here with the same first-step object; the
        // existing watch then stays.
        if (child.get() == entry->nestedOn && (child || !entry->nested)) return;
    }
    Ref<OBKeyValueObservation> nested;
    if (child) {
        // Weak, because the entry owns the token and the token owns this handler; a strong capture
        // would keep them alive in a cycle.
        std::weak_ptr<OBObservationEntry> weakEntry = entry;
        Weak<OBObject> weakTarget(target);
        // With Prior the token reports twice per change: the first notice runs willChange while
        // the old value can still be read, the second runs didChange.
        nested = obObserve(child.get(), entry->rest, OBKeyValueObservingOptionPrior,
                           [weakEntry, weakTarget](OBObject*, const OBDictionary& change) {
                               EntryRef e = weakEntry.lock();
                               Ref<OBObject> t = weakTarget.lock();
                               if (!e || !t || e->removed.load()) return;
                               if (change[OBKeyValueChangeNotificationIsPriorKey].boolValue()) willChange(e, t.get());
                               else didChange(e, t.get());
                           });
    }
    Ref<OBKeyValueObservation> previous;
    {
        std::lock_guard lock(entry->lock);
        previous = std::move(entry->nested);
        entry->nested = std::move(nested);
        entry->nestedOn = child.get();
    }
    if (previous) previous->invalidate();
}

}  // namespace

void obAddObserver(OBObject* target, OBObject* observer, std::string keyPath, unsigned options, void* context) {
    if (!target || !observer || keyPath.empty()) return;
    auto entry = std::make_shared<OBObservationEntry>();
    size_t dot = keyPath.find('.');
    entry->firstKey = keyPath.substr(0, dot);
    entry->rest = dot == std::string::npos ? std::string() : keyPath.substr(dot + 1);
    entry->keyPath = std::move(keyPath);
    entry->target = Weak<OBObject>(target);
    entry->observer = Weak<OBObject>(observer);
    entry->observerIdentity = observer;
    entry->options = options;
    entry->context = context;
    OBSideTable* side = target->obSideTable(true);
    {
        std::lock_guard lock(side->lock);
        side->observations.push_back(entry);
        side->observationCount.fetch_add(1);
    }
    rebind(entry, target);
    if (options & OBKeyValueObservingOptionInitial) {
        OBDictionary change{{std::string(OBKeyValueChangeKindKey), OBValue(int64_t(OBKeyValueChangeSetting))}};
        if (options & OBKeyValueObservingOptionNew)
            change.set(std::string(OBKeyValueChangeNewKey), currentValue(target, entry->keyPath));
        deliver(entry, target, change);
    }
}

void obRemoveObserver(OBObject* target, const OBObject* observer, std::string_view keyPath, void* context) {
    if (!target) return;
    OBSideTable* side = target->obSideTable(false);
    if (!side) return;
    EntryRef removed;
    {
        std::lock_guard lock(side->lock);
        auto& list = side->observations;
        // The most recent matching registration goes, as with repeated adds.
        auto it = std::find_if(list.rbegin(), list.rend(), [&](const EntryRef& e) {
            return e->observerIdentity == observer && e->keyPath == keyPath && (!context || e->context == context);
        });
        if (it == list.rend()) return;
        removed = *it;
        // A reverse iterator's base() is one past its element: with [A, B, C] and it on B,
        // it.base() is C, while next(it).base() is B, the one to erase.
        list.erase(std::next(it).base());
        side->observationCount.fetch_sub(1);
    }
    // A delivery already working from a snapshot still holds this entry; the flag makes it skip
    // the observer.
    removed->removed.store(true);
    Ref<OBKeyValueObservation> nested;
    {
        std::lock_guard lock(removed->lock);
        nested = std::move(removed->nested);
    }
    if (nested) nested->invalidate();
}

void obWillChangeValueForKey(OBObject* target, std::string_view key) {
    if (!target) return;
    for (const auto& e : entriesFor(target, key)) willChange(e, target);
}

void obDidChangeValueForKey(OBObject* target, std::string_view key) {
    if (!target) return;
    for (const auto& e : entriesFor(target, key)) didChange(e, target);
}

bool obHasObservers(const OBObject* target) noexcept {
    OBSideTable* side = target ? target->obSideTable(false) : nullptr;
    return side && side->observationCount.load(std::memory_order_relaxed) > 0;
}

OBKeyValueObservation::OBKeyValueObservation(OBObject* target, std::string keyPath, Handler handler)
    : _target(target), _keyPath(std::move(keyPath)), _handler(std::move(handler)) {}

OBKeyValueObservation::~OBKeyValueObservation() { invalidate(); }

void OBKeyValueObservation::invalidate() {
    if (!_valid) return;
    // Cleared first, so a second call, or the destructor after it, finds nothing to do.
    _valid = false;
    if (Ref<OBObject> target = _target.lock()) obRemoveObserver(target.get(), this, _keyPath);
}

void OBKeyValueObservation::impl_observe(const std::string&, OBObject* object, const OBDictionary& change, void*) {
    if (_valid && _handler) _handler(object, change);
}

// The registration holds the token weakly, so dropping the returned reference ends the
// observation. With the Initial option the handler runs before the caller has the token. An empty
// key path still yields a token, but registers nothing.
Ref<OBKeyValueObservation> obObserve(OBObject* target, std::string keyPath, unsigned options,
                                     OBKeyValueObservation::Handler handler) {
    if (!target) return nullptr;
    Ref<OBKeyValueObservation> token = adopt(new OBKeyValueObservation(target, keyPath, std::move(handler)));
    obAddObserver(target, token.get(), std::move(keyPath), options, nullptr);
    return token;
}

OB_REGISTERS(OBKeyValueObservation);

void OBKeyValueObservation::obRegister(OBRegistry& r) {
    r.def<OBKeyValueObservation, OBObject>("OBKeyValueObservation")
        .dispatched("observeValueForKeyPath:ofObject:change:context:", &OBKeyValueObservation::impl_observe)
        .factory({});
}
