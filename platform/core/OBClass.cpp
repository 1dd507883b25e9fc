/*
 * Resolves selectors to methods for a class and edits the lists they come from. A lookup first
 * reads the class's cache without a lock; on a miss lookupMethodSlow() walks the class and its
 * ancestors under the runtime lock and stores the answer. Each cache carries the epoch it was
 * built in, so raising the global epoch makes all caches stale at once. The runtime lock guards
 * the lists of methods, instance variables and protocols, while a mutex in each class orders the
 * writers of its cache.
 */
#include "platform/core/OBClass.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBDeferredMethods.h"
#include "platform/core/OBIvar.h"
#include "platform/core/OBProtocol.h"
#include "platform/core/OBRuntimeLock.h"

#include <algorithm>
#include <mutex>

std::atomic<uint64_t> obRuntimeEpoch{1};

namespace {

// Retired caches stay allocated: a sender on another thread may still be
// reading one. Their number is bounded by the changes made to the runtime.
void retire(OBMethodCache* cache) {
    static std::mutex lock;
    // Allocated and never deleted, so it stays usable while static objects are being destroyed.
    static auto* retired = new std::vector<OBMethodCache*>;
    if (!cache) return;
    std::lock_guard guard(lock);
    retired->push_back(cache);
}

// The capacity must be a power of two, since the mask picks a slot by its low bits: 16 slots give
// mask 15. The slots start with null keys, which mean free.
OBMethodCache* makeCache(size_t capacity, uint64_t epoch) {
    auto* c = new OBMethodCache;
    c->epoch = epoch;
    c->mask = capacity - 1;
    c->slots = new OBMethodCache::Slot[capacity];
    return c;
}

// Drops the low four bits, which vary little between aligned addresses: 0x1230 with mask 15 gives
// slot 3. The inline lookupMethod() repeats this formula, and the two must stay the same or cached
// entries are not found.
size_t slotOf(const void* key, size_t mask) { return (reinterpret_cast<uintptr_t>(key) >> 4) & mask; }

// Probes forward from the key's slot, wrapping at the end. The caller must be the only writer and
// leave a free slot, or the loop would not end.
void insertSlot(OBMethodCache* c, const void* key, const OBMethod* method) {
    size_t i = slotOf(key, c->mask);
    while (const void* k = c->slots[i].key.load(std::memory_order_relaxed)) {
        // Another thread may have stored the same selector while this one was resolving it.
        if (k == key) return;
        i = (i + 1) & c->mask;
    }
    // The method goes in before the key is released, so a reader that sees the key also sees its
    // method.
    c->slots[i].method.store(method, std::memory_order_relaxed);
    c->slots[i].key.store(key, std::memory_order_release);
    ++c->used;
}

}  // namespace

OBClass::OBClass(std::string name, OBClass* superclass, OBClass* instanceClass)
    : _name(std::move(name)), _superclass(superclass), _instanceClass(instanceClass) {}

bool OBClass::isSubclassOf(const OBClass* other) const noexcept {
    for (const OBClass* c = this; c; c = c->_superclass)
        if (c == other) return true;
    return false;
}

// Takes no lock itself; callers hold the runtime lock. A method without an implementation is
// skipped and the walk goes on to the superclass.
const OBMethod* OBClass::resolve(OBSel selector) const {
    for (const OBClass* c = this; c; c = c->_superclass)
        for (const auto& m : c->_methods)
            if (m->selector() == selector && m->implementation()) return m;
    return nullptr;
}

const OBMethod* OBClass::lookupMethodSlow(OBSel selector) const {
    // Read before resolving. If the runtime changes meanwhile, the answer is stored under the old
    // epoch and discarded at the next lookup; read afterwards, the epoch could mark an outdated
    // answer as current.
    uint64_t epoch = obRuntimeEpoch.load(std::memory_order_acquire);
    OBDeferredMethods::materialize(this);
    const OBMethod* found;
    {
        std::shared_lock read(obRuntimeLock());
        found = resolve(selector);
    }
    std::lock_guard guard(_cacheLock);
    OBMethodCache* c = _cache.load(std::memory_order_relaxed);
    bool stale = !c || c->epoch != epoch;
    // Keeps the table at most three quarters full: of 16 slots 12 are used, and the next insertion
    // doubles it to 32.
    bool full = !stale && (c->used + 1) * 4 > (c->mask + 1) * 3;
    if (stale || full) {
        // A full cache has its entries copied over, while a stale one is dropped, as its answers
        // may no longer hold.
        OBMethodCache* fresh = makeCache(full ? (c->mask + 1) * 2 : 16, epoch);
        if (full)
            for (size_t i = 0; i <= c->mask; ++i)
                if (const void* k = c->slots[i].key.load(std::memory_order_relaxed))
                    insertSlot(fresh, k, c->slots[i].method.load(std::memory_order_relaxed));
        _cache.store(fresh, std::memory_order_release);
        retire(c);
        c = fresh;
    }
    // A null result is stored too, so repeated lookups of an absent selector stay on the fast
    // path.
    insertSlot(c, selector.identity(), found);
    return found;
}

// Unlike resolve(), this also answers a method that has no implementation, and it ignores
// superclasses.
const OBMethod* OBClass::ownMethod(OBSel selector) const {
    OBDeferredMethods::materialize(this);
    std::shared_lock read(obRuntimeLock());
    for (const auto& m : _methods)
        if (m->selector() == selector) return m;
    return nullptr;
}

