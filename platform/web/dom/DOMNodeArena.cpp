#include "platform/web/dom/DOMNodeArena.h"
#include <algorithm>
#include <cstdlib>
#include <new>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace {

// Before every node: where its memory came from (none: the heap), and its size.
struct alignas(alignof(std::max_align_t)) NodeHeader {
    DOMNodeArena* arena;
    size_t size;
};

constexpr size_t kHeader = sizeof(NodeHeader);
constexpr size_t kAlignment = alignof(std::max_align_t);
// Below the size glibc maps on its own, so chunks are reused from the heap, not faulted in anew.
constexpr size_t kChunk = size_t(32) << 10;

thread_local DOMNodeArena* t_current = nullptr;

}  // namespace

DOMNodeArena::Scope::Scope() : _arena(new DOMNodeArena), _previous(t_current) { t_current = _arena; }

DOMNodeArena::Scope::~Scope() {
    t_current = _previous;
    if (_arena) _arena->letGo();
}

DOMNodeArena::~DOMNodeArena() {
    for (std::byte* chunk : _chunks) std::free(chunk);
}

void* DOMNodeArena::take(size_t bytes) {
    bytes = (bytes + kAlignment - 1) & ~(kAlignment - 1);
    if (size_t(_end - _next) < bytes) {
        const size_t size = std::max(kChunk, bytes);
        auto* chunk = static_cast<std::byte*>(std::malloc(size));
        if (!chunk) throw std::bad_alloc();
        _chunks.push_back(chunk);
        _next = chunk, _end = chunk + size;
    }
    void* p = _next;
    _next += bytes;
    _holds.fetch_add(1, std::memory_order_relaxed);
    return p;
}

void DOMNodeArena::letGo() noexcept {
    if (_holds.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

void* DOMNodeArena::allocate(size_t size) {
    DOMNodeArena* arena = t_current;
    void* block = arena ? arena->take(kHeader + size) : std::malloc(kHeader + size);
    if (!block) throw std::bad_alloc();
    static_cast<NodeHeader*>(block)->arena = arena;
    static_cast<NodeHeader*>(block)->size = size;
    return static_cast<std::byte*>(block) + kHeader;
}

void DOMNodeArena::release(void* object) noexcept {
    if (!object) return;
    auto* header = reinterpret_cast<NodeHeader*>(static_cast<std::byte*>(object) - kHeader);
    DOMNodeArena* arena = header->arena;
    if (!arena) return std::free(header);
#if defined(__SANITIZE_ADDRESS__)
    // The place is never reused, so any later use of the node is one the sanitizer reports.
    ASAN_POISON_MEMORY_REGION(header, kHeader + header->size);
#endif
    arena->letGo();
}
