#pragma once
// "HXNotesDetailTableViewCellLayoutManagerDelegate": the rectangle, in the cell, whose vertical centre the
// table's edit control is centred on.

#include "platform/draw/GFGeometry.h"

class HXNotesDetailTableViewCellLayoutManagerDelegate {
public:
    virtual ~HXNotesDetailTableViewCellLayoutManagerDelegate() = default;
    virtual GFRect editControlCenteringRect() = 0;
};
