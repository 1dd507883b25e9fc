#pragma once
// Inputs for tests that other programs (or hostile peers) make.

#include "platform/core/OBString.h"
#include "platform/core/OBValue.h"

#include <string>
#include <string_view>

// Levels of arrays each holding the next one twice: 2^levels sevens when walked in full, one array
// a level as held (and in the binary property list it writes, two references a level).
inline OBValue obSharedTreeForTesting(int levels) {
    OBValue v = 7;
    for (int i = 0; i < levels; ++i) v = OBValue::array({v, v});
    return v;
}

// UTF-8 text as UTF-16 or UTF-32 bytes in either order, after the encoding's byte-order mark, as
// other programs write text files.
inline std::string obWideTextForTesting(std::string_view utf8, unsigned width, bool bigEndian) {
    std::u16string units = obUTF16String(utf8);
    std::string out;
    auto put = [&](uint32_t unit) {
        for (unsigned i = 0; i < width; ++i) out.push_back(char(uint8_t(unit >> (8 * (bigEndian ? width - 1 - i : i)))));
    };
    put(0xFEFF);
    for (size_t i = 0; i < units.size(); ++i) {
        uint32_t u = units[i];
        if (width == 4 && u >= 0xD800 && u < 0xDC00 && i + 1 < units.size())
            u = 0x10000 + ((u - 0xD800) << 10) + (uint32_t(units[++i]) - 0xDC00);
        put(u);
    }
    return out;
}
