/*
 * Describes one entry of a bar and builds the view for it on request. The factories fill in the
 * fields, makeView() turns them into a button, and a tap comes back through _buttonTapped: to
 * sendAction(), which delivers the action. The button is wired to the item and not to the item's
 * target, so target and action can be swapped without a new view.
 */
#include "platform/ui/UXBarButtonItem.h"

#include "platform/core/OBRuntime.h"

#include <cmath>

OB_REGISTERS(UXBarButtonItem);

namespace {

const char* systemTitle(UXBarButtonSystemItem item) {
    // Indexed by the enum's value, so the order here must match UXBarButtonSystemItem.
    static const char* titles[] = {"Done",    "Cancel", "Edit",  "Save",   "+",      "",      "",       "Compose",
                                   "Reply",   "Share",  "Organize", "Bookmarks", "Search", "Refresh", "Stop", "Camera",
                                   "Trash",   "Play",   "Pause", "Rewind", "Fast Forward", "Undo", "Redo"};
    // The cast turns a negative item into a huge index, so it takes the fallback just as a value
    // past the last title does.
    size_t i = size_t(item);
    return i < std::size(titles) ? titles[i] : "";
}

Ref<UXBarButtonItem> made(UXBarButtonItem* raw) { return adopt(raw); }

}  // namespace

Ref<UXBarButtonItem> UXBarButtonItem::makeWithTitle_style_target_action(std::string title, UXBarButtonItemStyle style,
                                                                        OBObject* target, OBSel action) {
    Ref<UXBarButtonItem> item = made(new UXBarButtonItem());
    item->setTitle(std::move(title));
    item->_style = style;
    item->setTarget(target);
    item->_action = action;
    return item;
}

Ref<UXBarButtonItem> UXBarButtonItem::makeWithImage_style_target_action(Ref<UXImage> image, UXBarButtonItemStyle style,
                                                                        OBObject* target, OBSel action) {
    Ref<UXBarButtonItem> item = makeWithTitle_style_target_action({}, style, target, action);
    item->setImage(std::move(image));
    return item;
}

Ref<UXBarButtonItem> UXBarButtonItem::makeWithBarButtonSystemItem_target_action(UXBarButtonSystemItem system,
                                                                                OBObject* target, OBSel action) {
    Ref<UXBarButtonItem> item = makeWithTitle_style_target_action(
        systemTitle(system), system == UXBarButtonSystemItemDone ? UXBarButtonItemStyleDone : UXBarButtonItemStylePlain,
        target, action);
    // The shared factory leaves this at −1. isSpace() reads it, and without it makeView() would
    // build a button for a space.
    item->_systemItem = system;
    return item;
}

Ref<UXBarButtonItem> UXBarButtonItem::makeWithCustomView(Ref<UXView> view) {
    Ref<UXBarButtonItem> item = made(new UXBarButtonItem());
    item->_customView = std::move(view);
    return item;
}

Ref<UXBarButtonItem> UXBarButtonItem::fixedSpace(GFFloat width) {
    Ref<UXBarButtonItem> item = makeWithBarButtonSystemItem_target_action(UXBarButtonSystemItemFixedSpace, nullptr, {});
    item->setWidth(width);
    return item;
}

void UXBarButtonItem::setStyle(UXBarButtonItemStyle style) {
    _style = style;
    changed();
}

void UXBarButtonItem::setWidth(GFFloat width) {
    // Infinity and NaN are ignored and the old width stays. A negative width such as −5 is stored
    // as 0.
    if (!std::isfinite(width)) return;
    _width = std::max<GFFloat>(0, width);
    changed();
}

void UXBarButtonItem::setCustomView(Ref<UXView> view) {
    _customView = std::move(view);
    changed();
}

void UXBarButtonItem::setTintColor(Ref<UXColor> color) {
    _tint = std::move(color);
    changed();
}

Ref<UXView> UXBarButtonItem::makeView() {
    // The custom view comes before the space check, so it is returned even for a space item. It is
    // the same object at each call, whereas the code below makes a new button every time.
    if (_customView) return _customView;
    if (isSpace()) return nullptr;
    Ref<UXButton> b = UXButton::buttonWithType(UXButtonTypeSystem);
    // The title is used only when there is no image.
    if (image()) b->setImage_forState(image(), UXControlStateNormal);
    else b->setTitle_forState(title(), UXControlStateNormal);
    if (_style == UXBarButtonItemStyleDone) b->titleLabel()->setFont(UXFont::boldSystemFontOfSize(17));
    else b->titleLabel()->setFont(UXFont::systemFontOfSize(17));
    if (_tint) b->setTintColor(_tint);
    b->setEnabled(isEnabled());
    // The selector has to match the name exposed in obRegister(), or a tap would not find
    // buttonTapped().
    b->addTarget_action_forControlEvents(this, obSel("_buttonTapped:"), UXControlEventTouchUpInside);
    return b;
}

void UXBarButtonItem::buttonTapped(UXButton*) { sendAction(); }

void UXBarButtonItem::sendAction(UXEvent* event) {
    // Enabled is checked here as well as on the button, since code can call this method directly.
    if (!_action || !isEnabled()) return;
    // The action may drop the last other reference to this item, so one is held until delivery
    // returns.
    Ref<UXBarButtonItem> keep(this);
    // The locked target stays alive to the end of this statement. A target that is already gone
    // arrives as null, the same as one never set.
    UXControl::deliverAction(_action, _target.lock().get(), this, view(), event);
}

void UXBarButtonItem::obRegister(OBRegistry& r) {
    r.def<UXBarButtonItem, UXBarItem>("UXBarButtonItem")
        .factory({})
        .property("style", &UXBarButtonItem::style, &UXBarButtonItem::setStyle)
        .property("width", &UXBarButtonItem::width, &UXBarButtonItem::setWidth)
        .property("customView", &UXBarButtonItem::customView, &UXBarButtonItem::setCustomView)
        .property("target", &UXBarButtonItem::target, &UXBarButtonItem::setTarget)
        .property("action", &UXBarButtonItem::action, &UXBarButtonItem::setAction)
        .exposed("_buttonTapped:", &UXBarButtonItem::buttonTapped);
}
