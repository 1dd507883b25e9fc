#pragma once
// A widget's rep that can be shown full screen: what the expanded view shows,
// the canvas controller it lives in and the controller animating it there and
// back. The animation's source and destination protocols come with it.

#include "platform/core/OBObject.h"

class HXWExpandableRep {
public:
    virtual ~HXWExpandableRep() = default;
    virtual OBObject* expandedContentDrawableToPresent() = 0;  // "expandedContentDrawableToPresent"
    virtual OBObject* hostICC() = 0;                           // "hostICC"
    virtual OBObject* animationController() = 0;               // "animationController"
    // Optional, asked only of a rep that answers them.
    virtual bool expandableShouldPreloadExpanded() { return false; }  // "expandableShouldPreloadExpanded"
    virtual void expandableWillPresentExpanded() {}                   // "expandableWillPresentExpanded"
    virtual void expandableExpandedPresentationDidEnd() {}            // "expandableExpandedPresentationDidEnd"
};
