/*
 * Builds the edit menu as a bar of buttons in the target view's window and sends the tapped item's
 * action. Each build asks the responder chain afresh what it can perform, drops the old bar and
 * lays out a new one. The button list ties each button to its action, and both the title queries
 * and the tap handling read it. Public setters send runtime messages, and the impl_ methods behind
 * them do the work.
 */
#include "platform/ui/UXMenuController.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXWindow.h"

OB_REGISTERS(UXMenuController);

UXMenuController* UXMenuController::sharedMenuController() {
    static UXMenuController* shared = new UXMenuController();  // lives for the process
    return shared;
}

// The view is held weakly, so the menu does not keep it alive; once it is gone or out of a window,
// nothing is offered.
void UXMenuController::setTargetRect_inView(GFRect rect, UXView* view) {
    _targetRect = rect;
    _targetView = Weak<UXView>(view);
    if (_visible) build();
}

std::vector<UXMenuController::Entry> UXMenuController::offered() const {
    std::vector<Entry> out;
    Ref<UXView> view = _targetView.lock();
    UXWindow* window = view ? view->window() : nullptr;
    if (!window) return out;
    // The chain starts at the first responder, or at the target view when the window has none.
    UXResponder* start = window->firstResponder() ? window->firstResponder() : static_cast<UXResponder*>(view.get());
    auto* self = const_cast<UXMenuController*>(this);
    // A null action is dropped before the chain is asked.
    auto offer = [&](std::string title, OBSel action) {
        if (action && start->targetForAction_withSender(action, self)) out.push_back({std::move(title), action});
    };
    const std::pair<const char*, const char*> standard[] = {{"Cut", "cut:"},       {"Copy", "copy:"},
                                                            {"Paste", "paste:"},   {"Select", "select:"},
                                                            {"Select All", "selectAll:"}, {"Delete", "delete:"}};
    for (auto [title, action] : standard) offer(title, obSel(action));
    for (const auto& item : _items) offer(item->title(), item->action());
    return out;
}

std::vector<std::string> UXMenuController::visibleItemTitles() const {
    std::vector<std::string> out;
    if (!_visible) return out;
    for (const auto& [button, action] : _buttons) out.push_back(button->currentTitle());
    return out;
}

// When two items share a title, the first in the row is returned.
UXButton* UXMenuController::buttonForTitle(std::string_view title) const {
    for (const auto& [button, action] : _buttons)
        if (button->currentTitle() == title) return button.get();
    return nullptr;
}

void UXMenuController::build() {
    if (_bar) _bar->removeFromSuperview();
    _buttons.clear();
    Ref<UXView> view = _targetView.lock();
    UXWindow* window = view ? view->window() : nullptr;
    std::vector<Entry> entries = offered();
    // With nothing to offer there is no bar, yet _visible stays as it was, so a later update() can
    // still bring the menu up.
    if (!window || entries.empty()) {
        _bar = nullptr;
        return;
    }
    _bar = UXView::make();
    _bar->setBackgroundColor(UXColor::colorWithWhite_alpha(0.1, 0.9));
    _bar->layer()->setCornerRadius(8);
    GFFloat x = 0;
    // Buttons go side by side from the left; after the loop x is the width of the whole bar.
    for (const auto& e : entries) {
        Ref<UXButton> b = UXButton::buttonWithType(UXButtonTypeCustom);
        b->setTitle_forState(e.title, UXControlStateNormal);
        b->setContentEdgeInsets({0, 10, 0, 10});
        GFFloat w = b->sizeThatFits({0, height}).width;
        b->setFrame({{x, 0}, {w, height}});
        b->addTarget_action_forControlEvents(this, obSel("_itemTapped:"), UXControlEventTouchUpInside);
        _bar->addSubview(b.get());
        _buttons.emplace_back(b, e.action);
        x += w;
    }
    GFRect target = view->convertRect_toView(_targetRect, window);
    GFRect wb = window->bounds();
    // The bar sits above the target unless the arrow points up or there is no room. A target at y
    // = 20 in a window starting at 0 would put it at 20 - 36 = -16, so it goes below.
    bool below = _arrow == UXMenuControllerArrowUp || target.origin.y - height < wb.origin.y;
    GFFloat y = below ? GFRectGetMaxY(target) : target.origin.y - height;
    // Centred on the target, then kept inside the window: a 100-point bar over a middle of 10
    // would start at -40 and is moved to 0. The inner max keeps the upper limit from falling under
    // the lower one, which std::clamp requires; a bar wider than the window starts at its left
    // edge.
    GFFloat left = std::clamp(GFRectGetMidX(target) - x / 2, wb.origin.x, std::max(wb.origin.x, GFRectGetMaxX(wb) - x));
    _bar->setFrame({{left, y}, {x, height}});
    window->addSubview(_bar.get());
}

