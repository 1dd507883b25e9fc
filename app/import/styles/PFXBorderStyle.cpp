/*
 * Reduces the CSS borders of a paragraph to a single stroke and a number telling which sides it
 * stands for. mapStroke() reads the widths first, since they decide the type, and the type then
 * decides which side supplies colour and pattern. Each lookup goes through candidates(), which
 * lists property names from the most specific to the plain "border" shorthand.
 */
#include "app/import/styles/PFXBorderStyle.h"

#include "app/import/css/PFSUtilities.h"
#include "app/import/reader/PFXHtmlStackEntry.h"
#include "app/import/styles/PFXStyleUtilities.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/styles/RVDStroke.h"
#include "platform/frameworks/rvreading/styles/RVDStrokePattern.h"
#include "platform/frameworks/rvutility/RVUColor.h"

#include <array>
#include <cmath>
#include <string>

OB_REGISTERS(PFXBorderStyle);

namespace {

// A property that is present but holds a null list counts as absent, so callers may dereference
// the result twice.
const PFSValueListRef* firstPresent(const PFSPropertySet& set, const std::vector<std::string_view>& names) {
    size_t index = 0;
    const PFSValueListRef* values = set.firstValueFromCandidatePropertyNames_selectedIndex(names, &index);
    return values && *values ? values : nullptr;
}

// Text made up only of whitespace gives an empty string.
std::string trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    return first == std::string_view::npos ? std::string()
                                           : std::string(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
}

}  // namespace

const std::vector<std::string_view>& PFXBorderStyle::candidates(Side side, Aspect aspect) {
    static const std::array<std::array<std::vector<std::string_view>, 3>, 4> lists = [] {
        std::array<std::array<std::vector<std::string_view>, 3>, 4> all;
        const char* sides[] = {"left", "right", "top", "bottom"};
        const char* aspects[] = {"width", "style", "color"};
        static std::vector<std::string> names;  // the views' storage, made once with the lists
        // Room for all 24 names is needed up front: if the vector grew, short strings would move
        // together with their characters, and views already stored would dangle.
        names.reserve(4 * 3 * 2);
        for (int s = 0; s < 4; ++s)
            for (int a = 0; a < 3; ++a) {
                names.push_back(std::string("border-") + sides[s] + "-" + aspects[a]);
                names.push_back(std::string("border-") + sides[s]);
                // For the left side and width this gives border-left-width, border-left,
                // border-width, border.
                all[s][a] = {names[names.size() - 2], names.back(), a == 0 ? "border-width" : a == 1 ? "border-style" : "border-color",
                             "border"};
            }
        return all;
    }();
    // Side and Aspect are used as indexes, so their values must keep the order of the two name
    // arrays above.
    return lists[side][aspect];
}

double PFXBorderStyle::mapStrokeWidth_withCandidatePropertiesName_stackEntry(const PFSPropertySet& set,
                                                                             const std::vector<std::string_view>& names,
                                                                             const PFXHtmlStackEntry* entry) {
    const PFSValueListRef* values = firstPresent(set, names);
    if (!values) return 0;
    const PFXHtmlEntryMediaState* media = entry ? entry->currentEntryMediaState() : nullptr;
    // Without a media state, relative widths are measured against a font size of 12.
    const double parentSize = media ? media->parentFontSize() : 12;
    for (const Ref<PFSPair>& value : **values) {
        const double width = value ? PFSUtilities::htmlValueToBorderWidth_parentFontSize(*value, parentSize) : PFSUtilities::kNoValue;
        // Values that yield no finite width are skipped, so a shorthand may hold its width at any
        // position. A negative width becomes 0.
        if (width != PFSUtilities::kNoValue && std::isfinite(width)) return std::max(0.0, width);
    }
    return 0;
}

Ref<RVDStrokePattern> PFXBorderStyle::mapStrokePattern_withCandidatePropertiesName(const PFSPropertySet& set,
                                                                                   const std::vector<std::string_view>& names) {
    if (const PFSValueListRef* values = firstPresent(set, names))
        for (const Ref<PFSPair>& value : **values) {
            const std::string text = value && value->stringValue() ? trimmed(*value->stringValue()) : std::string();
            // The first keyword recognised decides, and other parts of a shorthand are passed
            // over. These six styles all draw as a solid line.
            if (text == "solid" || text == "double" || text == "groove" || text == "inset" || text == "outset" || text == "ridge")
                return RVDStrokePattern::solidPattern();
            if (text == "dotted") return RVDStrokePattern::roundDashPattern();
            if (text == "dashed") return RVDStrokePattern::shortDashPattern();
            if (text == "none") return RVDStrokePattern::emptyPattern();
        }
    // No property, or no known keyword, means an empty pattern.
    return RVDStrokePattern::emptyPattern();
}

Ref<RVUColor> PFXBorderStyle::mapStrokeColor_withCandidatePropertiesName(const PFSPropertySet& set,
                                                                         const std::vector<std::string_view>& names) {
    const PFSValueListRef* values = firstPresent(set, names);
    Ref<RVUColor> color = values ? PFXStyleUtilities::colorInArray(*values) : nullptr;
    // Black stands in when no colour is given or none can be read.
    return color ? color : RVUColor::blackColor();
}

Ref<RVDStroke> PFXBorderStyle::mapStroke_paragraphBorderType_stackEntry(const PFSPropertySet& set, int64_t& type,
                                                                        const PFXHtmlStackEntry* entry) {
    type = 0;
    auto width = [&](Side side) { return mapStrokeWidth_withCandidatePropertiesName_stackEntry(set, candidates(side, kWidth), entry); };
    const double a = width(kTop), b = width(kBottom);
    // With neither a top nor a bottom width there is no stroke, the type stays 0, and the left and
    // right sides are not read.
    if (a == 0 && b == 0) return nullptr;
    const double c = width(kLeft), d = width(kRight);
    double w = b;
    Side colorSide = kTop;
    // Type 4 needs both left and right, 2 is bottom only, 1 top only and 3 top and bottom. Top 1,
    // bottom 2 and no sides give type 3 with the bottom's width, 2; adding left 3 and right 3
    // gives type 4 with width 3.
    if (c > 0 && d > 0) type = 4, w = c;
    else if (a == 0) type = 2, colorSide = kBottom;
    else if (b == 0) type = 1, w = a;
    else type = 3;
    Ref<RVUColor> color = mapStrokeColor_withCandidatePropertiesName(set, candidates(colorSide, kColor));
    // As with the colour, the bottom side is asked only for type 2, where the top has no width.
    Ref<RVDStrokePattern> pattern = mapStrokePattern_withCandidatePropertiesName(set, candidates(type == 2 ? kBottom : kTop, kStyle));
    return RVDStroke::strokeWithColor_width_cap_join_pattern(color.get(), w, 0, 0, pattern.get());
}

void PFXBorderStyle::obRegister(OBRegistry& r) { r.def<PFXBorderStyle, OBObject>("PFXBorderStyle").factory(nullptr); }
