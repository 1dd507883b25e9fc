#include "platform/core/OBValueStorage.h"

#include "platform/core/OBValueArena.h"

#include <new>

OBValueStorage::Block OBValueStorage::allocate(size_t size, OBValueArena* arena) {
    if (arena)
        if (void* memory = arena->allocate(size)) return {memory, true};
    return {::operator new(size), false};
}

void OBValueStorage::free(void* memory, bool inArena) noexcept {
    if (inArena) OBValueArena::free(memory);
    else ::operator delete(memory);
}
