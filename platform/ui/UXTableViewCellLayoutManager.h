#pragma once
// Where a table cell puts its edit control (the delete or insert control while editing): the cell asks its
// layout manager, whose own answer is the cell's standard place. Subclasses move it; the starting rectangle
// is where the control comes from as editing begins, the ending one where it rests.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

class OBRegistry;
class UXTableViewCell;

class UXTableViewCellLayoutManager : public OBObject {
public:
    static Ref<UXTableViewCellLayoutManager> make();

    // Dispatched: "editControlStartingRectForCell:forNewEditingState:", "editControlEndingRectForCell:forNewEditingState:".
    GFRect editControlStartingRectForCell_forNewEditingState(UXTableViewCell* cell, bool editing);
    GFRect editControlEndingRectForCell_forNewEditingState(UXTableViewCell* cell, bool editing);

    static void obRegister(OBRegistry&);

protected:
    UXTableViewCellLayoutManager() = default;
    GFRect impl_editControlRect(UXTableViewCell* cell, bool editing);
};
