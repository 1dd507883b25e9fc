#pragma once
// A table's layout: one text layout per cell that has text, placed in its cell
// by the rows' heights and the columns' widths (the table is its cells'
// geometry provider).

#include "platform/frameworks/rvreading/layout/RVDLayout.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometryProvider.h"

#include <map>

class RVTWPTableInfo;
struct RVTCellRange;

class RVTTableLayout : public RVDLayout, public RVDLayoutGeometryProvider {
public:
    static Ref<RVTTableLayout> makeWithInfo(RVDInfo* info);

    RVTWPTableInfo* tableInfo() const;  // "tableInfo"
    // The cell's frame in the table's space; the null rect outside it.
    GFRect frameOfCellAtRow_column(uint16_t row, uint16_t column) const;
    Ref<RVDLayoutGeometry> layoutGeometryForLayout(RVDLayout* child) override;
    // Whether the table shows its header bands (while it is edited as a grid); off by default.
    bool tabsVisible() const noexcept { return _tabsVisible; }
    void setTabsVisible(bool visible) noexcept { _tabsVisible = visible; }

    static void obRegister(OBRegistry&);

private:
    RVTTableLayout() = default;
    void impl_updateChildrenFromInfo();
    std::map<const RVDAbstractLayout*, GFRect> _cellFrames;
    bool _tabsVisible = false;
};

// "RVTLayoutGetTabsVisible": whether the header bands show; false without a layout.
inline bool RVTLayoutGetTabsVisible(const RVTTableLayout* layout) { return layout && layout->tabsVisible(); }
// "RVTLayoutGetCanvasFrameForRange": the range's cells (cut to the table) in unscaled canvas units; the null rect
// for none.
GFRect RVTLayoutGetCanvasFrameForRange(const RVTTableLayout* layout, RVTCellRange range);
