#pragma once
// A decoder's area for the parts of the values it makes (dictionaries with their entries, strings):
// each part takes the next bytes of a chunk instead of an allocation of its own, and a chunk goes
// back to the heap in one step when the last part in it is freed, whichever thread frees it. Parts
// are counted and freed one by one as any; only where their bytes come from differs. The first chunk
// is about the size of the document, the next ones twice the one before up to 64 KB, so a small
// document kept for long holds little more than its values.

#include <atomic>
#include <cstddef>
#include <cstdint>

class OBValueArena {
public:
    static constexpr size_t MinimumChunk = 1024;
    static constexpr size_t MaximumChunk = 64 * 1024;
    // The largest part a chunk takes; a larger one comes from the heap.
    static constexpr size_t MaximumBlock = MaximumChunk / 8;

    // `expected`: about how many bytes of values the document makes (its own length will do).
    explicit OBValueArena(size_t expected = 0) noexcept;
    OBValueArena(const OBValueArena&) = delete;
    OBValueArena& operator=(const OBValueArena&) = delete;
    // The parts made keep their chunks.
    ~OBValueArena();

    // Room for a part: its bytes and where they sit in their chunk, in 16-byte steps (never 0).
    struct Block {
        void* memory;
        uint16_t offset;
    };
    // `size` bytes aligned for any part, or none (null memory) when a chunk does not take the size.
    Block allocate(size_t size) noexcept;
    // Gives back a block allocate() answered, once the part in it is destroyed.
    static void free(void* memory, uint16_t offset) noexcept;

private:
    struct Chunk;
    Chunk* _chunk = nullptr;
    size_t _chunkSize;  // of the current chunk, or of the first one to come
    size_t _used = 0;
    uint32_t _handedOut = 0;  // blocks of the current chunk

    void leaveChunk() noexcept;
    static void destroy(Chunk* chunk) noexcept;
};
