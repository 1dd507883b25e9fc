// The play/pause control in an audiobook's cell: its button says what it does and how far the
// track has played, its cut-out backdrop is no element, and the cells toggle playback through it.
#include "app/accessibility/app/FLAccessibilityUtilities.h"
#include "app/accessibility/app/OBNumberFormatter+VXAccessibility.h"
#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/library/FLLibraryCellAccessibilitySupport.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/ui/UXView.h"

#include <cmath>

namespace {

// Set when the category is registered below; updateProgress hands it to VXAccessibilitySuper to go
// on to the control's own method.
OBClass* category = nullptr;

Ref<OBObject> status(OBObject* self) { return vxaxValueForKey(self, "audiobookStatus").object(); }

// A fraction, not a percentage: 0.5 is half the track, so whoever shows it scales it.
double trackProgress(OBObject* status) { return vxaxGFFloatValueForKey(status, "assetAudiobookStatusTrackProgress"); }

// The cast can end in VXAccessibilityAbort when the validation asks for it; otherwise callers have
// only a null to handle.
Ref<OBObject> viewForKey(OBObject* self, const char* key) {
    return FLAXGuardedCast(obClassOf<UXView>(), vxaxValueForKey(self, key).object().get());
}

// Both the lookup of the button and the send run inside the safe block; the button goes along as
// the argument the selector takes.
void togglePlayPause(OBObject* self, OBSel) {
    FLAccessibilityPerformSafeBlock([self] {
        Ref<OBObject> button = vxaxValueForKey(self, "playPauseButton").object();
        obSend<void>(self, obSel("toggleAudiobookPlayPause:"), button.get());
    });
}

// Empty text means there is no status, which FLAXNowPlayingProgressText tells apart from a track
// still at its start.
std::string trackProgressText(OBObject* self, OBSel) {
    Ref<OBObject> s = status(self);
    return s ? vxaxLocalizedPercentage(trackProgress(s.get()), 0) : std::string();
}

void updateProgress(OBObject* self, OBSel sel) {
    VXAccessibilitySuper(category, self, sel);
    Ref<OBObject> button = viewForKey(self, "playPauseButton");
    if (button) obSend<void>(button.get(), obSel("setAccessibilityLabel:"), FLAXLocString("toggle.playback"));
    if (Ref<OBObject> s = status(self); s && button) {
        // Whole percents, halves away from zero: 0.125 plays as 13.
        const double percent = std::round(trackProgress(s.get()) * 100);
        // A NaN, infinite or negative progress counts as 0, because converting such a double to an
        // unsigned integer is undefined.
        const uint64_t played = std::isfinite(percent) && percent > 0 ? uint64_t(percent) : 0;
        obSend<void>(button.get(), obSel("setAccessibilityValue:"),
                     obStringWithFormat(FLAXLocString("audiobook.nowplaying.progress"), OBValue(played)));
    }
    // Outside the status check, so the backdrop is passed over even when no audiobook status is
    // set.
    if (Ref<OBObject> backdrop = viewForKey(self, "backgroundButton"))
        obSend<void>(backdrop.get(), obSel("setIsAccessibilityElement:"), false);
}

}  // namespace

OB_REGISTERS_FN(obRegisterFLLibraryAudiobookControlAccessibility);

// The cell support code reaches the two flax methods by these exact names, one as a key and one as
// a selector, so a rename has to be made in both places.
void obRegisterFLLibraryAudiobookControlAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("FLLibraryAudiobookControlAccessibility", "FLLibraryAudiobookControl");
    d.method("flaxToggleAudiobookPlayPause", &togglePlayPause)
        .method("flaxTrackProgress", &trackProgressText)
        .method("_updateProgress", &updateProgress);
    category = d.categoryClass();
}
