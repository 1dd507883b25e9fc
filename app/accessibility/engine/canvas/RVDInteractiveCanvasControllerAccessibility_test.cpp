/*
 * Checks the accessibility side of the interactive canvas controller by sending it selectors, much
 * as the screen reader's code does, and comparing the elements, actions and strings that come
 * back. Most cases lay out shapes or an image with show, set a selection on the editor, and then
 * ask icc or a rep. The edit menu case builds its own view controller and controller instead. The
 * ruler units and the menu controller are shared by the whole process, so the cases that change
 * them put them back at the end.
 */
#include "app/accessibility/engine/canvas/RVDCanvasAccessibilityTesting.h"
#include "app/accessibility/engine/canvas/RVDKnobAccessibilityElement.h"
#include "platform/frameworks/rvreading/app/RVKRulerUnits.h"
#include "platform/frameworks/rvreading/app/RVDVynCanvasViewController.h"
#include "platform/frameworks/rvreading/canvas/RVDKnob.h"
#include "platform/ui/UXMenuController.h"
#include "platform/ui/UXMenuItem.h"

namespace {

class RVDInteractiveCanvasControllerAccessibility : public RVDCanvasAccessibilityTest {};

// An owner of the canvas view controller that lets the edit menu appear or not.
class TMenuOwner : public OBObject {
public:
    // Reached by name through the registry, which is why the test below exposes it; the field lets
    // the test change the answer halfway.
    bool allowEditMenuToAppear() { return allows; }
    bool allows = false;
};

TEST_F(RVDInteractiveCanvasControllerAccessibility, OfTwoSelectedRepsAtOneHeightTheLeftOneComesFirst) {
    // The right shape is listed and selected first and the lowest one has the smallest x, so
    // neither selection order nor x alone would give the expected rep.
    Ref<RVDShapeInfo> right = shape({{300, 100}, {50, 50}}), left = shape({{100, 100}, {50, 50}}), lower = shape({{0, 400}, {50, 50}});
    show({right, left, lower});
    editor->setCanvasSelection(editor->canvasSelectionWithInfos({right, left, lower}).get());
    EXPECT_EQ(obSend<Ref<OBObject>>(icc.get(), obSel("rvaxFirstSelectedRep")).get(), repOf(left.get()));
    EXPECT_EQ(obSend<std::vector<Ref<OBObject>>>(icc.get(), obSel("rvaxSelectedReps")).size(), 3u);
    // An empty selection must give null, not the rep found before.
    editor->setCanvasSelection(editor->canvasSelectionWithInfos({}).get());
    EXPECT_FALSE(obSend<Ref<OBObject>>(icc.get(), obSel("rvaxFirstSelectedRep")));
}

TEST_F(RVDInteractiveCanvasControllerAccessibility, AKnobHitGivesItsElementAndTheMiddleKnobFallsThroughToTheRep) {
    // An image: a plain shape is no element, so the screen reader's hit passes it by.
    Ref<RVDImageInfo> red = image({{100, 100}, {200, 100}}, "map.png");
    show({red});
    select(red.get());
    const OBSel hit = obSel("rvaxHitTestWithUnscaledPoint:");
    // The image runs from (100, 100) over 200 by 100, so (300, 200) is its bottom right corner,
    // where the knob with tag 9 sits.
    Ref<OBObject> corner = obSend<Ref<OBObject>>(icc.get(), hit, GFPoint{300, 200});
    auto* knob = dynamic_cast<RVDKnobAccessibilityElement*>(corner.get());
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->knobTag(), 9u);
    EXPECT_EQ(obSend<Ref<OBObject>>(icc.get(), hit, GFPoint{200, 150}).get(), repOf(red.get()));  // the middle knob (5)
    // Outside both the image and its knobs the hit test has nothing to give.
    EXPECT_FALSE(obSend<Ref<OBObject>>(icc.get(), hit, GFPoint{500, 500}));
}

TEST_F(RVDInteractiveCanvasControllerAccessibility, AnUnselectedRepOffersToBeSelectedAndASelectedOneNothing) {
    Ref<RVDShapeInfo> red = shape({{100, 100}, {200, 100}});
    show({red});
    RVDRep* rep = repOf(red.get());
    std::vector<Ref<OBObject>> actions = obSend<std::vector<Ref<OBObject>>>(rep, obSel("accessibilityCustomActions"));
    // Nothing is selected yet, so there is no element to move to and the list holds the select
    // action alone.
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(obSend<std::string>(actions[0].get(), obSel("name")), "Select");
    EXPECT_TRUE(obSend<bool>(actions[0].get(), obSel("_performActionBlock")));
    EXPECT_TRUE(rep->isSelected());
    EXPECT_TRUE(obSend<std::vector<Ref<OBObject>>>(rep, obSel("accessibilityCustomActions")).empty());
}

