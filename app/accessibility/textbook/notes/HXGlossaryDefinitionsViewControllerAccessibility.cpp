// The definitions pager is its scroll view's scrolling delegate: paging speaks the status with the displayed
// term at its end, and an entry's finished load is passed to the screen, which may be waiting to focus it.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "app/textbook/glossary/entry/HXGlossaryEntryViewController.h"
#include "platform/core/OBRegistry.h"

namespace {

// Filled in at the end of registration; the overrides need it to reach the implementation they
// replace.
OBClass* category = nullptr;

Ref<OBObject> scrollViewOf(OBObject* self) { return rvaxValueForKey(self, "mScrollView").object(); }

// Takes back both things loadView gave the scroll view, the delegate and the status format, so the
// scroll view no longer refers to this controller. Anything more that loadView sets there needs
// its counterpart here. Without a scroll view there is nothing to undo.
void clearWeakReferences(OBObject* self, OBSel) {
    __RVAccessibilityPerformSafeBlock([&] {
        Ref<OBObject> scroll = scrollViewOf(self);
        if (!scroll) return;
        // The cast makes the argument an object pointer; a bare nullptr would be passed with a
        // type of its own.
        obSend<void>(scroll.get(), obSel("hxaxSetScrollingDelegate:"), static_cast<OBObject*>(nullptr));
        obSend<void>(scroll.get(), obSel("rvaxSetScrollStatusFormatString:"), std::string());
    });
}

// Super goes first, so the scroll view is looked up only after the view has been loaded. If there
// is none, the controller works on without a spoken status.
void loadView(OBObject* self, OBSel sel) {
    RVAccessibilitySuper(category, self, sel);
    __RVAccessibilityPerformSafeBlock([&] {
        Ref<OBObject> scroll = scrollViewOf(self);
        if (!scroll) return;
        obSend<void>(scroll.get(), obSel("hxaxSetScrollingDelegate:"), self);
        obSend<void>(scroll.get(), obSel("rvaxSetScrollStatusFormatString:"),
                     RVAccessibilityLocalizedString("glossary.scroll.view.status.string.format"));
    });
}

// Reads the term of the entry on display at the moment of asking, so the status follows the paging
// without any stored state. No displayed entry gives an empty suffix, and a very long term is cut
// to the spoken limit.
std::string suffix(OBObject* self, OBSel, OBObject*) {
    Ref<OBObject> entry = hxaxSafeSend(self, "displayedEntry").object();
    return entry ? hxaxBoundedSpokenText(rvaxValueForKey(entry.get(), "term").stringValue()) : std::string();
}

// The controller handles the load first, so the screen is told only once that work is done and can
// turn to the entry at once.
void entryDidLoad(OBObject* self, OBSel sel, HXGlossaryEntryViewController* entry) {
    RVAccessibilitySuper(category, self, sel, entry);
    Ref<OBObject> screen = rvaxValueForKey(self, "glossaryViewController").object();
    static const OBSel tell = obSel("_axGlossaryDefinitionsViewController:entryDidLoad:");
    // The message is optional: a missing screen, or one that does not answer the selector, is
    // passed over. The entry is cast to the plain object type so that it is sent as the type the
    // message takes.
    if (screen && obRespondsToSelector(screen.get(), tell)) obSend<void>(screen.get(), tell, self, static_cast<OBObject*>(entry));
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXGlossaryDefinitionsViewControllerAccessibility);

void obRegisterHXGlossaryDefinitionsViewControllerAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXGlossaryDefinitionsViewControllerAccessibility", "HXGlossaryDefinitionsViewController");
    d.adopts("HXUXScrollViewAccessibilityDelegate")
        .dependsOn({"HXUXScrollViewAccessibility"})
        .method("loadView", &loadView)
        .method("hxaxSuffixOfScrollStatusStringForScrollView:", &suffix)
        .method("_axClearWeakReferencesToSelf", &clearWeakReferences)
        .method("p_entryDidLoad:", &entryDidLoad);
    category = d.categoryClass();
}
