#pragma once
// The web thread is the main run loop here: DOM and script run on it, and any
// other thread that touches a document takes the recursive lock first.
#include <functional>

class OBRecursiveLock;

class WebThread {
public:
    static bool isCurrent();
    // The lock every thread takes around DOM work; recursive, so the web thread may take it again.
    static OBRecursiveLock& lock();
    // Runs the block on the web thread at its next turn (never at once, even from it).
    static void run(std::function<void()> block);
};
