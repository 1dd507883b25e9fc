// A style-presets pane names its preset buttons once shown: by the preset's
// own name where the pane's delegate draws swatches, else "style N".
#include "app/accessibility/engine/OBNumberFormatter+RVAccessibility.h"
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/platform/RVKKitAccessibilitySupport.h"
#include "platform/core/OBStringFormat.h"
#include "platform/ui/UXSlider.h"
#include "platform/ui/UXView.h"

namespace {

// The category classes, filled in at registration. The handlers below pass them to the super
// calls, so that the search for the next implementation starts from the right class.
OBClass* presetsPane = nullptr;
OBClass* hud = nullptr;

// Reads an array property as a list of objects. A value that is not an array gives an empty list,
// and entries keep their positions, which lets the caller pair a button with a preset by index.
std::vector<Ref<OBObject>> objectsAt(OBObject* self, const char* key) {
    std::vector<Ref<OBObject>> out;
    const OBValue value = rvaxValueForKey(self, key);
    if (value.isArray())
        for (const OBValue& v : value.array()) out.push_back(v.object());
    return out;
}

// Runs the pane's own appearance code first, then labels the buttons. It is called at every
// appearance, so it has to leave labels that are already set alone.
void paneDidAppear(OBObject* self, OBSel sel, bool animated) {
    // The target may have no viewDidAppear: of its own to call, so this is asked before the call
    // is made.
    if (RVAccessibilitySuperResponds(presetsPane, sel)) RVAccessibilitySuper<void>(presetsPane, self, sel, animated);
    Ref<OBObject> delegate = rvaxValueForKey(self, "delegate").object();
    // Only the presence of the selector counts here; the rendering method itself is not called.
    const bool swatches = delegate && obRespondsToSelector(delegate.get(), obSel("swatchRenderingOperationForPreset:imageSize:imageScale:swatchFrame:view:"));
    const std::vector<Ref<OBObject>> buttons = objectsAt(self, "mButtons"), presets = objectsAt(self, "presets");
    static const OBSel label = obSel("accessibilityLabel"), setLabel = obSel("setAccessibilityLabel:");
    for (size_t i = 0; i < buttons.size(); ++i) {
        OBObject* button = buttons[i].get();
        // Skips a null entry and a button that already has a label, including one named here at an
        // earlier appearance.
        if (!button || !obSend<std::string>(button, label).empty()) continue;
        // There may be fewer presets than buttons. A button past the end gets no preset and takes
        // its number instead.
        OBObject* preset = i < presets.size() ? presets[i].get() : nullptr;
        // Numbers count from one: the button at index 1 becomes "style 2" when the delegate draws
        // no swatches or the preset is absent.
        const std::string name = swatches && preset ? obSend<std::string>(preset, label)
                                                    : obStringWithFormat(RVAccessibilityLocalizedString("style.label.formatter"),
                                                                         RVAccessibilityLocalizedNumber(OBValue(int64_t(i + 1))));
        obSend<void>(button, setLabel, name);
    }
}

// The mask HUD: said when it shows, and its one slider named.
void hudShown(OBObject* self, OBSel sel, OBObject* rep) {
    // The original runs first, so the announcement follows the showing of the HUD.
    RVAccessibilitySuper<void>(hud, self, sel, rep);
    RVAccessibilityPostAnnouncementNotification(self, RVAccessibilityLocalizedString("image.mask.appeared"));
}

// Names the slider as soon as the controller's view has loaded.
void hudDidLoad(OBObject* self, OBSel sel) {
    // This has to come before the search, because the controller's own viewDidLoad may be what
    // adds the slider.
    if (RVAccessibilitySuperResponds(hud, sel)) RVAccessibilitySuper<void>(hud, self, sel);
    // Searches all descendants, so the slider may sit inside another container. Only the first one
    // found is named, and a view without sliders is left as it is.
    const std::vector<UXSlider*> sliders = rvaxKitDescendantsOfKind<UXSlider>(rvaxKitViewOf(self));
    if (!sliders.empty()) rvaxKitSetLocalizedLabel(sliders.front(), "mask.slider");
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVDStylePresetsInspectorPaneAccessibility);

void obRegisterRVDStylePresetsInspectorPaneAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition p("RVDStylePresetsInspectorPaneAccessibility", "RVDStylePresetsInspectorPane");
    p.method("viewDidAppear:", &paneDidAppear);
    // Stored during registration because paneDidAppear needs it at its first call.
    presetsPane = p.categoryClass();
    RVAccessibilitySafeCategoryDefinition h("RVDVynImageHUDViewControllerAccessibility", "RVDVynImageHUDViewController");
    h.method("showHUDForRep:", &hudShown).method("viewDidLoad", &hudDidLoad);
    hud = h.categoryClass();
}
