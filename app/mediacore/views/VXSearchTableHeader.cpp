/*
 * Builds the header's field and two grey lines once, then repositions them on each layout pass
 * while keeping the sizes they have.
 */
#include "app/mediacore/views/VXSearchTableHeader.h"

#include "app/mediacore/views/VXSearchField.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor.h"

#include <cmath>

OB_REGISTERS(VXSearchTableHeader);

namespace {
Ref<UXView> hairline(GFRect frame) {
    Ref<UXView> line = UXView::make(frame);
    // The flexible width lets a line follow the header's width by itself, which is why
    // layoutSubviews can reuse the line's current size and set only its origin.
    line->setAutoresizingMask(UXViewAutoresizingFlexibleWidth);
    line->setBackgroundColor(UXColor::colorWithWhite_alpha(183 / 255.0, 1));
    return line;
}
}  // namespace

void VXSearchTableHeader::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("initWithFrame:"), frame);
    const GFFloat w = frame.size.width, h = frame.size.height;
    _searchField = makeWithFrame<VXSearchField>({{0, 0}, {1, 1}});
    _topLineView = hairline({{0, 0}, {w, 1}});
    _bottomLineView = hairline({{0, h - 1}, {w, 1}});
    addSubview(_searchField.get());
    addSubview(_topLineView.get());
    addSubview(_bottomLineView.get());
}

void VXSearchTableHeader::impl_layoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("layoutSubviews"));
    const GFRect b = bounds();
    // The owner's size for the field is read back and kept; only the origin is computed. Rounding
    // puts it on whole points, with halves going up: a field 301 wide in a header of 320 starts at
    // 10, not 9.5.
    const GFSize field = _searchField->frame().size;
    _searchField->setFrame({{std::round((b.size.width - field.width) / 2), std::round((b.size.height - field.height) / 2)},
                            field});
    _topLineView->setFrame({{0, 0}, _topLineView->frame().size});
    const GFSize bottom = _bottomLineView->frame().size;
    _bottomLineView->setFrame({{0, std::round(b.size.height - bottom.height)}, bottom});
}

void VXSearchTableHeader::obRegister(OBRegistry& r) {
    r.def<VXSearchTableHeader, UXView>("VXSearchTableHeader")
        .ivar("_searchField", &VXSearchTableHeader::_searchField)
        .ivar("_topLineView", &VXSearchTableHeader::_topLineView)
        .ivar("_bottomLineView", &VXSearchTableHeader::_bottomLineView)
        .exposed("searchField", &VXSearchTableHeader::searchField)
        .dispatched("initWithFrame:", &VXSearchTableHeader::impl_initWithFrame)
        .dispatched("layoutSubviews", &VXSearchTableHeader::impl_layoutSubviews);
}
