/*
 * Makes string storages, either counted ones for a caller or immortal ones shared through a
 * process-wide table. A look-up tries the thread's cache first and takes the table's lock only on
 * a miss. Table entries are never freed, which is what lets the caches keep bare pointers to them.
 */
#include "platform/core/OBStringStorage.h"

#include <functional>
#include <mutex>
#include <new>
#include <unordered_map>

namespace {

// The thread's most recent texts of the process's table, by hash: a hit takes no lock.
constexpr size_t CacheSlots = 256;
thread_local const OBStringStorage* cache[CacheSlots];

}  // namespace

template <class Text>
const OBStringStorage* OBStringStorage::place(Text&& text, OBValueArena* arena) {
    Block block = allocate(sizeof(OBStringStorage), arena);
    try {
        return new (block.memory) OBStringStorage(std::forward<Text>(text), false, block.arenaOffset);
    } catch (...) {
        // The constructor may throw while copying the text, and the block has no owner yet.
        free(block.memory, block.arenaOffset);
        throw;
    }
}

const OBStringStorage* OBStringStorage::make(std::string_view text, OBValueArena* arena) { return place(text, arena); }

const OBStringStorage* OBStringStorage::make(std::string&& text) { return place(std::move(text), nullptr); }

const OBStringStorage* OBStringStorage::empty() noexcept {
    // Never deleted, so it stays valid while other statics are destroyed at exit.
    static const auto* storage = new OBStringStorage(std::string(), true, 0);
    return storage;
}

const OBStringStorage* OBStringStorage::intern(std::string_view text) {
    const OBStringStorage* found = interned(text);
    return found ? found : make(text);
}

const OBStringStorage* OBStringStorage::interned(std::string_view text) {
    if (text.empty()) return empty();
    if (text.size() > MaximumInternedLength) return nullptr;
    size_t hash = std::hash<std::string_view>()(text);
    const OBStringStorage*& cached = cache[hash % CacheSlots];
    // Different texts can share a slot, so the text itself is compared; a miss later overwrites
    // the slot.
    if (cached && cached->_text == text) return cached;
    static std::mutex lock;
    static auto* table = new std::unordered_map<std::string_view, const OBStringStorage*>();
    std::lock_guard guard(lock);
    auto found = table->find(text);
    if (found != table->end()) return cached = found->second;
    if (table->size() >= MaximumInternedCount) return nullptr;
    const auto* made = new OBStringStorage(std::string(text), true, 0);
    // The key views the stored text, not the argument, whose bytes may go away after the call.
    table->emplace(made->_text, made);
    return cached = made;
}
