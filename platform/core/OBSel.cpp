#include "platform/core/OBSel.h"

#include "platform/core/OBRuntimeArena.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace {

// Open addressing over the names' hashes, which each slot keeps beside its selector: a program interns thousands
// of names, and a look-up then reads one slot and compares a name only where the hash agrees. The
// hash is computed once a call; the selectors live in the runtime's arena and are never freed.
//
// Look-ups take no lock (a class's first use interns each of its methods' names, and a lock's two atomic updates
// cost as much as the probe): a slot's hash is written before its selector is published, and a grown table is
// published whole, the old one kept for readers still probing it. A name not found is looked for again, and
// added, under the writers' mutex.
struct SelectorSlots {
    struct Slot {
        std::atomic<size_t> hash{0};
        std::atomic<OBSelInfo*> info{nullptr};
    };
    // Zeroed pages from the system (an empty slot is all zero bits), touched only where names fall.
    explicit SelectorSlots(size_t size) : mask(size - 1), slots(static_cast<Slot*>(std::calloc(size, sizeof(Slot)))) {
        static_assert(std::is_trivially_destructible_v<Slot>);
        if (!slots) throw std::bad_alloc();
    }
    const size_t mask;
    Slot* const slots;

    OBSelInfo* find(std::string_view name, size_t hash) const {
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot& s = slots[i];
            OBSelInfo* info = s.info.load(std::memory_order_acquire);
            if (!info) return nullptr;
            if (s.hash.load(std::memory_order_relaxed) == hash && info->name == name) return info;
        }
    }
    void place(size_t hash, OBSelInfo* info) {
        size_t i = hash & mask;
        while (slots[i].info.load(std::memory_order_relaxed)) i = (i + 1) & mask;
        slots[i].hash.store(hash, std::memory_order_relaxed);
        slots[i].info.store(info, std::memory_order_release);
    }
};

struct SelectorTable {
    std::mutex writers;
    // Small at first: a start-up interns only the names its code sends and those of the classes it uses.
    std::atomic<SelectorSlots*> current{new SelectorSlots(size_t(1) << 12)};
    std::vector<SelectorSlots*> retired;  // still read by look-ups that began before a growth
    size_t count = 0;

    // Kept at most half full, so a probe ends soon. Under the writers' mutex.
    SelectorSlots* growIfNeeded() {
        SelectorSlots* slots = current.load(std::memory_order_relaxed);
        if ((count + 1) * 2 <= slots->mask + 1) return slots;
        auto* grown = new SelectorSlots((slots->mask + 1) * 2);
        for (size_t i = 0; i <= slots->mask; ++i)
            if (OBSelInfo* info = slots->slots[i].info.load(std::memory_order_relaxed))
                grown->place(slots->slots[i].hash.load(std::memory_order_relaxed), info);
        retired.push_back(slots);
        current.store(grown, std::memory_order_release);
        return grown;
    }
};

// Eight bytes a step, then mixed: a start-up hashes tens of thousands of names, each once.
size_t nameHash(std::string_view name) {
    uint64_t h = 0x9E3779B97F4A7C15ull ^ name.size();
    size_t i = 0;
    for (; i + 8 <= name.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, name.data() + i, 8);
        h = (h ^ word) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    }
    uint64_t tail = 0;
    if (i < name.size()) std::memcpy(&tail, name.data() + i, name.size() - i);
    h = (h ^ tail) * 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 29;
    h *= 0xFF51AFD7ED558CCDull;
    return size_t(h ^ (h >> 32));
}

SelectorTable& table() {
    static auto* t = new SelectorTable;
    return *t;
}

}  // namespace

OBSel OBSel::intern(std::string_view name) {
    SelectorTable& t = table();
    const size_t hash = nameHash(name);
    if (OBSelInfo* found = t.current.load(std::memory_order_acquire)->find(name, hash)) return OBSel(found);
    std::lock_guard write(t.writers);
    if (OBSelInfo* found = t.current.load(std::memory_order_relaxed)->find(name, hash)) return OBSel(found);
    SelectorSlots* slots = t.growIfNeeded();
    auto* info = new (obRuntimeArenaAllocate(sizeof(OBSelInfo), alignof(OBSelInfo))) OBSelInfo;
    info->name = std::string(name);
    slots->place(hash, info);
    ++t.count;
    return OBSel(info);
}

const std::string& OBSel::name() const noexcept {
    static const auto* empty = new std::string();
    return _info ? _info->name : *empty;
}

unsigned OBSel::parameterCount() const noexcept {
    return _info ? unsigned(std::count(_info->name.begin(), _info->name.end(), ':')) : 0;
}
