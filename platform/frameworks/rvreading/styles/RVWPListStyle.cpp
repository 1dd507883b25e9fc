#include "platform/frameworks/rvreading/styles/RVWPListStyle.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(RVWPListStyle);

namespace {
constexpr int32_t kLabelIndents = 177;
constexpr int32_t kLabelStrings = 183;
constexpr double kIndentPerLevel = 36;
}  // namespace

std::string RVWPListStyle::labelStringForLevel(size_t level) const {
    const OBValue strings = valueForProperty(kLabelStrings);
    if (strings.isArray() && level < strings.array().size() && !strings.array()[level].string().empty())
        return strings.array()[level].string();
    return "\u2022";
}

std::string RVWPListStyle::defaultLabelString() const { return labelStringForLevel(0); }

std::vector<double> RVWPListStyle::defaultLabelIndents() const {
    const OBValue indents = valueForProperty(kLabelIndents);
    std::vector<double> out(kLevelCount);
    for (size_t level = 0; level < kLevelCount; ++level) {
        const bool given = indents.isArray() && level < indents.array().size();
        out[level] = given ? indents.array()[level].doubleValue() : kIndentPerLevel * double(level + 1);
    }
    return out;
}

void RVWPListStyle::obRegister(OBRegistry& r) {
    r.def<RVWPListStyle, RVSStyle>("RVWPListStyle")
        .exposed("defaultLabelString", &RVWPListStyle::defaultLabelString)
        .exposed("defaultLabelIndents", &RVWPListStyle::defaultLabelIndents);
}
