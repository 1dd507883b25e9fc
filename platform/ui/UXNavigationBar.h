#pragma once
// The bar at the top of a navigation stack: a stack of its own navigation
// items, the top one shown. Pushing asks the delegate navigationBar:shouldPushItem:
// and popping navigationBar:shouldPopItem:; a refusal leaves the stack as it was.
// The back button shows the item below the top: its back bar button item's title,
// else its title, else "Back"; a tap on it pops.
//
// Layout (44 points high, 74 while the top item has a prompt: the prompt, system 13 in
// grey, centred on one line in the top 30 points, and the rest below it): 8 points in from each side and 8 between items. The
// back button (unless hidden, or when the left items supplement it) and then the
// left items go from the left; the right items go from the right, the first one
// rightmost. Each item's view fills the bar's height at the width that fits it
// (or the item's width). The title (bold 17) or title view is centred in the bar
// and moves or narrows to stay 8 points clear of both groups.

#include "platform/core/OBWeakDelegate.h"
#include "platform/ui/UXBarBackground.h"
#include "platform/ui/UXBarPositioning.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXNavigationItem.h"

#include <vector>

class UXNavigationBar;

class UXNavigationBarDelegate : public UXBarPositioningDelegate {
public:
    // "navigationBar:shouldPushItem:"
    virtual bool navigationBar_shouldPushItem(UXNavigationBar*, UXNavigationItem*) { return true; }
    // "navigationBar:didPushItem:"
    virtual void navigationBar_didPushItem(UXNavigationBar*, UXNavigationItem*) {}
    // "navigationBar:shouldPopItem:"
    virtual bool navigationBar_shouldPopItem(UXNavigationBar*, UXNavigationItem*) { return true; }
    // "navigationBar:didPopItem:"
    virtual void navigationBar_didPopItem(UXNavigationBar*, UXNavigationItem*) {}
};

class UXNavigationBar : public UXView {
public:
    static constexpr GFFloat height = 44;
    static constexpr GFFloat promptHeight = 30;
    static constexpr GFFloat margin = 8;
    static constexpr GFFloat gap = 8;

    static Ref<UXNavigationBar> make(GFRect frame = GFRectZero) { return makeWithFrame<UXNavigationBar>(frame); }
    UXNavigationBar() = default;

    UXNavigationBarDelegate* delegate() const { return _delegate.lock().view; }
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }
    const std::vector<Ref<UXNavigationItem>>& items() const noexcept { return _items; }
    void setItems_animated(std::vector<Ref<UXNavigationItem>> items, bool animated);
    UXNavigationItem* topItem() const { return _items.empty() ? nullptr : _items.back().get(); }
    UXNavigationItem* backItem() const { return _items.size() < 2 ? nullptr : _items[_items.size() - 2].get(); }
    // False when refused (or when the item is already on a bar's stack).
    bool pushNavigationItem_animated(Ref<UXNavigationItem> item, bool animated);
    // The item popped, or null when refused or only one is left.
    Ref<UXNavigationItem> popNavigationItemAnimated(bool animated);

    // The look lives in the bar's background.
    UXBarStyle barStyle() const noexcept { return _background->barStyle(); }
    void setBarStyle(UXBarStyle style) { _background->setBarStyle(style); }
    bool isTranslucent() const noexcept { return _background->isTranslucent(); }
    void setTranslucent(bool on) { _background->setTranslucent(on); }
    const Ref<UXColor>& barTintColor() const noexcept { return _background->barTintColor(); }
    void setBarTintColor(Ref<UXColor> color) { _background->setBarTintColor(std::move(color)); }
    UXBarPosition barPosition();
    // The title's colour (its text attributes' foreground colour); null: the bar style's, black or white.
    const Ref<UXColor>& titleTextColor() const noexcept { return _titleTextColor; }
    void setTitleTextColor(Ref<UXColor> color);

    // The shown parts, for tests and those who anchor at them.
    UXButton* backButton() const noexcept { return _backButton.get(); }
    UXLabel* titleLabel() const noexcept { return _titleLabel.get(); }
    UXLabel* promptLabel() const noexcept { return _promptLabel.get(); }
    // The height the bar takes: 44, and the prompt's 30 more when the top item has one.
    GFFloat preferredHeight() const;
    // The back button's title for the current stack ("" when none shows).
    std::string backButtonTitle() const;

    static void obRegister(OBRegistry&);

private:
    void impl_initWithFrame(GFRect frame);
    void impl_layoutSubviews();
    GFSize impl_sizeThatFits(GFSize size) { return {size.width, preferredHeight()}; }
    void backTapped(UXButton* button);
    void retireItemViews(const std::vector<Ref<UXView>>& before);
    bool showsBackButton() const;
    void itemsChanged();
    GFFloat placeItem(UXBarButtonItem* item, GFFloat x, bool fromRight, GFFloat top);

    OBWeakDelegate<UXNavigationBarDelegate> _delegate;
    std::vector<Ref<UXNavigationItem>> _items;
    Ref<UXBarBackground> _background;
    Ref<UXLabel> _titleLabel;
    Ref<UXColor> _titleTextColor;
    Ref<UXLabel> _promptLabel;
    Ref<UXButton> _backButton;
    std::vector<Ref<UXView>> _itemViews;
    Ref<UXView> _shownTitleView;
};
