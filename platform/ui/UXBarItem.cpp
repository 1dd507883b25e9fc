/*
 * Stores what a bar item shows and asks the bar for a new layout when the title, image or enabled
 * flag is set. The item holds its view weakly and reaches the bar as that view's superview.
 */
#include "platform/ui/UXBarItem.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(UXBarItem);

void UXBarItem::changed() {
    // With no live view, or a view outside a bar, the new value is only stored.
    if (Ref<UXView> v = _view.lock())
        if (UXView* bar = v->superview()) bar->setNeedsLayout();
}

void UXBarItem::setTitle(std::string title) {
    _title = std::move(title);
    changed();
}

void UXBarItem::setImage(Ref<UXImage> image) {
    _image = std::move(image);
    changed();
}

void UXBarItem::setEnabled(bool on) {
    _enabled = on;
    changed();
}

void UXBarItem::obRegister(OBRegistry& r) {
    r.def<UXBarItem, OBObject>("UXBarItem")
        .factory({})
        .property("title", &UXBarItem::title, &UXBarItem::setTitle)
        .property("image", &UXBarItem::image, &UXBarItem::setImage)
        .property("tag", &UXBarItem::tag, &UXBarItem::setTag)
        .exposed("isEnabled", &UXBarItem::isEnabled)
        .exposed("setEnabled:", &UXBarItem::setEnabled)
        .exposed("view", &UXBarItem::view);
}
