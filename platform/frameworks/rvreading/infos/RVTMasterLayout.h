#pragma once
// The table's layout master: told when the selection moves or the table gains
// or loses rows and columns while the user works on it, and holding the text
// editor of the cell being edited in place.

#include "platform/core/OBObject.h"
#include "platform/frameworks/rvreading/infos/RVTCellRegion.h"

class OBRegistry;

class RVTMasterLayout : public OBObject {
public:
    static Ref<RVTMasterLayout> make();

    // Sent through the runtime, so a category over the class hears them.
    void updateDynamicSelectionRegion(RVTCellRegion* region);  // "updateDynamicSelectionRegion:"
    // "updateDynamicChangeRowOrColumnCount:count:newlyAddedElementSize:": direction 1 columns, 0 rows; a
    // negative count removes. False for any other direction.
    bool updateDynamicChangeRowOrColumnCount_count_newlyAddedElementSize(int32_t direction, int32_t count, double size);

    RVTCellRegion* dynamicSelectionRegion() const noexcept { return _region.get(); }
    int32_t dynamicColumnChange() const noexcept { return _columnChange; }
    int32_t dynamicRowChange() const noexcept { return _rowChange; }
    // The text editor of the cell edited in place; none while no cell is.
    OBObject* containedTextEditor() const noexcept { return _editor.get(); }  // "containedTextEditor"
    void setContainedTextEditor(Ref<OBObject> editor) { _editor = std::move(editor); }

    static void obRegister(OBRegistry&);

private:
    RVTMasterLayout() = default;
    void impl_updateDynamicSelectionRegion(OBObject* region) { _region = Ref<RVTCellRegion>(dynamic_cast<RVTCellRegion*>(region)); }
    bool impl_updateDynamicChangeRowOrColumnCount(int32_t direction, int32_t count, double size);
    Ref<RVTCellRegion> _region;
    Ref<OBObject> _editor;
    int32_t _columnChange = 0, _rowChange = 0;
};
