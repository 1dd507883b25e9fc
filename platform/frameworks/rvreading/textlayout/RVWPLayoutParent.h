#pragma once
// The parent of text layouts that gives them their columns and the most room a
// child may take (a glossary entry for its portions).

#include "platform/draw/GFGeometry.h"

class OBObject;
class RVWPColumnMetrics;

class RVWPLayoutParent {
public:
    virtual ~RVWPLayoutParent() = default;
    virtual RVWPColumnMetrics* columnMetricsForLayout(OBObject* layout) = 0;
    virtual GFSize maximumFrameSizeForChild(OBObject* child) = 0;
};
