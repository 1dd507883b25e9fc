#pragma once
// A table's layout: one text layout per cell that has text, placed in its cell
// by the rows' heights and the columns' widths (the table is its cells'
// geometry provider).

#include "platform/frameworks/rvreading/layout/RVDLayout.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometryProvider.h"

#include <map>

class RVTWPTableInfo;

class RVTTableLayout : public RVDLayout, public RVDLayoutGeometryProvider {
public:
    static Ref<RVTTableLayout> makeWithInfo(RVDInfo* info);

    RVTWPTableInfo* tableInfo() const;  // "tableInfo"
    // The cell's frame in the table's space; the null rect outside it.
    GFRect frameOfCellAtRow_column(uint16_t row, uint16_t column) const;
    Ref<RVDLayoutGeometry> layoutGeometryForLayout(RVDLayout* child) override;

    static void obRegister(OBRegistry&);

private:
    RVTTableLayout() = default;
    void impl_updateChildrenFromInfo();
    std::map<const RVDAbstractLayout*, GFRect> _cellFrames;
};
