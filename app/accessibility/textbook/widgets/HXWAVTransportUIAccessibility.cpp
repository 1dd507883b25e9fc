// A movie's transport bar: the play button says play or pause with the button and starts-media traits, and the
// position slider speaks the elapsed and total time.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/HXAccessibility.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "app/accessibility/textbook/widgets/HXAXMediaWidgetSupport.h"
#include "platform/core/OBBlock.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

namespace {

// Set when the category is defined; the overrides below pass it to RVAccessibilitySuper.
OBClass* category = nullptr;

// The name must be the one declared in registration, since both the checks and the adoption go by
// it.
const OBProtocol* extras() { return OBRegistry::shared().protocol("HXWAVTransportUIAccessibilityExtras").protocol(); }

void sendExtra(OBObject* self, const char* selector) {
    const OBSel sel = obSel(selector);
    if (rvaxRespondsToSelectorFromExtrasProtocol(self, sel, extras())) obSend<void>(self, sel);
}

Ref<OBObject> scrubber(OBObject* self, OBSel) { return hxaxCategoryForKey(self, "scrubber", "HXWDetailSliderAccessibility", "HXWDetailSlider"); }

// With no controller the answer is false, so the button falls back to the "play" label.
bool isMoviePlaying(OBObject* self, OBSel) {
    Ref<OBObject> controller = rvaxValueForKey(self, "transportController").object();
    return controller && rvaxBoolValueForKey(controller.get(), "movieIsPlaying");
}

void configurePlayButtonWithLabel(OBObject* self, OBSel, std::string label) {
    Ref<OBObject> button = hxaxCastAsClass("UXButton", rvaxValueForKey(self, "playButton"));
    hxaxConfigureButton(button.get(), label, UXAccessibilityTraitButton | UXAccessibilityTraitStartsMediaSession);
}

void configurePlayButton(OBObject* self, OBSel) {
    // The label names what a press will do, not the present state: a playing movie gives "pause".
    const std::string label = HXAccessibilityLocalizedString(isMoviePlaying(self, {}) ? "av.pause.description" : "av.play.description");
    static const OBSel configure = obSel("hxaxConfigurePlayButton:");
    // Sent as a message instead of a direct call, so a category derived from this one can replace
    // how the label is applied.
    if (rvaxRespondsToSelectorFromExtrasProtocol(self, configure, extras())) obSend<void>(self, configure, label);
}

// The slider's spoken position, read from the slider it is asked for.
std::string spokenPosition(OBObject* slider) {
    // The slider arrives as a plain object; the cast confirms its category before the two float
    // getters are sent unchecked. If it fails, the spoken position is empty.
    Ref<OBObject> detail = hxaxCastAsCategory("HXWDetailSliderAccessibility", "HXWDetailSlider", OBValue(Ref<OBObject>(slider)));
    if (!detail) return {};
    return hxaxSpokenMediaPosition(obSend<float>(detail.get(), obSel("hxaxValue")), obSend<float>(detail.get(), obSel("hxaxDuration")));
}

void configureViewsForConfigurationChange(OBObject* self, OBSel) {
    Ref<OBObject> slider = scrubber(self, {});
    if (!slider) return;
    // The label is set again on each call, whereas the handler below is installed only once.
    obSend<void>(slider.get(), obSel("setAccessibilityLabel:"), HXAccessibilityLocalizedString("av.trackposition.description"));
    static const OBSel handler = obSel("hxaxValueHandler"), setHandler = obSel("hxaxSetValueHandler:");
    // A handler already present is kept, so repeated layouts neither replace it nor make new
    // blocks. A slider without the setter is left with its label alone.
    if (!obRespondsToSelector(slider.get(), setHandler) || obSend<Ref<OBObject>>(slider.get(), handler)) return;
    // The block wraps a plain function that is given the slider when asked. It captures neither
    // the bar nor the slider, so the slider holding it creates no ownership cycle.
    Ref<OBBlock> block = OBBlock::make(std::function<std::string(OBObject*)>(&spokenPosition));
    obSend<void>(slider.get(), setHandler, static_cast<OBObject*>(block.get()));
}

// Serves both play and pause: the selector it was called with is passed on, so the matching
// original runs. The label is worked out afterwards, because it depends on whether the movie is
// playing by then.
void playOrPause(OBObject* self, OBSel sel) {
    RVAccessibilitySuper(category, self, sel);
    configurePlayButton(self, {});
}

void layout(OBObject* self, OBSel sel) {
    // The selector here is still layout, so this runs the original layout and not play, then
    // refreshes the button's label.
    playOrPause(self, sel);
    sendExtra(self, "hxaxConfigureViewsForConfigurationChange");
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXWAVTransportUIAccessibility);

// Runs once, whoever calls it first: the audio bar's category derives from this one.
void obRegisterHXWAVTransportUIAccessibility(OBRegistry& r) {
    // Both the registry and the audio bar's registration call this function; without the flag the
    // second call would define the category again.
    static bool done = false;
    if (done) return;
    done = true;
    // The protocol comes before the definition that adopts it, and its selectors are the ones the
    // checks above ask about.
    r.protocol("HXWAVTransportUIAccessibilityExtras")
        .required<void()>("hxaxConfigureViewsForConfigurationChange")
        .required<void(std::string)>("hxaxConfigurePlayButton:");
    RVAccessibilitySafeCategoryDefinition d("HXWAVTransportUIAccessibility", "HXWAVTransportUI");
    d.method("hxaxPlayButton", +[](OBObject* self, OBSel) { return hxaxCastAsClass("UXButton", rvaxValueForKey(self, "playButton")); })
        .method("hxaxScrubber", &scrubber)
        .method("hxaxIsMoviePlaying", &isMoviePlaying)
        .method("_hxaxConfigurePlayButton", &configurePlayButton)
        .method("hxaxConfigurePlayButton:", &configurePlayButtonWithLabel)
        .method("hxaxConfigureViewsForConfigurationChange", &configureViewsForConfigurationChange)
        .method("play", &playOrPause)
        .method("pause", &playOrPause)
        .method("layout", &layout)
        .adopts("HXWAVTransportUIAccessibilityExtras");
    // Registration has to reach this line before an override runs, as each override calls its
    // original through this pointer.
    category = d.categoryClass();
}
