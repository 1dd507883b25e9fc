#include "RVTTableRep.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFContext.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/infos/RVTWPTableInfo.h"
#include "platform/frameworks/rvreading/layout/RVTTableLayout.h"

OB_REGISTERS(RVTTableRep);

RVTTableLayout* RVTTableRep::tableLayout() const { return dynamic_cast<RVTTableLayout*>(layout()); }

GFRect RVTTableRep::deviceBoundsForCellAtRow_column(uint16_t row, uint16_t column) const {
    RVTTableLayout* table = tableLayout();
    const GFRect cell = table ? table->frameOfCellAtRow_column(row, column) : GFRectNull;
    if (GFRectIsNull(cell)) return GFRectNull;
    RVDCanvas* c = canvas();
    const GFRect unscaled = convertNaturalRectToUnscaledCanvas(cell);
    return c ? c->convertUnscaledToBoundsRect(unscaled) : unscaled;
}

RVTTableModel* RVTTableRep::tableModel() const {
    RVTTableLayout* table = tableLayout();
    RVTWPTableInfo* info = table ? table->tableInfo() : nullptr;
    return info ? info->tableModel() : nullptr;
}

GFRect RVTTableRep::deviceBoundsForCellRange(RVTCellRange range) const {
    RVTTableModel* model = tableModel();
    if (!model) return GFRectNull;
    const RVTCellRange inside = model->rangeIntersectingTable(range);
    if (inside.isEmpty()) return GFRectNull;
    // The corner cells bound the rest.
    const uint16_t lastRow = uint16_t(inside.origin.row + inside.size.numberOfRows - 1);
    const uint16_t lastColumn = uint16_t(inside.origin.column + inside.size.numberOfColumns - 1);
    return GFRectUnion(deviceBoundsForCellAtRow_column(inside.origin.row, inside.origin.column),
                       deviceBoundsForCellAtRow_column(lastRow, lastColumn));
}

void RVTTableRep::impl_drawInContext(GFContext* context) {
    RVTTableLayout* table = tableLayout();
    RVTWPTableInfo* info = table ? table->tableInfo() : nullptr;
    if (!info) return;
    context->saveGState();
    context->setStrokeColor(GFColor::makeGray(0.6));
    context->setLineWidth(1);
    for (uint16_t r = 0; r < info->numberOfRows(); ++r)
        for (uint16_t c = 0; c < info->numberOfColumns(); ++c)
            context->strokeRect(GFRectInset(table->frameOfCellAtRow_column(r, c), 0.5, 0.5));
    context->restoreGState();
}

void RVTTableRep::obRegister(OBRegistry& r) {
    r.def<RVTTableRep, RVDContainerRep>("RVTTableRep")
        .factory([] { return Ref<OBObject>(adopt(new RVTTableRep())); })
        .exposed("tableLayout", &RVTTableRep::tableLayout)
        .exposed("tableModel", &RVTTableRep::tableModel)
        .exposed("deviceBoundsForCellRange:", &RVTTableRep::deviceBoundsForCellRange)
        .exposed("viewScrollDidChange", &RVTTableRep::viewScrollDidChange)
        .exposed("didEndScrollingOperation", &RVTTableRep::didEndScrollingOperation)
        .dispatched("drawInContext:", &RVTTableRep::impl_drawInContext)
        .dispatched("hitTestOptions", &RVTTableRep::impl_hitTestOptions);
}
