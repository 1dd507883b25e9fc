#pragma once
// Counts the network work under way and shows the status bar's activity indicator while any is. One
// per process. Callable from any thread: the count changes on its own serial queue, the status bar on
// the main queue. Callers pair every YES with a NO; an unbalanced NO is logged and not counted, so the
// count never falls below zero.

#include "platform/core/OBObject.h"

#include <cstdint>

class OBDispatchQueue;
class OBRegistry;

class FLNetworkActivityIndicator : public OBObject {
public:
    static FLNetworkActivityIndicator* sharedInstance();
    // "setNetworkActivityIndicatorVisible:": YES counts one activity up, NO one down.
    void setNetworkActivityIndicatorVisible(bool visible);
    int64_t count() const;
    // The queue the count is kept on, "FLNetworkActivityIndicator", over the default-priority global queue.
    OBDispatchQueue* serialQueue() const noexcept { return _serialQueue.get(); }

    static void obRegister(OBRegistry&);

private:
    FLNetworkActivityIndicator();
    Ref<OBDispatchQueue> _serialQueue;
    int64_t _count = 0;
};
