#pragma once
// A list style: per level a label type (180: 0 none, 2 bullet, 3 number), a label
// string (183), a label indent (177), a text indent (178) and a number type (181);
// and the number of its paragraph's label (184).

#include "platform/frameworks/rvreading/styles/RVSPropertyRegistry.h"
#include "platform/frameworks/rvreading/styles/RVSStyle.h"

#include <string>
#include <vector>

class RVWPListStyle : public RVSStyle {
    RVS_STYLE_CLASS(RVWPListStyle)

public:
    static constexpr size_t kLevelCount = 9;
    uint32_t styleKind() const override { return RVSStyleKindList; }
    // "defaultLabelString": the bullet of the style's first level ("•" when it names none).
    std::string defaultLabelString() const;
    std::string labelStringForLevel(size_t level) const;
    // "defaultLabelIndents": one indent per level, points; 36 a level where the style gives none.
    std::vector<double> defaultLabelIndents() const;
    // A number label of the level as its number type writes it: type / 3 picks decimal, upper and lower roman,
    // upper and lower letters; type % 3 the frame "1.", "(1)" or "1)". An unknown type is decimal.
    std::string numberLabelForLevel(size_t level, uint64_t number) const;
    static std::string numberLabel(int64_t numberType, uint64_t number);
};