std::vector<const OBMethod*> OBClass::ownMethods() const {
    OBDeferredMethods::materialize(this);
    std::shared_lock read(obRuntimeLock());
    std::vector<const OBMethod*> out;
    out.reserve(_methods.size());
    for (const OBMethod* m : _methods) out.push_back(m);
    return out;
}

void OBClass::reportDeadReplacement(const OBMethod* method) const {
    OB_REPORT("OBRuntime", "-[%s %s] is exposed, not dispatched: C++ callers never reach its replacement on %s",
              method->owner()->name().c_str(), method->selector().name().c_str(), _name.c_str());
}

const OBMethod* OBClass::addMethod(OBSel selector, const OBImp* imp, OBMethodKind kind) {
    // A recorded method is added under the lock its materializer holds, and changes no answer given before.
    const bool recorded = OBDeferredMethods::isMaterializing(this);
    if (!recorded) OBDeferredMethods::materialize(this);
    const OBMethod* inherited = nullptr;
    const OBMethod* added = nullptr;
    {
        // Locking is deferred because a materializing caller already holds this lock, and taking
        // it again could deadlock.
        std::unique_lock write(obRuntimeLock(), std::defer_lock);
        if (!recorded) write.lock();
        for (const auto& m : _methods)
            if (m->selector() == selector) return nullptr;
        // Only a runtime method can replace an exposed one for nothing: the walk up the classes is for it alone.
        if (kind == OBMethodKind::Runtime && _superclass) inherited = _superclass->resolve(selector);
        _methods.push_back(new OBMethod(this, selector, imp, kind));
        added = _methods.back();
        if (!recorded) obRuntimeEpoch.fetch_add(1, std::memory_order_acq_rel);
    }
    if (inherited && inherited->kind() == OBMethodKind::Exposed && kind == OBMethodKind::Runtime)
        OBDeferredMethods::reportLater([this, inherited] { reportDeadReplacement(inherited); });
    return added;
}

// Changes only this class. If the method is inherited, the class gets its own runtime method, the
// ancestor keeps its implementation, and that one is answered as the previous.
const OBImp* OBClass::replaceMethod(OBSel selector, const OBImp* imp) {
    OBDeferredMethods::materialize(this);
    OBMethod* own = nullptr;
    {
        std::shared_lock read(obRuntimeLock());
        for (const auto& m : _methods)
            if (m->selector() == selector) own = m;
    }
    if (!own) {
        // Looked up before the addition; afterwards the lookup would find the new method.
        const OBMethod* before = lookupMethod(selector);
        const OBImp* previous = before ? before->implementation() : nullptr;
        addMethod(selector, imp, OBMethodKind::Runtime);
        return previous;
    }
    if (own->kind() == OBMethodKind::Exposed) reportDeadReplacement(own);
    // The method object stays and only its implementation changes, so pointers to it held
    // elsewhere remain valid.
    const OBImp* previous = own->exchangeImplementation(imp);
    // Sends remember implementations; a new epoch makes them look again.
    obRuntimeEpoch.fetch_add(1, std::memory_order_acq_rel);
    return previous;
}

// The nearest class wins, so a subclass's variable hides an inherited one of the same name.
const OBIvar* OBClass::ivarNamed(std::string_view name) const {
    std::shared_lock read(obRuntimeLock());
    for (const OBClass* c = this; c; c = c->_superclass)
        for (const auto& v : c->_ivars)
            if (v->name() == name) return v.get();
    return nullptr;
}

std::vector<const OBIvar*> OBClass::ownIvars() const {
    std::shared_lock read(obRuntimeLock());
    std::vector<const OBIvar*> out;
    for (const auto& v : _ivars) out.push_back(v.get());
    return out;
}

void OBClass::addIvar(std::unique_ptr<OBIvar> ivar) {
    std::unique_lock write(obRuntimeLock());
    _ivars.push_back(std::move(ivar));
}

bool OBClass::conformsTo(const OBProtocol* protocol) const {
    if (!protocol) return false;
    std::shared_lock read(obRuntimeLock());
    for (const OBClass* c = this; c; c = c->_superclass)
        for (const OBProtocol* p : c->_protocols)
            if (p->conformsTo(protocol)) return true;
    return false;
}

// Only the class's own list is checked, so a protocol adopted by an ancestor can be added again.
// The epoch stays, since protocols do not affect how selectors resolve.
bool OBClass::addProtocol(OBProtocol* protocol) {
    if (!protocol) return false;
    std::unique_lock write(obRuntimeLock());
    if (std::find(_protocols.begin(), _protocols.end(), protocol) != _protocols.end()) return false;
    _protocols.push_back(protocol);
    return true;
}

std::vector<OBProtocol*> OBClass::ownProtocols() const {
    std::shared_lock read(obRuntimeLock());
    return _protocols;
}

Ref<OBObject> OBClass::makeInstance() const {
    // The walk passes only through classes made at run time. It ends with null at a C++ class
    // without a factory, whose ancestors would build an object of the wrong C++ type.
    const OBClass* c = this;
    // A class made at run time builds what its nearest C++ ancestor builds.
    while (c && !c->_factory) c = c->_cppType ? nullptr : c->_superclass;
    if (!c) return nullptr;
    Ref<OBObject> object = c->_factory();
    // The ancestor's factory knows nothing of this class, so the new object is moved to it here.
    if (object && c != this) object->obSetClass(const_cast<OBClass*>(this));
    return object;
}
