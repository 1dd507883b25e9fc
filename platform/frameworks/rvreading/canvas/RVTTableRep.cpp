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
        .exposed("viewScrollDidChange", &RVTTableRep::viewScrollDidChange)
        .exposed("didEndScrollingOperation", &RVTTableRep::didEndScrollingOperation)
        .dispatched("drawInContext:", &RVTTableRep::impl_drawInContext)
        .dispatched("hitTestOptions", &RVTTableRep::impl_hitTestOptions);
}
