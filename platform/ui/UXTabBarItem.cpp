/*
 * Builds tab bar items and registers the class and its properties with the runtime. Two of the
 * makers go through makeWithTitle_image_tag, and each setter stores its value and then calls
 * changed().
 */
#include "platform/ui/UXTabBarItem.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor.h"

OB_REGISTERS(UXTabBarItem);

Ref<UXTabBarItem> UXTabBarItem::makeWithTitle_image_tag(std::string title, Ref<UXImage> image, int64_t tag) {
    Ref<UXTabBarItem> item = adopt(new UXTabBarItem());
    item->setTitle(std::move(title));
    item->setImage(std::move(image));
    item->setTag(tag);
    return item;
}

Ref<UXTabBarItem> UXTabBarItem::makeWithTitle_image_selectedImage(std::string title, Ref<UXImage> image, Ref<UXImage> selected) {
    Ref<UXTabBarItem> item = makeWithTitle_image_tag(std::move(title), std::move(image), 0);
    // Stored directly, without the changed() call that setSelectedImage makes, since the item has
    // not left this function yet.
    item->_selectedImage = std::move(selected);
    return item;
}

Ref<UXTabBarItem> UXTabBarItem::makeWithTabBarSystemItem_tag(UXTabBarSystemItem system, int64_t tag) {
    static const char* titles[] = {"More",      "Favorites", "Featured", "Top Rated", "Recents",     "Contacts",
                                   "History",   "Bookmarks", "Search",   "Downloads", "Most Recent", "Most Viewed"};
    // A negative value turns into a huge size_t, so the one bound check below covers both ends: 8
    // gives "Search", while 12 or -1 gives an empty title.
    size_t i = size_t(system);
    return makeWithTitle_image_tag(i < std::size(titles) ? titles[i] : "", nullptr, tag);
}

void UXTabBarItem::setSelectedImage(Ref<UXImage> image) {
    _selectedImage = std::move(image);
    changed();
}

void UXTabBarItem::setBadgeValue(std::string badge) {
    _badge = std::move(badge);
    changed();
}

void UXTabBarItem::setBadgeColor(Ref<UXColor> color) {
    _badgeColor = std::move(color);
    changed();
}

void UXTabBarItem::obRegister(OBRegistry& r) {
    r.def<UXTabBarItem, UXBarItem>("UXTabBarItem")
        .factory({})
        .property("selectedImage", &UXTabBarItem::selectedImage, &UXTabBarItem::setSelectedImage)
        .property("badgeValue", &UXTabBarItem::badgeValue, &UXTabBarItem::setBadgeValue)
        .property("badgeColor", &UXTabBarItem::badgeColor, &UXTabBarItem::setBadgeColor);
}
