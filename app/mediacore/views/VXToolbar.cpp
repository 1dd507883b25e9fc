/*
 * Merges left items, right items and a title into one item list for the base toolbar, then
 * corrects the title's width and place at layout. Both setters store the title and its bar button
 * item, then build the list through the same helper. Layout lets the base class place everything,
 * measures the room between the side items, gives the title item a width that fits it and runs the
 * base layout again. The setters differ in a flag that layout reads: a new title view is resized
 * here, while a title item keeps its own width.
 */
#include "app/mediacore/views/VXToolbar.h"

#include "app/mediacore/base/VXApplication.h"
#include "platform/core/OBRuntime.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXLabel.h"

#include <algorithm>

OB_REGISTERS(VXToolbar);

void VXToolbar::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXToolbar>(), OB_SEL("initWithFrame:"), frame);
    // Minus one means unset for both values. They are tested with >= 0, so 0 is a real height or
    // margin.
    _fixedHeight = -1;
    _leftMarginOverride = -1;
}

bool VXToolbar::isPad() { return PSDevice::currentDevice()->userInterfaceIdiom() == PSDeviceIdiomPad; }

void VXToolbar::setLeftItems_rightItems_titleView_animated(Items left, Items right, Ref<UXView> titleView,
                                                           bool animated) {
    // Passing the same view again keeps its item, the item's width and the resize flag; only the
    // list is rebuilt.
    if (titleView != _titleView) {
        _titleView = titleView;
        if (!titleView) {
            _titleViewBarButtonItem = nullptr;
        } else {
            if (_titleViewBarButtonItem) _titleViewBarButtonItem->setCustomView(titleView);
            else _titleViewBarButtonItem = UXBarButtonItem::makeWithCustomView(titleView);
            _autoResizeTitle = true;
            // Between side items the title starts 1 point wide, so the first base layout hardly
            // counts it; impl_layoutSubviews then sets the measured width.
            if (!left.empty() || !right.empty()) _titleViewBarButtonItem->setWidth(1);
        }
    }
    setItems_animated(_allItemsWithLeftItems_rightItems_titleItem(left, right, _titleViewBarButtonItem), animated);
}

void VXToolbar::setLeftItems_rightItems_titleItem_animated(Items left, Items right, Ref<UXBarButtonItem> titleItem,
                                                           bool animated) {
    // Cleared first, so a null title item leaves no title behind.
    _titleView = nullptr;
    _titleViewBarButtonItem = nullptr;
    if (titleItem) {
        _titleViewBarButtonItem = titleItem;
        _titleView = titleItem->customView();
        _autoResizeTitle = false;
        // The empty view makes the left list non-empty, so a margin override applies even when the
        // caller gave no left items. The list was passed by value, so the caller's own is
        // unchanged.
        if (!titleItem->customView()) left.push_back(UXBarButtonItem::makeWithCustomView(UXView::make(GFRectZero)));
    }
    setItems_animated(_allItemsWithLeftItems_rightItems_titleItem(left, right, titleItem), animated);
}

// With left {a}, right {b}, a title t and an override set, the result is space, a, flexible, t,
// flexible, b. Without title and override it is a, flexible, b.
VXToolbar::Items VXToolbar::_allItemsWithLeftItems_rightItems_titleItem(const Items& left, const Items& right,
                                                                        const Ref<UXBarButtonItem>& titleItem) const {
    Items all;
    if (!left.empty()) {
        // Only the difference to the bar's own margin is added, so an override below that margin
        // gives a negative width.
        if (_leftMarginOverride >= 0) all.push_back(UXBarButtonItem::fixedSpace(_leftMarginOverride - UXToolbar::margin));
        all.insert(all.end(), left.begin(), left.end());
    }
    Ref<UXBarButtonItem> flexible = UXBarButtonItem::flexibleSpace();
    all.push_back(flexible);
    if (titleItem) {
        all.push_back(titleItem);
        all.push_back(flexible);
    }
    all.insert(all.end(), right.begin(), right.end());
    return all;
}

void VXToolbar::setTextViewOffset(GFFloat offset) {
    if (offset == _textViewOffset) return;
    _textViewOffset = offset;
    setNeedsLayout();
}

// Adds to the frame's current y, so each call shifts the label again: call it once after a base
// layout has placed the title. With an offset of 2 a phone label moves by 1.5.
void VXToolbar::_adjustTitleTextOffset() {
    if (!dynamic_cast<UXLabel*>(_titleView.get())) return;
    GFRect f = _titleView->frame();
    f.origin.y += _textViewOffset + (isPad() ? 0 : VXToolbarTitleTextPhoneOffset);
    _titleView->setFrame(f);
}

std::vector<Ref<UXView>> VXToolbar::_toolbarItemSubviewsExcludingView(const UXView* view) const {
    std::vector<Ref<UXView>> out;
    const GFRect own = bounds();
    for (const Ref<UXView>& v : subviews()) {
        if (v.get() == view) continue;
        // Both rectangles are bounds, not frames, so this compares size rather than position.
        if (GFRectContainsRect(v->bounds(), own)) continue;  // backgrounds
        if (v->bounds().size.height <= 1) continue;          // hairlines
        out.push_back(v);
    }
    return out;
}

