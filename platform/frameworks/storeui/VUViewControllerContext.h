#pragma once
// What a store controller keeps of itself across launches: its kind (1: a store
// page), its title and the page it shows (an address or a bag key), as a
// property list. The client controller makes a controller again from it
// (tabBarController:viewControllerForContext:), which then restores it.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>

class OBRegistry;
class UXViewController;

inline constexpr int64_t VUViewControllerContextTypeStorePage = 1;

class VUViewControllerContext : public OBObject {
public:
    static Ref<VUViewControllerContext> make(int64_t type = 0);
    // Null for anything but a dictionary with an integer "type" and short strings under the other keys.
    static Ref<VUViewControllerContext> initWithPropertyList(const OBValue& plist);
    OBDictionary copyPropertyList() const;

    int64_t type() const noexcept { return _type; }
    const std::string& title() const noexcept { return _title; }
    void setTitle(std::string title) { _title = std::move(title); }
    const std::string& URLString() const noexcept { return _URLString; }
    void setURLString(std::string url) { _URLString = std::move(url); }
    const std::string& URLBagKey() const noexcept { return _URLBagKey; }
    void setURLBagKey(std::string key) { _URLBagKey = std::move(key); }

    // A controller of the context's own kind (dispatched; base: a plain VUViewController).
    Ref<UXViewController> copyViewController();

    static void obRegister(OBRegistry&);

protected:
    explicit VUViewControllerContext(int64_t type) : _type(type) {}

private:
    Ref<UXViewController> impl_copyViewController();
    int64_t _type;
    std::string _title, _URLString, _URLBagKey;
};
