#pragma once
// What the text layout asks of the layout of an attached drawable: its size, and
// where to put it once the line holding it is placed (target coordinates, the
// drawable's top left). The canvas's layouts answer it.

#include "platform/draw/GFGeometry.h"

class RVWPAttachmentLayout {
public:
    virtual ~RVWPAttachmentLayout() = default;
    virtual GFSize attachmentLayoutSize() = 0;
    virtual void setAttachmentLayoutPosition(GFPoint position) = 0;
};
