#include "platform/core/OBRange.h"

#include <cctype>

std::string OBStringFromRange(OBRange range) {
    return "{" + std::to_string(range.location) + ", " + std::to_string(range.length) + "}";
}

OBRange OBRangeFromString(std::string_view text) {
    // The first two runs of digits are the location and the length, whatever stands between them.
    uint64_t values[2] = {0, 0};
    size_t found = 0, i = 0;
    while (found < 2 && i < text.size()) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        uint64_t v = 0;
        for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) v = v * 10 + uint64_t(text[i] - '0');
        values[found++] = v;
    }
    return {values[0], values[1]};
}
