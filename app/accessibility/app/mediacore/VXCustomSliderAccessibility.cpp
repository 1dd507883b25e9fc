// The audiobook progress slider: speaks the time played and the length of the chapter (or of the book),
// and steps by a twentieth of its range.
#include "app/accessibility/app/DXBookPluginAccessibility.h"
#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibility.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibilityValidation.h"
#include "app/accessibility/app/mediacore/OBObject+VXAXControls.h"
#include "app/mediacore/media/VXMediaChapter.h"
#include "app/mediacore/media/VXMediaItem.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/ui/UXControl.h"

#include <cmath>

namespace {

OBClass* category = nullptr;
// One step of the slider is this part of its range.
constexpr float kStepsPerRange = 20;

// Rounds to whole seconds first, so 61.6 is spoken as 62 seconds' worth. A duration that has no
// words gives an empty string.
std::string durationWords(double seconds) {
    return DXAXDurationStringForDuration(std::round(seconds)).value_or(std::string());
}

// The now-playing screen is among the slider's targets.
Ref<OBObject> player(OBObject* self) {
    // Targets belong to controls; any other object has no player to offer.
    auto* control = dynamic_cast<UXControl*>(self);
    if (!control) return nullptr;
    for (const Ref<OBObject>& target : control->allTargets())
        if (Ref<OBObject> found = vxaxObjectForKey(target.get(), "_player")) return found;
    return nullptr;
}

// Failures return 0, which could also be a real length, so the caller must go by found. It is set
// only once the chapter has been reached.
double chapterSeconds(OBObject* player, bool* found) {
    const int64_t index = vxaxIntegerValueForKey(player, "currentChapter");
    auto* item = dynamic_cast<VXMediaItem*>(vxaxObjectForKey(player, "currentMediaItem").get());
    if (!item || index < 0) return 0;
    const std::vector<Ref<OBObject>> chapters = item->timeChapters();
    // The index counts from zero: with five chapters 4 is the last valid one, and 5 leaves found
    // false.
    if (index >= int64_t(chapters.size())) return 0;
    auto* chapter = dynamic_cast<VXMediaChapter*>(chapters[size_t(index)].get());
    if (!chapter) return 0;
    *found = true;
    return chapter->assetTimeRange().duration.seconds();
}

std::string label(OBObject*, OBSel) { return VXAXLocString("book.position.label"); }

// The total starts as the length of the whole book and gives way to the chapter's length when that
// can be found. In a book of 1,500 seconds whose first chapter lasts 300, the first chapter is
// spoken with a total of 300.
std::string value(OBObject* self, OBSel) {
    Ref<OBObject> playing = player(self);
    // With no player the keyed reads give 0, so both times are the words for zero.
    const std::string elapsed = durationWords(vxaxDoubleValueForKey(playing.get(), "currentTimeInCurrentChapter"));
    std::string total = durationWords(vxaxDoubleValueForKey(playing.get(), "mediaDuration"));
    if (playing) {
        std::string chapterTotal;
        // The block reports through these two captured variables, as its own return value says
        // whether it ran through.
        bool found = false;
        if (__VXAccessibilityPerformSafeBlock([&] {
                const double seconds = chapterSeconds(playing.get(), &found);
                if (found) chapterTotal = durationWords(seconds);
            }))
            VXAccessibilityAbort();
        if (found) total = chapterTotal;
    }
    return obStringWithFormat(VXAXLocString("track.position.value"), elapsed, total);
}

// The slider's values are single-precision.
float floatForKey(const OBObject* self, std::string_view key) { return float(vxaxValueForKey(self, key).doubleValue()); }

// Returns the value to move to, not the size of the step. For a range of 0 to 200 at 100, the step
// is 200 / 20 = 10, so up gives 110 and down gives 90.
float increaseAmount(OBObject* self, OBSel, bool up) {
    const float current = floatForKey(self, "value");
    const float step = (floatForKey(self, "maximumValue") - floatForKey(self, "minimumValue")) / kStepsPerRange;
    return up ? current + step : current - step;
}

// Does not set the value itself; it sends the direction to _accessibilityBumpValue: by name.
void bump(OBObject* self, bool up) {
    // Assistive steps bypass touch handling, so a slider that is not taking touches has to be
    // checked for here.
    if (!vxaxBoolValueForKey(self, "isUserInteractionEnabled")) return;
    if (__VXAccessibilityPerformSafeBlock([self, up] { obSend<void>(self, obSel("_accessibilityBumpValue:"), up); }))
        VXAccessibilityAbort();
}

void increment(OBObject* self, OBSel) { bump(self, true); }
void decrement(OBObject* self, OBSel) { bump(self, false); }

// None for an infinite or not-a-number duration.
OBValue durationString(OBObject*, OBSel, double seconds) {
    // Unlike durationWords, this passes the seconds on unrounded and keeps "no words" apart from
    // an empty text.
    std::optional<std::string> words = DXAXDurationStringForDuration(seconds);
    return words ? OBValue(*words) : OBValue();
}

}  // namespace

OB_REGISTERS_FN(obRegisterVXCustomSliderAccessibility);

void obRegisterVXCustomSliderAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("VXCustomSliderAccessibility", "VXCustomSlider");
    d.method("accessibilityLabel", &label)
        .method("accessibilityValue", &value)
        .method("_accessibilityIncreaseAmount:", &increaseAmount)
        .method("accessibilityIncrement", &increment)
        .method("accessibilityDecrement", &decrement)
        .method("_vxaxDurationStringForDuration:", &durationString);
    // None of the replacements above calls through to the slider's own code, so this pointer is
    // stored but not read by them.
    category = d.categoryClass();
}
