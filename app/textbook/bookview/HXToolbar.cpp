/*
 * Turns a left group, a title item and a right group into the one flat item list that the platform
 * toolbar understands. The group setters store their value and ask for layout; the layout pass
 * then measures the groups, works out the spaces that centre the title, and hands the list to the
 * base class only if it differs from the present one. The base class places the views, and a
 * pinned title frame is applied last, over its result. The pass can also write a reduced width
 * back into the title item.
 */
#include "HXToolbar.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFAttributedString.h"
#include "platform/ui/GFAttributedString+UXStringDrawing.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXTraitCollection.h"

#include <cmath>

OB_REGISTERS(HXToolbar);

namespace {

// The room the bar keeps between a title and a group beside it.
constexpr GFFloat kGroupGap = 10;
constexpr GFFloat kFirstItemOffset = 8;

// With no left group the title's style decides: 7 for plain, 20 otherwise. With one, its first
// item decides: 20 for bordered, 7 otherwise. A negative width on that item pulls the group
// outward, so a plain item of width -5 gives 7 - 5 = 2.
GFFloat leftMarginFor(const UXBarButtonItem* edge, const UXBarButtonItem* center) {
    if (!edge) return center->style() == UXBarButtonItemStylePlain ? 7 : 20;
    const GFFloat m = edge->style() == UXBarButtonItemStyleBordered ? 20 : 7;
    return edge->width() < 0 ? m + edge->width() : m;
}

// Mirrors leftMarginFor with 16 in place of 20; the edge passed in is the last item of the right
// group.
GFFloat rightMarginFor(const UXBarButtonItem* edge, const UXBarButtonItem* center) {
    if (!edge) return center->style() == UXBarButtonItemStylePlain ? 7 : 16;
    const GFFloat m = edge->style() == UXBarButtonItemStyleBordered ? 16 : 7;
    return edge->width() < 0 ? m + edge->width() : m;
}

GFFloat titleWidth(const std::string& title) {
    const OBDictionary attributes{
        {std::string(GFFontAttributeName), OBValue(Ref<OBObject>(UXFont::systemFontOfSize(17)))}};
    return UXBoundingRectWithSize(title, {0, 0}, 0, attributes).size.width;
}

// An explicit width wins over the custom view's, and that over the measured title. Fixed spaces
// count as 0 here because _widthOfItems adds them itself, together with their gap.
GFFloat ownWidth(const UXBarButtonItem* item) {
    if (item->isFixedSpace()) return 0;
    if (item->width() != 0) return item->width();
    if (UXView* v = item->customView()) return v->bounds().size.width;
    if (!item->title().empty()) return titleWidth(item->title());
    return 0;
}

// Whether two item lists would show the same: the same items, spaces of the same width.
bool sameArrangement(const HXToolbar::Items& a, const HXToolbar::Items& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i]) continue;
        // arrangedItems makes new space items on each call, so comparing pointers alone would
        // report a change on every layout pass.
        const bool sameSpace = a[i]->isSpace() && a[i]->systemItem() == b[i]->systemItem() && a[i]->width() == b[i]->width();
        if (!sameSpace) return false;
    }
    return true;
}

}  // namespace

void HXToolbar::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXToolbar>(), OB_SEL("initWithFrame:"), frame);
    setBarStyle(UXBarStyleDefault);
}

void HXToolbar::setBottom(bool bottom) {
    _bottom = bottom;
    setNeedsLayout();
}

void HXToolbar::setLeftItems(Items items) {
    if (items == _leftItems) return;
    _leftItems = std::move(items);
    setNeedsLayout();
}

void HXToolbar::setCenterItem(Ref<UXBarButtonItem> item) {
    if (item == _centerItem) return;
    _centerItem = std::move(item);
    setNeedsLayout();
}

void HXToolbar::setRightItems(Items items) {
    if (items == _rightItems) return;
    _rightItems = std::move(items);
    setNeedsLayout();
}

void HXToolbar::setContentHeightOverride(GFFloat height) {
    _contentHeightOverride = height;
}

