#pragma once
// Two constant tables of the CSS engine: the 140 named colours (0xRRGGBB) and the
// language tags a textbook's sheets name, mapped to the app's language codes.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class OBRegistry;

struct PFSColorInfo {
    const char* name;
    uint32_t color;
};

class PFSConstants : public OBObject {
public:
    static std::span<const PFSColorInfo> colorTable();
    // The row named exactly so (case-sensitive), or null.
    static const PFSColorInfo* findcolorInfo(std::string_view name);
    // The row's colour; 0 for a name missing from the table.
    static uint32_t colorForName(std::string_view name);
    // The code of the first tag the text starts with; "en_US" when none.
    static std::string languageForString(std::string_view text);
    static void obRegister(OBRegistry&);

private:
    PFSConstants() = default;
};
