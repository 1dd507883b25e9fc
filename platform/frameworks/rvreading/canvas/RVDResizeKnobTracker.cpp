/*
 * Supplies a rep's nine standard knobs and turns the drag of one into a resize. The tracker keeps
 * two rects in the rep's natural space, _start and _bounds. Each new position moves edges of
 * _bounds and leaves the info alone. The commit works out a new geometry from the difference, sets
 * it with undo, and makes _bounds the new start.
 */
#include "RVDResizeKnobTracker.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUndoManager.h"
#include "platform/frameworks/rvreading/canvas/RVDKnob.h"
#include "platform/frameworks/rvreading/canvas/RVDRep.h"
#include "platform/frameworks/rvreading/infos/RVDInfo.h"
#include "platform/frameworks/rvreading/layout/RVDGeometryFunctions.h"

#include <cmath>
#include <cstdio>

OB_REGISTERS(RVDResizeKnobTracker);

namespace {

// Column and row of a standard knob, 0 to 2 each.
int columnOf(uint64_t tag) { return int((tag - 1) % 3); }
// Tags count row by row from 1, so tag 6 gives column 2 and row 1, and tag 5 gives 1 and 1, the
// centre.
int rowOf(uint64_t tag) { return int((tag - 1) / 3); }

// Moves the low (0) or high (2) edge of one dimension to the value, keeping the size at least the minimum.
void moveEdge(GFFloat& origin, GFFloat& length, int which, GFFloat to) {
    // The high edge is kept fixed. From origin 0 and length 100, a move to 30 gives origin 30 and
    // length 70; a move past the high edge stops at the minimum size instead of turning the rect
    // over. For the middle (1) neither branch runs.
    if (which == 0) {
        const GFFloat high = origin + length;
        origin = std::min(to, high - RVDResizeKnobTracker::kMinimumSize);
        length = high - origin;
    } else if (which == 2) {
        length = std::max(to - origin, RVDResizeKnobTracker::kMinimumSize);
    }
}

// Gives the info the geometry and registers the way back, so an undo registers the redo in turn.
void setGeometryUndoably(OBUndoManager* undo, RVDInfo* info, RVDLayout* layout, Ref<RVDInfoGeometry> geometry) {
    if (undo) {
        // Read before the new geometry is set, since this is what the undo restores.
        Ref<RVDInfoGeometry> before(info->geometry());
        // The manager keeps the handler, so a strong reference back to it would form a cycle. If
        // the manager or layout has gone by then, the geometry is still set.
        Weak<OBUndoManager> weakUndo(undo);
        Weak<RVDLayout> weakLayout(layout);
        undo->registerUndoWithTarget_handler(info, [weakUndo, weakLayout, before](OBObject* target) {
            if (auto* i = dynamic_cast<RVDInfo*>(target))
                setGeometryUndoably(weakUndo.lock().get(), i, weakLayout.lock().get(), before);
        });
    }
    info->setGeometry(std::move(geometry));
    if (layout) layout->invalidate();
}

}  // namespace

std::vector<Ref<OBObject>> RVDMakeStandardKnobs(RVDRep* rep) {
    std::vector<Ref<OBObject>> knobs;
    if (!rep) return knobs;
    const GFRect b = rep->naturalBounds();
    for (uint64_t tag = 1; tag <= 9; ++tag) {
        // Column 0, 1 or 2 gives the low edge, the middle or the high edge: 0, 50 and 100 for a
        // width of 100.
        const GFPoint at{b.origin.x + b.size.width * columnOf(tag) / 2, b.origin.y + b.size.height * rowOf(tag) / 2};
        knobs.emplace_back(RVDKnob::makeWithPosition_tag_onRep(at, tag, rep));
    }
    return knobs;
}

Ref<RVDResizeKnobTracker> RVDResizeKnobTracker::makeWithRep_knob(RVDRep* rep, RVDKnob* knob) {
    // A knob of another rep or a tag outside 1 to 9 gives null, because the column and row
    // arithmetic holds for those tags only.
    if (!rep || !knob || knob->rep() != rep || knob->tag() < 1 || knob->tag() > 9) return nullptr;
    Ref<RVDResizeKnobTracker> t = adopt(new RVDResizeKnobTracker());
    t->setUp(rep, knob);
    // Both rects start equal, so there is nothing to commit until a knob moves.
    t->_start = t->_bounds = rep->naturalBounds();
    return t;
}

