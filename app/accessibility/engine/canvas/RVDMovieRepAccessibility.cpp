// Movies and sounds: one element each, named by its title (or file name) and
// played from the screen reader: the first activation selects a movie, the
// next ones toggle its playback.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/canvas/RVDCanvasAccessibilitySupport.h"
#include "platform/core/OBStringFormat.h"

namespace {

// Needed by the two movie methods that extend the wrapped behaviour, activation and its support
// check; set once the movie definition is complete.
OBClass* movieCategory = nullptr;

// A rep whose info cannot be read gives an empty title, which mediaLabel treats like an untitled
// movie.
std::string titleOf(OBObject* self) {
    Ref<OBObject> info = rvaxReadAs(self, "movieInfo", "RVDMovieInfoAccessibility");
    return info ? obSend<std::string>(info.get(), obSel("rvaxMovieLabel")) : std::string();
}

// Joins the lock label with the kind and title. A locked movie titled "Clip" reads "locked, movie,
// Clip"; unlocked and untitled it is just "movie", since empty parts leave no separator behind.
std::string mediaLabel(OBObject* self, const char* withName, const char* plain) {
    const std::string title = titleOf(self);
    return rvaxJoined({obSend<std::string>(self, obSel("rvaxLockedLabel")),
                       title.empty() ? RVAccessibilityLocalizedString(plain)
                                     : obStringWithFormat(RVAccessibilityLocalizedString(withName), title)});
}

bool isPlayable(OBObject* self) { return rvaxBoolValueForKey(self, "isPlayable"); }

// Playback is toggled when the rep that stands for this one in selection is already selected and
// the movie is playable. In the other cases, including a selected movie that cannot be played, the
// wrapped activation runs and its result is returned. That is how the first activation selects
// without starting playback.
bool activate(OBObject* self, OBSel sel) {
    Ref<OBObject> selecting = obSend<Ref<OBObject>>(self, obSel("rvaxRepForSelecting"));
    if (selecting && obSend<bool>(selecting.get(), obSel("rvaxIsSelected")) && isPlayable(self)) {
        obSend<void>(self, obSel("rvaxTogglePlayback"));
        return true;
    }
    return RVAccessibilitySuper<bool>(movieCategory, self, sel);
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVDMovieRepAccessibility);

void obRegisterRVDMovieRepAccessibility(OBRegistry& r) {
    // Both definitions below build on the category "RVDRepAccessibility" by name, so it is
    // registered first, whatever order the registration functions are run in.
    obRegisterRVDRepAccessibility(r);
    // The plus sign turns each lambda into a plain function pointer, so the movie and the sound
    // definitions can share the same three answers.
    auto yes = +[](OBObject*, OBSel) { return true; };
    auto player = +[](OBObject* self, OBSel) { return rvaxReadAs(self, "playerController", "RVKAVPlayerControllerAccessibility"); };
    auto movieInfo = +[](OBObject* self, OBSel) { return rvaxReadAs(self, "movieInfo", "RVDMovieInfoAccessibility"); };
    RVAccessibilitySafeCategoryDefinition d("RVDMovieRepAccessibility", "RVDMovieRep", "RVDRepAccessibility");
    d.method("isAccessibilityElement", yes)
        .method("accessibilityLabel", +[](OBObject* self, OBSel) { return mediaLabel(self, "movie.with.name", "movie"); })
        .method("rvaxMovieLabel", +[](OBObject* self, OBSel) { return mediaLabel(self, "movie.with.name", "movie"); })
        .method("accessibilityHint", +[](OBObject*, OBSel) { return RVAccessibilityLocalizedString("movie.double.tap.to.play"); })
        .method("_accessibilitySupportsActivateAction",
                +[](OBObject* self, OBSel sel) { return RVAccessibilitySuper<bool>(movieCategory, self, sel) || isPlayable(self); })
        .method("accessibilityActivate", &activate)
        .method("rvaxIsPlayable", +[](OBObject* self, OBSel) { return isPlayable(self); })
        .method("rvaxTogglePlayback", +[](OBObject* self, OBSel) { rvaxSafeSend(self, "p_togglePlaying"); })
        .method("rvaxPlayMovie", +[](OBObject* self, OBSel) { rvaxSafeSend(self, "p_playForKnob"); })
        .method("rvaxPlayerController", player)
        .method("rvaxKnobLabel", +[](OBObject*, OBSel) { return RVAccessibilityLocalizedString("movie"); })
        .method("rvaxShouldExposeAsAttachmentToken", yes)
        .method("_rvaxMovieInfo", movieInfo);
    // Activation passes this to the wrapped implementation, so it has to be set before a movie is
    // activated.
    movieCategory = d.categoryClass();

    // Sounds share the naming, player and attachment answers with movies but define no hint,
    // activation or playback methods here, so activating a sound is left to the rep category.
    RVAccessibilitySafeCategoryDefinition("RVDAudioRepAccessibility", "RVDAudioRep", "RVDRepAccessibility")
        .method("isAccessibilityElement", yes)
        .method("accessibilityLabel", +[](OBObject* self, OBSel) { return mediaLabel(self, "audio.with.name", "audio"); })
        .method("rvaxLabel", +[](OBObject* self, OBSel) { return mediaLabel(self, "audio.with.name", "audio"); })
        .method("rvaxKnobLabel", +[](OBObject*, OBSel) { return RVAccessibilityLocalizedString("audio"); })
        .method("rvaxShouldExposeAsAttachmentToken", yes)
        .method("rvaxPlayerController", player)
        .method("_rvaxMovieInfo", movieInfo);
}
