#pragma once
// Where a context's objects and their slots live: blocks handed out a piece at a
// time instead of an allocation each. Every piece counts on its block and the
// context holds the block it is filling; a block goes when it is no longer filled
// and its last piece is given back. So a reset frees the blocks of the objects it
// let go of together, and an object a caller still holds keeps only its own block.
// Pieces come and go on any thread (the counts are atomic); a block is filled only
// where its context is used.

#include <cstddef>

class OBManagedObjectBlocks {
public:
    OBManagedObjectBlocks() = default;
    OBManagedObjectBlocks(const OBManagedObjectBlocks&) = delete;
    OBManagedObjectBlocks& operator=(const OBManagedObjectBlocks&) = delete;
    ~OBManagedObjectBlocks() { letGo(); }

    // A piece of `size` bytes, aligned for any value: from the blocks, or from the heap
    // for null blocks and for pieces too large to share a block.
    static void* allocate(OBManagedObjectBlocks* blocks, size_t size);
    // Gives back a piece from allocate, of either kind.
    static void release(void* piece) noexcept;
    // Stops filling the current block: it goes with its last piece.
    void letGo() noexcept;

    // The blocks that managed objects made on this thread come from (null: the heap).
    static OBManagedObjectBlocks* current() noexcept;
    class Scope {
    public:
        explicit Scope(OBManagedObjectBlocks* blocks) noexcept;
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        OBManagedObjectBlocks* _previous;
    };

private:
    struct Block;
    Block* _block = nullptr;
};
