#pragma once
// "HXNotesSidebarTableCellDelegate": a sidebar row tells its sidebar when it is pressed or chosen, so that the
// separators around it can go.

class HXNotesSidebarTableCell;

class HXNotesSidebarTableCellDelegate {
public:
    virtual ~HXNotesSidebarTableCellDelegate() = default;
    virtual void notesSidebarCell_highlightDidChange(HXNotesSidebarTableCell*, bool highlighted) = 0;
    virtual void notesSidebarCell_selectionDidChange(HXNotesSidebarTableCell*, bool selected) = 0;
};
