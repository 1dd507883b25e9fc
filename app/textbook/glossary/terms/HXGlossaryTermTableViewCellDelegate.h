#pragma once
// "HXGlossaryTermTableViewCellDelegate": told when a term cell is selected or deselected, so the row above can
// take the look of a row over a selected one.

class HXGlossaryTermTableViewCell;

class HXGlossaryTermTableViewCellDelegate {
public:
    virtual ~HXGlossaryTermTableViewCellDelegate() = default;
    // "glossaryTermTableCell:selected:"
    virtual void glossaryTermTableCell_selected(HXGlossaryTermTableViewCell* cell, bool selected) = 0;
};
