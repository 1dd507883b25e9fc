#include "platform/core/OBRuntimeArena.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

namespace {

// Blocks grow from a small first one (a small program registers little) to a cap.
constexpr size_t kFirstBlock = size_t(1) << 18;
constexpr size_t kLargestBlock = size_t(1) << 22;

struct Arena {
    std::mutex lock;
    std::vector<void*> blocks;  // kept, so every carved object stays reachable
    char* next = nullptr;
    char* end = nullptr;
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

}  // namespace

void* obRuntimeArenaAllocate(size_t size, size_t alignment) {
    Arena& a = arena();
    std::lock_guard guard(a.lock);
    if (!a.next || alignUp(a.next, alignment) + size > a.end) {
        const size_t bytes = std::max(a.nextBlockSize, size + alignment);
        a.nextBlockSize = std::min(a.nextBlockSize * 2, kLargestBlock);
        void* block = makeBlock(bytes);
        a.blocks.push_back(block);
        a.next = static_cast<char*>(block);
        a.end = a.next + bytes;
    }
    char* p = alignUp(a.next, alignment);
    a.next = p + size;
    return p;
}