void RVDResizeKnobTracker::setCurrentPosition(GFPoint unscaledPosition) {
    if (!RVDIsFinitePoint(unscaledPosition) || rep()->isLocked()) return;
    const GFPoint p = rep()->convertNaturalPointFromUnscaledCanvas(unscaledPosition);
    // A finite canvas point can still have no natural place, when the rep's transform cannot be
    // inverted.
    if (!RVDIsFinitePoint(p)) return;
    // Works from the last bounds, so the edges this knob does not move stay where they were.
    GFRect b = _bounds;
    moveEdge(b.origin.x, b.size.width, columnOf(knob()->tag()), p.x);
    moveEdge(b.origin.y, b.size.height, rowOf(knob()->tag()), p.y);
    _bounds = b;
    static const OBSel told = obSel("dynamicallyResizingWithTracker:");
    if (obRespondsToSelector(rep(), told)) obSend<void>(rep(), told, static_cast<OBObject*>(this));
}

bool RVDResizeKnobTracker::hasChanges() const { return !GFRectEqualToRect(_start, _bounds); }

std::string RVDResizeKnobTracker::hudLabelText() const {
    char text[64];
    // Rounded to whole units: 119.6 by 80 reads as 120 × 80.
    std::snprintf(text, sizeof text, "%.0f \u00d7 %.0f", _bounds.size.width, _bounds.size.height);
    return text;
}

bool RVDResizeKnobTracker::commitChangesWithUndoManager(OBUndoManager* undo) {
    RVDInfo* info = rep()->info();
    if (!info || !info->geometry() || !hasChanges()) return false;
    Ref<RVDInfoGeometry> before(info->geometry());
    // Natural points are the info's own: the origin moves in the parent by the same offset when unrotated,
    // and a rotated drawable keeps its centre's offset turned with it.
    const GFPoint shift{_bounds.origin.x - _start.origin.x, _bounds.origin.y - _start.origin.y};
    const GFAffineTransform turn = GFAffineTransformMakeRotation(before->angle() * M_PI / 180);
    // Unrotated, moving the low x edge from 0 to 20 on a width of 100 shifts the centre by 20 - 10
    // = 10, and the position by 10 + 10 = 20. At 180 degrees, widening by 20 at the high edge
    // turns a centre shift of 10 into -10, and the position moves by -10 - 10 = -20.
    const GFPoint centreShift{shift.x + (_bounds.size.width - _start.size.width) / 2,
                              shift.y + (_bounds.size.height - _start.size.height) / 2};
    const GFPoint turned = GFPointApplyAffineTransform(centreShift, turn);
    const GFPoint position{before->position().x + turned.x - (_bounds.size.width - _start.size.width) / 2,
                           before->position().y + turned.y - (_bounds.size.height - _start.size.height) / 2};
    Ref<RVDInfoGeometry> after = RVDInfoGeometry::makeWithPosition_size_angle(position, _bounds.size, before->angle());
    if (undo) undo->beginUndoGrouping();
    setGeometryUndoably(undo, info, rep()->layout(), after);
    if (undo) undo->endUndoGrouping();
    // A second commit without another move finds no changes and registers no undo.
    _start = _bounds;
    return true;
}

void RVDResizeKnobTracker::obRegister(OBRegistry& r) {
    r.def<RVDResizeKnobTracker, RVDKnobTracker>("RVDResizeKnobTracker")
        .classMethod("initWithRep:knob:", &RVDResizeKnobTracker::makeWithRep_knob)
        .exposed("setCurrentPosition:", &RVDResizeKnobTracker::setCurrentPosition)
        .exposed("currentBoundsForStandardKnobs", &RVDResizeKnobTracker::currentBoundsForStandardKnobs)
        .exposed("hudLabelText", &RVDResizeKnobTracker::hudLabelText);
}