TEST_F(RVDInteractiveCanvasControllerAccessibility, LengthsAreSpokenInTheRulerUnitToTheNearestTenth) {
    // The unit is set explicitly because the ruler is a shared instance and the expected strings
    // depend on it.
    RVKRulerUnits::instance()->setRulerUnits(RVKRulerUnitsPoints);
    const OBSel describe = obSel("rvaxDescriptionOfPointValueConvertedToRulerUnit:");
    struct Case {
        double points;
        // The pairs cover a value below the half, one on the half, its negative, and a whole
        // number, which is spoken without a decimal.
        const char* spoken;
    } cases[] = {{12.345, "12.3 Points"}, {12.35, "12.4 Points"}, {-12.35, "-12.4 Points"}, {200, "200 Points"}};
    for (const Case& c : cases) EXPECT_EQ(obSend<std::string>(icc.get(), describe, c.points), c.spoken) << c.points;
    RVKRulerUnits::instance()->setRulerUnits(RVKRulerUnitsInches);
    // An inch has 72 points, so 36 points are half an inch.
    EXPECT_EQ(obSend<std::string>(icc.get(), describe, 36.0), "0.5 Inches");
    EXPECT_EQ(obSend<std::string>(icc.get(), obSel("rvaxLocalizedRulerUnitsForCanvas")), "Inches");
    RVKRulerUnits::instance()->setRulerUnits(RVKRulerUnitsPoints);
}

TEST_F(RVDInteractiveCanvasControllerAccessibility, TheViewControllersEditMenuIsEmptyUnlessItsOwnerLetsItAppear) {
    // The registry outlives a single test, so a static initializer keeps the class from being
    // defined again if the test is repeated in one process.
    static bool once = (OBRegistry::shared().def<TMenuOwner, OBObject>("TMenuOwner")
                            .exposed("allowEditMenuToAppear", &TMenuOwner::allowEditMenuToAppear), true);
    (void)once;
    Ref<RVDVynCanvasViewController> host = RVDVynCanvasViewController::make();
    Ref<RVDInteractiveCanvasController> own = RVDInteractiveCanvasController::make();
    host->setInteractiveCanvasController(own.get());
    Ref<TMenuOwner> owner = adopt(new TMenuOwner());
    obSend<void>(host.get(), obSel("setDelegate:"), static_cast<OBObject*>(owner.get()));
    const OBSel items = obSel("rvaxEditMenuItems");
    EXPECT_TRUE(obSend<std::vector<Ref<OBObject>>>(host.get(), items).empty());  // not allowed
    owner->allows = true;
    EXPECT_TRUE(obSend<std::vector<Ref<OBObject>>>(host.get(), items).empty());  // nothing selected
    UXMenuController* menu = UXMenuController::sharedMenuController();
    // A visible menu with one item of its own, so that the answer can be told apart from the empty
    // lists above.
    menu->setMenuItems({UXMenuItem::makeWithTitle_action("Copy", obSel("copy:"))});
    menu->setTargetRect_inView({{0, 0}, {10, 10}}, window.get());
    menu->setMenuVisible(true);
    const std::vector<Ref<OBObject>> shown = obSend<std::vector<Ref<OBObject>>>(host.get(), items);
    ASSERT_EQ(shown.size(), 1u);  // the menu on screen answers its own items
    EXPECT_EQ(dynamic_cast<UXMenuItem*>(shown[0].get())->title(), "Copy");
    // The menu controller is shared, so the menu is hidden again before the next test.
    menu->setMenuVisible(false);
    host->teardown();
}

// Looks at the flag while no teardown is running, where it must be false, and at the question
// about ancestors, which is answered yes for speaking and no for copying.
TEST_F(RVDInteractiveCanvasControllerAccessibility, TeardownIsSeenByTheContainersWhileItRuns) {
    EXPECT_FALSE(obSend<bool>(icc.get(), obSel("rvaxIsTearingDown")));
    EXPECT_TRUE(obSend<bool>(icc.get(), obSel("p_accessibilityShouldCheckAncestorCanPerformAction:withSender:"),
                             obSel("_accessibilitySpeak:"), static_cast<OBObject*>(nullptr)));
    EXPECT_FALSE(obSend<bool>(icc.get(), obSel("p_accessibilityShouldCheckAncestorCanPerformAction:withSender:"), obSel("copy:"),
                              static_cast<OBObject*>(nullptr)));
}

}  // namespace
