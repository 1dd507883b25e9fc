#include "GFPixelBuffers.h"

#include <deque>
#include <mutex>

#include <sys/mman.h>
#include <unistd.h>

namespace {

struct Kept {
    std::mutex lock;
    std::deque<GFPixelBytes> buffers;  // oldest first
    size_t bytes = 0;
};

// Never destroyed: images and contexts freed by other statics at exit still give their buffers back.
Kept& kept() {
    static Kept* k = new Kept();
    return *k;
}

// A new buffer's pages made at once, as it is about to be written whole: one call in place of a fault for each
// page as it is first touched. Only whole pages inside the buffer; a system without the call faults as before.
void populate(uint8_t* data, size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    const uintptr_t page = uintptr_t(::sysconf(_SC_PAGESIZE));
    const uintptr_t start = (uintptr_t(data) + page - 1) & ~(page - 1), end = (uintptr_t(data) + bytes) & ~(page - 1);
    if (end > start) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
#else
    (void)data, (void)bytes;
#endif
}

}  // namespace

GFPixelBytes GFPixelBuffers::take(size_t bytes) {
    GFPixelBytes buffer;
    if (bytes >= kSmallest) {
        Kept& k = kept();
        std::lock_guard<std::mutex> hold(k.lock);
        auto best = k.buffers.end();
        for (auto it = k.buffers.begin(); it != k.buffers.end(); ++it)
            if (it->capacity() >= bytes && it->capacity() / 2 <= bytes &&
                (best == k.buffers.end() || it->capacity() < best->capacity()))
                best = it;
        if (best != k.buffers.end()) {
            k.bytes -= best->capacity();
            buffer = std::move(*best);
            k.buffers.erase(best);
        }
    }
    buffer.clear();
    if (buffer.capacity() >= bytes) return buffer;
    buffer.reserve(bytes);
    if (bytes >= kSmallest) populate(buffer.data(), bytes);
    return buffer;
}

void GFPixelBuffers::give(GFPixelBytes&& buffer) noexcept {
    GFPixelBytes mine = std::move(buffer);
    const size_t size = mine.capacity();
    if (size < kSmallest || size > kMostKeptBytes) return;
    std::vector<GFPixelBytes> freed;  // let go outside the lock
    Kept& k = kept();
    std::lock_guard<std::mutex> hold(k.lock);
    while (!k.buffers.empty() && (k.buffers.size() >= kMostKept || k.bytes + size > kMostKeptBytes)) {
        k.bytes -= k.buffers.front().capacity();
        freed.push_back(std::move(k.buffers.front()));
        k.buffers.pop_front();
    }
    k.buffers.push_back(std::move(mine));
    k.bytes += size;
}

void GFPixelBuffers::clear() noexcept {
    std::deque<GFPixelBytes> freed;
    Kept& k = kept();
    std::lock_guard<std::mutex> hold(k.lock);
    freed.swap(k.buffers);
    k.bytes = 0;
}

size_t GFPixelBuffers::keptBytes() noexcept {
    Kept& k = kept();
    std::lock_guard<std::mutex> hold(k.lock);
    return k.bytes;
}
