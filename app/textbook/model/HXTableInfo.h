#pragma once
// A textbook table: the engine's table of text cells, drawn by the textbook's
// table rep.

#include "platform/frameworks/rvreading/infos/RVTWPTableInfo.h"

class HXTableInfo : public RVTWPTableInfo {
public:
    // "initWithContext:geometry:rowHeights:columnWidths:": none for counts or sizes the engine's table refuses.
    static Ref<HXTableInfo> makeWithContext_geometry_rowHeights_columnWidths(RVPObjectContext* context,
                                                                            Ref<RVDInfoGeometry> geometry,
                                                                            std::vector<double> rowHeights,
                                                                            std::vector<double> columnWidths);
    // "initWithContext:geometry:rows:columns:styles:": rows and columns of size 0 on the table style network;
    // none for counts the engine's table refuses.
    static Ref<HXTableInfo> makeWithContext_geometry_rows_columns_styles(RVPObjectContext* context,
                                                                        Ref<RVDInfoGeometry> geometry, uint16_t rows,
                                                                        uint16_t columns, Ref<RVTTableStyleNetwork> styles);
    static void obRegister(OBRegistry&);

private:
    using RVTWPTableInfo::RVTWPTableInfo;
    OBClass* impl_repClass() { return classNamed("HXTableRep"); }
};
