#pragma once
// One tab of the script store: the tab's identifier and the bar item shown for it.

#include "platform/core/OBObject.h"
#include "platform/ui/UXTabBarItem.h"

#include <string>

class OBRegistry;

class VKUITabBarItem : public OBObject {
public:
    static Ref<VKUITabBarItem> initWithTabIdentifier(std::string identifier);

    const std::string& tabIdentifier() const noexcept { return _identifier; }
    UXTabBarItem* underlyingTabBarItem() const noexcept { return _item.get(); }
    void setTitle(std::string title);
    // How the bar is tinted while this tab shows: 0 the toolkit's own look, 1 dark (the night library).
    int64_t barTintStyle() const noexcept { return _barTintStyle; }
    void setBarTintStyle(int64_t style) { _barTintStyle = style; }

    static void obRegister(OBRegistry&);

private:
    explicit VKUITabBarItem(std::string identifier);
    std::string _identifier;
    Ref<UXTabBarItem> _item;
    int64_t _barTintStyle = 0;
};
