/*
 * Shows and hides the toolkit's shared menu on behalf of an editor. Both ways of showing end in
 * showMenuItems, which notes the editor and the clamped rectangle, loads items and target into the
 * menu, and then sends "p_setMenuVisible:" to itself. Hiding sends the same message with false, so
 * anything laid over that method sees both. The editor is held weakly, so the menu does not keep
 * it alive.
 */
#include "RVWPEditMenuController.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXMenuController.h"
#include "platform/ui/UXMenuItem.h"
#include "platform/ui/UXView.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(RVWPEditMenuController);

namespace {

// The part of the rectangle on the bounds; a rectangle wholly off them (or not finite) becomes the
// nearest point of the bounds, so the menu points at the canvas edge the touch went past.
GFRect clampedTo(GFRect r, GFRect bounds) {
    // NaN and infinities become 0 first, since std::clamp cannot order a NaN.
    auto finite = [](GFFloat v) { return std::isfinite(v) ? v : 0; };
    // Each corner is clamped by itself. On bounds from 0 to 100, a rectangle at -30 of width 50
    // keeps 0 to 20, while one at 150 of width 20 shrinks to the point 100.
    GFFloat x0 = std::clamp(finite(r.origin.x), bounds.origin.x, bounds.origin.x + bounds.size.width);
    GFFloat y0 = std::clamp(finite(r.origin.y), bounds.origin.y, bounds.origin.y + bounds.size.height);
    // The lower limit is x0 rather than the bounds' edge, so the width cannot come out negative.
    GFFloat x1 = std::clamp(finite(r.origin.x + r.size.width), x0, bounds.origin.x + bounds.size.width);
    GFFloat y1 = std::clamp(finite(r.origin.y + r.size.height), y0, bounds.origin.y + bounds.size.height);
    return {{x0, y0}, {x1 - x0, y1 - y0}};
}

}  // namespace

RVWPEditMenuController* RVWPEditMenuController::sharedEditMenuController() {
    static RVWPEditMenuController* shared = new RVWPEditMenuController();  // lives for the process
    return shared;
}

void RVWPEditMenuController::showEditMenuForEditor_targetRect_inView(OBObject* editor, GFRect rect, UXView* view) {
    static const OBSel extras = obSel("extraMenuItems");
    // An editor without the message gives an empty list, which still replaces the items of an
    // earlier showing.
    showMenuItems_forEditor_targetRect_inView(
        obRespondsToSelector(editor, extras) ? obSend<std::vector<Ref<UXMenuItem>>>(editor, extras) : std::vector<Ref<UXMenuItem>>{},
        editor, rect, view);
}

void RVWPEditMenuController::showMenuItems_forEditor_targetRect_inView(std::vector<Ref<UXMenuItem>> items, OBObject* editor,
                                                                       GFRect rect, UXView* view) {
    // Returns before anything is stored, so a menu already up stays as it is.
    if (!view) return;
    _editor = Weak<OBObject>(editor);
    _rect = clampedTo(rect, view->bounds());
    UXMenuController* menu = UXMenuController::sharedMenuController();
    menu->setMenuItems(std::move(items));
    menu->setTargetRect_inView(_rect, view);
    // Comes last, as the implementation updates the menu from the items and target set above.
    p_setMenuVisible(OBValue(true));
}

void RVWPEditMenuController::hideEditMenu() {
    // Sent before the editor is forgotten, so whoever handles the message can still ask for it.
    // The rectangle keeps its last value.
    p_setMenuVisible(OBValue(false));
    _editor = Weak<OBObject>();
}

// Asks the shared menu instead of a flag kept here, so a change made by other users of that menu
// counts too.
bool RVWPEditMenuController::isMenuVisible() const { return UXMenuController::sharedMenuController()->isMenuVisible(); }

void RVWPEditMenuController::p_setMenuVisible(const OBValue& visible) {
    static const OBSel sel = obSel("p_setMenuVisible:");
    obSend<void>(this, sel, visible);
}

void RVWPEditMenuController::impl_setMenuVisible(const OBValue& visible) {
    UXMenuController* menu = UXMenuController::sharedMenuController();
    // Refreshed before it appears, so the new items are taken in; hiding has no need of it.
    if (visible.boolValue()) menu->update();
    menu->setMenuVisible(visible.boolValue());
}

// The submenu entry point, showMenuItems, gets no selector here and is called from C++.
void RVWPEditMenuController::obRegister(OBRegistry& r) {
    r.def<RVWPEditMenuController, OBObject>("RVWPEditMenuController")
        .factory({})
        .classMethod("sharedEditMenuController", &RVWPEditMenuController::sharedEditMenuController)
        .classMethod("isAnimating", &RVWPEditMenuController::isAnimating)
        .exposed("showEditMenuForEditor:targetRect:inView:", &RVWPEditMenuController::showEditMenuForEditor_targetRect_inView)
        .exposed("hideEditMenu", &RVWPEditMenuController::hideEditMenu)
        .exposed("isMenuVisible", &RVWPEditMenuController::isMenuVisible)
        .exposed("editor", &RVWPEditMenuController::editor)
        .exposed("targetRect", &RVWPEditMenuController::targetRect)
        .dispatched("p_setMenuVisible:", &RVWPEditMenuController::impl_setMenuVisible);
}
