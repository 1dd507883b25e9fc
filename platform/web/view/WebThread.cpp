/*
 * Maps the web thread onto the main thread and its run loop, and provides one recursive lock for
 * the process.
 */
#include "platform/web/view/WebThread.h"
#include "platform/dispatch/OBRecursiveLock.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/dispatch/OBThread.h"

bool WebThread::isCurrent() { return OBThread::isMainThread(); }

OBRecursiveLock& WebThread::lock() {
    // Never deleted, so code that runs during process exit can still take it.
    static Ref<OBRecursiveLock>* lock = new Ref<OBRecursiveLock>(OBRecursiveLock::make());  // lives for the process
    return **lock;
}

void WebThread::run(std::function<void()> block) { OBRunLoop::mainRunLoop()->performBlock(std::move(block)); }
