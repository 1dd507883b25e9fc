#include "platform/core/OBRuntimeArena.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

namespace {

// Blocks grow from a small first one (a small program registers little) to a cap.
constexpr size_t kFirstBlock = size_t(1) << 18;
constexpr size_t kLargestBlock = size_t(1) << 22;

// A block begins with its own cursor. Carving takes no lock (start-up carves a record and an implementation for
// each method it registers): a cursor is moved by one compare-and-swap, and only a new block takes the mutex.
struct Block {
    std::atomic<char*> next;
    char* end;
};

struct Arena {
    std::mutex grow;
    std::vector<void*> blocks;  // kept, so every carved object stays reachable
    std::atomic<Block*> current{nullptr};
    size_t nextBlockSize = kFirstBlock;
};

Arena& arena() {
    static auto* a = new Arena;
    return *a;
}

// A heap block, not a mapping of its own, so that leak checkers scan what the arena's objects point to. (Making
// its pages at once, or as huge pages, measured no faster than the faults of the pages used.)
void* makeBlock(size_t bytes) {
    void* block = std::malloc(bytes);
    if (!block) throw std::bad_alloc();
    return block;
}

char* alignUp(char* p, size_t alignment) {
    return reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(p) + alignment - 1) & ~(alignment - 1));
}

char* carve(Block* b, size_t size, size_t alignment) {
    char* p = b->next.load(std::memory_order_relaxed);
    for (;;) {
        char* start = alignUp(p, alignment);
        if (reinterpret_cast<uintptr_t>(start) + size > reinterpret_cast<uintptr_t>(b->end)) return nullptr;
        if (b->next.compare_exchange_weak(p, start + size, std::memory_order_relaxed)) return start;
    }
}

}  // namespace

void* obRuntimeArenaAllocate(size_t size, size_t alignment) {
    Arena& a = arena();
    for (;;) {
        Block* b = a.current.load(std::memory_order_acquire);
        if (b)
            if (char* p = carve(b, size, alignment)) return p;
        std::lock_guard guard(a.grow);
        if (a.current.load(std::memory_order_relaxed) != b) continue;  // another thread made the next block
        const size_t bytes = std::max(a.nextBlockSize, sizeof(Block) + size + alignment);
        a.nextBlockSize = std::min(a.nextBlockSize * 2, kLargestBlock);
        void* raw = makeBlock(bytes);
        a.blocks.push_back(raw);
        auto* fresh = new (raw) Block;
        fresh->end = static_cast<char*>(raw) + bytes;
        fresh->next.store(static_cast<char*>(raw) + sizeof(Block), std::memory_order_relaxed);
        a.current.store(fresh, std::memory_order_release);
    }
}
