/*
 * Stores what a navigation bar shows for one level and asks the bar to lay out again after each
 * change. The setters save the new value first and then call changed(), which reaches the bar
 * through a weak reference, so an item that no bar shows simply keeps its values. The
 * single-button setters go through the list setters, so a side has one list as its only state.
 */
#include "platform/ui/UXNavigationItem.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(UXNavigationItem);

Ref<UXNavigationItem> UXNavigationItem::makeWithTitle(std::string title) {
    Ref<UXNavigationItem> item = adopt(new UXNavigationItem());
    item->_title = std::move(title);
    return item;
}

void UXNavigationItem::changed() {
    // The lock holds a strong reference for the length of the call; it is null when no bar was set
    // or the bar is gone.
    if (Ref<UXView> bar = _bar.lock()) bar->setNeedsLayout();
}

void UXNavigationItem::setTitle(std::string title) {
    _title = std::move(title);
    changed();
}

void UXNavigationItem::setTitleView(Ref<UXView> view) {
    // The old title view has to leave its superview while this item still refers to it, since the
    // next line drops that reference.
    if (_titleView) _titleView->removeFromSuperview();
    _titleView = std::move(view);
    changed();
}

void UXNavigationItem::setPrompt(std::string prompt) {
    _prompt = std::move(prompt);
    changed();
    // The prompt changes the bar's height: whatever holds the bar places it again.
    if (Ref<UXView> bar = _bar.lock(); bar && bar->superview()) bar->superview()->setNeedsLayout();
}

void UXNavigationItem::setBackBarButtonItem(Ref<UXBarButtonItem> item) {
    _backItem = std::move(item);
    changed();
}

// The second argument is ignored, so an animated change and a plain one have the same effect.
void UXNavigationItem::setHidesBackButton_animated(bool on, bool) {
    _hidesBackButton = on;
    changed();
}

void UXNavigationItem::setLeftItemsSupplementBackButton(bool on) {
    _supplements = on;
    changed();
}

void UXNavigationItem::setLeftBarButtonItems_animated(std::vector<Ref<UXBarButtonItem>> items, bool) {
    // Nulls are dropped so that front() in the single-button getter is a real item: {a, null, b}
    // is stored as {a, b}.
    std::erase(items, nullptr);
    _left = std::move(items);
    changed();
}

void UXNavigationItem::setLeftBarButtonItem_animated(Ref<UXBarButtonItem> item, bool animated) {
    // Replaces the whole list, not just its first entry: with {a, b} set, passing c leaves {c},
    // and passing null leaves the side empty.
    setLeftBarButtonItems_animated(item ? std::vector<Ref<UXBarButtonItem>>{item} : std::vector<Ref<UXBarButtonItem>>{}, animated);
}

void UXNavigationItem::setRightBarButtonItems_animated(std::vector<Ref<UXBarButtonItem>> items, bool) {
    std::erase(items, nullptr);
    _right = std::move(items);
    changed();
}

void UXNavigationItem::setRightBarButtonItem_animated(Ref<UXBarButtonItem> item, bool animated) {
    setRightBarButtonItems_animated(item ? std::vector<Ref<UXBarButtonItem>>{item} : std::vector<Ref<UXBarButtonItem>>{}, animated);
}

void UXNavigationItem::obRegister(OBRegistry& r) {
    r.def<UXNavigationItem, OBObject>("UXNavigationItem")
        .factory([] { return Ref<OBObject>(UXNavigationItem::makeWithTitle({})); })
        .property("title", &UXNavigationItem::title, &UXNavigationItem::setTitle)
        .property("titleView", &UXNavigationItem::titleView, &UXNavigationItem::setTitleView)
        .property("prompt", &UXNavigationItem::prompt, &UXNavigationItem::setPrompt)
        .property("backBarButtonItem", &UXNavigationItem::backBarButtonItem, &UXNavigationItem::setBackBarButtonItem)
        .property("hidesBackButton", &UXNavigationItem::hidesBackButton, &UXNavigationItem::setHidesBackButton)
        .exposed("leftBarButtonItems", &UXNavigationItem::leftBarButtonItems)
        .exposed("rightBarButtonItems", &UXNavigationItem::rightBarButtonItems)
        .exposed("leftBarButtonItem", &UXNavigationItem::leftBarButtonItem)
        .exposed("rightBarButtonItem", &UXNavigationItem::rightBarButtonItem)
        .exposed("setLeftBarButtonItem:animated:", &UXNavigationItem::setLeftBarButtonItem_animated)
        .exposed("setRightBarButtonItem:animated:", &UXNavigationItem::setRightBarButtonItem_animated);
}
