#include "platform/frameworks/storeui/VUNavigationItem.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VUNavigationItem);

Ref<VUNavigationItem> VUNavigationItem::makeWithTitle(std::string title) {
    Ref<VUNavigationItem> item = adopt(new VUNavigationItem());
    item->setTitle(std::move(title));
    return item;
}

void VUNavigationItem::setSecondaryLeftBarButtonItem(Ref<UXBarButtonItem> item) {
    if (item == _secondaryLeft) return;
    _secondaryLeft = std::move(item);
    changed();
}

std::vector<Ref<UXBarButtonItem>> VUNavigationItem::displayedLeftBarButtonItems() const {
    std::vector<Ref<UXBarButtonItem>> items;
    if (_secondaryLeft) items.push_back(_secondaryLeft);
    items.insert(items.end(), leftBarButtonItems().begin(), leftBarButtonItems().end());
    return items;
}

void VUNavigationItem::obRegister(OBRegistry& r) {
    r.def<VUNavigationItem, UXNavigationItem>("VUNavigationItem")
        .factory([] { return Ref<OBObject>(VUNavigationItem::makeWithTitle({})); })
        .property("secondaryLeftBarButtonItem", &VUNavigationItem::secondaryLeftBarButtonItem,
                  &VUNavigationItem::setSecondaryLeftBarButtonItem);
}
