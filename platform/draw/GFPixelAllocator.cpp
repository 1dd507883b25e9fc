/*
 * Gives pixel storage from one of two sources, chosen by size alone: operator new below
 * kMappedFrom, an anonymous mapping from there on. Deallocating picks the source and works out the
 * mapped length again from the byte count, so that count must be the one passed to allocate.
 */
#include "GFPixelAllocator.h"

#include <new>

#include <sys/mman.h>
#include <unistd.h>

namespace {

size_t roundUp(size_t n, size_t grain) { return (n + grain - 1) / grain * grain; }

size_t systemPage() {
    static const size_t page = size_t(::sysconf(_SC_PAGESIZE));
    return page;
}

// A mapping of `length` bytes starting on the large-page grain: a larger one cut down to it.
void* mapAligned(size_t length) {
    const size_t grain = GFPixelAllocator::kLargePage;
    // The extra grain guarantees an aligned start inside the mapping wherever the system places
    // it; the spare ends are unmapped below.
    void* raw = ::mmap(nullptr, length + grain, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const uintptr_t start = uintptr_t(raw), aligned = roundUp(start, grain);
    if (aligned > start) ::munmap(raw, aligned - start);
    const uintptr_t end = start + length + grain, used = aligned + length;
    if (end > used) ::munmap(reinterpret_cast<void*>(used), end - used);
    return reinterpret_cast<void*>(aligned);
}

}  // namespace

size_t GFPixelAllocator::largePageBytes(size_t bytes) noexcept {
    const size_t whole = bytes / kLargePage * kLargePage;
    // 5.75 MB leaves 1.75 MB over two whole large pages, just enough to count as 6 MB; one byte
    // less counts as 4 MB.
    return bytes - whole >= kLargePage - kLargePage / 8 ? whole + kLargePage : whole;
}

size_t GFPixelAllocator::mappedBytes(size_t bytes) noexcept {
    const size_t pages = roundUp(bytes, systemPage());
    const size_t large = largePageBytes(bytes);
    // The large part is the longer one only when the last large page was rounded up, and the
    // mapping must then reach its end.
    return large > pages ? large : pages;
}

uint8_t* GFPixelAllocator::allocate(size_t bytes) {
    if (bytes < kMappedFrom) return static_cast<uint8_t*>(::operator new(bytes));
    void* data = mapAligned(mappedBytes(bytes));
    if (!data) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    // Only advice: without large pages to spare the system gives small ones.
    if (const size_t large = largePageBytes(bytes)) ::madvise(data, large, MADV_HUGEPAGE);
#endif
    return static_cast<uint8_t*>(data);
}

void GFPixelAllocator::deallocate(uint8_t* data, size_t bytes) noexcept {
    if (!data) return;
    if (bytes < kMappedFrom) {
        ::operator delete(data, bytes);
        return;
    }
    ::munmap(data, mappedBytes(bytes));
}
