/*
 * Lays out a table row with one segmented control, which takes the full width between the margins
 * or, when the row has text, the right half. The initialiser installs an empty control through the
 * same setter that callers use. That setter swaps the subview and requests layout, and the layout
 * pass reads the label afresh to choose the frame.
 */
#include "RVDSegmentedControlTableViewCell.h"

#include "RVKSegmentedControl.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXLabel.h"

#include <algorithm>

OB_REGISTERS(RVDSegmentedControlTableViewCell);

Ref<RVDSegmentedControlTableViewCell> RVDSegmentedControlTableViewCell::makeWithReuseIdentifier(std::string reuseIdentifier) {
    Ref<RVDSegmentedControlTableViewCell> cell = adopt(new RVDSegmentedControlTableViewCell());
    cell->initWithStyle_reuseIdentifier(UXTableViewCellStyleDefault, std::move(reuseIdentifier));
    return cell;
}

RVDSegmentedControlTableViewCell::~RVDSegmentedControlTableViewCell() = default;

void RVDSegmentedControlTableViewCell::impl_initWithStyle(UXTableViewCellStyle style, const std::string& reuseIdentifier) {
    // The superclass goes first, since the setter below needs its content view.
    obSendSuper<void>(this, obClassOf<UXTableViewCell>(), obSel("initWithStyle:reuseIdentifier:"), style, reuseIdentifier);
    setSelectionStyle(UXTableViewCellSelectionStyleNone);
    setSegmentedControl(RVKSegmentedControl::makeWithItems({}));
}

void RVDSegmentedControlTableViewCell::setSegmentedControl(Ref<RVKSegmentedControl> control) {
    // The old control is detached while the cell still points to it. Passing the control already
    // shown takes it out and puts it back, the argument's own reference holding it meanwhile.
    if (_control) _control->removeFromSuperview();
    _control = std::move(control);
    if (_control) contentView()->addSubview(_control.get());
    setNeedsLayout();
}

void RVDSegmentedControlTableViewCell::impl_layoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXTableViewCell>(), obSel("layoutSubviews"));
    // The check follows the superclass call, so a row without a control still lays out its own
    // parts.
    if (!_control) return;
    const GFRect content = contentView()->bounds();
    const bool titled = textLabel() && !textLabel()->text().empty();
    const GFFloat x = titled ? content.size.width / 2 : margin;
    // With content of 320 by 44 and a margin of, say, 15, an untitled row gives x 15 and width
    // 290, a titled one x 160 and width 145, however long the text is. The height is 30 in both.
    _control->setFrame({{x, 7}, {std::max<GFFloat>(0, content.size.width - x - margin), std::max<GFFloat>(0, content.size.height - 14)}});
}

void RVDSegmentedControlTableViewCell::obRegister(OBRegistry& r) {
    r.def<RVDSegmentedControlTableViewCell, UXTableViewCell>("RVDSegmentedControlTableViewCell")
        .factory([] { return Ref<OBObject>(RVDSegmentedControlTableViewCell::makeWithReuseIdentifier({})); })
        .function("segmentedControl", +[](OBObject* self, OBSel) {
            return Ref<OBObject>(static_cast<RVDSegmentedControlTableViewCell*>(self)->segmentedControl());
        })
        .function("setSegmentedControl:", +[](OBObject* self, OBSel, OBObject* control) {
            // An object of another class becomes null in the cast and so empties the row.
            static_cast<RVDSegmentedControlTableViewCell*>(self)->setSegmentedControl(Ref<RVKSegmentedControl>(dynamic_cast<RVKSegmentedControl*>(control)));
        })
        .dispatched("initWithStyle:reuseIdentifier:", &RVDSegmentedControlTableViewCell::impl_initWithStyle)
        .dispatched("layoutSubviews", &RVDSegmentedControlTableViewCell::impl_layoutSubviews);
}
