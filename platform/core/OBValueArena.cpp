#include "platform/core/OBValueArena.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <new>
#include <sys/single_threaded.h>

// A block finds its chunk from its own offset in it.
struct OBValueArena::Chunk {
    explicit Chunk(size_t s) noexcept : size(s) {}
    // The blocks in use, plus a reserve while it is the arena's current chunk: the arena counts the
    // blocks it hands out without an atomic step and settles when it moves on.
    std::atomic<uint32_t> count{Reserve};
    static constexpr uint32_t Reserve = 1u << 30;  // far more blocks than a chunk holds
    const size_t size;
};

namespace {

constexpr size_t Alignment = 16;  // also the unit of a block's offset
constexpr size_t HeaderSize = 64;
static_assert(OBValueArena::MaximumChunk / Alignment <= UINT16_MAX);

// Freed chunks of the largest size kept for the next decoder, up to 2 MB: a heap that gave them back
// would fault their pages in again for each document.
constexpr size_t KeptChunks = 32;

struct KeptChunkList {
    std::mutex lock;
    void* chunks[KeptChunks];
    size_t count = 0;
};

KeptChunkList& keptChunks() {
    static auto* list = new KeptChunkList();
    return *list;
}

void* takeChunk(size_t size) noexcept {
    KeptChunkList& kept = keptChunks();
    if (size == OBValueArena::MaximumChunk) {
        std::lock_guard guard(kept.lock);
        if (kept.count) return kept.chunks[--kept.count];
    }
    return std::malloc(size);
}

void giveBackChunk(void* chunk, size_t size) noexcept {
    KeptChunkList& kept = keptChunks();
    if (size == OBValueArena::MaximumChunk) {
        std::lock_guard guard(kept.lock);
        if (kept.count < KeptChunks) {
            kept.chunks[kept.count++] = chunk;
            return;
        }
    }
    std::free(chunk);
}

}  // namespace

OBValueArena::OBValueArena(size_t expected) noexcept {
    size_t size = MinimumChunk;
    while (size < expected && size < MaximumChunk) size *= 2;
    _chunkSize = size;
}

OBValueArena::~OBValueArena() { leaveChunk(); }

void OBValueArena::leaveChunk() noexcept {
    if (!_chunk) return;
    uint32_t unused = Chunk::Reserve - _handedOut;
    if (_chunk->count.fetch_sub(unused, std::memory_order_acq_rel) == unused) destroy(_chunk);
    _chunk = nullptr;
}

OBValueArena::Block OBValueArena::allocate(size_t size) noexcept {
    if (size == 0 || size > MaximumBlock) return {nullptr, 0};
    size = (size + Alignment - 1) & ~(Alignment - 1);
    if (!_chunk || _used + size > _chunkSize) {
        size_t next = _chunk ? std::min(_chunkSize * 2, MaximumChunk) : _chunkSize;
        // A part larger than a quarter of a small chunk waits for a larger one.
        while (next < MaximumChunk && size > (next - HeaderSize) / 4) next *= 2;
        void* memory = takeChunk(next);
        if (!memory) return {nullptr, 0};
        leaveChunk();
        _chunk = new (memory) Chunk(next);
        _chunkSize = next;
        _used = HeaderSize;
        _handedOut = 0;
    }
    Block block{reinterpret_cast<char*>(_chunk) + _used, uint16_t(_used / Alignment)};
    _used += size;
    ++_handedOut;
    return block;
}

void OBValueArena::free(void* memory, uint16_t offset) noexcept {
    auto* chunk = reinterpret_cast<Chunk*>(static_cast<char*>(memory) - size_t(offset) * Alignment);
    if (__libc_single_threaded) {
        uint32_t count = chunk->count.load(std::memory_order_relaxed) - 1;
        chunk->count.store(count, std::memory_order_relaxed);
        if (count == 0) destroy(chunk);
        return;
    }
    if (chunk->count.fetch_sub(1, std::memory_order_acq_rel) == 1) destroy(chunk);
}

void OBValueArena::destroy(Chunk* chunk) noexcept {
    size_t size = chunk->size;
    chunk->~Chunk();
    giveBackChunk(chunk, size);
}
