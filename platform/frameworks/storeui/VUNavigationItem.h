#pragma once
// A store page's navigation item: the toolkit's item with a second left slot,
// where a store puts its own button (the library button) beside the page's.

#include "platform/ui/UXNavigationItem.h"

class OBRegistry;

class VUNavigationItem : public UXNavigationItem {
public:
    static Ref<VUNavigationItem> makeWithTitle(std::string title);

    UXBarButtonItem* secondaryLeftBarButtonItem() const noexcept { return _secondaryLeft.get(); }
    void setSecondaryLeftBarButtonItem(Ref<UXBarButtonItem> item);
    // The left items as a bar shows them: the secondary one first, then the item's own.
    std::vector<Ref<UXBarButtonItem>> displayedLeftBarButtonItems() const;

    static void obRegister(OBRegistry&);

private:
    VUNavigationItem() = default;
    Ref<UXBarButtonItem> _secondaryLeft;
};
