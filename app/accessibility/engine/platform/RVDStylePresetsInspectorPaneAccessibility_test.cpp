#include "app/accessibility/engine/platform/RVKKitAccessibilityTesting.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXSlider.h"
#include "platform/ui/UXViewController.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

namespace {

class TAXPreset : public OBObject {};
class TAXSwatchRenderer : public OBObject {};

class TAXPresetsPane : public OBObject {
public:
    // Exposed as ivars under these same names, which are the keys the category looks up.
    OBArray mButtons, presets;
    Ref<OBObject> delegate;
};

class TAXImageHUD : public UXViewController {
public:
    Ref<UXSlider> slider;
};

// Called from both fixtures' SetUp. The static initializer makes the first call do the work and
// later calls do nothing, so test order does not matter.
void registerTestClasses() {
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TAXPreset, OBObject>("TAXPreset").function("accessibilityLabel", +[](OBObject*, OBSel) { return std::string("bold outline"); });
        // The pane only asks whether its delegate responds to this selector, so a null result is
        // enough for the test.
        r.def<TAXSwatchRenderer, OBObject>("TAXSwatchRenderer")
            .function("swatchRenderingOperationForPreset:imageSize:imageScale:swatchFrame:view:",
                      +[](OBObject*, OBSel, OBObject*, GFSize, double, GFRect, OBObject*) { return Ref<OBObject>(); });
        r.def<TAXPresetsPane, OBObject>("RVDStylePresetsInspectorPane")
            .ivar("mButtons", &TAXPresetsPane::mButtons)
            .ivar("presets", &TAXPresetsPane::presets)
            .ivar("delegate", &TAXPresetsPane::delegate);
        r.def<TAXImageHUD, UXViewController>("RVDVynImageHUDViewController")
            .function("showHUDForRep:", +[](OBObject*, OBSel, OBObject*) {})
            .function("viewDidLoad", +[](OBObject* self, OBSel) {
                // Puts the slider inside a bar rather than directly in the view, so the category
                // finds it only by searching deeper than the first level of subviews. The slider
                // exists only after this body has run, which is why the category must call it
                // before searching.
                auto* hud = static_cast<TAXImageHUD*>(self);
                hud->slider = UXSlider::make({{0, 0}, {200, 30}});
                Ref<UXView> bar = UXView::make();
                bar->addSubview(hud->slider.get());
                hud->view()->addSubview(bar.get());
            });
        // Comes after the definitions above, since each category needs its target class to attach
        // to.
        RVAccessibilityInstallSafeCategories({"RVDStylePresetsInspectorPaneAccessibility", "RVDVynImageHUDViewControllerAccessibility"});
        return true;
    }();
    (void)once;
}

class RVDStylePresetsInspectorPaneAccessibility : public RVKKitAccessibilityTest {
protected:
    void SetUp() override { registerTestClasses(); }
};

TEST_F(RVDStylePresetsInspectorPaneAccessibility, UnnamedPresetButtonsTakeThePresetsNameOrTheirNumber) {
    // The same pane is built twice, with and without a swatch-drawing delegate, to reach both ways
    // of naming a button.
    for (bool swatches : {true, false}) {
        Ref<TAXPresetsPane> pane = adopt(new TAXPresetsPane());
        Ref<UXButton> named = UXButton::buttonWithType(UXButtonTypeCustom), unnamed = UXButton::buttonWithType(UXButtonTypeCustom);
        // A label set beforehand must survive the pane's appearance in both passes.
        obSend<void>(named.get(), obSel("setAccessibilityLabel:"), std::string("kept"));
        pane->mButtons = {OBValue(named), OBValue(unnamed)};
        pane->presets = {OBValue(adopt(new TAXPreset())), OBValue(adopt(new TAXPreset()))};
        if (swatches) pane->delegate = adopt(new TAXSwatchRenderer());
        obSend<void>(pane.get(), obSel("viewDidAppear:"), true);
        EXPECT_EQ(UXAccessibility::label(named.get()), "kept");
        // The unnamed button is at index 1, so without a delegate it reads "style 2"; the named
        // button before it still counts.
        EXPECT_EQ(UXAccessibility::label(unnamed.get()), swatches ? "bold outline" : "style 2");
    }
}

class RVDVynImageHUDViewControllerAccessibility : public RVKKitAccessibilityTest {
protected:
    void SetUp() override { registerTestClasses(); }
};

TEST_F(RVDVynImageHUDViewControllerAccessibility, TheHUDIsAnnouncedAndItsSliderNamed) {
    Ref<TAXImageHUD> hudController = UXViewController::makeController<TAXImageHUD>();
    (void)hudController->view();
    // The slider is created in viewDidLoad, so a null here would mean that asking for the view did
    // not load it.
    ASSERT_NE(hudController->slider, nullptr);
    EXPECT_EQ(UXAccessibility::label(hudController->slider.get()), "image size");
    int announced = 0;
    // Counts announcements only, so other notifications posted meanwhile do not disturb the
    // result.
    const int token = UXAccessibility::addObserver([&](UXAccessibilityNotifications n, const OBValue&) {
        if (n == UXAccessibilityAnnouncementNotification) ++announced;
    });
    obSend<void>(hudController.get(), obSel("showHUDForRep:"), static_cast<OBObject*>(nullptr));
    // The observer captures a local variable by reference and must be removed before the test
    // returns.
    UXAccessibility::removeObserver(token);
    EXPECT_EQ(announced, 1);
}

}  // namespace
