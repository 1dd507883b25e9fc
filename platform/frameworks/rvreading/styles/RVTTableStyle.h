#pragma once
// A whole table's style: what it draws beside its cells (background fill,
// opacity, reflection, shadow) and how its rows are set apart (header rows,
// alternating body-row fills).

#include "platform/frameworks/rvreading/styles/RVSPropertyRegistry.h"
#include "platform/frameworks/rvreading/styles/RVSStyle.h"

#include <vector>

class RVTTableStyle : public RVSStyle {
    RVS_STYLE_CLASS(RVTTableStyle)

public:
    static constexpr int32_t kHeaderRowCountProperty = 768;
    static constexpr int32_t kBandedRowsProperty = 799;

    uint32_t styleKind() const override { return RVSStyleKindTable; }
    // "properties": the numbers a table style takes, in number order.
    static std::vector<int32_t> properties();
};
