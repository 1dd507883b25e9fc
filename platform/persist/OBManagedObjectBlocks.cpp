#include "platform/persist/OBManagedObjectBlocks.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define VYN_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define VYN_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define VYN_POISON(p, n) ((void)(p), (void)(n))
#define VYN_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {

constexpr size_t kAlign = alignof(std::max_align_t);
constexpr size_t kBlockBytes = size_t(64) << 10;
// Larger pieces go to the heap: a block holds many objects, not one big one.
constexpr size_t kLargestPiece = kBlockBytes / 16;

constexpr size_t rounded(size_t n) { return (n + kAlign - 1) & ~(kAlign - 1); }

// Freed blocks kept for the next ones, up to this many: a context reset and filled again (the
// common way to do a big job) reuses its memory instead of having the system map it anew.
constexpr size_t kKeptBlocks = 512;

thread_local OBManagedObjectBlocks* tCurrent = nullptr;

struct FreeBlocks {
    std::mutex lock;
    std::vector<void*> kept;
};

FreeBlocks& freeBlocks() {
    static FreeBlocks* blocks = new FreeBlocks();  // never destroyed: objects may go after static destruction
    return *blocks;
}

void* takeBlock() {
    FreeBlocks& f = freeBlocks();
    {
        std::lock_guard guard(f.lock);
        if (!f.kept.empty()) {
            void* block = f.kept.back();
            f.kept.pop_back();
            return block;
        }
    }
    return ::operator new(kBlockBytes);
}

void giveBlock(void* block) {
    FreeBlocks& f = freeBlocks();
    {
        std::lock_guard guard(f.lock);
        if (f.kept.size() < kKeptBlocks) {
            if (f.kept.capacity() == 0) f.kept.reserve(kKeptBlocks);
            f.kept.push_back(block);
            return;
        }
    }
    VYN_UNPOISON(block, kBlockBytes);
    ::operator delete(block);
}

}  // namespace

struct OBManagedObjectBlocks::Block {
    // Live pieces, and one more while a context fills the block.
    std::atomic<int64_t> count{1};
    size_t used = 0;
    void drop() noexcept {
        if (count.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
        this->~Block();
        VYN_POISON(static_cast<void*>(this), kBlockBytes);
        giveBlock(this);
    }
};

namespace {

// Before every piece: the block it came from (null for the heap) and the bytes it takes there.
struct alignas(kAlign) PieceHeader {
    void* block;
    size_t bytes;
};
constexpr size_t kHeader = sizeof(PieceHeader);
constexpr size_t kFirstPiece = rounded(sizeof(std::atomic<int64_t>) + sizeof(size_t));

}  // namespace

void* OBManagedObjectBlocks::allocate(OBManagedObjectBlocks* blocks, size_t size) {
    static_assert(sizeof(Block) <= kFirstPiece, "the first piece starts past the block's own fields");
    const size_t need = kHeader + rounded(size ? size : 1);
    if (!blocks || need > kLargestPiece) {
        auto* header = static_cast<PieceHeader*>(::operator new(need));
        header->block = nullptr;
        return header + 1;
    }
    Block* block = blocks->_block;
    if (!block || kFirstPiece + block->used + need > kBlockBytes) {
        if (block) block->drop();
        void* raw = takeBlock();
        VYN_UNPOISON(raw, kBlockBytes);
        block = blocks->_block = new (raw) Block();
        VYN_POISON(static_cast<char*>(raw) + kFirstPiece, kBlockBytes - kFirstPiece);
    }
    char* piece = reinterpret_cast<char*>(block) + kFirstPiece + block->used;
    block->used += need;
    block->count.fetch_add(1, std::memory_order_relaxed);
    VYN_UNPOISON(piece, need);
    auto* header = reinterpret_cast<PieceHeader*>(piece);
    header->block = block;
    header->bytes = need;
    return header + 1;
}

void OBManagedObjectBlocks::release(void* piece) noexcept {
    if (!piece) return;
    PieceHeader* header = static_cast<PieceHeader*>(piece) - 1;
    auto* block = static_cast<Block*>(header->block);
    if (!block) {
        ::operator delete(static_cast<void*>(header));
        return;
    }
    // A piece given back is never used again: the sanitizer build catches anything that still does.
    VYN_POISON(header, header->bytes);
    block->drop();
}

void OBManagedObjectBlocks::letGo() noexcept {
    if (Block* block = _block) {
        _block = nullptr;
        block->drop();
    }
}

OBManagedObjectBlocks* OBManagedObjectBlocks::current() noexcept { return tCurrent; }

OBManagedObjectBlocks::Scope::Scope(OBManagedObjectBlocks* blocks) noexcept : _previous(tCurrent) { tCurrent = blocks; }

OBManagedObjectBlocks::Scope::~Scope() { tCurrent = _previous; }
