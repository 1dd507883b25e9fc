/*
 * Lays out a table row with two segmented controls in equal halves, starting with two empty ones.
 * The initialiser and both setters go through a single replace step, which swaps the subview and
 * asks for layout; the layout pass then sets the frames. Registration offers the same two
 * properties by selector, through a template that adapts each getter and setter.
 */
#include "RVDDoubleSegmentedControlTableViewCell.h"

#include "RVKSegmentedControl.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

#include <algorithm>

OB_REGISTERS(RVDDoubleSegmentedControlTableViewCell);

namespace {
// Used twice in layout, once taken off the shared width and once added to the right control's
// origin; the two uses have to agree.
constexpr GFFloat kGap = 10;

// The runtime face of a control property: its getter and setter by name.
template <RVKSegmentedControl* (RVDDoubleSegmentedControlTableViewCell::*Get)() const noexcept,
          void (RVDDoubleSegmentedControlTableViewCell::*Set)(Ref<RVKSegmentedControl>)>
struct ControlProperty {
    static Ref<OBObject> get(OBObject* self, OBSel) { return Ref<OBObject>((static_cast<RVDDoubleSegmentedControlTableViewCell*>(self)->*Get)()); }
    static void set(OBObject* self, OBSel, OBObject* control) {
        (static_cast<RVDDoubleSegmentedControlTableViewCell*>(self)->*Set)(Ref<RVKSegmentedControl>(dynamic_cast<RVKSegmentedControl*>(control)));
    }
};
}  // namespace

Ref<RVDDoubleSegmentedControlTableViewCell> RVDDoubleSegmentedControlTableViewCell::makeWithReuseIdentifier(std::string reuseIdentifier) {
    Ref<RVDDoubleSegmentedControlTableViewCell> cell = adopt(new RVDDoubleSegmentedControlTableViewCell());
    // The constructor sets up nothing itself: both controls are null until this call has run.
    cell->initWithStyle_reuseIdentifier(UXTableViewCellStyleDefault, std::move(reuseIdentifier));
    return cell;
}

RVDDoubleSegmentedControlTableViewCell::~RVDDoubleSegmentedControlTableViewCell() = default;

void RVDDoubleSegmentedControlTableViewCell::impl_initWithStyle(UXTableViewCellStyle style, const std::string& reuseIdentifier) {
    // The superclass goes first, since the setters below add to its content view.
    obSendSuper<void>(this, obClassOf<UXTableViewCell>(), obSel("initWithStyle:reuseIdentifier:"), style, reuseIdentifier);
    setSelectionStyle(UXTableViewCellSelectionStyleNone);
    setLeftSegmentedControl(RVKSegmentedControl::makeWithItems({}));
    setRightSegmentedControl(RVKSegmentedControl::makeWithItems({}));
}

// Taking the slot by reference lets one body serve both sides. The old control leaves the view
// tree before the slot is overwritten, because after that the cell no longer has a pointer to it.
// A null control leaves that side empty.
void RVDDoubleSegmentedControlTableViewCell::replace(Ref<RVKSegmentedControl>& slot, Ref<RVKSegmentedControl> control) {
    if (slot) slot->removeFromSuperview();
    slot = std::move(control);
    if (slot) contentView()->addSubview(slot.get());
    // A new control gets its frame only from the layout pass, so each swap has to ask for one.
    setNeedsLayout();
}

void RVDDoubleSegmentedControlTableViewCell::setLeftSegmentedControl(Ref<RVKSegmentedControl> control) { replace(_left, std::move(control)); }
void RVDDoubleSegmentedControlTableViewCell::setRightSegmentedControl(Ref<RVKSegmentedControl> control) { replace(_right, std::move(control)); }

void RVDDoubleSegmentedControlTableViewCell::impl_layoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXTableViewCell>(), obSel("layoutSubviews"));
    const GFRect content = contentView()->bounds();
    // With a content width of 320 and a margin of, say, 15, each control is (320 - 30 - 10) / 2 =
    // 140 wide: the left spans 15 to 155, the right 165 to 305. The clamp keeps a very narrow row
    // from giving a negative width.
    const GFFloat width = std::max<GFFloat>(0, (content.size.width - 2 * margin - kGap) / 2);
    // The 14 is the 7 above and the 7 below, so a content height of 44 leaves 30.
    const GFFloat height = std::max<GFFloat>(0, content.size.height - 14);
    // An empty side is skipped, and the other control keeps its half instead of widening.
    if (_left) _left->setFrame({{margin, 7}, {width, height}});
    if (_right) _right->setFrame({{margin + width + kGap, 7}, {width, height}});
}

void RVDDoubleSegmentedControlTableViewCell::obRegister(OBRegistry& r) {
    using C = RVDDoubleSegmentedControlTableViewCell;
    using Left = ControlProperty<&C::leftSegmentedControl, &C::setLeftSegmentedControl>;
    using Right = ControlProperty<&C::rightSegmentedControl, &C::setRightSegmentedControl>;
    r.def<C, UXTableViewCell>("RVDDoubleSegmentedControlTableViewCell")
        .factory([] { return Ref<OBObject>(C::makeWithReuseIdentifier({})); })
        .function("leftSegmentedControl", &Left::get)
        .function("setLeftSegmentedControl:", &Left::set)
        .function("rightSegmentedControl", &Right::get)
        .function("setRightSegmentedControl:", &Right::set)
        .dispatched("initWithStyle:reuseIdentifier:", &C::impl_initWithStyle)
        .dispatched("layoutSubviews", &C::impl_layoutSubviews);
}