// Starts with the whole bar and lets each side view cut a piece off. In a 320-point bar with views
// at 8 to 68 and 252 to 312, 68 to 252 remains; the phone inset of 6 makes that x 74, width 172.
GFRect VXToolbar::centerFrame() {
    GFRect r = bounds();
    const GFFloat middle = r.origin.x + r.size.width / 2;
    for (const Ref<UXView>& v : _toolbarItemSubviewsExcludingView(_titleView.get())) {
        GFRect f = v->frame();
        if (!GFRectIntersectsRect(f, r)) continue;
        const GFFloat right = f.origin.x + f.size.width;
        // A view that ends before the middle cuts from the left; any other, even one lying across
        // the middle, cuts from the right.
        if (right < middle) {
            r.size.width -= right - r.origin.x;
            r.origin.x = right;
        } else {
            r.size.width = f.origin.x - r.origin.x;
        }
    }
    // Items such as fixed spaces have a width but no custom view, so their width is taken off
    // here, at the right end.
    for (const Ref<UXBarButtonItem>& item : items())
        if (!item->customView() && item->width() > 0 && !item->target()) r.size.width -= item->width();
    const GFFloat inset = isPad() ? VXToolbarItemEdgePaddingBorderedPad : VXToolbarItemEdgePaddingBorderedPhone;
    r = {{r.origin.x + inset, r.origin.y}, {r.size.width - 2 * inset, r.size.height}};
    // A width of exactly 0 still counts as room; only a negative one gives the null rectangle.
    return r.size.width < 0 ? GFRectNull : r;
}

void VXToolbar::baseLayout() { obSendSuper<void>(this, obClassOf<UXToolbar>(), OB_SEL("layoutSubviews")); }

void VXToolbar::impl_layoutSubviews() {
    // Must come first: centerFrame() reads the frames that this pass gives the side views.
    baseLayout();
    if (!_autoResizeTitle || !_titleView || !_titleViewBarButtonItem) return;
    GFRect before = _titleView->frame();
    // Zero asks for the view's natural width, as the bar does for its own items.
    GFSize fitted = _titleView->sizeThatFits({0, before.size.height});
    _titleView->setFrame({before.origin, {fitted.width, before.size.height}});
    GFRect centre = centerFrame();
    const bool room = !GFRectIsNull(centre);
    if (room && _titleViewBarButtonItem->customView() != _titleView.get())
        _titleViewBarButtonItem->setCustomView(_titleView);
    _titleView->setHidden(!room);
    // An item's new width asks the bar for another layout: set only a width that changed.
    const GFFloat width = room ? std::min(centre.size.width, fitted.width) : 0;
    // With 172 points of room a title of natural width 50 gets 50, and one of 300 gets 172.
    if (_titleViewBarButtonItem->width() != width) _titleViewBarButtonItem->setWidth(width);
    // The bar fits an item of width 0 to its view: a hidden title takes no room either.
    if (!room) _titleView->setFrame({_titleView->frame().origin, {0, before.size.height}});
    // Places all items again with the new title width. The text offset follows, as it has to act
    // on the final frame.
    baseLayout();
    _adjustTitleTextOffset();
}

GFSize VXToolbar::impl_sizeThatFits(GFSize size) {
    GFSize base = obSendSuper<GFSize>(this, obClassOf<UXToolbar>(), OB_SEL("sizeThatFits:"), size);
    if (_fixedHeight >= 0) base.height = _fixedHeight;
    return base;
}

void VXToolbar::layoutBackgroundViewConsideringStatusBarHidden(bool) {
    // Laid out as if the status bar were shown.
    auto layout = [this] {
        setNeedsLayout();
        layoutIfNeeded();
    };
    if (auto* app = dynamic_cast<VXApplication*>(UXApplication::sharedApplication())) {
        app->withToolbarHidden_performBlock(false, layout);
    } else {
        layout();
    }
}

void VXToolbar::obRegister(OBRegistry& r) {
    // The dispatched entries tie the impl_ methods to the selectors that obSendSuper passes on to
    // UXToolbar, so a selector has to match in both places.
    r.def<VXToolbar, UXToolbar>("VXToolbar")
        .ivar("_titleView", &VXToolbar::_titleView)
        .ivar("_titleViewBarButtonItem", &VXToolbar::_titleViewBarButtonItem)
        .ivar("_autoResizeTitle", &VXToolbar::_autoResizeTitle)
        .ivar("_textViewOffset", &VXToolbar::_textViewOffset)
        .ivar("_fixedHeight", &VXToolbar::_fixedHeight)
        .ivar("_leftMarginOverride", &VXToolbar::_leftMarginOverride)
        .exposed("setLeftItems:rightItems:titleView:animated:", &VXToolbar::setLeftItems_rightItems_titleView_animated)
        .exposed("setLeftItems:rightItems:titleItem:animated:", &VXToolbar::setLeftItems_rightItems_titleItem_animated)
        .exposed("_allItemsWithLeftItems:rightItems:titleItem:", &VXToolbar::_allItemsWithLeftItems_rightItems_titleItem)
        .property("textViewOffset", &VXToolbar::textViewOffset, &VXToolbar::setTextViewOffset)
        .property("fixedHeight", &VXToolbar::fixedHeight, &VXToolbar::setFixedHeight)
        .property("leftMarginOverride", &VXToolbar::leftMarginOverride, &VXToolbar::setLeftMarginOverride)
        .exposed("centerFrame", &VXToolbar::centerFrame)
        .exposed("_toolbarItemSubviewsExcludingView:", &VXToolbar::_toolbarItemSubviewsExcludingView)
        .exposed("_adjustTitleTextOffset", &VXToolbar::_adjustTitleTextOffset)
        .exposed("layoutBackgroundViewConsideringStatusBarHidden:",
                 &VXToolbar::layoutBackgroundViewConsideringStatusBarHidden)
        .dispatched("initWithFrame:", &VXToolbar::impl_initWithFrame)
        .dispatched("layoutSubviews", &VXToolbar::impl_layoutSubviews)
        .dispatched("sizeThatFits:", &VXToolbar::impl_sizeThatFits);
}
