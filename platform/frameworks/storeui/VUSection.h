#pragma once
// One tab of the legacy store: its identifier, its type and where its root page
// comes from (a bag key, or an address of its own).

#include "platform/core/OBObject.h"
#include "platform/frameworks/storeui/VUSearchFieldConfiguration.h"

#include <string>

class OBRegistry;
class UXImage;

class VUSection : public OBObject {
public:
    static Ref<VUSection> make(std::string identifier, int64_t type = 1);

    const std::string& identifier() const noexcept { return _identifier; }
    int64_t type() const noexcept { return _type; }
    const std::string& title() const noexcept { return _title; }
    void setTitle(std::string title) { _title = std::move(title); }
    // The bag key naming the root page; the client controller maps it (setURLBagKey:forIdentifier:).
    const std::string& URLBagKey() const noexcept { return _URLBagKey; }
    void setURLBagKey(std::string key) { _URLBagKey = std::move(key); }
    // An address of its own, used when it has no bag key.
    const std::string& URLString() const noexcept { return _URLString; }
    void setURLString(std::string url) { _URLString = std::move(url); }
    // The tab's search field: the tab's root page shows it in its bar while set; its search loads the store's
    // search page (the client controller's "VUURLBagKeySearch") with the term.
    VUSearchFieldConfiguration* searchFieldConfiguration() const noexcept { return _searchFieldConfiguration.get(); }
    void setSearchFieldConfiguration(VUSearchFieldConfiguration* configuration) { _searchFieldConfiguration = Ref(configuration); }
    // The tab's images, as its bar item shows them.
    UXImage* image() const noexcept { return _image.get(); }
    void setImage(UXImage* image);
    UXImage* selectedImage() const noexcept { return _selectedImage.get(); }
    void setSelectedImage(UXImage* image);

    static void obRegister(OBRegistry&);

private:
    VUSection(std::string identifier, int64_t type) : _identifier(std::move(identifier)), _type(type) {}
    std::string _identifier;
    int64_t _type;
    std::string _title, _URLBagKey, _URLString;
    Ref<VUSearchFieldConfiguration> _searchFieldConfiguration;
    Ref<UXImage> _image, _selectedImage;
};
