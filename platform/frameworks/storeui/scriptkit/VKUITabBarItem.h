#pragma once
// One tab of the script store: the tab's identifier and the bar item shown for it, and what the tab's
// stack starts with: a navigation controller of the app's own (the custom root view controller), or a page
// of the root view controller class at the root address.

#include "platform/core/OBObject.h"
#include "platform/core/OBURL.h"
#include "platform/ui/UXTabBarItem.h"
#include "platform/ui/UXViewController.h"

#include <string>

class OBRegistry;

class VKUITabBarItem : public OBObject {
public:
    static Ref<VKUITabBarItem> initWithTabIdentifier(std::string identifier);

    const std::string& tabIdentifier() const noexcept { return _identifier; }
    UXTabBarItem* underlyingTabBarItem() const noexcept { return _item.get(); }
    void setUnderlyingTabBarItem(Ref<UXTabBarItem> item);
    void setTitle(std::string title);
    UXViewController* customRootViewController() const noexcept { return _customRoot.get(); }
    void setCustomRootViewController(UXViewController* controller) { _customRoot = Ref<UXViewController>(controller); }
    OBURL* rootURL() const noexcept { return _rootURL.get(); }
    void setRootURL(OBURL* url) { _rootURL = Ref<OBURL>(url); }
    OBClass* rootViewControllerClass() const noexcept { return _rootClass; }
    void setRootViewControllerClass(OBClass* cls) { _rootClass = cls; }
    // How the bar is tinted while this tab shows: 0 the toolkit's own look, 1 dark (the night library).
    int64_t barTintStyle() const noexcept { return _barTintStyle; }
    void setBarTintStyle(int64_t style) { _barTintStyle = style; }

    static void obRegister(OBRegistry&);

private:
    explicit VKUITabBarItem(std::string identifier);
    std::string _identifier;
    Ref<UXTabBarItem> _item;
    int64_t _barTintStyle = 0;
    Ref<UXViewController> _customRoot;
    Ref<OBURL> _rootURL;
    OBClass* _rootClass = nullptr;
};
