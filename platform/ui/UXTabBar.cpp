/*
 * Shows a row of tab items as buttons and turns a tap into a selection and a delegate message.
 * Setting the items makes one button for each, at the same index, and the tap and layout code rely
 * on that pairing. Setters record state and ask for layout; the layout pass places the buttons and
 * has each show its item again. The selection is held weakly, so it does not keep an item alive.
 */
#include "platform/ui/UXTabBar.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXDelegateMessage.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTouch.h"

#include <algorithm>

OB_REGISTERS(UXTabBarButton);
OB_REGISTERS(UXTabBar);

namespace {
// Also the least width of a badge, which makes a short one a circle.
constexpr GFFloat badgeHeight = 18;
}

void UXTabBarButton::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("initWithFrame:"), frame);
    _image = UXImageView::make();
    _title = UXLabel::make();
    _title->setFont(UXFont::systemFontOfSize(10));
    _title->setTextAlignment(UXTextAlignmentCenter);
    _badge = UXLabel::make();
    _badge->setFont(UXFont::systemFontOfSize(13));
    _badge->setTextAlignment(UXTextAlignmentCenter);
    _badge->setTextColor(UXColor::whiteColor());
    _badge->layer()->setCornerRadius(badgeHeight / 2);
    _badge->setClipsToBounds(true);
    // Subviews added later lie on top, so the badge comes last to cover the image's corner. The
    // casts give the list a single element type.
    for (UXView* v : {static_cast<UXView*>(_image.get()), static_cast<UXView*>(_title.get()), static_cast<UXView*>(_badge.get())}) {
        v->setUserInteractionEnabled(false);
        addSubview(v);
    }
}

void UXTabBarButton::show(UXTabBarItem* item, bool selected, const Ref<UXColor>& tint, const Ref<UXColor>& unselectedTint) {
    // An item without a selected image keeps its ordinary one, and only the title colour then
    // marks the selection.
    _image->setImage(selected && item->selectedImage() ? item->selectedImage() : item->image());
    _title->setText(item->title());
    _title->setTextColor(selected ? tint : unselectedTint);
    _badge->setText(item->badgeValue());
    _badge->setHidden(item->badgeValue().empty());
    _badge->setBackgroundColor(item->badgeColor() ? item->badgeColor() : UXColor::colorWithRed_green_blue_alpha(1, 0.23, 0.19, 1));
    setAlpha(item->isEnabled() ? 1 : 0.5);
    setNeedsLayout();
}

void UXTabBarButton::impl_layoutSubviews() {
    GFRect b = bounds();
    // A missing image counts as 25 by 25, so the badge still has an edge to sit against.
    GFSize image = _image->image() ? _image->image()->size() : GFSize{25, 25};
    GFRect imageFrame{{(b.size.width - image.width) / 2, 5}, image};
    _image->setFrame(imageFrame);
    _title->setFrame({{0, b.size.height - 16}, {b.size.width, 12}});
    // Text 6 points wide would give 16 and is raised to 18; text 20 wide gives 30.
    GFFloat w = std::max(badgeHeight, _badge->sizeThatFits({0, 0}).width + 10);
    _badge->setFrame({{GFRectGetMaxX(imageFrame) - 6, 2}, {w, badgeHeight}});
}

void UXTabBarButton::obRegister(OBRegistry& r) {
    r.def<UXTabBarButton, UXView>("UXTabBarButton")
        .dispatched("initWithFrame:", &UXTabBarButton::impl_initWithFrame)
        .dispatched("layoutSubviews", &UXTabBarButton::impl_layoutSubviews);
}

void UXTabBar::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("initWithFrame:"), frame);
    _background = UXBarBackground::make();
    _background->setHairlineAtTop(true);
    addSubview(_background.get());
}

