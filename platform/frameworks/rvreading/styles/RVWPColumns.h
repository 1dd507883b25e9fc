#pragma once
// The columns of a text box (property 148): a count, and either equal columns
// or each column's width and the gaps between them as fractions of the box's
// width. Immutable; equal by value. The count is held in 1 to kMaxColumns;
// widths and gaps that are not finite or negative are 0, and lists of the wrong
// length make equal columns.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <vector>

class OBRegistry;

class RVWPColumns : public OBObject {
public:
    static constexpr uint64_t kMaxColumns = 10;

    // "initWithColumnCount:": equal columns.
    static Ref<RVWPColumns> makeWithColumnCount(uint64_t count);
    // "initWithColumnCount:equalWidth:widthArray:gapArray:": count widths and count − 1 gaps.
    static Ref<RVWPColumns> makeWithColumnCount_equalWidth_widthArray_gapArray(uint64_t count, bool equalWidth,
                                                                                std::vector<double> widths,
                                                                                std::vector<double> gaps);
    uint64_t columnCount() const noexcept { return _count; }
    bool equalWidth() const noexcept { return _equalWidth; }
    // Fractions of the box's width; empty for equal columns.
    const std::vector<double>& widths() const noexcept { return _widths; }
    const std::vector<double>& gaps() const noexcept { return _gaps; }

    bool isEqual(const OBObject* other) const override;
    static void obRegister(OBRegistry&);

private:
    RVWPColumns() = default;
    uint64_t _count = 1;
    bool _equalWidth = true;
    std::vector<double> _widths;
    std::vector<double> _gaps;
};
