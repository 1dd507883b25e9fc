/*
 * Builds the process-wide table of named colours and looks names up in it without regard to case.
 * The first call to colorPaletteMap fills the table from the CSS engine's colours and then the
 * local extras; later calls return the same map. entryForColor lowers its argument and hands out a
 * pointer the map still owns.
 */
#include "app/import/styles/PFXColorPaletteEntry.h"

#include "app/import/css/PFSConstants.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

#include <algorithm>
#include <cctype>

OB_REGISTERS(PFXColorPaletteEntry);

namespace {

std::string lowered(std::string_view text) {
    std::string out(text);
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold for bytes above 127.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// The CSS engine's named colours, and "slategray", which the palette holds beside its "lightslategray".
constexpr PFSColorInfo kPaletteOnly[] = {{"slategray", 0x708090}};

}  // namespace

Ref<PFXColorPaletteEntry> PFXColorPaletteEntry::makeWithColorName_red_green_blue(std::string_view name, double red,
                                                                                 double green, double blue) {
    return adopt(new PFXColorPaletteEntry(lowered(name), red, green, blue));
}

const std::unordered_map<std::string, Ref<PFXColorPaletteEntry>>& PFXColorPaletteEntry::colorPaletteMap() {
    // A function-local static: made once, complete before any reading thread sees it.
    static const std::unordered_map<std::string, Ref<PFXColorPaletteEntry>> palette = [] {
        std::unordered_map<std::string, Ref<PFXColorPaletteEntry>> map;
        auto add = [&](const PFSColorInfo& c) {
            // Splits 0xRRGGBB into components: 0x708090 gives 112/255, 128/255 and 144/255, about
            // 0.44, 0.50 and 0.56. The key is the name as the table spells it, so names must be
            // lower-case there to be found.
            map.emplace(c.name, makeWithColorName_red_green_blue(c.name, double((c.color >> 16) & 0xFF) / 255,
                                                                 double((c.color >> 8) & 0xFF) / 255,
                                                                 double(c.color & 0xFF) / 255));
        };
        for (const PFSColorInfo& c : PFSConstants::colorTable()) add(c);
        // Added last because emplace keeps an existing key: the engine's own colour wins over an
        // extra of the same name.
        for (const PFSColorInfo& c : kPaletteOnly) add(c);
        return map;
    }();
    return palette;
}

PFXColorPaletteEntry* PFXColorPaletteEntry::entryForColor(std::string_view name) {
    auto found = colorPaletteMap().find(lowered(name));
    return found == colorPaletteMap().end() ? nullptr : found->second.get();
}

void PFXColorPaletteEntry::obRegister(OBRegistry& r) {
    r.def<PFXColorPaletteEntry, OBObject>("PFXColorPaletteEntry")
        .factory(nullptr)
        .exposed("colorName", &PFXColorPaletteEntry::colorName)
        .exposed("red", &PFXColorPaletteEntry::red)
        .exposed("green", &PFXColorPaletteEntry::green)
        .exposed("blue", &PFXColorPaletteEntry::blue);
}
