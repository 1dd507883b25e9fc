/*
 * Gives the text engine the size of an attached drawable and records where the engine puts it. The
 * size is read anew from the layout's info on each call, while the position is stored, so frame()
 * combines a current size with the last accepted position.
 */
#include "HXAttachmentPlacement.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDInfo.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"

#include <cmath>

OB_REGISTERS(HXAttachmentPlacement);

Ref<HXAttachmentPlacement> HXAttachmentPlacement::makeWithLayout_anchored(Ref<RVDLayout> layout, bool anchored) {
    return adopt(new HXAttachmentPlacement(std::move(layout), anchored));
}

GFSize HXAttachmentPlacement::drawableSize() const {
    RVDInfo* info = _layout ? _layout->info() : nullptr;
    const GFSize size = info && info->geometry() ? info->geometry()->size() : GFSize{};
    // A size that is not a finite, positive number takes no room.
    auto sane = [](double v) { return std::isfinite(v) && v > 0 ? v : 0.0; };
    return {sane(size.width), sane(size.height)};
}

GFSize HXAttachmentPlacement::attachmentLayoutSize() { return drawableSize(); }

GFRect HXAttachmentPlacement::frame() const { return {_position, drawableSize()}; }

void HXAttachmentPlacement::setAttachmentLayoutPosition(GFPoint position) {
    if (!std::isfinite(position.x) || !std::isfinite(position.y)) return;
    // The first position counts as a move even at {0, 0}. After forgetPosition() the old
    // coordinates remain but the flag is clear, so the same position invalidates the layout again.
    const bool moved = !_placed || position.x != _position.x || position.y != _position.y;
    _position = position;
    _placed = true;
    if (moved && _layout) _layout->invalidate();
}

void HXAttachmentPlacement::obRegister(OBRegistry& r) {
    r.def<HXAttachmentPlacement, OBObject>("HXAttachmentPlacement").adopts("RVWPAttachmentLayout");
}