void UXTabBar::setItems_animated(std::vector<Ref<UXTabBarItem>> items, bool) {
    // Nulls go first, since the code below and the layout use items without checking them.
    std::erase(items, nullptr);
    for (auto& b : _buttons) b->removeFromSuperview();
    _buttons.clear();
    _items = std::move(items);
    for (auto& item : _items) {
        Ref<UXTabBarButton> b = UXView::makeWithFrame<UXTabBarButton>(GFRectZero);
        addSubview(b.get());
        item->setView(b.get());
        _buttons.push_back(b);
    }
    // A selected item that is still in the new list stays selected; one that was left out is
    // forgotten.
    if (Ref<UXTabBarItem> s = _selected.lock(); s && std::find(_items.begin(), _items.end(), s) == _items.end())
        _selected = nullptr;
    setNeedsLayout();
}

void UXTabBar::setSelectedItem(UXTabBarItem* item) {
    // Selecting from code does not tell the delegate; only the tap handler does.
    bool onBar = item && std::find(_items.begin(), _items.end(), Ref<UXTabBarItem>(item)) != _items.end();
    _selected = onBar ? Weak<UXTabBarItem>(item) : Weak<UXTabBarItem>();
    setNeedsLayout();
}

void UXTabBar::setBarTintColor(Ref<UXColor> color) {
    _barTint = std::move(color);
    setNeedsLayout();
}

void UXTabBar::setUnselectedItemTintColor(Ref<UXColor> color) {
    _unselectedTint = std::move(color);
    setNeedsLayout();
}

void UXTabBar::impl_layoutSubviews() {
    GFRect b = bounds();
    _background->setFrame(b);
    _background->setLook(UXBarStyleDefault, _barTint, true);
    // Five buttons on a bar 320 wide get 64 points each; an empty bar must not divide by zero.
    GFFloat w = _buttons.empty() ? 0 : b.size.width / GFFloat(_buttons.size());
    Ref<UXColor> unselected = _unselectedTint ? _unselectedTint : UXColor::colorWithWhite_alpha(0.57, 1);
    for (size_t i = 0; i < _buttons.size(); ++i) {
        // The bar may be taller than 49 points, as when it reaches below the safe area; the
        // buttons then keep to its top.
        _buttons[i]->setFrame({{w * GFFloat(i), 0}, {w, std::min(b.size.height, height)}});
        _buttons[i]->show(_items[i].get(), _selected.refersTo(_items[i].get()), tintColor(), unselected);
    }
}

void UXTabBar::impl_touchesEnded(const UXTouchSet& touches, UXEvent*) {
    if (touches.empty()) return;
    GFPoint p = touches.front()->locationInView(this);
    for (size_t i = 0; i < _buttons.size(); ++i) {
        // A disabled item ignores the tap, and so does the part of the bar below the buttons.
        if (!GFRectContainsPoint(_buttons[i]->frame(), p) || !_items[i]->isEnabled()) continue;
        // Holds the item while the delegate runs, because the delegate may replace the items.
        // Returning straight afterwards also keeps the loop off the changed lists.
        Ref<UXTabBarItem> item = _items[i];
        setSelectedItem(item.get());
        uxTellDelegate(_delegate, OB_SEL("tabBar:didSelectItem:"), [&](UXTabBarDelegate* d) { d->tabBar_didSelectItem(this, item.get()); });
        return;
    }
}

void UXTabBar::obRegister(OBRegistry& r) {
    r.def<UXTabBar, UXView>("UXTabBar")
        .exposed("items", &UXTabBar::items)
        .exposed("setItems:animated:", &UXTabBar::setItems_animated)
        .property("selectedItem", &UXTabBar::selectedItem, &UXTabBar::setSelectedItem)
        .property("barTintColor", &UXTabBar::barTintColor, &UXTabBar::setBarTintColor)
        .dispatched("initWithFrame:", &UXTabBar::impl_initWithFrame)
        .dispatched("layoutSubviews", &UXTabBar::impl_layoutSubviews)
        .dispatched("sizeThatFits:", &UXTabBar::impl_sizeThatFits)
        .dispatched("touchesEnded:withEvent:", &UXTabBar::impl_touchesEnded);
}
