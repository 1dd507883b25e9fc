#pragma once
// The count every shared part of a value starts with (a string's text, data, an array, a dictionary,
// a structure). A part only one value holds is freed without an atomic step, and so is every part
// while the process has one thread; a part made to live for the process (a key every dictionary
// repeats) is never counted at all.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <sys/single_threaded.h>

class OBValueArena;

class OBValueStorage {
public:
    OBValueStorage(const OBValueStorage&) = delete;
    OBValueStorage& operator=(const OBValueStorage&) = delete;

    void retain() const noexcept {
        if (_immortal) return;
        if (__libc_single_threaded) _count.store(_count.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        else _count.fetch_add(1, std::memory_order_relaxed);
    }
    // True when the reference given up was the last: the caller frees the part.
    bool release() const noexcept {
        if (_immortal) return false;
        // The only holder is the one letting go: nobody can take another reference meanwhile.
        uint32_t count = _count.load(std::memory_order_acquire);
        if (count == 1) return true;
        if (__libc_single_threaded) {
            _count.store(count - 1, std::memory_order_relaxed);
            return false;
        }
        return _count.fetch_sub(1, std::memory_order_acq_rel) == 1;
    }
    // More than one value holds it (a part that lives for the process counts as held by all).
    bool isShared() const noexcept { return _immortal || _count.load(std::memory_order_acquire) > 1; }

    // The bytes for a part of `size`: from `arena` where there is one that takes it, else the heap.
    struct Block {
        void* memory;
        uint16_t arenaOffset;  // where it sits in an arena's chunk; 0 for the heap
    };
    static Block allocate(size_t size, OBValueArena* arena);
    // Destroys the last reference's part and gives its bytes back.
    template <class Part>
    static void destroy(const Part* part) noexcept {
        uint16_t arenaOffset = part->_arenaOffset;
        part->~Part();
        free(const_cast<Part*>(part), arenaOffset);
    }

protected:
    explicit OBValueStorage(bool immortal = false, uint16_t arenaOffset = 0) noexcept
        : _immortal(immortal), _arenaOffset(arenaOffset) {}
    ~OBValueStorage() = default;

    // Gives back a block allocate() answered (a part's, or one whose part was never made).
    static void free(void* memory, uint16_t arenaOffset) noexcept;

private:
    mutable std::atomic<uint32_t> _count{1};
    const bool _immortal;
    const uint16_t _arenaOffset;
};
