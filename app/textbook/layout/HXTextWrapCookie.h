#pragma once
// What a text wrapper keeps for one column being filled: the column, the
// target, and the obstacles over it found when the column began, as plain
// values (read once per column, used for every line).

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"
#include "platform/frameworks/rvreading/textlayout/RVWPColumn.h"

#include <cstdint>
#include <vector>

class OBRegistry;
class RVDLayout;
class RVWPLayoutTarget;

// One drawable text keeps clear of, in root coordinates.
struct HXWrapObstacle {
    GFRect bounds{};                // what influences the wrap (the margin included)
    std::vector<GFPoint> polygon;   // the outline for a contour fit; empty: the bounds
    int32_t type = 0;               // 0 none, 1 around, 2 above and below, 3 larger side, 4 around both sides
    int32_t direction = 2;          // 0 left only, 1 right only, 2 both
    int32_t fit = 0;                // 0 rectangle, 1 contour, other: the whole line is blocked
    bool floating = true;           // found over the column (not an anchored attachment of the line)

    // From a layout with an exterior wrap; false when it has none (type 0 is kept: it is ignored later).
    static bool fromLayout(RVDLayout* layout, bool floating, HXWrapObstacle* out);
};

class HXTextWrapCookie : public OBObject {
public:
    static Ref<HXTextWrapCookie> makeWithColumn_target(RVWPColumn* column, RVWPLayoutTarget* target);

    RVWPColumn* column() const noexcept { return _column.get(); }
    RVWPLayoutTarget* target() const noexcept { return _target; }
    const std::vector<HXWrapObstacle>& floatingWrappables() const noexcept { return _floating; }
    // Only one that wraps (type not 0) is kept.
    void addFloatingWrappable(HXWrapObstacle obstacle);

    static void obRegister(OBRegistry&);

private:
    HXTextWrapCookie() = default;
    Ref<RVWPColumn> _column;
    RVWPLayoutTarget* _target = nullptr;  // not held: the layout filling the column outlives it
    std::vector<HXWrapObstacle> _floating;
};
