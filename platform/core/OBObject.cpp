/*
 * Carries out the reference counting and the lazily made parts of the root object. The last
 * release clears the weak block under its lock and then deletes the object, while the block lives
 * on until its last holder lets go. The weak block, side table and class pointer are made or
 * looked up on first use and published atomically.
 */
#include "platform/core/OBObject.h"

#include "platform/core/OBRuntime.h"

#include <cstdio>
#include <thread>

void OBWeakBlock::lock() noexcept {
    while (busy.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
}

void OBWeakBlock::letGo() noexcept {
    if (holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

OBObject::~OBObject() {
    if (OBSideTable* side = _obSide.exchange(nullptr, std::memory_order_acq_rel)) obDestroySideTable(side);
    // Gives up the object's own hold; remaining weak references keep the block alive.
    if (OBWeakBlock* block = _obWeak.load(std::memory_order_acquire)) block->letGo();
}

void OBObject::obRelease() const noexcept {
    if (_obRefs.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    // Zero the weak references first, so nobody promotes an object being destroyed.
    if (OBWeakBlock* block = _obWeak.load(std::memory_order_acquire)) {
        // Waits for a Weak::lock() in progress, which reads the object's count and must finish
        // before the delete.
        block->lock();
        block->object.store(nullptr, std::memory_order_release);
        block->unlock();
    }
    delete this;
}

bool OBObject::obTryRetain() const noexcept {
    int32_t n = _obRefs.load(std::memory_order_relaxed);
    // A count of zero is never raised again. A failed exchange reloads n, so the test sees the
    // current count.
    while (n > 0) {
        if (_obRefs.compare_exchange_weak(n, n + 1, std::memory_order_acq_rel, std::memory_order_relaxed)) return true;
    }
    return false;
}

OBWeakBlock* OBObject::obWeakBlock() const {
    OBWeakBlock* block = _obWeak.load(std::memory_order_acquire);
    if (block) return block;
    auto* fresh = new OBWeakBlock{};
    fresh->object.store(const_cast<OBObject*>(this), std::memory_order_relaxed);
    fresh->holders.store(1, std::memory_order_relaxed);  // the object's own hold
    // If another thread published first, block now holds its pointer and the fresh one is
    // discarded.
    if (_obWeak.compare_exchange_strong(block, fresh, std::memory_order_acq_rel)) return fresh;
    delete fresh;
    return block;
}

OBSideTable* OBObject::obSideTable(bool create) const {
    OBSideTable* side = _obSide.load(std::memory_order_acquire);
    if (side || !create) return side;
    OBSideTable* fresh = obCreateSideTable();
    if (_obSide.compare_exchange_strong(side, fresh, std::memory_order_acq_rel)) return fresh;
    obDestroySideTable(fresh);
    return side;
}

OBClass* OBObject::obResolveClass() const {
    OBClass* cls = OBRegistry::shared().classForObject(this);
    _obIsa.store(cls, std::memory_order_release);
    return cls;
}

std::string OBObject::description() const {
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
    OBClass* cls = obClass();
    return "<" + (cls ? obClassName(cls) : std::string("OBObject")) + ": " + address + ">";
}
