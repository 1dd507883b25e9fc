#pragma once
// Who watches a flow page grow (the document view or its preview): told before
// a chunk's height changes so it can hold the text on screen still, and asked
// where the body's chunks stand on the page.

#include "platform/draw/GFGeometry.h"

class OBObject;

class HXFlowLayoutObserver {
public:
    virtual ~HXFlowLayoutObserver() = default;

    virtual void flowPageControllerWillChangeContentHeight(OBObject* pageController) = 0;
    // The frame for the body given its box's frame: y is the space above the first chunk.
    virtual GFRect flowPageController_overrideForBodyFrame(OBObject* pageController, GFRect bodyFrame) = 0;
    // Optional: whether the page's edge (2: its maximum-x edge) is covered.
    virtual bool respondsToIsEdgeObscured() const { return false; }
    virtual bool flowPageController_isEdgeObscured(OBObject* pageController, int edge) {
        (void)pageController;
        (void)edge;
        return false;
    }
};
