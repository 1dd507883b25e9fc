/*
 * Turns a fixed table of key titles and relative widths into frames that fill the view's bounds.
 * Nothing is cached, so each call to keys() follows the bounds of that moment.
 */
#include "platform/ui/UXInputSetHostView.h"

#include "platform/core/OBRegistry.h"

#include <array>
#include <string_view>

OB_REGISTERS(UXInputSetHostView);

namespace {

struct KeySpec {
    std::string_view title;
    double width;  // in letter widths; each row spans ten
};

// Rows with fewer than ten entries are filled up with empty titles of zero width, which keys()
// passes over without moving on.
constexpr std::array<std::array<KeySpec, 10>, 4> kRows{{
    {{{"q", 1}, {"w", 1}, {"e", 1}, {"r", 1}, {"t", 1}, {"y", 1}, {"u", 1}, {"i", 1}, {"o", 1}, {"p", 1}}},
    {{{"", 0.5}, {"a", 1}, {"s", 1}, {"d", 1}, {"f", 1}, {"g", 1}, {"h", 1}, {"j", 1}, {"k", 1}, {"l", 1}}},
    {{{"shift", 1.5}, {"z", 1}, {"x", 1}, {"c", 1}, {"v", 1}, {"b", 1}, {"n", 1}, {"m", 1}, {"delete", 1.5}}},
    {{{"more", 2.5}, {"space", 5}, {"return", 2.5}}},
}};

}  // namespace

std::vector<UXInputSetHostView::Key> UXInputSetHostView::keys() const {
    std::vector<Key> out;
    const GFRect b = bounds();
    // Bounds of 320 by 216 give a unit of 32 and rows 54 high.
    const GFFloat unit = b.size.width / 10, rowHeight = b.size.height / GFFloat(kRows.size());
    for (size_t row = 0; row < kRows.size(); ++row) {
        GFFloat x = b.origin.x;
        for (const KeySpec& spec : kRows[row]) {
            const GFFloat width = spec.width * unit;
            // An empty title is the half-key gap that staggers the second row.
            if (!spec.title.empty())
                out.push_back({std::string(spec.title), {{x, b.origin.y + GFFloat(row) * rowHeight}, {width, rowHeight}}});
            // Gaps advance too: with a unit of 32, "a" starts at 16.
            x += width;
        }
    }
    return out;
}

void UXInputSetHostView::obRegister(OBRegistry& r) { r.def<UXInputSetHostView, UXView>("UXInputSetHostView"); }
