/*
 * Checks when the keyboard disappears from the screen reader, by varying two things: whether a
 * popover is registered as visible and which text field has the focus. The fixture puts one field
 * inside the popover's content and one outside it, then the tests read the keyboard's host view
 * and its first key through the accessibility calls. The list of visible popovers and the keyboard
 * are shared by the whole process, so teardown has to undo both.
 */
#include "app/accessibility/engine/platform/RVAccessibilityVisiblePopovers.h"
#include "app/accessibility/engine/platform/RVUXPlatformAccessibilityTesting.h"
#include "platform/frameworks/rvreading/app/RVKPopoverController.h"
#include "platform/ui/UXInputSetHostView.h"
#include "platform/ui/UXKeyboard.h"
#include "platform/ui/UXTestingControllers.h"
#include "platform/ui/UXTextField.h"

namespace {

class RVUXInputSetHostViewAccessibility : public RVUXPlatformAccessibilityTest {
protected:
    void SetUp() override {
        RVUXPlatformAccessibilityTest::SetUp();
        // The popover controller's category, where the kit's own is not linked.
        if (!RVAccessibilitySafeCategoryClassNamed("RVKPopoverControllerAccessibility"))
            RVAccessibilitySafeCategoryDefinition("RVKPopoverControllerAccessibility", "RVKPopoverController")
                .method("rvaxContentViewController", +[](OBObject* self, OBSel) {
                    return Ref<OBObject>(static_cast<RVKPopoverController*>(self)->contentViewController());
                });
        // Has to follow the definition above, since a category is installed by its name.
        RVAccessibilityInstallSafeCategories({"RVKPopoverControllerAccessibility"});
        window = makeVisibleWindow({320, 480});
        content = UXLoggingController::make("content", &log);
        // The content covers y 0 to 200, so the field at y 250 lies outside it on screen as well
        // as in the view tree.
        content->view()->setFrame({{0, 0}, {320, 200}});
        window->addSubview(content->view());
        inside = UXTextField::make({{10, 10}, {200, 30}});
        outside = UXTextField::make({{10, 250}, {200, 30}});
        content->view()->addSubview(inside.get());
        window->addSubview(outside.get());
        popover = RVKPopoverController::makeWithContentViewController(content.get());
    }
    // Unregisters the popover and gives up the focus before the base class cleans up, so that
    // neither carries over into the next test. The popover is removed even when a test never added
    // it.
    void TearDown() override {
        RVAccessibilityRemoveVisiblePopoverController(popover.get());
        inside->resignFirstResponder();
        outside->resignFirstResponder();
        RVUXPlatformAccessibilityTest::TearDown();
    }
    std::vector<std::string> log;
    Ref<UXWindow> window;
    Ref<UXLoggingController> content;
    Ref<UXTextField> inside, outside;
    Ref<RVKPopoverController> popover;
};

}  // namespace

TEST_F(RVUXInputSetHostViewAccessibility, KeysAreHiddenWhileAPopoverIsUpThatDoesNotHoldTheFirstResponder) {
    const struct {
        const char* name;
        bool registered;
        bool focusInside;
        bool hidden;
    } cases[] = {
        {"no popover up", false, false, false},
        {"the popover's content holds the first responder", true, true, false},
        {"the first responder is elsewhere", true, false, true},
    };
    // The rows share one fixture, so each sets the focus and the registration afresh, and does not
    // rely on what the row before left.
    for (const auto& c : cases) {
        (c.focusInside ? inside : outside)->becomeFirstResponder();
        // Read after a field has taken the focus, because that is what brings the keyboard up.
        UXInputSetHostView* host = UXKeyboard::sharedKeyboard()->hostView();
        ASSERT_NE(host, nullptr) << c.name;
        if (c.registered) RVAccessibilityAddVisiblePopoverController(popover.get());
        else RVAccessibilityRemoveVisiblePopoverController(popover.get());
        // The keys must be listed even in the hidden row: hiding changes what they and the host
        // answer, not the list of children.
        std::vector<Ref<OBObject>> keys = UXAccessibility::children(host);
        ASSERT_FALSE(keys.empty()) << c.name;
        EXPECT_EQ(UXAccessibility::isElement(keys.front().get()), !c.hidden) << c.name;
        EXPECT_EQ(UXAccessibility::elementsHidden(host), c.hidden) << c.name;
        // The centre of the first key is the test point, so a visible keyboard must return that
        // very key and a hidden one nothing.
        const GFRect first = UXAccessibility::frame(keys.front().get());
        Ref<OBObject> hit = obSend<Ref<OBObject>>(host, obSel("_accessibilityHitTest:withEvent:"),
                                                  GFPoint{GFRectGetMidX(first), GFRectGetMidY(first)}, static_cast<OBObject*>(nullptr));
        EXPECT_EQ(hit.get(), c.hidden ? nullptr : keys.front().get()) << c.name;
    }
}

TEST_F(RVUXInputSetHostViewAccessibility, APopoverThatWentAwayNoLongerHidesTheKeyboard) {
    // With the focus outside any popover, a registered one is enough to hide the keyboard.
    outside->becomeFirstResponder();
    {
        // This reference is the one that keeps the popover alive, so the end of the block releases
        // it without a call to remove it from the list.
        Ref<RVKPopoverController> gone = RVKPopoverController::makeWithContentViewController(UXLoggingController::make("gone", &log).get());
        RVAccessibilityAddVisiblePopoverController(gone.get());
        EXPECT_TRUE(RVAccessibilityShouldHideKeyboard());
    }
    EXPECT_TRUE(RVAccessibilityVisiblePopoverControllers().empty()) << "held weakly";
    EXPECT_FALSE(RVAccessibilityShouldHideKeyboard());
}
