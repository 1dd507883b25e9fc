#pragma once
// What a draggable placard's layout asks the question layout that made it: its
// insets, the room for its text, the size of its picture and where it stands.

#include "platform/draw/GFGeometry.h"

class OBObject;

class HXWReviewDraggablePlacardLayoutDelegate {
public:
    virtual ~HXWReviewDraggablePlacardLayoutDelegate() = default;
    virtual GFPoint draggablePlacardLayout_originForSize(OBObject* placard, GFSize size) = 0;  // "draggablePlacardLayout:originForSize:"
    virtual GFEdgeInsets draggablePlacardLayoutInsets(OBObject* placard) = 0;                  // "draggablePlacardLayoutInsets:"
    virtual GFEdgeInsets draggablePlacardLayoutTextInsets(OBObject* placard) = 0;              // "draggablePlacardLayoutTextInsets:"
    virtual double draggablePlacardLayoutTextMaxWidth(OBObject* placard) = 0;                  // "draggablePlacardLayoutTextMaxWidth:"
    virtual double draggablePlacardLayoutTextHeight(OBObject* placard) = 0;                    // "draggablePlacardLayoutTextHeight:"
    virtual double draggablePlacardLayoutTextWidth(OBObject* placard) = 0;                     // "draggablePlacardLayoutTextWidth:"
    virtual GFSize draggablePlacardLayout_imageSizeForSize(OBObject* placard, GFSize size) = 0;  // "draggablePlacardLayout:imageSizeForSize:"
};
