/*
 * Tests the direction control's element and the controller category together, on a small
 * controller registered under the engine's class name. The stepping arithmetic is checked directly
 * through the static functions. The rest goes by messages: viewDidLoad attaches the element to the
 * view, an increment on it travels to the controller's setDirection:, and the value is read back
 * from the controller. An observer counts announcements to tell the screen reader's steps from
 * other changes.
 */
#include "app/accessibility/engine/platform/RVADirectionControlViewAccessibilityElement.h"
#include "app/accessibility/engine/platform/RVKKitAccessibilityTesting.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

namespace {

// Holds the three values that the category and the element read by key: the view, the direction
// and its type.
class TAXDirectionController : public OBObject {
public:
    Ref<UXView> directionView = UXView::make({{10, 10}, {80, 80}});
    // Type 0 steps by one, so a single increment from north gives north-east.
    int64_t direction = 0, directionType = 0;
};

class RVADirectionControlViewControllerAccessibility : public RVKKitAccessibilityTest {
protected:
    void SetUp() override {
        // Registers the class and installs its category once per process; the class comes first
        // because the category attaches to it by name.
        static bool once = [] {
            OBRegistry::shared()
                .def<TAXDirectionController, OBObject>("RVADirectionControlViewController")
                .ivar("directionView", &TAXDirectionController::directionView)
                .ivar("directionType", &TAXDirectionController::directionType)
                .function("direction", +[](OBObject* self, OBSel) { return static_cast<TAXDirectionController*>(self)->direction; })
                .function("setDirection:", +[](OBObject* self, OBSel, int64_t d) { static_cast<TAXDirectionController*>(self)->direction = d; })
                .function("viewDidLoad", +[](OBObject*, OBSel) {});
            RVAccessibilityInstallSafeCategory("RVADirectionControlViewControllerAccessibility");
            return true;
        }();
        (void)once;
    }
};

TEST_F(RVADirectionControlViewControllerAccessibility, StepsDependOnTheTypeAndWrapAmongTheEight) {
    using E = RVADirectionControlViewAccessibilityElement;
    struct Case {
        int64_t direction, type;
        bool up;
        int64_t next;
    };
    // The wrapping cases: 7 up by 1 gives 0, 0 down by 1 gives 7, 1 down by 2 gives 7, and 6 up by
    // 4 is 10, which gives 2. Types 1 and 5 have no step, and 9 and -1 are no directions, so these
    // four return what they were given.
    for (const Case& c : {Case{0, 0, true, 1}, Case{7, 0, true, 0}, Case{0, 0, false, 7}, Case{0, 2, true, 2}, Case{1, 3, false, 7},
                          Case{6, 4, true, 2}, Case{3, 1, true, 3}, Case{3, 5, true, 3}, Case{9, 0, true, 9}, Case{-1, 0, false, -1}})
        EXPECT_EQ(E::steppedDirection(c.direction, c.type, c.up), c.next) << c.direction << " type " << c.type;
    // 3 is inside the table, while 8 is the first number past its end.
    EXPECT_EQ(E::compassNameForDirection(3), "south-east");
    EXPECT_EQ(E::compassNameForDirection(8), "no direction");
}

TEST_F(RVADirectionControlViewControllerAccessibility, OneAdjustableElementOverTheViewAndButtonsAnnounceTheirChoice) {
    Ref<TAXDirectionController> controller = adopt(new TAXDirectionController());
    // Building the element is the work of the category's viewDidLoad; before this message the view
    // has no accessibility children.
    obSend<void>(controller.get(), obSel("viewDidLoad"));
    const std::vector<Ref<OBObject>> kids = UXAccessibility::children(controller->directionView.get());
    ASSERT_EQ(kids.size(), 1u);
    // The raw pointer stays good after the controller is released, because kids still holds the
    // element.
    OBObject* element = kids[0].get();
    EXPECT_EQ(UXAccessibility::label(element), "direction");
    EXPECT_EQ(UXAccessibility::traits(element), UXAccessibilityTraitAdjustable);
    EXPECT_EQ(UXAccessibility::value(element), "north");

    int announced = 0;
    const int token = UXAccessibility::addObserver([&](UXAccessibilityNotifications n, const OBValue&) {
        if (n == UXAccessibilityAnnouncementNotification) ++announced;
    });
    // Runs the whole path: the element reads direction 0, computes 1 and sends it to the
    // controller, which stores it with the announcement held back.
    obSend<void>(element, obSel("accessibilityIncrement"));
    EXPECT_EQ(UXAccessibility::value(element), "north-east");
    EXPECT_EQ(announced, 0) << "the screen reader's own step is heard as the value";
    // Sent straight to the controller, as a button would do it, so the flag is down and the
    // announcement goes out.
    obSend<void>(controller.get(), obSel("setDirection:"), int64_t(4));
    UXAccessibility::removeObserver(token);
    EXPECT_EQ(announced, 1) << "a button's choice is announced";
    EXPECT_EQ(UXAccessibility::value(element), "south");
    // Drops the test's only reference to the controller; the element's weak reference must not
    // have kept it alive.
    controller = nullptr;
    EXPECT_EQ(UXAccessibility::value(element), "") << "the controller gone, nothing";
}

}  // namespace
