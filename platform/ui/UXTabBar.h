#pragma once
// The bar of tabs at the bottom, 49 points high: its items share the width
// equally, each its image over its title (10 points) with the badge at the
// image's top right. A tap selects the item and tells the delegate.

#include "platform/core/OBWeakDelegate.h"
#include "platform/ui/UXBarBackground.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXTabBarItem.h"

#include <vector>

class UXTabBar;

class UXTabBarDelegate {
public:
    virtual ~UXTabBarDelegate() = default;
    // "tabBar:didSelectItem:"
    virtual void tabBar_didSelectItem(UXTabBar*, UXTabBarItem*) {}
};

// One item's view in the bar.
class UXTabBarButton : public UXView {
public:
    UXTabBarButton() = default;
    void show(UXTabBarItem* item, bool selected, const Ref<UXColor>& tint, const Ref<UXColor>& unselectedTint);
    UXLabel* titleLabel() const noexcept { return _title.get(); }
    UXLabel* badgeLabel() const noexcept { return _badge.get(); }
    UXImageView* imageView() const noexcept { return _image.get(); }
    static void obRegister(OBRegistry&);

private:
    void impl_initWithFrame(GFRect frame);
    void impl_layoutSubviews();
    Ref<UXImageView> _image;
    Ref<UXLabel> _title;
    Ref<UXLabel> _badge;
};

class UXTabBar : public UXView {
public:
    static constexpr GFFloat height = 49;

    static Ref<UXTabBar> make(GFRect frame = GFRectZero) { return makeWithFrame<UXTabBar>(frame); }
    UXTabBar() = default;

    UXTabBarDelegate* delegate() const { return _delegate.lock().view; }
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }
    const std::vector<Ref<UXTabBarItem>>& items() const noexcept { return _items; }
    void setItems(std::vector<Ref<UXTabBarItem>> items) { setItems_animated(std::move(items), false); }
    void setItems_animated(std::vector<Ref<UXTabBarItem>> items, bool animated);
    UXTabBarItem* selectedItem() const { return _selected.lock().get(); }
    // An item not on the bar selects none.
    void setSelectedItem(UXTabBarItem* item);
    const Ref<UXColor>& barTintColor() const noexcept { return _barTint; }
    void setBarTintColor(Ref<UXColor> color);
    const Ref<UXColor>& unselectedItemTintColor() const noexcept { return _unselectedTint; }
    void setUnselectedItemTintColor(Ref<UXColor> color);

    static void obRegister(OBRegistry&);

private:
    void impl_initWithFrame(GFRect frame);
    void impl_layoutSubviews();
    GFSize impl_sizeThatFits(GFSize size) { return {size.width, height}; }
    void impl_touchesEnded(const UXTouchSet& touches, UXEvent* event);

    OBWeakDelegate<UXTabBarDelegate> _delegate;
    std::vector<Ref<UXTabBarItem>> _items;
    std::vector<Ref<UXTabBarButton>> _buttons;
    Weak<UXTabBarItem> _selected;
    Ref<UXColor> _barTint, _unselectedTint;
    Ref<UXBarBackground> _background;
};
