#pragma once
// The edit menu over text on the canvas, one for the process
// ("sharedEditMenuController"), on the toolkit's menu controller: shown for an
// editor over a rectangle of a canvas view, it offers the editor's extra items
// and the standard ones that the responder chain (the text-input responder asks
// the editor's three-way answers) can perform. The rectangle is kept on the
// canvas view, so a touch off the canvas never puts the menu elsewhere.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/draw/GFGeometry.h"
#include "platform/ui/UXMenuItem.h"

#include <vector>

class OBRegistry;
class UXView;

class RVWPEditMenuController : public OBObject {
public:
    static RVWPEditMenuController* sharedEditMenuController();  // "sharedEditMenuController"

    // The rectangle is in the view's bounds; the editor's "extraMenuItems" are offered.
    void showEditMenuForEditor_targetRect_inView(OBObject* editor, GFRect rect, UXView* view);  // "showEditMenuForEditor:targetRect:inView:"
    // A submenu in place of the editor's items, over the same kind of rectangle.
    void showMenuItems_forEditor_targetRect_inView(std::vector<Ref<UXMenuItem>> items, OBObject* editor, GFRect rect, UXView* view);
    void hideEditMenu();                                  // "hideEditMenu"
    bool isMenuVisible() const;                           // "isMenuVisible"
    static bool isAnimating() { return false; }           // "isAnimating": the menu shows and hides at once
    OBObject* editor() const { return _editor.lock().get(); }  // "editor": the one it was shown for
    GFRect targetRect() const noexcept { return _rect; }  // "targetRect": as clamped, in the view's bounds
    // Dispatched: shows or hides the menu; the argument holds a boolean.
    void p_setMenuVisible(const OBValue& visible);        // "p_setMenuVisible:"

    static void obRegister(OBRegistry&);

private:
    RVWPEditMenuController() = default;
    void impl_setMenuVisible(const OBValue& visible);

    Weak<OBObject> _editor;
    GFRect _rect{};
};
