#pragma once
// What a layer dragging controller asks the one that started it: where the
// gesture is in the delegate's own (natural) coordinates, how such a point maps
// into the host view, and the drag's beginning, moves and end.

#include "platform/draw/GFGeometry.h"

class OBObject;

class HXWLayerDraggingDelegate {
public:
    virtual ~HXWLayerDraggingDelegate() = default;
    virtual void layerDraggingDidBegin_withPosition(OBObject* controller, GFPoint position) = 0;  // "layerDraggingDidBegin:withPosition:"
    virtual void layerDraggingDidMove_withPosition(OBObject* controller, GFPoint position) = 0;   // "layerDraggingDidMove:withPosition:"
    virtual void layerDraggingDidEnd_withPosition(OBObject* controller, GFPoint position) = 0;    // "layerDraggingDidEnd:withPosition:"
    virtual GFPoint layerDragging_naturalPositionWithGesture(OBObject* controller, OBObject* gesture) = 0;  // "layerDragging:naturalPositionWithGesture:"
    virtual GFPoint layerDragging_convertNaturalPointToBounds(OBObject* controller, GFPoint point) = 0;    // "layerDragging:convertNaturalPointToBounds:"
};
