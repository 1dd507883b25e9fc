#pragma once
// The library grid's keys of a ux-render tree.

#include <string>

class OBValue;
class UXView;

// A "VXGridView" shows "grid": a number of cells (covers in a few colours, titled by their index), or an
// array of covers, each a colour ("#RRGGBB") or an image file (relative to the tree's, only a regular
// file). "cellSize" [width, height] sizes the cells (the bookshelf's cover size for the display without it), "columns" fixes the column count, "editing" shows the
// close boxes, "grabbed" (an index) lifts that cell as a drag does, and "rotation" (0…1, with
// "rotateFrom" [width, height], the grid's size before the turn) shows the turn's crossfade that far along.
// Answers false, with a line on standard error, for a cover it cannot read; true when the view is no grid.
bool applyGridKeys(UXView* view, const OBValue& d, const std::string& folder);
