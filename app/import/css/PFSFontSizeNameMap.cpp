/*
 * Turns a font size name into points. The table of named sizes is shared by the whole process, and
 * each access to it takes its lock. A lookup tries the table first, then treats the name as a step
 * up or down from the parent's size.
 */
#include "app/import/css/PFSFontSizeNameMap.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

#include <array>
#include <cctype>
#include <cmath>
#include <map>
#include <mutex>

OB_REGISTERS(PFSFontSizeNameMap);

namespace {

// Must stay in ascending order, as the steps use neighbouring elements. Sizes added at run time go
// into the map only and do not become steps.
constexpr std::array<double, 7> kNamedSizes{7, 8, 10, 12, 14, 18, 24};

struct SizeMap {
    std::mutex lock;
    std::map<std::string, double, std::less<>> sizes{{"xx-small", 7}, {"x-small", 8}, {"small", 10}, {"medium", 12},
                                                      {"large", 14},   {"x-large", 18}, {"xx-large", 24}};
};

SizeMap& sizeMap() {
    // Never deleted, so code that runs during process exit can still use it.
    static SizeMap* const map = new SizeMap();  // lives for the process
    return *map;
}

std::string lowerCased(std::string_view s) {
    std::string out(s);
    // The cast matters: tolower is undefined for negative values, which a plain char can have.
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

void PFSFontSizeNameMap::addFontSize_forName(double size, std::string_view name) {
    SizeMap& m = sizeMap();
    std::lock_guard<std::mutex> hold(m.lock);
    // A name that is already there gets the new size, the built-in ones included.
    m.sizes.insert_or_assign(lowerCased(name), size);
}

double PFSFontSizeNameMap::floatValueForKey(std::string_view key) {
    SizeMap& m = sizeMap();
    std::lock_guard<std::mutex> hold(m.lock);
    auto it = m.sizes.find(key);
    return it == m.sizes.end() ? kNoSize : it->second;
}

double PFSFontSizeNameMap::fontSizeForName_parentSize(std::string_view name, double parentSize) {
    const double named = floatValueForKey(lowerCased(name));
    if (named != kNoSize) return named;
    const bool larger = name == "larger";
    if (!larger && name != "smaller") return kNoSize;
    size_t nearest = 0;
    // The strict comparison leaves a tie with the smaller size: for a parent of 9, both 8 and 10
    // are 1 away and 8 stays, so "larger" gives 10 and "smaller" gives 7.
    for (size_t i = 1; i < kNamedSizes.size(); ++i)
        if (std::fabs(kNamedSizes[i] - parentSize) < std::fabs(kNamedSizes[nearest] - parentSize)) nearest = i;
    // For a parent of 30 the nearest is 24, the last one, so "larger" gives 30 * 1.2 = 36.
    if (larger) return nearest + 1 == kNamedSizes.size() ? parentSize * 1.2 : kNamedSizes[nearest + 1];
    return nearest == 0 ? parentSize / 1.2 : kNamedSizes[nearest - 1];
}

void PFSFontSizeNameMap::obRegister(OBRegistry& r) {
    r.def<PFSFontSizeNameMap, OBObject>("PFSFontSizeNameMap")
        .classMethod("fontSizeForName:parentSize:", +[](std::string name, double parent) { return fontSizeForName_parentSize(name, parent); })
        .factory(nullptr);
}
