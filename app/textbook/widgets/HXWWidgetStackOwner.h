#pragma once
// The anchored widget's layout, as the stacked widget's layout sees it.

#include "platform/draw/GFGeometry.h"

class HXWWidgetStackOwner {
public:
    virtual ~HXWWidgetStackOwner() = default;
    virtual void widgetStackInvalidateChildren() = 0;  // "widgetStackInvalidateChildren"
    virtual GFFloat widgetStackWidth() = 0;            // "widgetStackWidth"
};
