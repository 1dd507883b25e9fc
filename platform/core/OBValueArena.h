#pragma once
// A decoder's area for the parts of the values it makes (dictionaries with their entries, strings):
// each part takes the next bytes of a 64 KB chunk instead of an allocation of its own, and a chunk
// goes back to the heap in one step when the last part in it is freed, whichever thread frees it.
// Parts are counted and freed one by one as any; only where their bytes come from differs.

#include <atomic>
#include <cstddef>
#include <cstdint>

class OBValueArena {
public:
    static constexpr size_t ChunkSize = 64 * 1024;
    // The largest part a chunk takes; a larger one comes from the heap.
    static constexpr size_t MaximumBlock = ChunkSize / 8;

    OBValueArena() = default;
    OBValueArena(const OBValueArena&) = delete;
    OBValueArena& operator=(const OBValueArena&) = delete;
    // The parts made keep their chunks.
    ~OBValueArena();

    // `size` bytes aligned for any part, or null when the size is past MaximumBlock (or memory ran out).
    void* allocate(size_t size) noexcept;
    // Gives back a block allocate() answered, once the part in it is destroyed.
    static void free(void* block) noexcept;

private:
    struct Chunk;
    Chunk* _chunk = nullptr;
    size_t _used = 0;
    uint32_t _handedOut = 0;  // blocks of the current chunk

    void leaveChunk() noexcept;
    static void destroy(Chunk* chunk) noexcept;
};
