#pragma once
// An ancestor (the document view, the flow page) that bounds how large an
// anchored widget's stack may grow.

#include "platform/draw/GFGeometry.h"

class HXWWidgetStackHosting {
public:
    virtual ~HXWWidgetStackHosting() = default;
    virtual GFSize widgetStackMaxContainerSizeForSize(GFSize size) = 0;  // "widgetStackMaxContainerSizeForSize:"
};
