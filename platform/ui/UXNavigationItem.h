#pragma once
// What a navigation bar shows for one level: a title (or a title view), a
// prompt, the buttons at the left and right, and the back button the level
// above it shows when this one is below the top.

#include "platform/ui/UXBarButtonItem.h"

#include <string>
#include <vector>

class UXNavigationItem : public OBObject {
public:
    static Ref<UXNavigationItem> makeWithTitle(std::string title);

    const std::string& title() const noexcept { return _title; }
    void setTitle(std::string title);
    UXView* titleView() const noexcept { return _titleView.get(); }
    void setTitleView(Ref<UXView> view);
    const std::string& prompt() const noexcept { return _prompt; }
    void setPrompt(std::string prompt);
    // The back button the bar shows over the item above this one; null: this item's title.
    UXBarButtonItem* backBarButtonItem() const noexcept { return _backItem.get(); }
    void setBackBarButtonItem(Ref<UXBarButtonItem> item);
    bool hidesBackButton() const noexcept { return _hidesBackButton; }
    void setHidesBackButton(bool on) { setHidesBackButton_animated(on, false); }
    void setHidesBackButton_animated(bool on, bool animated);
    bool leftItemsSupplementBackButton() const noexcept { return _supplements; }
    void setLeftItemsSupplementBackButton(bool on);
    const std::vector<Ref<UXBarButtonItem>>& leftBarButtonItems() const noexcept { return _left; }
    void setLeftBarButtonItems_animated(std::vector<Ref<UXBarButtonItem>> items, bool animated);
    UXBarButtonItem* leftBarButtonItem() const { return _left.empty() ? nullptr : _left.front().get(); }
    void setLeftBarButtonItem_animated(Ref<UXBarButtonItem> item, bool animated);
    const std::vector<Ref<UXBarButtonItem>>& rightBarButtonItems() const noexcept { return _right; }
    void setRightBarButtonItems_animated(std::vector<Ref<UXBarButtonItem>> items, bool animated);
    UXBarButtonItem* rightBarButtonItem() const { return _right.empty() ? nullptr : _right.front().get(); }
    void setRightBarButtonItem_animated(Ref<UXBarButtonItem> item, bool animated);

    // The bar showing the item (set by the bar).
    void setNavigationBar(UXView* bar) { _bar = Weak<UXView>(bar); }
    UXView* navigationBar() const { return _bar.lock().get(); }

    static void obRegister(OBRegistry&);

protected:
    // For subclasses (a store's item with slots of its own); callers use makeWithTitle.
    UXNavigationItem() = default;
    // Tells the bar showing the item to lay out again.
    void changed();

private:

    std::string _title, _prompt;
    Ref<UXView> _titleView;
    Ref<UXBarButtonItem> _backItem;
    bool _hidesBackButton = false, _supplements = false;
    std::vector<Ref<UXBarButtonItem>> _left, _right;
    Weak<UXView> _bar;
};
