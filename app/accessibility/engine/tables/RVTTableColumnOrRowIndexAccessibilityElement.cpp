/*
 * Gives header-band elements their frame, label, selected trait and selection, all by asking the
 * table rep about a cell ID and a direction. The direction and the final rectangle are sent as
 * selectors, which a column or row subclass answers with its own implementation. Activation runs
 * through rvaxSelect, so both ways of selecting end in the same call on the rep. The rep is held
 * weakly and looked up for each query; once it is gone, frames and labels are empty and nothing
 * counts as selected.
 */
#include "app/accessibility/engine/tables/RVTTableColumnOrRowIndexAccessibilityElement.h"

#include "app/accessibility/engine/canvas/RVDCanvasAccessibilitySupport.h"
#include "platform/core/OBRegistry.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

OB_REGISTERS(RVTTableColumnOrRowIndexAccessibilityElement);

namespace {
// The cast is unchecked. It holds because the functions that use it are registered on this class,
// so self is this class or a subclass of it.
RVTTableColumnOrRowIndexAccessibilityElement* asIndex(OBObject* self) {
    return static_cast<RVTTableColumnOrRowIndexAccessibilityElement*>(self);
}
}  // namespace

// Sends the selector rather than calling impl_direction, which is not virtual: a direct call would
// reach the abstract version below even on a column element.
int64_t RVTTableColumnOrRowIndexAccessibilityElement::direction() { return obSend<int64_t>(this, OB_SEL("direction")); }

int64_t RVTTableColumnOrRowIndexAccessibilityElement::impl_direction() {
    rvaxCanvasReport("Abstract method");
    return 0;
}

// Reached when a subclass registers no frame of its own; it reports that and gives an empty
// rectangle.
GFRect RVTTableColumnOrRowIndexAccessibilityElement::impl_frameInCanvasWithTableRep(OBObject*, OBObject*, GFRect) {
    rvaxCanvasReport("Abstract method");
    return {};
}

GFRect RVTTableColumnOrRowIndexAccessibilityElement::frameInCanvas() {
    Ref<OBObject> rep = tableRep();
    if (!rep) return {};
    Ref<OBObject> canvas = obSend<Ref<OBObject>>(rep.get(), obSel("rvaxCanvas"));
    // A rep without a canvas still gets a frame: the hosting layer is then passed on as null, and
    // the subclass has to cope with that. The column version does not use it.
    Ref<OBObject> hosting = canvas ? obSend<Ref<OBObject>>(canvas.get(), obSel("rvaxCanvasHostingLayer")) : nullptr;
    // A cell merged across columns would give too wide a rectangle, so the rep looks along the
    // column or row for one that is not. If column B is 80 wide but its first cell is merged with
    // C's, the 80 has to come from another cell of B.
    const RVTCellID good = obSend<RVTCellID>(rep.get(), obSel("rvaxCoordinatesOfFirstNonMergedCellInColumnOrRowForCellID:inDirection:"),
                                             cellID(), direction());
    const GFRect cell = obSend<GFRect>(rep.get(), obSel("rvaxDeviceBoundsForCellRange:"), rvaxOneCellRange(good));
    // The cell settles one axis and the subclass the other, from its header band.
    return obSend<GFRect>(this, obSel("_frameInCanvasWithTableRep:canvasHostingLayer:firstGoodCellFrame:"), rep.get(), hosting.get(), cell);
}

void RVTTableColumnOrRowIndexAccessibilityElement::obRegister(OBRegistry& r) {
    rvaxRegisterTableElementProtocols(r);
    r.def<RVTTableColumnOrRowIndexAccessibilityElement, RVDCanvasHostedAccessibilityElement>("RVTTableColumnOrRowIndexAccessibilityElement")
        .factory({})
        .adopts("RVAccessibilitySelectableElement")
        .adopts("RVTTableChildAccessibilityElement")
        .exposed("tableRep", &RVTTableColumnOrRowIndexAccessibilityElement::tableRep)
        .exposed("setTableRep:", &RVTTableColumnOrRowIndexAccessibilityElement::setTableRep)
        .exposed("cellID", &RVTTableColumnOrRowIndexAccessibilityElement::cellID)
        .exposed("_setCellID:", &RVTTableColumnOrRowIndexAccessibilityElement::_setCellID)
        .dispatched("direction", &RVTTableColumnOrRowIndexAccessibilityElement::impl_direction)
        .dispatched("_frameInCanvasWithTableRep:canvasHostingLayer:firstGoodCellFrame:",
                    &RVTTableColumnOrRowIndexAccessibilityElement::impl_frameInCanvasWithTableRep)
        .exposed("frameInCanvas", &RVTTableColumnOrRowIndexAccessibilityElement::frameInCanvas)
        .function("parentCanvas", +[](OBObject* self, OBSel) {
            Ref<OBObject> rep = asIndex(self)->tableRep();
            return rep ? obSend<Ref<OBObject>>(rep.get(), obSel("rvaxCanvas")) : Ref<OBObject>();
        })
        // The band's rectangle, back in unscaled canvas units, places the element on screen and gives the tap point.
        .function("frameInUnscaledCanvas", +[](OBObject* self, OBSel) {
            Ref<OBObject> rep = asIndex(self)->tableRep();
            return rep ? obSend<GFRect>(rep.get(), obSel("rvaxConvertDeviceRectToUnscaledCanvas:"), asIndex(self)->frameInCanvas()) : GFRect{};
        })
        .function("accessibilityLabel", +[](OBObject* self, OBSel) {
            Ref<OBObject> rep = asIndex(self)->tableRep();
            // Asks for the name with one component, which gives the position as well as the header
            // text, as in "Price, column B"; with 0 the mover gets just "Price".
            return rep ? obSend<std::string>(rep.get(), obSel("rvaxColumnOrRowNameForCellID:inDirection:withComponents:"),
                                             asIndex(self)->cellID(), asIndex(self)->direction(), int64_t(1))
                       : std::string();
        })
        .function("accessibilityTraits", +[](OBObject* self, OBSel) {
            Ref<OBObject> rep = asIndex(self)->tableRep();
            // The state is read from the rep at each query, so no selected flag is kept here that
            // could fall behind the table's selection.
            const bool selected = rep && obSend<bool>(rep.get(), obSel("rvaxColumnOrRowIsSelectedAtCellID:inDirection:"),
                                                      asIndex(self)->cellID(), asIndex(self)->direction());
            return selected ? UXAccessibilityTraitSelected : UXAccessibilityTraitNone;
        })
        .function("rvaxSelect", +[](OBObject* self, OBSel) {
            // The rep does the selecting, from the same cell ID and direction that the trait query
            // uses, so the two agree on which column or row is meant.
            if (Ref<OBObject> rep = asIndex(self)->tableRep())
                obSend<void>(rep.get(), obSel("rvaxSelectColumnOrRowForCellID:inDirection:"), asIndex(self)->cellID(), asIndex(self)->direction());
            return true;
        })
        .function("accessibilityActivate", +[](OBObject* self, OBSel) { return obSend<bool>(self, obSel("rvaxSelect")); });
}
