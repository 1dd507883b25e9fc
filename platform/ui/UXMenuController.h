#pragma once
// The edit menu: a row of buttons over the target rectangle in its window.
// It offers the standard actions ("Cut", "Copy", "Paste", "Select",
// "Select All", "Delete") and then the menu items, each only when the
// responder chain from the window's first responder can perform it
// (canPerformAction:withSender:, asked with the menu controller as the sender).
// A tap on an item sends its action up that chain and hides the menu. Showing
// and hiding post the will and did notifications. Setting the items and showing
// or hiding go through the runtime, so what is laid over the class hears every
// call, from C++ as well.

#include "platform/ui/UXButton.h"
#include "platform/ui/UXMenuItem.h"
#include "platform/ui/UXView.h"

#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view UXMenuControllerWillShowMenuNotification = "UXMenuControllerWillShowMenuNotification";
inline constexpr std::string_view UXMenuControllerDidShowMenuNotification = "UXMenuControllerDidShowMenuNotification";
inline constexpr std::string_view UXMenuControllerWillHideMenuNotification = "UXMenuControllerWillHideMenuNotification";
inline constexpr std::string_view UXMenuControllerDidHideMenuNotification = "UXMenuControllerDidHideMenuNotification";

enum UXMenuControllerArrowDirection : int64_t {
    UXMenuControllerArrowDefault = 0,
    UXMenuControllerArrowUp = 1,
    UXMenuControllerArrowDown = 2,
    UXMenuControllerArrowLeft = 3,
    UXMenuControllerArrowRight = 4,
};

class UXMenuController : public OBObject {
public:
    static constexpr GFFloat height = 36;

    static UXMenuController* sharedMenuController();

    const std::vector<Ref<UXMenuItem>>& menuItems() const noexcept { return _items; }
    void setMenuItems(std::vector<Ref<UXMenuItem>> items);
    void setTargetRect_inView(GFRect rect, UXView* view);
    UXMenuControllerArrowDirection arrowDirection() const noexcept { return _arrow; }
    void setArrowDirection(UXMenuControllerArrowDirection d) { _arrow = d; }
    bool isMenuVisible() const noexcept { return _visible; }
    void setMenuVisible(bool on);
    void setMenuVisible_animated(bool on, bool animated);
    // Asks the chain again which items it offers.
    void update();
    // In the target view's window; zero while hidden.
    GFRect menuFrame() const;
    // The titles offered now, in order.
    std::vector<std::string> visibleItemTitles() const;
    // The button of the item, for taps (null when it is not offered).
    UXButton* buttonForTitle(std::string_view title) const;
    void itemTapped(UXButton* button);

    static void obRegister(OBRegistry&);

private:
    UXMenuController() = default;
    struct Entry {
        std::string title;
        OBSel action;
    };
    std::vector<Entry> offered() const;
    void build();
    void post(std::string_view name);
    void impl_setMenuItems(std::vector<Ref<UXMenuItem>> items) { _items = std::move(items); }
    void impl_setMenuVisible(bool on) { setMenuVisible_animated(on, false); }
    void impl_setMenuVisible_animated(bool on, bool animated);

    std::vector<Ref<UXMenuItem>> _items;
    GFRect _targetRect{};
    Weak<UXView> _targetView;
    UXMenuControllerArrowDirection _arrow = UXMenuControllerArrowDefault;
    bool _visible = false;
    Ref<UXView> _bar;
    std::vector<std::pair<Ref<UXButton>, OBSel>> _buttons;
};
