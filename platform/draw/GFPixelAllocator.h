#pragma once
// vyn: internal
// Storage for pixel rows. A bitmap of megabytes gets memory of its own, placed on the system's large-page grain
// and marked for large pages where it fills them: a page's first write then makes 2 MB at once instead of faulting
// in 512 small pages, and the system lets it go as fast. Smaller buffers come from the ordinary allocator.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

class GFPixelAllocator {
public:
    using value_type = uint8_t;
    template <class U>
    struct rebind {
        static_assert(std::is_same_v<U, uint8_t>, "pixel storage is bytes");
        using other = GFPixelAllocator;
    };

    GFPixelAllocator() noexcept = default;
    uint8_t* allocate(size_t bytes);
    void deallocate(uint8_t* data, size_t bytes) noexcept;
    bool operator==(const GFPixelAllocator&) const noexcept { return true; }

    // From this size a buffer is mapped on its own.
    static constexpr size_t kMappedFrom = size_t(1536) << 10;
    static constexpr size_t kLargePage = size_t(2) << 20;
    // The part of a mapping of `bytes` marked for large pages: its whole large pages, and the last one too when
    // the buffer fills all but at most an eighth of it.
    static size_t largePageBytes(size_t bytes) noexcept;
    // The length mapped for a buffer of `bytes`.
    static size_t mappedBytes(size_t bytes) noexcept;
};

using GFPixelBytes = std::vector<uint8_t, GFPixelAllocator>;
