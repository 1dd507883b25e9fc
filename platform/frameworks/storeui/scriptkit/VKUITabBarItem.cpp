#include "platform/frameworks/storeui/scriptkit/VKUITabBarItem.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VKUITabBarItem);

VKUITabBarItem::VKUITabBarItem(std::string identifier)
    : _identifier(std::move(identifier)), _item(UXTabBarItem::makeWithTitle_image_tag(_identifier, nullptr, 0)) {}

Ref<VKUITabBarItem> VKUITabBarItem::initWithTabIdentifier(std::string identifier) {
    return adopt(new VKUITabBarItem(std::move(identifier)));
}

void VKUITabBarItem::setTitle(std::string title) { _item->setTitle(std::move(title)); }

void VKUITabBarItem::setUnderlyingTabBarItem(Ref<UXTabBarItem> item) {
    if (item) _item = std::move(item);
}

void VKUITabBarItem::obRegister(OBRegistry& r) {
    r.def<VKUITabBarItem, OBObject>("VKUITabBarItem")
        .exposed("tabIdentifier", &VKUITabBarItem::tabIdentifier)
        .exposed("underlyingTabBarItem", &VKUITabBarItem::underlyingTabBarItem)
        .exposed("setUnderlyingTabBarItem:", &VKUITabBarItem::setUnderlyingTabBarItem)
        .property("customRootViewController", &VKUITabBarItem::customRootViewController, &VKUITabBarItem::setCustomRootViewController)
        .property("rootURL", &VKUITabBarItem::rootURL, &VKUITabBarItem::setRootURL)
        .property("rootViewControllerClass", &VKUITabBarItem::rootViewControllerClass, &VKUITabBarItem::setRootViewControllerClass)
        .property("barTintStyle", &VKUITabBarItem::barTintStyle, &VKUITabBarItem::setBarTintStyle);
}
