/*
 * Takes a part's bytes from an arena or the heap; the offset tells free() which.
 */
#include "platform/core/OBValueStorage.h"

#include "platform/core/OBValueArena.h"

#include <new>

OBValueStorage::Block OBValueStorage::allocate(size_t size, OBValueArena* arena) {
    if (arena) {
        OBValueArena::Block block = arena->allocate(size);
        if (block.memory) return {block.memory, block.offset};
    }
    return {::operator new(size), 0};
}

void OBValueStorage::free(void* memory, uint16_t arenaOffset) noexcept {
    // Arena offsets start at 4 (a 64-byte chunk header in 16-byte steps), so 0 can mark the heap.
    if (arenaOffset) OBValueArena::free(memory, arenaOffset);
    else ::operator delete(memory);
}
