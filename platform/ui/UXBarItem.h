#pragma once
// What bar button items and tab bar items share: a title, an image, whether
// it is enabled and a tag. The bar that shows an item gives it its view.

#include "platform/ui/UXImage.h"
#include "platform/ui/UXView.h"

#include <string>

class UXBarItem : public OBObject {
public:
    const std::string& title() const noexcept { return _title; }
    void setTitle(std::string title);
    const Ref<UXImage>& image() const noexcept { return _image; }
    void setImage(Ref<UXImage> image);
    bool isEnabled() const noexcept { return _enabled; }
    void setEnabled(bool on);
    int64_t tag() const noexcept { return _tag; }
    void setTag(int64_t tag) { _tag = tag; }
    // The view showing the item in its bar now (null while no bar shows it).
    UXView* view() const { return _view.lock().get(); }
    void setView(UXView* view) { _view = Weak<UXView>(view); }

    static void obRegister(OBRegistry&);

protected:
    UXBarItem() = default;
    // The bar showing the item lays it out again.
    void changed();

private:
    std::string _title;
    Ref<UXImage> _image;
    bool _enabled = true;
    int64_t _tag = 0;
    Weak<UXView> _view;
};