void UXMenuController::post(std::string_view name) {
    OBNotificationCenter::defaultCenter()->postNotificationName_object(name, this);
}

// The implementation only stores the items, so a menu already showing changes at the next build,
// for instance through update().
void UXMenuController::setMenuItems(std::vector<Ref<UXMenuItem>> items) {
    static const OBSel sel = obSel("setMenuItems:");
    obSend<void>(this, sel, std::move(items));
}

// Its implementation calls setMenuVisible_animated, so this call passes through the runtime under
// both selectors.
void UXMenuController::setMenuVisible(bool on) {
    static const OBSel sel = obSel("setMenuVisible:");
    obSend<void>(this, sel, on);
}

void UXMenuController::setMenuVisible_animated(bool on, bool animated) {
    static const OBSel sel = obSel("setMenuVisible:animated:");
    obSend<void>(this, sel, on, animated);
}

void UXMenuController::impl_setMenuVisible_animated(bool on, bool) {
    // Asking for the state it is already in posts no notifications and rebuilds nothing.
    if (on == _visible) return;
    Ref<UXMenuController> keep(this);
    // Posted before the state changes, so observers of the will notification still see the old
    // isMenuVisible(); those of the did notification see the new one.
    post(on ? UXMenuControllerWillShowMenuNotification : UXMenuControllerWillHideMenuNotification);
    _visible = on;
    if (on) build();
    else if (_bar) {
        _bar->removeFromSuperview();
        _bar = nullptr;
        _buttons.clear();
    }
    post(on ? UXMenuControllerDidShowMenuNotification : UXMenuControllerDidHideMenuNotification);
}

void UXMenuController::update() {
    if (_visible) build();
}

GFRect UXMenuController::menuFrame() const { return _visible && _bar ? _bar->frame() : GFRectZero; }

// The action and the view are fetched first because hiding clears _buttons. The menu is hidden by
// the time the action is delivered, and a button not in the row just hides it.
void UXMenuController::itemTapped(UXButton* button) {
    Ref<UXMenuController> keep(this);
    OBSel action;
    for (const auto& [b, a] : _buttons)
        if (b.get() == button) action = a;
    Ref<UXView> view = _targetView.lock();
    setMenuVisible(false);
    if (action) UXControl::deliverAction(action, nullptr, this, view.get(), nullptr);
}

void UXMenuController::obRegister(OBRegistry& r) {
    // The dispatched entries name the impl_ methods; naming the public setters would make them
    // send to themselves without end.
    r.def<UXMenuController, OBObject>("UXMenuController")
        .factory({})
        .classMethod("sharedMenuController", &UXMenuController::sharedMenuController)
        .exposed("menuItems", &UXMenuController::menuItems)
        .dispatched("setMenuItems:", &UXMenuController::impl_setMenuItems)
        .exposed("setTargetRect:inView:", &UXMenuController::setTargetRect_inView)
        .exposed("isMenuVisible", &UXMenuController::isMenuVisible)
        .dispatched("setMenuVisible:", &UXMenuController::impl_setMenuVisible)
        .dispatched("setMenuVisible:animated:", &UXMenuController::impl_setMenuVisible_animated)
        .exposed("update", &UXMenuController::update)
        .exposed("menuFrame", &UXMenuController::menuFrame)
        .exposed("_itemTapped:", &UXMenuController::itemTapped);
}
