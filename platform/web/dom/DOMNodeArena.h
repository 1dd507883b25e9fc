#pragma once
// Memory for the nodes one parse makes. A parsed document is made of a great many small
// objects that are made together and mostly die together; taking each from the heap and
// giving each back costs more than the parse. While a `Scope` lives, every node made on its
// thread is placed one after another in the scope's arena; the arena lives until the scope
// and the last of its nodes are gone (a node lets go of its place when it dies, and the
// memory goes back with the last one). A node kept after its document went keeps the
// arena's memory with it. Nodes made outside a scope come from the heap as always. In the
// sanitizer build a dead node's place is marked unusable, so a use after it died is reported.
#include <atomic>
#include <cstddef>
#include <vector>

class DOMNodeArena {
public:
    class Scope {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        DOMNodeArena* _arena;
        DOMNodeArena* _previous;
    };

    // For DOMNode's own operator new and delete.
    static void* allocate(size_t size);
    static void release(void* object) noexcept;

private:
    DOMNodeArena() = default;
    ~DOMNodeArena();
    void* take(size_t bytes);
    void letGo() noexcept;

    std::atomic<size_t> _holds{1};  // the scope's, and one for each node placed
    std::vector<std::byte*> _chunks;
    std::byte* _next = nullptr;
    std::byte* _end = nullptr;
};
