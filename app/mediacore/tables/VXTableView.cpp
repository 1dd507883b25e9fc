/*
 * Adds a quick scroller to a table and ties the two together: the scroller's value moves the
 * content offset, and layout moves the scroller along with the content. Reloads and changes of
 * editing state decide again whether it is shown. The scroller is created on first need and then
 * kept, so the methods here must cope with it being absent or made but not on the table.
 */
#include "app/mediacore/tables/VXTableView.h"

#include "app/mediacore/views/VXQuickScroller.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXLayer.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(VXTableView);

namespace {
constexpr GFFloat kScrollerWidth = 32;
// Far above the depth of zero that layers have by default, so the cells stay behind the scroller.
constexpr GFFloat kScrollerDepth = 1000;
}  // namespace

Ref<VXTableView> VXTableView::makeWithFrame_style(GFRect frame, UXTableViewStyle style) {
    Ref<VXTableView> t = adopt(new VXTableView());
    // Set first, so that the initialiser already finds the style in place.
    t->setStyleBeforeInit(style);
    t->initWithFrame(frame);
    return t;
}

void VXTableView::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXTableView>(), OB_SEL("initWithFrame:"), frame);
    initCommon();
}

// The largest value stands for "never show", and updateQuickScroller tests for it by name.
void VXTableView::initCommon() { _quickScrollerMinimumDisplayRowCount = std::numeric_limits<int64_t>::max(); }

// Creates the scroller on the first call; quickScrollerIfMade looks without creating one.
VXQuickScroller* VXTableView::quickScroller() {
    if (!_quickScroller) {
        _quickScroller = UXView::makeWithFrame<VXQuickScroller>(GFRectZero);
        _quickScroller->setAutoresizingMask(UXViewAutoresizingFlexibleHeight | UXViewAutoresizingFlexibleLeftMargin);
        _quickScroller->addTarget_action_forControlEvents(this, OB_SEL("quickScroll:"), UXControlEventValueChanged);
    }
    return _quickScroller.get();
}

void VXTableView::quickScroll(OBObject* sender) {
    auto* scroller = dynamic_cast<VXQuickScroller*>(sender);
    if (!scroller) return;
    const float raw = scroller->value();
    // NaN would pass through the clamp unchanged, so any non-finite value becomes 0 first.
    const GFFloat value = std::isfinite(raw) ? std::clamp<GFFloat>(raw, 0, 1) : 0;
    // Content shorter than the table has nothing to scroll: the top, never a negative offset.
    const GFFloat range = std::max<GFFloat>(0, contentSize().height - bounds().size.height);
    // With content 2000 high in a table of 500 the range is 1500, so a value of 0.5 scrolls to
    // 750. The horizontal offset is kept.
    setContentOffset({contentOffset().x, value * range});
}

int64_t VXTableView::totalRowCount() {
    int64_t total = 0;
    for (int64_t s = 0, n = numberOfSections(); s < n; ++s) total += numberOfRowsInSection(s);
    return total;
}

// Setting the minimum does not call this, so a new minimum shows its effect at the next reload,
// editing change or direct call.
void VXTableView::updateQuickScroller() {
    const int64_t rows = totalRowCount();
    // Both limits are inclusive. With a minimum of 50, 60 rows show the scroller and 49 do not; 60
    // rows also need a section index minimum of at least 60.
    const bool show = rows >= _quickScrollerMinimumDisplayRowCount &&
                      _quickScrollerMinimumDisplayRowCount != std::numeric_limits<int64_t>::max() && !isEditing() &&
                      rows <= sectionIndexMinimumDisplayRowCount();
    if (show) {
        if (quickScroller()->superview() != this) addSubview(quickScroller());
    } else if (_quickScroller) {
        // Only taken off the table; the object stays and is added again when next needed.
        _quickScroller->removeFromSuperview();
    }
}

void VXTableView::reloadData() {
    // Goes first, so that the rows are counted from the new data.
    UXTableView::reloadData();
    updateQuickScroller();
}

void VXTableView::impl_setEditing(bool editing, bool animated) {
    // The superclass has to change the state first, because the update below reads isEditing.
    obSendSuper<void>(this, obClassOf<UXTableView>(), OB_SEL("setEditing:animated:"), editing, animated);
    updateQuickScroller();
}

void VXTableView::impl_setContentOffset(GFPoint offset) {
    obSendSuper<void>(this, obClassOf<UXTableView>(), OB_SEL("setContentOffset:"), offset);
    keepQuickScrollerOnTop();
}

// Moving a subview asks for another layout, and the table's own layout adds cells above the scroller: a
// scroller brought to the front at each layout would lay the table out for ever. It stays in front by its depth.
void VXTableView::keepQuickScrollerOnTop() {
    if (_quickScroller) _quickScroller->layer()->setZPosition(kScrollerDepth);
}

void VXTableView::impl_layoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXTableView>(), OB_SEL("layoutSubviews"));
    if (!_quickScroller) return;
    // Subviews scroll with the content, so the frame follows the offset to stay in sight: at
    // offset 750 a table of 320 by 500 places it at {288, 750}, 32 wide and 500 high. This happens
    // even while the scroller is off the table.
    const GFRect frame{{bounds().size.width - kScrollerWidth, contentOffset().y}, {kScrollerWidth, bounds().size.height}};
    if (_quickScroller->frame() != frame) _quickScroller->setFrame(frame);
    keepQuickScrollerOnTop();
}

// Touches on the scroller are delivered without delay, so a drag on it starts at once; touches
// elsewhere get the usual delay, which lets the table tell a scroll from a tap. The setting is
// rewritten at each hit test, so a value set from outside does not last.
UXView* VXTableView::impl_hitTest(GFPoint point, UXEvent* event) {
    if (_quickScroller && _quickScroller->superview() == this) {
        const GFPoint inScroller = convertPoint_toView(point, _quickScroller.get());
        if (_quickScroller->hitTest_withEvent(inScroller, event) == _quickScroller.get()) {
            setDelaysContentTouches(false);
            return _quickScroller.get();
        }
    }
    setDelaysContentTouches(true);
    return obSendSuper<UXView*>(this, obClassOf<UXTableView>(), OB_SEL("hitTest:withEvent:"), point, event);
}

void VXTableView::obRegister(OBRegistry& r) {
    using C = VXTableView;
    r.def<C, UXTableView>("VXTableView")
        .dispatched("initWithFrame:", &C::impl_initWithFrame)
        .dispatched("layoutSubviews", &C::impl_layoutSubviews)
        .dispatched("setEditing:animated:", &C::impl_setEditing)
        .dispatched("setContentOffset:", &C::impl_setContentOffset)
        .dispatched("hitTest:withEvent:", &C::impl_hitTest)
        .exposed("initCommon", &C::initCommon)
        .exposed("quickScroll:", &C::quickScroll)
        .exposed("updateQuickScroller", &C::updateQuickScroller)
        .exposed("totalRowCount", &C::totalRowCount)
        .property("quickScrollerMinimumDisplayRowCount", &C::quickScrollerMinimumDisplayRowCount,
                  &C::setQuickScrollerMinimumDisplayRowCount);
}
