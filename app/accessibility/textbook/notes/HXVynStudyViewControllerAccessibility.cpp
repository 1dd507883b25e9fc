// The study screen is modal for the screen reader, its deck read by the cards' frames; it is a new screen
// once it has come in, its gear button is named, and escape closes it.
#include "app/accessibility/engine/OBObject+RVAccessibility_Vyn.h"
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "platform/core/OBRegistry.h"
#include "platform/ui/accessibility/UXAccessibility.h"

#include <functional>

namespace {

// Set as the last step of registration below. The replacements that run the original method pass
// it to RVAccessibilitySuper, so it has to be filled before one of them is entered.
OBClass* category = nullptr;

Ref<OBObject> cardsController(OBObject* self, OBSel) {
    return hxaxCategoryForKey(self, "_noteCardsController", "HXNoteCardsControllerAccessibility", "HXNoteCardsController");
}

// Does nothing when there is no button, so callers may pass the result of a failed lookup.
void labelGear(OBObject* button) {
    if (button) obSend<void>(button, obSel("setAccessibilityLabel:"), RVAccessibilityLocalizedString("gear.button"));
}

// The original runs first and outside the safe block; the view, the deck and the gear button are
// looked up only once it has done its own loading.
void viewDidLoad(OBObject* self, OBSel sel) {
    RVAccessibilitySuper(category, self, sel);
    __RVAccessibilityPerformSafeBlock([&] {
        if (Ref<OBObject> view = rvaxValueForKey(self, "view").object()) obSend<void>(view.get(), obSel("setAccessibilityViewIsModal:"), true);
        Ref<OBObject> cards = cardsController(self, {});
        // Either lookup may come back empty; the deck is then left as it is and the gear button is
        // still labelled.
        Ref<OBObject> cardsView = cards ? obSend<Ref<OBObject>>(cards.get(), obSel("hxaxNoteCardsView")) : nullptr;
        if (cardsView) obSend<void>(cardsView.get(), obSel("hxaxSetUsesChildrenFramesForSorting:"), true);
        labelGear(rvaxValueForKey(self, "gearButton").object().get());
    });
}

// Wraps the caller's completion instead of replacing it: the caller's work runs first, then the
// notification is posted, so the reader is told of the screen after that work is done.
void transitionIn(OBObject* self, OBSel sel, std::function<void()> completion) {
    RVAccessibilitySuper(category, self, sel, std::function<void()>([completion] {
                             // Calling an empty std::function throws, so a caller that passes no
                             // completion skips this step and still gets the notification.
                             if (completion) __RVAccessibilityPerformSafeBlock(completion);
                             UXAccessibility::postNotification(UXAccessibilityScreenChangedNotification);
                         }));
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXVynStudyViewControllerAccessibility);

void obRegisterHXVynStudyViewControllerAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXVynStudyViewControllerAccessibility", "HXVynStudyViewController");
    // The deck's category is a dependency because cardsController asks for the deck through it and
    // viewDidLoad sends the result hxaxNoteCardsView.
    d.dependsOn({"HXNoteCardsControllerAccessibility"})
        .method("viewDidLoad", &viewDidLoad)
        .method("p_animateTransitionInWithCompletion:", &transitionIn)
        .method("done:",
                +[](OBObject* self, OBSel sel, OBObject* sender) {
                    RVAccessibilitySuper(category, self, sel, sender);
                    // Comes after the original, which still receives the sender as it was; the
                    // escape path passes null and skips this.
                    if (sender) rvaxAccessibilityUnregister(sender);
                })
        .method("accessibilityPerformEscape",
                +[](OBObject* self, OBSel) {
                    // Goes through the same done: as a button would, but with no sender. The
                    // answer is true whatever done: does, which tells the system the gesture was
                    // handled.
                    __RVAccessibilityPerformSafeBlock([&] { obSend<void>(self, obSel("done:"), static_cast<OBObject*>(nullptr)); });
                    return true;
                })
        .method("_hxaxNoteCardsController", &cardsController);
    category = d.categoryClass();
}
