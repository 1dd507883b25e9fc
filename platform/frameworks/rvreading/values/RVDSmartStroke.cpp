/*
 * Decides which names a smart stroke may carry and which class draws a given art. The two
 * questions are separate: the factory checks only the length and characters of a name, while the
 * art table is consulted by the lookups, so a well-formed name outside the table still makes a
 * stroke.
 */
#include "RVDSmartStroke.h"

#include "platform/core/OBClass.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/RVUColor.h"

#include <algorithm>
#include <iterator>

OB_REGISTERS(RVDSmartStroke);

bool RVDSmartStroke::isValidStrokeName(const std::string& name) {
    // The ranges are spelled out so that the answer does not depend on the locale, as isalnum
    // would.
    return !name.empty() && name.size() <= kMaxNameLength && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
    });
}

namespace {
struct Art { const char* name; const char* className; };
const Art kArts[] = {{"chalk", "RVDBrushStroke"}, {"pencil", "RVDBrushStroke"}, {"crayon", "RVDBrushStroke"},
                     {"brush", "RVDBrushStroke"}, {"marker", "RVDBrushStroke"}, {"calligraphy", "RVDCalligraphyStroke"},
                     {"nib", "RVDCalligraphyStroke"}};
}  // namespace

OBClass* RVDSmartStroke::classForName(const std::string& name) {
    // Matching is exact, case included. An art whose class cannot be found leaves the loop and
    // gets the plain stroke's class, as an unknown art does.
    for (const Art& art : kArts)
        if (name == art.name)
            if (OBClass* cls = obClassNamed(art.className)) return cls;
    return obClassNamed("RVDStroke");
}

// Looks at the table alone, so it can be true where classForName falls back to the plain stroke.
bool RVDSmartStroke::isKnownArtName(const std::string& name) {
    return std::any_of(std::begin(kArts), std::end(kArts), [&](const Art& art) { return name == art.name; });
}

Ref<RVDSmartStroke> RVDSmartStroke::strokeWithName_color_width(const std::string& name, RVUColor* color, double width) {
    return makeSmartStroke<RVDSmartStroke>(name, color, width);
}

void RVDSmartStroke::obRegister(OBRegistry& r) {
    r.def<RVDSmartStroke, RVDStroke>("RVDSmartStroke")
        .classMethod("strokeWithName:color:width:", &RVDSmartStroke::strokeWithName_color_width)
        .classMethod("classForName:", &RVDSmartStroke::classForName)
        .exposed("strokeName", &RVDSmartStroke::strokeName);
}
