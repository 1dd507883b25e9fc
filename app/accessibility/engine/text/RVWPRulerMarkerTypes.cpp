/*
 * Turns a marker type into a name key by table position, and a model value into a ruler position
 * by adding it to the left column edge or taking it from the right one.
 */
#include "app/accessibility/engine/text/RVWPRulerMarkerTypes.h"

#include <array>

namespace {

constexpr uint32_t kRightIndent = 6;
// Indexed by type, so the order matters; the length also decides which types both functions
// accept, here 0 to 7.
constexpr std::array<std::string_view, 8> kLabelKeys{
    "ruler.marker.tab.left",     "ruler.marker.tab.center",  "ruler.marker.tab.right",    "ruler.marker.tab.decimal",
    "ruler.marker.indent.first", "ruler.marker.indent.left", "ruler.marker.indent.right", "ruler.marker.bullet.indent"};

}  // namespace

std::string_view rvaxRulerMarkerLabelKey(uint32_t type) { return type < kLabelKeys.size() ? kLabelKeys[type] : std::string_view(); }

double rvaxRulerMarkerRulerValue(uint32_t type, double modelValue, double columnLeft, double columnRight) {
    if (type >= kLabelKeys.size()) return 0;
    return type == kRightIndent ? columnRight - modelValue : columnLeft + modelValue;
}
