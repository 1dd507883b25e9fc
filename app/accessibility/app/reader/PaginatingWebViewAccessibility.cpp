// The paginating web view: its inner views are no scroll ancestors (the page
// turns, not the scroller), the text-selection menu offered to the screen
// reader, and whether it shows in the continuous reading mode.
#include "app/accessibility/app/FLAccessibilityUtilities.h"
#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/OBObject+VXAccessibilityUtilities.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/reader/PaginatingWebViewAccessibility.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBRuntime.h"
#include "platform/web/view/WebFrame.h"
#include "platform/web/view/WebView.h"
#include "platform/ui/accessibility/UXAccessibility.h"

#include <mutex>
#include <unordered_map>

namespace {

OBClass* category = nullptr;

// Title → action, made once from the main bundle's default table.
const std::unordered_map<std::string, std::string>& menuTitleMap() {
    // Built on the first call and kept for the life of the process, so the titles stay in the
    // language they had then. menuActions and editOperation share it, which lets a title that was
    // offered be found again.
    static const std::unordered_map<std::string, std::string> map = [] {
        std::unordered_map<std::string, std::string> titles;
        // The app's own texts first, then those of the library of the content the menu acts on.
        const OBClass* content = OBRegistry::shared().classNamed("FLHTMLContentViewController");
        // A title without a text falls back to its key. emplace keeps the first entry when two
        // titles are equal, so the earlier action in the table wins.
        for (const FLAXSelectionMenuEntry& entry : FLAXSelectionMenuEntries)
            titles.emplace(content ? OBBundle::localizedStringForClass(content, entry.titleKey, entry.titleKey) : std::string(entry.titleKey),
                           std::string(entry.action));
        return titles;
    }();
    return map;
}

void notScrollAncestors(OBObject* self) {
    Ref<OBObject> internal = vxaxValueForKey(self, "_internal").object();
    static const OBSel sel = obSel("setIsAccessibilityScrollAncestor:");
    // Either view may be absent; it is then passed over and the other is still handled.
    for (std::string_view key : {"browserView", "scroller"})
        if (Ref<OBObject> inner = vxaxValueForKey(internal.get(), key).object()) obSend<void>(inner.get(), sel, false);
}

void initWithFrame(OBObject* self, OBSel sel, GFRect frame, bool offscreen) {
    // Super runs first, because the inner views are read from the initialized object.
    VXAccessibilitySuper(category, self, sel, frame, offscreen);
    notScrollAncestors(self);
}

// Asks the delegate about one action after another and returns the titles it accepts at this
// moment. Without a delegate that can answer, the list is empty. The order is that of an unordered
// map, not of the table.
OBArray menuActions(OBObject* self, OBSel) {
    Ref<OBObject> delegate = vxaxValueForKey(self, "flWebViewDelegate").object();
    OBArray titles;
    static const OBSel canPerform = obSel("canPerformAction:withSender:");
    if (!delegate || !obRespondsToSelector(delegate.get(), canPerform)) return titles;
    // Raised just around the questions, and set back to false afterwards whatever it was before.
    FLAXDontHideCalloutBar = true;
    for (const auto& [title, action] : menuTitleMap())
        if (obSend<bool>(delegate.get(), canPerform, obSel(action), static_cast<OBObject*>(nullptr))) titles.emplace_back(title);
    FLAXDontHideCalloutBar = false;
    return titles;
}

// The result tells whether the title is known, not whether something was done: a known title
// returns true even when the delegate is gone or does not respond. The delegate is not asked again
// whether it can perform the action.
bool editOperation(OBObject* self, OBSel, OBValue title) {
    const auto& map = menuTitleMap();
    auto at = map.find(title.stringValue());
    if (at == map.end()) return false;
    Ref<OBObject> delegate = vxaxValueForKey(self, "flWebViewDelegate").object();
    const OBSel action = obSel(at->second);
    if (delegate && obRespondsToSelector(delegate.get(), action))
        FLAccessibilityPerformSafeBlock([&] { obSend<void>(delegate.get(), action, static_cast<OBObject*>(nullptr)); });
    return true;
}

bool inContinuousScrollMode(OBObject* self, OBSel) {
    // Looked up by name at the time of the call; if no such class is registered, the answer is
    // false.
    const OBClass* continuous = OBRegistry::shared().classNamed("FLContinuousWebScrollView");
    return continuous && vxaxAncestorIsKindOf(self, continuous);
}

void didFinishLoad(OBObject* self, OBSel sel, WebView* view, WebFrame* frame) {
    // Has to precede super, during which the finished load would post its layout change.
    UXAccessibility::ignoreNextNotification(UXAccessibilityLayoutChangedNotification);
    VXAccessibilitySuper(category, self, sel, view, frame);
}

}  // namespace

OB_REGISTERS_FN(obRegisterPaginatingWebViewAccessibility);

void obRegisterPaginatingWebViewAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("PaginatingWebViewAccessibility", "PaginatingWebView");
    // The two underlying calls to super go by the selector they were given, so a function's
    // parameters must match the selector it is registered under.
    d.method("initWithFrame:forNonDisplayPurposesOnly:", &initWithFrame)
        .method("accessibilityMenuActions", &menuActions)
        .method("accessibilityEditOperationAction:", &editOperation)
        .method("_accessibilityInContinuousScrollMode", &inContinuousScrollMode)
        .method("webView:didFinishLoadForFrame:", &didFinishLoad);
    category = d.categoryClass();
}
