// The older audio and video controls screen: its buttons named, the play
// button and the rate kept current, the time labels spoken with their sense,
// and its controls kept while the screen reader runs. No list installs it: the
// screen is not part of this program.
#include "app/accessibility/app/audiobook/DXAXAudiobookSupport.h"

#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"

#include <utility>

namespace {

// Filled by the registration function at the end. Each replacement below hands it to
// VXAccessibilitySuper to reach the screen's own method, so none may run before it is set.
OBClass* category = nullptr;

Ref<OBObject> field(OBObject* self, std::string_view name) { return vxaxValueForKey(self, name).object(); }

void labelField(OBObject* self, std::string_view name, std::string_view key) { dxaxSetLabel(field(self, name).get(), dxaxText(key)); }

void viewDidLoad(OBObject* self, OBSel sel) {
    VXAccessibilitySuper(category, self, sel);
    // Pairs of a field read by name and the text key for its label. A new button needs only a new
    // pair.
    constexpr std::pair<std::string_view, std::string_view> labels[] = {
        {"_btnPlay", "play.button"},         {"_btnNext", "next.button"},         {"_btnPrev", "previous.button"},
        {"_btnCastway", "castway.button"},   {"_btnSkipback", "skipback.button"}, {"_btn2xRate", "2xrate.button"}};
    for (const auto& [name, key] : labels) labelField(self, name, key);
}

void hideControls(OBObject* self, OBSel sel, bool animated) {
    // Returning before the super call is what keeps the controls, since the screen's own hiding
    // then never runs. The state is asked on each call, so hiding works again once the screen
    // reader stops.
    if (UXAccessibilityStatus::isScreenReaderRunning()) return;
    VXAccessibilitySuper(category, self, sel, animated);
}

// Exact comparison works because 2, 0.5 and 1.5 have exact float values. Any other rate, such as 3
// or 1.25, falls through to the normal speed text.
std::string_view rateKey(float rate) {
    if (rate == 2.0f) return "current.speed.2x";
    if (rate == 0.5f) return "current.speed.half";
    if (rate == 1.5f) return "current.speed.oneandhalf";
    return "current.speed.1x";
}

void updateControlStatus(OBObject* self, OBSel sel) {
    VXAccessibilitySuper(category, self, sel);
    Ref<OBObject> play = field(self, "_btnPlay");
    // The label names what a press would do, so a selected button, which is playing, reads as
    // pause.
    labelField(self, "_btnPlay", vxaxBoolValueForKey(play.get(), "isSelected") ? "pause.button" : "play.button");
    // The rate is held as an object, so it takes two reads: the field, then its floatValue.
    const float rate = rvaxFloatValueForKey(field(self, "_playbackRate").get(), "floatValue");
    dxaxSetValue(field(self, "_btn2xRate").get(), dxaxText(rateKey(rate)));
}

// Wraps the shown text in a phrase, "1:30" becoming "1:30 remaining". It starts from the text and
// not from the spoken label, so repeated updates never wrap twice. Empty text leaves the label
// alone.
void labelTime(OBObject* self, std::string_view name, std::string_view formatKey) {
    Ref<OBObject> label = field(self, name);
    const std::string text = vxaxValueForKey(label.get(), "text").stringValue();
    if (!text.empty()) dxaxSetLabel(label.get(), dxaxFormat(formatKey, text));
}

void updateTimeLabels(OBObject* self, OBSel sel, OBObject* argument) {
    VXAccessibilitySuper(category, self, sel, argument);
    labelTime(self, "_labelTimeLeft", "time.remaining");
    labelTime(self, "_labelTimeElapsed", "time.elapsed");
}

}  // namespace

OB_REGISTERS_FN(obRegisterDXAVViewControllerAccessibility);

void obRegisterDXAVViewControllerAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("DXAVViewControllerAccessibility", "DXAVViewController");
    // The selector strings do the binding, not the C++ names. "updateTimeLables:" must keep its
    // spelling to match the screen's method.
    d.method("viewDidLoad", &viewDidLoad)
        .method("hideControls:", &hideControls)
        .method("updateControlStatus", &updateControlStatus)
        .method("updateTimeLables:", &updateTimeLabels);
    category = d.categoryClass();
}
