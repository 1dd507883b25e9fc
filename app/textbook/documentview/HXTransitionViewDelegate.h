#pragma once
// What a transition view tells its delegate: the switch begins, is about to
// end (sent by subclasses as their animation nears its end), and is over.

#include "platform/core/OBObject.h"

class HXTransitionView;

class HXTransitionViewDelegate {
public:
    virtual ~HXTransitionViewDelegate() = default;
    virtual void transitionWillBegin(HXTransitionView* view) = 0;   // "transitionWillBegin:"
    virtual void transitionWillFinish(HXTransitionView* view) = 0;  // "transitionWillFinish:"
    virtual void transitionDidFinish(HXTransitionView* view) = 0;   // "transitionDidFinish:"
};
