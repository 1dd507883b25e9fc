/*
 * Makes textbook tables, but only after the inherited checks accept the sizes or counts. Both ways
 * of making one return null on refusal, so callers must test the result.
 */
#include "HXTableInfo.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(HXTableInfo);

Ref<HXTableInfo> HXTableInfo::makeWithContext_geometry_rowHeights_columnWidths(RVPObjectContext* context,
                                                                               Ref<RVDInfoGeometry> geometry,
                                                                               std::vector<double> rowHeights,
                                                                               std::vector<double> columnWidths) {
    if (!hasUsableSizes(rowHeights, columnWidths)) return nullptr;
    return adopt(new HXTableInfo(context, std::move(geometry), std::move(rowHeights), std::move(columnWidths)));
}

Ref<HXTableInfo> HXTableInfo::makeWithContext_geometry_rows_columns_styles(RVPObjectContext* context,
                                                                          Ref<RVDInfoGeometry> geometry, uint16_t rows,
                                                                          uint16_t columns,
                                                                          Ref<RVTTableStyleNetwork> styles) {
    // Checked before the zero-filled lists are built. Two rows and three columns give two heights
    // and three widths, all 0; a null style network is accepted and leaves the table without a
    // style.
    if (!hasUsableCounts(rows, columns)) return nullptr;
    return adopt(new HXTableInfo(context, std::move(geometry), std::vector<double>(rows, 0.0),
                                 std::vector<double>(columns, 0.0), std::move(styles)));
}

void HXTableInfo::obRegister(OBRegistry& r) {
    // Ties the repClass call to impl_repClass, so a table answers with HXTableRep, which is looked
    // up by name.
    r.def<HXTableInfo, RVTWPTableInfo>("HXTableInfo").dispatched("repClass", &HXTableInfo::impl_repClass);
}
