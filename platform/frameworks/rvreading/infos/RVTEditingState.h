#pragma once
// A table editor's state: the table selection it edits and its editing mode.

#include "platform/core/OBObject.h"
#include "platform/frameworks/rvreading/infos/RVTTableSelection.h"

class OBRegistry;

class RVTEditingState : public OBObject {
public:
    enum Mode : int32_t { None = 0, Cells = 1, Text = 2 };
    static Ref<RVTEditingState> makeWithSelection_editingMode(Ref<RVTTableSelection> selection, int32_t mode);

    RVTTableSelection* selection() const noexcept { return _selection.get(); }  // "selection"
    int32_t editingMode() const noexcept { return _mode; }                      // "editingMode"

    static void obRegister(OBRegistry&);

private:
    RVTEditingState() = default;
    Ref<RVTTableSelection> _selection;
    int32_t _mode = None;
};
