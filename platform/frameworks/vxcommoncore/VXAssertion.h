#pragma once
// An assertion holds something (a launch condition, a critical alert) until it
// is invalidated; invalidate lets go exactly once, and the end of the object's
// life invalidates it too.

class VXAssertion {
public:
    virtual ~VXAssertion() = default;
    // "invalidate"
    virtual void invalidate() = 0;
};
