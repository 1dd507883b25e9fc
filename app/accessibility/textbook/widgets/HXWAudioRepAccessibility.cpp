// An audio widget without a transport bar is one button that plays and pauses and says which it will do;
// with a bar, the bar's controls are the elements.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/HXAccessibility.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "app/accessibility/textbook/widgets/HXAXMediaWidgetSupport.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

namespace {

// The class whose inherited answers traits and hint ask for when a bar is present; it is null
// until registration ends.
OBClass* category = nullptr;

// True as soon as one direct child passes the cast to the transport bar's category. A childReps
// value that is no array, an empty array or null children give false. Nothing is cached, so
// traits, hint and activation all follow a bar that comes or goes.
bool hasAudioControls(OBObject* self, OBSel) {
    const OBValue children = hxaxCastAsArray(rvaxValueForKey(self, "childReps"));
    if (!children.isArray()) return false;
    OBClass* bar = RVAccessibilitySafeCategoryClassNamed("HXWAVTransportRepAccessibility");
    for (const OBValue& child : children.array()) {
        Ref<OBObject> rep = child.object();
        if (rep && bar && __RVAccessibilityCastAsSafeCategory(bar, rep.get(), false)) return true;
    }
    return false;
}

bool isPlaying(OBObject* self, OBSel) { return rvaxBoolValueForKey(self, "isPlaying"); }
bool isPaused(OBObject* self, OBSel) { return rvaxBoolValueForKey(self, "isPaused"); }

// Decides on isPlaying alone, so a paused sound and a stopped one both get "play". What the send
// returns is dropped.
void togglePlaying(OBObject* self, OBSel) { (void)hxaxSafeSend(self, isPlaying(self, {}) ? "pause" : "play"); }

std::string mediaLabel(OBObject* self, OBSel) {
    Ref<OBObject> info = hxaxCategoryForKey(self, "movieInfo", "HXWMovieInfoAccessibility", "HXWMovieInfo");
    return hxaxAnswerString(info.get(), "hxaxMediaLabel");
}

// The two media traits are added to the inherited ones, not put in their place. If there is no
// inherited answer the base is 0 and a widget without a bar has just these two.
uint64_t traits(OBObject* self, OBSel sel) {
    const uint64_t base = RVAccessibilitySuperOr<uint64_t>(0, category, self, sel);
    return hasAudioControls(self, {}) ? base : base | UXAccessibilityTraitStartsMediaSession | UXAccessibilityTraitButton;
}

// Playing is tested before paused, and a sound that is neither counts as stopped. With a bar the
// inherited hint is given, or an empty one if there is none.
std::string hint(OBObject* self, OBSel sel) {
    if (hasAudioControls(self, {})) return RVAccessibilitySuperOr<std::string>({}, category, self, sel);
    if (isPlaying(self, {})) return HXAccessibilityLocalizedString("av.pause.playing.hint.vyn");
    if (isPaused(self, {})) return HXAccessibilityLocalizedString("av.play.paused.hint.vyn");
    return HXAccessibilityLocalizedString("av.play.stopped.hint.vyn");
}

// False tells the caller that nothing was done, which leaves playing to the bar's buttons. Without
// a bar the answer is true once the toggle has been sent, whether or not the player has changed
// state yet.
bool activate(OBObject* self, OBSel) {
    if (hasAudioControls(self, {})) return false;
    togglePlaying(self, {});
    return true;
}

// One answer serves three selectors: being an element, hiding the child reps and supporting
// activation. They have to agree, or the reader could meet both the widget and its children, or an
// element it cannot activate.
bool withoutControls(OBObject* self, OBSel) { return !hasAudioControls(self, {}); }

}  // namespace

OB_REGISTERS_FN(obRegisterHXWAudioRepAccessibility);

void obRegisterHXWAudioRepAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXWAudioRepAccessibility", "HXWAudioRep", "HXRVDRepAccessibility");
    d.method("hxaxHasAudioControls", &hasAudioControls)
        .method("hxaxIsPlaying", &isPlaying)
        .method("hxaxIsPaused", &isPaused)
        .method("hxaxTogglePlaying", &togglePlaying)
        .method("hxaxMediaLabel", &mediaLabel)
        .method("hxaxShouldHideChildReps", &withoutControls)
        .method("isAccessibilityElement", &withoutControls)
        .method("accessibilityLabel", &mediaLabel)
        .method("rvaxLabel", &mediaLabel)
        .method("accessibilityTraits", &traits)
        .method("accessibilityHint", &hint)
        .method("_accessibilitySupportsActivateAction", &withoutControls)
        .method("accessibilityActivate", &activate);
    category = d.categoryClass();
}
