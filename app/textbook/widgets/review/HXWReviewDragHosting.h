#pragma once
// What a draggable placard's rep asks the question rep above it: whether it may
// be picked up, and every state of the press that drags it.

class OBObject;

class HXWReviewDragHosting {
public:
    virtual ~HXWReviewDragHosting() = default;
    virtual bool reviewDragAllowDraggingForRep(OBObject* rep) = 0;                           // "reviewDragAllowDraggingForRep:"
    virtual void reviewDragWillBeginForRep_withGesture(OBObject* rep, OBObject* gesture) = 0;  // "reviewDragWillBeginForRep:withGesture:"
    virtual void reviewDragHandleForRep_withGesture(OBObject* rep, OBObject* gesture) = 0;     // "reviewDragHandleForRep:withGesture:"
};
