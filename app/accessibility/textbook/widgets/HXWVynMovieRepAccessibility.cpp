// A movie is a button that starts it while it is stopped; while it plays, the player's own controls are reached.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "app/accessibility/textbook/HXAccessibility.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "app/accessibility/textbook/widgets/HXAXMediaWidgetSupport.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDRep.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

namespace {

// Makes a movie rep a pressable button while it is stopped and steps aside while it plays. Whether
// it is an element, can be pressed and hides its child reps all follow from one reading of
// isPlaying, so the three answers change together. A press sends play and then posts a layout
// change. Hit testing of children is decided apart from this, by the rep's class.
OBClass* category = nullptr;

bool isPlaying(OBObject* self) { return rvaxBoolValueForKey(self, "isPlaying"); }
bool notPlaying(OBObject* self, OBSel) { return !isPlaying(self); }

// Prefers the label given by the movie info; an empty one falls back to the localized role
// description, which is how the test's movie without a name comes to be called "movie".
std::string label(OBObject* self, OBSel) {
    Ref<OBObject> info = hxaxCategoryForKey(self, "movieInfo", "HXWMovieInfoAccessibility", "HXWMovieInfo");
    std::string name = hxaxAnswerString(info.get(), "hxaxMediaLabel");
    return name.empty() ? HXAccessibilityLocalizedString("widgets.movie.short.roledescription") : name;
}

std::vector<Ref<RVDRep>> childRepsForHitTesting(OBObject* self, OBSel sel) {
    static const OBSel allows = obSel("hxaxRepShouldAllowHitTestingOfChildren:");
    OBClass* cls = self->obClass();
    // The question goes to the class, with the rep as argument. No class, a class that does not
    // answer, or a refusal all give an empty list, so no child is offered for hit testing.
    if (!cls || !obRespondsToSelector(cls, allows) || !obSend<bool>(cls, allows, self)) return {};
    return RVAccessibilitySuperOr<std::vector<Ref<RVDRep>>>({}, category, self, sel);
}

bool pressRep(OBObject* self, OBSel) {
    // A playing rep says it is not pressable, so arriving here means the caller did not heed that
    // answer. The report is made only with validation on, and play is sent in either case.
    if (RVAccessibilityShouldPerformValidationChecks() && isPlaying(self))
        RVAccessibilityReportAfterLaunch("The user should not be able to press on this rep while playing.");
    (void)hxaxSafeSend(self, "play");
    // Follows the play request, because starting the movie changes whether the rep is an element
    // and whether its children are hidden.
    RVAccessibilityPostLayoutChangedNotification();
    // The press counts as handled whatever play led to, as its result is dropped above.
    return true;
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXWVynMovieRepAccessibility);

void obRegisterHXWVynMovieRepAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXWVynMovieRepAccessibility", "HXWVynMovieRep", "HXRVDRepAccessibility");
    d.method("isAccessibilityElement", &notPlaying)
        .method("accessibilityLabel", &label)
        .method("rvaxLabel", &label)
        .method("accessibilityHint", +[](OBObject*, OBSel) { return HXAccessibilityLocalizedString("av.play.stopped.hint.vyn"); })
        .method("accessibilityTraits",
                +[](OBObject*, OBSel) { return uint64_t(UXAccessibilityTraitButton | UXAccessibilityTraitStartsMediaSession); })
        .method("hxaxShouldHideChildReps", &notPlaying)
        .method("hxaxIsRepPressable", &notPlaying)
        .method("childRepsForHitTesting", &childRepsForHitTesting)
        .method("hxaxPressRep", &pressRep);
    // Kept for the super call in childRepsForHitTesting.
    category = d.categoryClass();
}
