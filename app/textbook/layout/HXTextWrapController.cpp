/*
 * Turns one line of text into the stretches that nearby drawables leave free. Starting a column
 * gathers the floating obstacles into a cookie; each line split gets that cookie back as its user
 * info, adds the line's own anchored attachments and cuts. So a column has to be begun before its
 * lines are split, and the controller itself holds no state between calls. Cutting works in root
 * coordinates, narrowing a list of segments obstacle by obstacle, and the survivors are converted
 * to the target's coordinates at the end.
 */
#include "HXTextWrapController.h"

#include "HXAttachmentPlacement.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/layout/RVDContainerLayout.h"
#include "platform/frameworks/rvreading/layout/RVDLayout.h"
#include "platform/frameworks/rvreading/textlayout/RVWPAttachmentLayout.h"
#include "platform/frameworks/rvreading/textlayout/RVWPLayoutTarget.h"
#include "platform/frameworks/rvreading/textlayout/RVWPTextWrapper.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXTextWrapController);

namespace {

bool finite(GFRect r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height);
}

double minX(GFRect r) { return r.origin.x; }
double maxX(GFRect r) { return r.origin.x + r.size.width; }

// Both finite and overlapping with some area.
bool meets(GFRect a, GFRect b) {
    if (!finite(a) || !finite(b)) return false;
    const GFRect i = GFRectIntersection(a, b);
    // Rects that only share an edge do not meet: a box ending at y 100 leaves a line starting at y
    // 100 whole.
    return !GFRectIsNull(i) && i.size.width > 0 && i.size.height > 0;
}

GFRect piece(GFRect line, double from, double to) { return {{from, line.origin.y}, {to - from, line.size.height}}; }

// With a null target, or one that is no layout, the rect passes through unchanged and is taken as
// root coordinates already.
GFRect toRoot(RVWPLayoutTarget* target, GFRect rect) {
    auto* layout = dynamic_cast<RVDAbstractLayout*>(target);
    return layout ? layout->rectInRoot(rect) : rect;
}

// The pieces a rectangle obstacle leaves of the line, kept by the side rules.
uint64_t rectanglePieces(GFRect L, GFRect B, int32_t t, int32_t d, GFRect* out) {
    constexpr double kMin = HXTextWrapController::kMinimumSegmentWidth;
    uint64_t n = 0;
    // The box lies strictly inside the line's ends, so there is room on both sides. For a line
    // from 0 to 300 and a box from 50 to 200, the left has 50 and the right 100: direction 2 keeps
    // both, type 3 only the right.
    if (maxX(L) > maxX(B) && minX(L) < minX(B)) {
        const GFRect left = piece(L, minX(L), minX(B));
        const GFRect right = piece(L, maxX(B), maxX(L));
        const bool leftWider = left.size.width >= right.size.width;
        // The larger side takes the text alone, whatever the direction (the left one on equal room).
        const bool keepLeft = t == 3 ? leftWider : (d == 0 || d == 2);
        const bool keepRight = t == 3 ? !leftWider : (d == 1 || d == 2);
        if (left.size.width >= kMin && keepLeft) out[n++] = left;
        if (right.size.width >= kMin && keepRight) out[n++] = right;
        return n;
    }
    const GFRect I = GFRectIntersection(B, L);
    // Here the box reaches at least one end of the line, so at most one side is free. For a line
    // from 0 to 300 and a box from -10 to 100, the overlap is 0 to 100 and the free part 100 to
    // 300. A box over the whole line leaves width 0 and no piece.
    const bool rightSide = maxX(I) < maxX(L);
    const double width = L.size.width - I.size.width;
    const GFRect free = rightSide ? piece(L, maxX(I), maxX(I) + width) : piece(L, minX(L), minX(L) + width);
    // If the one free side is not the side the direction allows, no piece is left and the obstacle
    // blocks the whole line.
    const bool sideAllowed = d == 2 || t == 3 || (rightSide ? d == 1 : d == 0);
    if (width >= kMin && sideAllowed) out[n++] = free;
    return n;
}

// A contour's pieces narrowed to the side the direction keeps.
uint64_t contourPieces(GFRect L, const HXWrapObstacle& o, int32_t t, int32_t d, GFRect* out) {
    uint64_t n = HXTextWrapController::p_splitLine_lineSegmentRects_wrappable(L, out, o);
    const GFRect& B = o.bounds;
    // The larger side becomes a direction by comparing the room beside the bounds, not beside the
    // outline. Room of 50 left and 100 right gives 1; equal room gives the left, as for
    // rectangles.
    if (t == 3) d = (minX(B) - minX(L)) < (maxX(L) - maxX(B)) ? 1 : 0;
    // The kept piece moves to the front because the caller reads the first n entries.
    if (d == 1 && n >= 2 && maxX(out[n - 1]) >= maxX(B)) {
        out[0] = out[n - 1];
        n = 1;
    } else if (d == 0 && n >= 1 && minX(out[0]) <= minX(B)) {
        n = 1;
    }
    return n;
}

