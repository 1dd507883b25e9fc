#pragma once
// The table key of a ux-render canvas info.

#include "platform/core/OBObject.h"

#include <vector>

class OBValue;
class RVDInfo;
class RVDInteractiveCanvasController;
class RVDInfoGeometry;
class RVPObjectContext;
class RVSStylesheet;

// {"table": {"name", "rows", "columns", "headerRows", "headerColumns", "cells", "selected"}, "frame"}: a table of
// equal rows and columns filling the frame. "cells" holds the cells row by row (an array of rows, or one flat
// array): each a text, or {"value": true/false or a number, "format": "checkbox", "rating", "slider", "stepper" or
// "popup"}. "selected" ([row, column, rows, columns]) is the cells selected once the canvas shows.
bool isTableInfo(const OBValue& d);
bool readTableInfo(const OBValue& d, RVPObjectContext* context, RVSStylesheet* sheet, Ref<RVDInfoGeometry> geometry,
                   Ref<RVDInfo>& out);
// Selects the cells the infos' "selected" asked for, on the reps the controller now shows.
void applyTableSelections(RVDInteractiveCanvasController* icc, const std::vector<Ref<RVDInfo>>& infos);
