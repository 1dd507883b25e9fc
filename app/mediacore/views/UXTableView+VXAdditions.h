#pragma once
// Small operations on every table view: deselection, the row before a row,
// and per-cell separators.

#include "platform/core/OBObject.h"

class OBIndexPath;
class UXTableView;

void deselectSelectedCell(UXTableView* table, bool animated);
// The row before it in its section; for a section's first row the last row of the section
// before (nil when that one is empty); nil for the very first row.
Ref<OBIndexPath> indexPathForRowPreceedingIndexPath(UXTableView* table, const OBIndexPath* path);
// Hides or shows the separators of the visible cell at the path and the visible one before it.
void setSeparatorsHidden_forCellAtIndexPath(UXTableView* table, bool hidden, const OBIndexPath* path);
