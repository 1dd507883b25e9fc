/*
 * Stands between the text and one inline drawable's layout: it reports the drawable's measured
 * size to the text and takes back the position its line gave it. The natural geometry must be set
 * before the size is asked for, or the size is zero.
 */
#include "platform/frameworks/rvreading/layout/RVWPInlineDrawablePlacement.h"

#include "platform/core/OBRegistry.h"

#include <cmath>

OB_REGISTERS(RVWPInlineDrawablePlacement);

Ref<RVWPInlineDrawablePlacement> RVWPInlineDrawablePlacement::makeWithLayout(RVDLayout* layout) {
    return adopt(new RVWPInlineDrawablePlacement(layout));
}

void RVWPInlineDrawablePlacement::setNaturalGeometry(Ref<RVDLayoutGeometry> geometry) { _natural = std::move(geometry); }

GFSize RVWPInlineDrawablePlacement::attachmentLayoutSize() {
    const GFSize size = _natural ? _natural->frame().size : GFSize{};
    // Each dimension is judged by itself: width 120 with a NaN height gives 120 by 0.
    auto sane = [](double v) { return std::isfinite(v) && v > 0 ? v : 0.0; };
    return {sane(size.width), sane(size.height)};
}

Ref<RVDLayoutGeometry> RVWPInlineDrawablePlacement::placedGeometry() const {
    if (!_placed || !_natural) return nullptr;
    const GFRect frame = _natural->frame();
    // A natural origin of (5,5) and a position of (30,40) give a move by (25,35), so the top left
    // lands on the position.
    return _natural->geometryByTranslating(_position.x - frame.origin.x, _position.y - frame.origin.y);
}

void RVWPInlineDrawablePlacement::setAttachmentLayoutPosition(GFPoint position) {
    if (!std::isfinite(position.x) || !std::isfinite(position.y)) return;
    // The first position counts as a move even at (0,0), which _position already holds. Later, the
    // same position again invalidates nothing, so repeated text layouts do not keep the drawable's
    // layout invalid.
    const bool moved = !_placed || position.x != _position.x || position.y != _position.y;
    _position = position;
    _placed = true;
    if (moved && _layout) _layout->invalidate();
}

void RVWPInlineDrawablePlacement::obRegister(OBRegistry& r) {
    r.def<RVWPInlineDrawablePlacement, OBObject>("RVWPInlineDrawablePlacement").adopts("RVWPAttachmentLayout");
}
