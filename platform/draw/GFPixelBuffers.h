#pragma once
// vyn: internal
// Large pixel buffers kept a while after use for the next bitmap of about their size. A page's bitmap is
// megabytes, which the allocator hands back to the system as soon as it is freed, so each new one would
// fault every memory page in again and have the system clear it; a kept one is only cleared. A new one's pages
// are made in one call rather than one fault a page.

#include "GFPixelAllocator.h"

#include <cstddef>
#include <cstdint>

class GFPixelBuffers {
public:
    // An empty buffer with room for `bytes`: a kept one where one fits (at most twice as large), else new.
    static GFPixelBytes take(size_t bytes);
    // Keeps a large buffer for a later take while the kept ones stay within their bounds (the oldest let go
    // first); a small one is freed at once.
    static void give(GFPixelBytes&& buffer) noexcept;
    // Frees every kept buffer.
    static void clear() noexcept;
    static size_t keptBytes() noexcept;

    static constexpr size_t kSmallest = size_t(256) << 10;
    static constexpr size_t kMostKept = 4;
    static constexpr size_t kMostKeptBytes = size_t(32) << 20;
};
