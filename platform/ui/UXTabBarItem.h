#pragma once
// An item of a tab bar: a title, an image (and a selected image), a tag and
// a badge (a short text in a red circle at the image's top right; empty for none).

#include "platform/ui/UXBarItem.h"

enum UXTabBarSystemItem : int64_t {
    UXTabBarSystemItemMore = 0,
    UXTabBarSystemItemFavorites = 1,
    UXTabBarSystemItemFeatured = 2,
    UXTabBarSystemItemTopRated = 3,
    UXTabBarSystemItemRecents = 4,
    UXTabBarSystemItemContacts = 5,
    UXTabBarSystemItemHistory = 6,
    UXTabBarSystemItemBookmarks = 7,
    UXTabBarSystemItemSearch = 8,
    UXTabBarSystemItemDownloads = 9,
    UXTabBarSystemItemMostRecent = 10,
    UXTabBarSystemItemMostViewed = 11,
};

class UXTabBarItem : public UXBarItem {
public:
    static Ref<UXTabBarItem> makeWithTitle_image_tag(std::string title, Ref<UXImage> image, int64_t tag);
    static Ref<UXTabBarItem> makeWithTitle_image_selectedImage(std::string title, Ref<UXImage> image, Ref<UXImage> selected);
    // Titled with the system's word for it.
    static Ref<UXTabBarItem> makeWithTabBarSystemItem_tag(UXTabBarSystemItem item, int64_t tag);

    const Ref<UXImage>& selectedImage() const noexcept { return _selectedImage; }
    void setSelectedImage(Ref<UXImage> image);
    const std::string& badgeValue() const noexcept { return _badge; }
    void setBadgeValue(std::string badge);
    const Ref<UXColor>& badgeColor() const noexcept { return _badgeColor; }
    void setBadgeColor(Ref<UXColor> color);

    static void obRegister(OBRegistry&);

private:
    UXTabBarItem() = default;
    Ref<UXImage> _selectedImage;
    std::string _badge;
    Ref<UXColor> _badgeColor;
};
