#pragma once
// An annotation editor that opens next to a rectangle of a view.

#include "app/reader/annotations/views/DXAnnotationEditor.h"
#include "platform/draw/GFGeometry.h"

class UXView;

class DXPopoverAnnotationEditor : public DXAnnotationEditor {
public:
    // "presentFromRect:view:": the rectangle is in the view's coordinates.
    virtual void presentFromRect_view(GFRect rect, UXView* view) = 0;
};
