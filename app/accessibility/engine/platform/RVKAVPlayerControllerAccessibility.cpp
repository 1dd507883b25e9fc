// Whether a media player plays, for the movie and sound reps' spoken state.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"

OB_REGISTERS_FN(obRegisterRVKAVPlayerControllerAccessibility);

void obRegisterRVKAVPlayerControllerAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition("RVKAVPlayerControllerAccessibility", "RVKAVPlayerController")
        .method("rvaxIsPlaying", +[](OBObject* self, OBSel) { return rvaxBoolValueForKey(self, "isPlaying"); });
}
