// An audio clip's bar: after the transport bar's own labelling, the hidden play button that covers the bar is a
// play button too.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/HXAccessibility.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "app/accessibility/textbook/widgets/HXAXMediaWidgetSupport.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

namespace {

// Filled in by registration and needed by layout to call the implementation beneath this category.
OBClass* category = nullptr;

void sendExtra(OBObject* self, const char* selector) {
    // Looked up once, on the first layout. That comes after registration has declared the
    // protocol, because layout is installed by the same registration.
    static const OBProtocol* extras = OBRegistry::shared().protocol("HXWAVAudioUIAccessibilityExtras").protocol();
    const OBSel sel = obSel(selector);
    if (rvaxRespondsToSelectorFromExtrasProtocol(self, sel, extras)) obSend<void>(self, sel);
}

// The label is always "play", whatever the movie state, unlike the visible transport button, whose
// label changes between play and pause.
void configureHiddenPlayButton(OBObject* self, OBSel) {
    Ref<OBObject> button = rvaxValueForKey(self, "hiddenPlayButton").object();
    hxaxConfigureButton(button.get(), HXAccessibilityLocalizedString("av.play.description"),
                        UXAccessibilityTraitButton | UXAccessibilityTraitStartsMediaSession);
}

void layout(OBObject* self, OBSel sel) {
    // The base layout labels its own controls first; the sends below come after it, so what they
    // set is not overwritten by it.
    RVAccessibilitySuper(category, self, sel);
    // This category registers the method with an empty body, so here the send changes nothing; the
    // next one does the labelling.
    sendExtra(self, "hxaxConfigureAudioPlayButton");
    sendExtra(self, "hxaxConfigureHiddenAudioPlayButton");
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXWAVAudioUIAccessibility);
void obRegisterHXWAVTransportUIAccessibility(OBRegistry&);

void obRegisterHXWAVAudioUIAccessibility(OBRegistry& r) {
    // The definition below names the transport category as its base, so that one has to exist
    // already. The call may come before or after the registry's own, as the function does its work
    // once.
    obRegisterHXWAVTransportUIAccessibility(r);  // the base first
    // The names here must match the selectors that layout passes to sendExtra.
    r.protocol("HXWAVAudioUIAccessibilityExtras")
        .required<void()>("hxaxConfigureHiddenAudioPlayButton")
        .required<void()>("hxaxConfigureAudioPlayButton");
    RVAccessibilitySafeCategoryDefinition d("HXWAVAudioUIAccessibility", "HXWAVAudioUI", "HXWAVTransportUIAccessibility");
    d.method("hxaxConfigureHiddenAudioPlayButton", &configureHiddenPlayButton)
        .method("hxaxConfigureAudioPlayButton", +[](OBObject*, OBSel) {})
        .method("layout", &layout)
        .adopts("HXWAVAudioUIAccessibilityExtras");
    category = d.categoryClass();
}
