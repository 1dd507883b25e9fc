#include "platform/core/OBValueArena.h"

#include <cstdlib>
#include <mutex>
#include <new>
#include <sys/single_threaded.h>

// Chunks are aligned to their size, so a block finds its chunk from its own address.
struct OBValueArena::Chunk {
    // The blocks in use, plus a reserve while it is the arena's current chunk: the arena counts the
    // blocks it hands out without an atomic step and settles when it moves on.
    std::atomic<uint32_t> count{Reserve};
    static constexpr uint32_t Reserve = 1u << 30;  // far more blocks than a chunk holds
};

namespace {

constexpr size_t Alignment = alignof(std::max_align_t);
constexpr size_t HeaderSize = 64;

// Freed chunks kept for the next decoder, up to 2 MB: a heap that gave them back would fault their
// pages in again for each document.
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

void* takeChunk() noexcept {
    KeptChunkList& kept = keptChunks();
    {
        std::lock_guard guard(kept.lock);
        if (kept.count) return kept.chunks[--kept.count];
    }
    return std::aligned_alloc(OBValueArena::ChunkSize, OBValueArena::ChunkSize);
}

void giveBackChunk(void* chunk) noexcept {
    KeptChunkList& kept = keptChunks();
    {
        std::lock_guard guard(kept.lock);
        if (kept.count < KeptChunks) {
            kept.chunks[kept.count++] = chunk;
            return;
        }
    }
    std::free(chunk);
}

}  // namespace

OBValueArena::~OBValueArena() { leaveChunk(); }

void OBValueArena::leaveChunk() noexcept {
    if (!_chunk) return;
    uint32_t unused = Chunk::Reserve - _handedOut;
    if (_chunk->count.fetch_sub(unused, std::memory_order_acq_rel) == unused) destroy(_chunk);
    _chunk = nullptr;
}

void* OBValueArena::allocate(size_t size) noexcept {
    if (size == 0 || size > MaximumBlock) return nullptr;
    size = (size + Alignment - 1) & ~(Alignment - 1);
    if (!_chunk || _used + size > ChunkSize) {
        void* memory = takeChunk();
        if (!memory) return nullptr;
        leaveChunk();
        _chunk = new (memory) Chunk();
        _used = HeaderSize;
        _handedOut = 0;
    }
    void* block = reinterpret_cast<char*>(_chunk) + _used;
    _used += size;
    ++_handedOut;
    return block;
}

void OBValueArena::free(void* block) noexcept {
    auto* chunk = reinterpret_cast<Chunk*>(reinterpret_cast<uintptr_t>(block) & ~uintptr_t(ChunkSize - 1));
    if (__libc_single_threaded) {
        uint32_t count = chunk->count.load(std::memory_order_relaxed) - 1;
        chunk->count.store(count, std::memory_order_relaxed);
        if (count == 0) destroy(chunk);
        return;
    }
    if (chunk->count.fetch_sub(1, std::memory_order_acq_rel) == 1) destroy(chunk);
}

void OBValueArena::destroy(Chunk* chunk) noexcept {
    chunk->~Chunk();
    giveBackChunk(chunk);
}