// A group that does not wrap as one stands for the wrappables below it.
std::vector<RVDLayout*> wrappablesOf(RVDLayout* layout) {
    auto* group = dynamic_cast<RVDContainerLayout*>(layout);
    // A null layout also takes this return; HXWrapObstacle::fromLayout then turns it down.
    if (!group || group->wrapContainerMode()) return {layout};
    std::vector<RVDLayout*> out;
    for (const Ref<RVDLayout>& below : group->descendentWrappables()) out.push_back(below.get());
    return out;
}

}  // namespace

Ref<OBObject> HXTextWrapController::beginWrappingToColumn_target_hasWrapables(RVWPColumn* column, RVWPLayoutTarget* target,
                                                                             bool* hasWrapables) {
    Ref<HXTextWrapCookie> cookie = HXTextWrapCookie::makeWithColumn_target(column, target);
    auto* targetLayout = dynamic_cast<RVDLayout*>(target);
    const uint64_t textZ = zOrderOfDrawable_forTarget(targetLayout ? targetLayout->info() : nullptr, target);
    for (const Ref<RVDLayout>& layout : floatingDrawableLayoutsForTarget(target)) {
        const uint64_t z = zOrderOfDrawable_forTarget(layout->info(), target);
        // A drawable at the same order as the text counts as below it. If the text has no order of
        // its own, each drawable that has one is considered.
        if (z == OBNotFound || (textZ != OBNotFound && z <= textZ)) continue;  // below the text
        for (RVDLayout* wrappable : wrappablesOf(layout.get())) {
            HXWrapObstacle obstacle;
            if (!HXWrapObstacle::fromLayout(wrappable, true, &obstacle)) continue;
            // Set for a layout with an exterior wrap even if its type is 0, and not cleared here,
            // so the caller must give the flag its starting value.
            if (hasWrapables) *hasWrapables = true;
            cookie->addFloatingWrappable(std::move(obstacle));
        }
    }
    return cookie;
}

uint64_t HXTextWrapController::
    splitLine_lineSegmentRects_wrappableAttachments_ignoreFloatingGraphics_floatingCausedWrap_skipHint_userInfo(
        GFRect line, GFRect* segments, const std::vector<Ref<RVWPDrawableAttachment>>& wrappableAttachments, bool,
        bool* floatingCausedWrap, double* skipHint, OBObject* userInfo) {
    static const char* const method =
        "-[HXTextWrapController splitLine:lineSegmentRects:wrappableAttachments:ignoreFloatingGraphics:"
        "floatingCausedWrap:skipHint:userInfo:]";
    auto* cookie = dynamic_cast<HXTextWrapCookie*>(userInfo);
    RVWPColumn* column = cookie ? cookie->column() : nullptr;
    RVWPLayoutTarget* target = cookie ? cookie->target() : nullptr;
    if (!column) OB_REPORT(method, "invalid nil value for '%s'", "column");
    if (!target) OB_REPORT(method, "invalid nil value for '%s'", "target");
    // Past this point the cookie is known to be non-null, since the column came from it.
    if (!column || !target) return 0;
    if (wrappableAttachments.empty())
        return splitLineAroundObstacles(line, cookie->floatingWrappables(), segments, floatingCausedWrap, skipHint,
                                        target, column);
    // A copy, because the attachments belong to this line alone; added to the cookie's own list
    // they would cut the column's later lines too.
    std::vector<HXWrapObstacle> obstacles = cookie->floatingWrappables();
    for (const Ref<RVWPDrawableAttachment>& attachment : wrappableAttachments) {
        RVWPAttachmentLayout* attached = target->validatedLayoutForAnchoredDrawable(attachment.get());
        auto* placement = dynamic_cast<HXAttachmentPlacement*>(attached);
        RVDLayout* layout = placement ? placement->layout() : dynamic_cast<RVDLayout*>(attached);
        if (!layout) continue;
        for (RVDLayout* wrappable : wrappablesOf(layout)) {
            HXWrapObstacle obstacle;
            // Passing false marks the obstacle as anchored, so it does not raise
            // floatingCausedWrap.
            if (HXWrapObstacle::fromLayout(wrappable, false, &obstacle) && obstacle.type != 0) obstacles.push_back(obstacle);
        }
    }
    return splitLineAroundObstacles(line, obstacles, segments, floatingCausedWrap, skipHint, target, column);
}