void HXToolbar::setCenterItemFrameOverride(GFRect frame) {
    if (frame == _centerItemFrameOverride) return;
    _centerItemFrameOverride = frame;
    // Clearing the override needs a full layout to give the view its ordinary place back; a new
    // frame can be set directly.
    if (GFRectIsNull(frame)) setNeedsLayout();
    else applyCenterFrameOverride();
}

// Only an item with a custom view can be pinned; a plain title item is left where the base class
// put it.
void HXToolbar::applyCenterFrameOverride() {
    if (GFRectIsNull(_centerItemFrameOverride) || !_centerItem) return;
    if (UXView* v = _centerItem->customView()) v->setFrame(_centerItemFrameOverride);
}

void HXToolbar::setSeparatorsVisible(bool visible) {
    if (UXView* line = hairline()) line->setHidden(!visible);
}

// Two views 40 and 60 wide, with no explicit widths, take 40 + 60 + 10 = 110. With a fixed space
// of 15 between them they take 100 + 15 + 10 = 125.
GFFloat HXToolbar::_widthOfItems(const Items& items) const {
    GFFloat sum = 0;
    for (const auto& item : items) sum += ownWidth(item.get());
    int64_t gaps = 0;
    if (items.size() >= 2) {
        const UXBarButtonItem* previous = nullptr;
        for (const auto& item : items) {
            // A gap is counted only between neighbours that both have no explicit width. An item
            // with one ends the run, and a fixed space brings a single gap of its own.
            if (item->width() == 0) {
                if (previous) ++gaps;
                previous = item.get();
            } else {
                previous = nullptr;
                if (item->isFixedSpace()) sum += item->width() + kGroupGap;
            }
        }
    }
    return sum + kGroupGap * GFFloat(gaps);
}

// Works from where the views stand now, so the answer is only as fresh as the last layout. In a
// regular-width bar of 320 with the left group ending at 60 and the right one starting at 260, the
// room is 200, and the inset of 7 makes it x 67, width 186.
GFRect HXToolbar::rectAvailableToCenterItem() {
    const GFRect b = bounds();
    GFFloat x = b.origin.x;
    GFFloat width = b.size.width;
    // The search runs backwards because the innermost left view is the last one; on the right it
    // is the first.
    for (auto it = _leftItems.rbegin(); it != _leftItems.rend(); ++it) {
        UXView* v = (*it)->customView();
        if (!v) continue;
        const GFFloat edge = GFRectGetMaxX(v->convertRect_toView(v->bounds(), this));
        width -= edge - x;
        x = edge;
        break;
    }
    for (const auto& item : _rightItems) {
        UXView* v = item->customView();
        if (!v) continue;
        width -= GFRectGetMaxX(b) - v->convertRect_toView(v->bounds(), this).origin.x;
        break;
    }
    const bool compact = traitCollection()->horizontalSizeClass() == UXUserInterfaceSizeClassCompact;
    return GFRectInset({{x, b.origin.y}, {width, b.size.height}}, compact ? 6 : 7, 0);
}

// Needs a centre item, which arrangedItems checks. Take a 320 bar, a plain left group of 100, no
// right group and a plain title of 150: centred, the title would start at 85, but the group,
// margin and gap reach 117. G1 comes to -32, so it becomes 0 and G2 drops from 78 to 46; the title
// starts at 117.
void HXToolbar::appendCenterItem(Items& list) {
    UXBarButtonItem* center = _centerItem.get();
    const GFFloat W = bounds().size.width;
    const bool hasLeft = !_leftItems.empty(), hasRight = !_rightItems.empty();
    const GFFloat LM = leftMarginFor(hasLeft ? _leftItems.front().get() : nullptr, center);
    const GFFloat RM = rightMarginFor(hasRight ? _rightItems.back().get() : nullptr, center);
    const GFFloat L = _widthOfItems(_leftItems), R = _widthOfItems(_rightItems);
    const GFFloat A = W - L - R - LM - RM - (L > 0 ? kGroupGap : 0) - (R > 0 ? kGroupGap : 0);
    GFFloat C = center->width();
    if (C == 0 && center->customView()) C = center->customView()->frame().size.width;
    const GFFloat limited = std::min(A, C);
    // Writes only a changed width, so an item that already fits is not touched during layout.
    if (center->width() != limited) center->setWidth(limited);
    const GFFloat X = std::round((W - center->width()) * 0.5);
    GFFloat G1 = X - L - LM - (hasLeft ? kGroupGap : 0);
    GFFloat G2 = X - R - RM - (hasRight ? kGroupGap : 0);
    if (G1 < 0) {
        G2 += G1;
        G1 = 0;
    } else if (G2 < 0) {
        G1 += G2;
        G2 = 0;
    }
    const GFFloat T = RM + R + G2 + C + G1 + LM + L + (R > 0 ? kGroupGap : 0) + (L > 0 ? kGroupGap : 0);
    // Settles what rounding X leaves over. With no groups, margins of 7 and a title of 101 in 320,
    // X rounds from 109.5 to 110, both spaces are 103 and the sum is 321, so G2 gives up 1.
    if (T < W) G1 += W - T;
    else if (T > W) G2 += W - T;
    if (G1 > 0) list.push_back(UXBarButtonItem::fixedSpace(G1));
    list.push_back(_centerItem);
    if (G2 > 0) list.push_back(UXBarButtonItem::fixedSpace(G2));
}

