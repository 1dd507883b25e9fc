#pragma once
// What a row of the flow table of contents asks of its owner for its highlighted and selected look.

#include "platform/core/OBObject.h"

class UXColor;
class HXFlowTOCTableViewCell;

class HXFlowTOCTableViewCellDelegate {
public:
    virtual ~HXFlowTOCTableViewCellDelegate() = default;
    virtual void tableViewCellHighlightDidChange(HXFlowTOCTableViewCell* cell) = 0;             // "tableViewCellHighlightDidChange:"
    virtual bool tableViewCellShouldStayHighlighted(HXFlowTOCTableViewCell* cell) = 0;          // "tableViewCellShouldStayHighlighted:"
    virtual void tableViewCell_hideSeparators(HXFlowTOCTableViewCell* cell, bool hide) = 0;     // "tableViewCell:hideSeparators:"
    virtual Ref<UXColor> tableViewCellBackgroundColor(HXFlowTOCTableViewCell* cell) = 0;// "tableViewCellBackgroundColor:"
};