uint64_t HXTextWrapController::splitLineAroundObstacles(GFRect targetLine, const std::vector<HXWrapObstacle>& obstacles,
                                                        GFRect* segments, bool* floatingCausedWrap, double* skipHint,
                                                        RVWPLayoutTarget* target, RVWPColumn* column) {
    // Reset for each line, so a hint from the line before does not carry over; obstacles can only
    // raise it.
    if (skipHint) *skipHint = 1;
    const GFRect L = toRoot(target, targetLine);
    GFRect columnFrame = column ? column->frameBounds() : L;
    // With either of these flag bits set, the target's maximum height replaces the column's
    // present one. Otherwise a line below the present frame would miss the column and get no
    // segments.
    if (target && (target->autosizeFlags() & 3)) columnFrame.size.height = target->maxSize().height;
    columnFrame = toRoot(target, columnFrame);
    if (!meets(L, columnFrame)) return 0;

    GFRect current[kMaxSegments];
    GFRect next[kMaxSegments];
    // The polygon splitter writes into this buffer, hence its own limit as the size.
    GFRect pieces[RVWPTextWrapper::kMaxSegments];
    current[0] = L;
    uint64_t n = 1;
    for (const HXWrapObstacle& o : obstacles) {
        int32_t t = o.type, d = o.direction;
        if (t == 0) continue;
        if (t == 4) {
            // Type 4 is settled before the helpers run: it becomes around on both sides, or a full
            // block like type 2.
            const bool around = p_shouldTextFlowAroundWrappable_inTarget_inColumn(o, target, column);
            t = around ? 1 : 2;
            if (around) d = 2;
        }
        const GFRect& B = o.bounds;
        uint64_t count;
        // The whole line as the only piece makes the intersection below leave the segments as they
        // are.
        if (!meets(B, L)) {
            pieces[0] = L;
            count = 1;
        } else {
            if (floatingCausedWrap && o.floating) *floatingCausedWrap = true;
            if (t == 2) {
                // Measured from the line's top to the obstacle's bottom: a line at 100 and a
                // bottom at 120.2 give 21. Narrowing to float before rounding up drops tiny double
                // errors, so 20.0000000001 gives 20 and not 21.
                if (skipHint) *skipHint = std::max(*skipHint, double(std::ceil(float(B.origin.y + B.size.height - L.origin.y))));
                count = 0;
            } else if (o.fit == 0) {
                count = rectanglePieces(L, B, t, d, pieces);
            } else if (o.fit == 1) {
                count = contourPieces(L, o, t, d, pieces);
            } else {
                count = 0;
            }
        }
        if (n == 0) continue;  // nothing left; later obstacles still raise the hint and the flag
        uint64_t made = 0;
        // Each surviving segment is intersected with each piece. If 0 to 50 and 100 to 300 survive
        // and the next box leaves 0 to 200 and 220 to 300, the result is 0 to 50, 100 to 200 and
        // 220 to 300.
        for (uint64_t s = 0; s < n && made < kMaxSegments; ++s)
            for (uint64_t p = 0; p < count && made < kMaxSegments; ++p) {
                const GFRect i = GFRectIntersection(current[s], pieces[p]);
                if (!GFRectIsNull(i) && i.size.width >= kMinimumSegmentWidth && i.size.height > 0) next[made++] = i;
            }
        std::copy(next, next + made, current);
        n = made;
        if (n == kMaxSegments) break;
    }
    for (uint64_t s = 0; s < n; ++s) segments[s] = target ? target->targetRectForCanvasRect(current[s]) : current[s];
    return n;
}

uint64_t HXTextWrapController::p_splitLine_lineSegmentRects_wrappable(GFRect L, GFRect* pieces, const HXWrapObstacle& o) {
    if (!o.polygon.empty())
        return RVWPTextWrapper::splitLine_lineSegmentRects_polygon_type_skipHint(L, pieces, o.polygon, 1, nullptr);
    const GFRect& F = o.bounds;
    if (!meets(F, L)) {
        pieces[0] = L;
        return 1;
    }
    // No minimum width applies here; slivers are dropped when the caller intersects the pieces.
    if (minX(F) > minX(L)) {
        pieces[0] = piece(L, minX(L), minX(F));
        if (maxX(F) < maxX(L)) {
            pieces[1] = piece(L, maxX(F), maxX(L));
            return 2;
        }
        return 1;
    }
    // The bounds start at or before the line here, so only the right can be free. When both right
    // edges coincide the piece has width 0, and the caller's minimum drops it.
    if (maxX(F) > maxX(L)) return 0;
    pieces[0] = piece(L, maxX(F), maxX(L));
    return 1;
}

// Without an override no floating obstacles are found, and only anchored attachments cut the
// lines.
std::vector<Ref<RVDLayout>> HXTextWrapController::floatingDrawableLayoutsForTarget(RVWPLayoutTarget*) {
    OB_REPORT("-[HXTextWrapController floatingDrawableLayoutsForTarget:]", "Abstract method.");
    return {};
}

uint64_t HXTextWrapController::zOrderOfDrawable_forTarget(OBObject*, RVWPLayoutTarget*) {
    OB_REPORT("-[HXTextWrapController zOrderOfDrawable:forTarget:]", "Abstract method.");
    return 0;
}

void HXTextWrapController::obRegister(OBRegistry& r) {
    r.def<HXTextWrapController, OBObject>("HXTextWrapController").adopts("RVWPTextWrap");
}