HXToolbar::Items HXToolbar::arrangedItems() {
    Items list;
    if (!_leftItems.empty()) {
        // The base class starts at its own margin; this space shifts the first item to
        // kFirstItemOffset instead, and is negative when the margin is the larger.
        list.push_back(UXBarButtonItem::fixedSpace(kFirstItemOffset - UXToolbar::margin));
        list.insert(list.end(), _leftItems.begin(), _leftItems.end());
    }
    if (_centerItem) appendCenterItem(list);
    else list.push_back(UXBarButtonItem::flexibleSpace());
    list.insert(list.end(), _rightItems.begin(), _rightItems.end());
    return list;
}

void HXToolbar::impl_layoutSubviews() {
    // A bar with none of the three groups keeps whatever items the base class holds.
    if (!_leftItems.empty() || !_rightItems.empty() || _centerItem) {
        Items list = arrangedItems();
        // Handing over an unchanged arrangement would only ask for another layout.
        if (!sameArrangement(list, items())) setItems(std::move(list));
    }
    obSendSuper<void>(this, obClassOf<UXToolbar>(), OB_SEL("layoutSubviews"));
    // Must follow the base layout, which places the title's view itself and would overwrite the
    // pinned frame.
    applyCenterFrameOverride();
}

GFSize HXToolbar::impl_intrinsicContentSize() {
    GFSize size = obSendSuper<GFSize>(this, obClassOf<UXToolbar>(), OB_SEL("intrinsicContentSize"));
    // Zero means no override; the width stays the base class's in either case.
    if (_contentHeightOverride != 0) size.height = _contentHeightOverride;
    return size;
}

void HXToolbar::obRegister(OBRegistry& r) {
    using C = HXToolbar;
    r.def<C, UXToolbar>("HXToolbar")
        .factory([] { return Ref<OBObject>(HXToolbar::make()); })
        .ivar("bottom", &C::_bottom)
        .ivar("leftItems", &C::_leftItems)
        .ivar("centerItem", &C::_centerItem)
        .ivar("rightItems", &C::_rightItems)
        .ivar("contentHeightOverride", &C::_contentHeightOverride)
        .ivar("centerItemFrameOverride", &C::_centerItemFrameOverride)
        .property("bottom", &C::bottom, &C::setBottom)
        .property("leftItems", &C::leftItems, &C::setLeftItems)
        .property("centerItem", &C::centerItem, &C::setCenterItem)
        .property("rightItems", &C::rightItems, &C::setRightItems)
        .property("contentHeightOverride", &C::contentHeightOverride, &C::setContentHeightOverride)
        .property("centerItemFrameOverride", &C::centerItemFrameOverride, &C::setCenterItemFrameOverride)
        .exposed("setSeparatorsVisible:", &C::setSeparatorsVisible)
        .exposed("_widthOfItems:", &C::_widthOfItems)
        .exposed("rectAvailableToCenterItem", &C::rectAvailableToCenterItem)
        .dispatched("initWithFrame:", &C::impl_initWithFrame)
        .dispatched("layoutSubviews", &C::impl_layoutSubviews)
        .dispatched("intrinsicContentSize", &C::impl_intrinsicContentSize);
}
