#pragma once
// What a transition asks and tells the container it runs in. Every message is
// optional: a transition sends one only when its parent answers it.

class VXTransition;

class VXTransitionParent {
public:
    virtual ~VXTransitionParent() = default;
    // "shouldPerformChildTransition:"
    virtual bool shouldPerformChildTransition(VXTransition*) { return true; }
    // "childTransitionWillStart:"
    virtual void childTransitionWillStart(VXTransition*) {}
    // "childTransitionDidStart:"
    virtual void childTransitionDidStart(VXTransition*) {}
    // "childTransitionDidComplete:finished:"
    virtual void childTransitionDidComplete_finished(VXTransition*, bool) {}
};
