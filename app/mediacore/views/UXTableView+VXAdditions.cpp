/*
 * Free functions that work on a table view through its index paths: clearing the selection,
 * finding the row before a given one, and switching separators on a cell together with the cell
 * above it.
 */
#include "app/mediacore/views/UXTableView+VXAdditions.h"

#include "platform/core/OBIndexPath.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewCell.h"

void deselectSelectedCell(UXTableView* table, bool animated) {
    if (Ref<OBIndexPath> selected = table->indexPathForSelectedRow()) table->deselectRowAtIndexPath_animated(selected.get(), animated);
}

// Row 0 of section 2 gives row 2 of section 1 when that section has three rows. Only one section
// back is looked at, so an empty section 1 gives null even if section 0 has rows.
Ref<OBIndexPath> indexPathForRowPreceedingIndexPath(UXTableView* table, const OBIndexPath* path) {
    if (!path) return nullptr;
    const int64_t row = path->row();
    const int64_t section = path->section();
    if (row > 0) return OBIndexPath::indexPathForRow_inSection(row - 1, section);
    if (section <= 0) return nullptr;
    const int64_t rows = table->numberOfRowsInSection(section - 1);
    return rows > 0 ? OBIndexPath::indexPathForRow_inSection(rows - 1, section - 1) : nullptr;
}

void setSeparatorsHidden_forCellAtIndexPath(UXTableView* table, bool hidden, const OBIndexPath* path) {
    UXTableViewCell* cell = path ? table->cellForRowAtIndexPath(const_cast<OBIndexPath*>(path)) : nullptr;
    // With no cell at the path the function stops here, and the previous cell keeps its separator
    // as it is.
    if (!cell) return;
    // Hiding takes both separators away; showing gives them the table's own style.
    const bool hide = hidden || table->separatorStyle() == UXTableViewCellSeparatorStyleNone;
    cell->setSeparatorHidden(hide);
    // The line above a cell belongs to the cell before it, so both must change for the cell to
    // lose or regain its two lines.
    Ref<OBIndexPath> before = indexPathForRowPreceedingIndexPath(table, path);
    if (UXTableViewCell* previous = before ? table->cellForRowAtIndexPath(before.get()) : nullptr)
        previous->setSeparatorHidden(hide);
}
