#pragma once
// Who tells a page positioner the page size, asked on every call (the document
// view answers from its section controller's presentation).

#include "platform/draw/GFGeometry.h"

class HXPagePositionController;

class HXPagePositionControllerDelegate {
public:
    virtual ~HXPagePositionControllerDelegate() = default;
    virtual GFSize pageSizeForPagePositionController(HXPagePositionController* controller) = 0;
};
