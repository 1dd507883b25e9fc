#pragma once
// How tall a search popover's table wants to be: its headers and rows added in
// order, stopping once the sum reaches the most it may take.

#include "platform/draw/GFGeometry.h"

class OBRegistry;
class UXTableView;

// The sum of every section's header and rows when it stays below max, else max. Heights
// come from the delegate, or the table's own when the delegate does not give them;
// heights that are negative or not numbers count as 0.
GFFloat preferredContentHeightWithMax(UXTableView* table, GFFloat max);

void beRegisterTableViewSearchHeight(OBRegistry& r);
