/*
 * Answers a controller's theme by climbing the parent chain, and spreads a theme change by walking
 * the child tree. Both lookups read a controller through the runtime selector "theme", so a class
 * takes part simply by answering it; when no controller up to the root has a fitting theme, one is
 * requested by identifier. The registration function puts the same free functions on
 * UXViewController as messages.
 */
#include "app/mediacore/themes/UXViewController+VXTheme.h"

#include "app/mediacore/themes/VXTheme.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXViewController.h"

#include <vector>

OB_REGISTERS_FN(vxRegisterViewControllerTheme);

namespace {
// The controller's own theme, when it keeps one.
Ref<VXTheme> ownTheme(UXViewController* controller) {
    static const OBSel theme = obSel("theme");
    if (!obRespondsToSelector(controller, theme)) return nullptr;
    return obCast<VXTheme>(obSend<Ref<OBObject>>(controller, theme));
}

bool isBookshelfTheme(const VXTheme* theme) {
    // Looked up by name, so this code needs no header of the class; when the lookup gives null,
    // nothing counts as a bookshelf theme.
    OBClass* shelf = obClassNamed(kVXThemeIdentifierBookshelfTheme);
    return theme && shelf && obIsKindOfClass(theme, shelf);
}
}  // namespace

Ref<VXTheme> vx_theme(UXViewController* controller) {
    if (!controller) return nullptr;
    if (Ref<VXTheme> own = ownTheme(controller)) return own;
    // The climb calls the C++ function, not the "vx_theme" message, so a parent's own version of
    // that message is not consulted.
    if (UXViewController* parent = controller->parentViewController()) return vx_theme(parent);
    return VXTheme::themeWithIdentifier(kVXThemeIdentifierDefaultPageTheme);
}

Ref<VXTheme> vx_bookshelfTheme(UXViewController* controller) {
    if (!controller) return nullptr;
    Ref<VXTheme> own = ownTheme(controller);
    if (isBookshelfTheme(own.get())) return own;
    if (UXViewController* parent = controller->parentViewController()) return vx_bookshelfTheme(parent);
    return VXTheme::themeWithIdentifier(kVXThemeIdentifierBookshelfTheme);
}

void vx_notifyThemeDidChange(UXViewController* controller) {
    static const OBSel didChange = obSel("vx_themeDidChange");
    if (!controller) return;
    // Sent before the child list is read, so children added by the handler are told too.
    obSend<void>(controller, didChange);
    // A copy: a controller restyling itself may change its children.
    for (const Ref<UXViewController>& child : std::vector<Ref<UXViewController>>(controller->childViewControllers()))
        vx_notifyThemeDidChange(child.get());
}

// The empty "vx_themeDidChange" gives plain controllers an answer, so the notifier can send
// without asking first.
void vxRegisterViewControllerTheme(OBRegistry& r) {
    r.extend<UXViewController>()
        .method<void(OBObject*)>("vx_themeDidChange", [](OBObject*) {})
        .method<Ref<VXTheme>(OBObject*)>("vx_theme",
                                         [](OBObject* self) { return vx_theme(static_cast<UXViewController*>(self)); })
        .method<Ref<VXTheme>(OBObject*)>(
            "vx_bookshelfTheme", [](OBObject* self) { return vx_bookshelfTheme(static_cast<UXViewController*>(self)); })
        .method<void(OBObject*)>("vx_notifyThemeDidChange",
                                 [](OBObject* self) { vx_notifyThemeDidChange(static_cast<UXViewController*>(self)); });
}
