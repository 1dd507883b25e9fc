#pragma once
// What a search operation tells its controller, always on the main thread, and
// the reader settings it asks the controller for.

class ContentStyle;
class FLFlowingBookPlistConfiguration;
class FLSearchOperation;

class FLSearchOperationDelegate {
public:
    virtual ~FLSearchOperationDelegate() = default;
    virtual void searchDidTimeOut(FLSearchOperation*) {}
    virtual void searchWasCancelled(FLSearchOperation*) {}
    virtual void searchLimitHit(FLSearchOperation*) {}
    virtual void searchDidFinish(FLSearchOperation*) {}
    virtual void searchHasPartialResults(FLSearchOperation*) {}
    virtual FLFlowingBookPlistConfiguration* configuration() const { return nullptr; }
    virtual ContentStyle* contentStyle() const { return nullptr; }
};
