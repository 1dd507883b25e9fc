/*
 * Checks the split controller's child handling, pane geometry and orientation mask on a real view
 * tree. The fixture gives each test a container with two plain children, and layOut fixes the size
 * and requests a layout, so the expected frames can be worked out by hand. Orientation belongs to
 * the shared main screen, so a test that needs landscape holds an OrientationScope, while the
 * others run in portrait.
 */
#include "app/mediacore/controllers/VXSplitViewController.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"

namespace {
// A controller that allows only the orientations it is given.
class TOrientedController : public UXViewController {
public:
    // Set by the test and read on each query, so it can be changed after the controller is made.
    uint64_t mask = UXInterfaceOrientationMaskAll;
    uint64_t impl_supported() { return mask; }
};

void registerTestClasses() {
    // SetUp runs before every test, but a static local is initialised only once, so the class is
    // registered a single time per process.
    static bool once = [] {
        OBRegistry::shared()
            .def<TOrientedController, UXViewController>("TOrientedController")
            .dispatched("supportedInterfaceOrientations", &TOrientedController::impl_supported);
        return true;
    }();
    (void)once;
}

// Turns the main screen for one test.
class OrientationScope {
public:
    explicit OrientationScope(UXInterfaceOrientation o) { UXScreen::mainScreen()->setInterfaceOrientation(o); }
    // Sets portrait rather than the earlier value, which is what tests without a scope expect;
    // scopes are therefore not meant to be nested.
    ~OrientationScope() { UXScreen::mainScreen()->setInterfaceOrientation(UXInterfaceOrientationPortrait); }
};
}  // namespace

class VXSplitViewControllerTest : public UXToolkitTest {
protected:
    void SetUp() override {
        registerTestClasses();
        split = VXSplitViewController::make();
        left = UXViewController::make();
        right = UXViewController::make();
        // Both children are set before the view exists, so their placing goes through viewDidLoad
        // and not through replaceChild.
        split->setLeftViewController(left.get());
        split->setRightViewController(right.get());
    }
    // Loads the view at a size and lays it out.
    void layOut(GFSize size) {
        // Asking for view() loads it on first use, and the frame must be set before the layout,
        // which reads the container's bounds.
        split->view()->setFrame({{0, 0}, size});
        obSend<void>(split.get(), OB_SEL("_layout"));
    }
    Ref<VXSplitViewController> split;
    Ref<UXViewController> left, right;
};

TEST_F(VXSplitViewControllerTest, DefaultsAndChildren) {
    EXPECT_EQ(split->distance(), 216);
    EXPECT_EQ(split->dividerWidth(), 1);
    EXPECT_EQ(split->leftViewControllerWidth(), 320);
    EXPECT_FALSE(split->showLeftViewInPortrait());
    EXPECT_EQ(left->parentViewController(), split.get());
    layOut({1024, 768});
    EXPECT_EQ(left->view()->superview(), split->leftView());
    EXPECT_EQ(right->view()->superview(), split->rightView());
    // A new right controller replaces the old one in its pane.
    Ref<UXViewController> other = UXViewController::make();
    // The view is loaded by now, so this takes the other path: replaceChild places the new child
    // straight into the pane.
    split->setRightViewController(other.get());
    EXPECT_EQ(right->parentViewController(), nullptr);
    EXPECT_EQ(right->view()->superview(), nullptr);
    EXPECT_EQ(other->view()->superview(), split->rightView());
    EXPECT_EQ(other->view()->frame(), split->rightView()->bounds());
    // Editing set on the container must reach both children, including the one added later.
    split->setEditing_animated(true, false);
    EXPECT_TRUE(left->isEditing());
    EXPECT_TRUE(other->isEditing());
}

TEST_F(VXSplitViewControllerTest, SideBySideClampsTheDistanceAndTheDivider) {
    OrientationScope landscape(UXInterfaceOrientationLandscapeLeft);
    struct Case {
        double distance, dividerWidth;
        GFRect left, right, divider;
    };
    // The cases in order: a plain split (1024 - 217 = 807); a distance beyond the width, cut to
    // 1024, which leaves the right pane 0 wide; a negative distance, raised to 0; and a negative
    // divider width, taken as 0, so the right pane starts at 300 and is 724 wide.
    const Case cases[] = {
        {216, 1, {{0, 0}, {216, 0}}, {{217, 0}, {807, 768}}, {{216, 0}, {1, 768}}},
        {2000, 1, {{0, 0}, {1024, 0}}, {{1025, 0}, {0, 768}}, {{1024, 0}, {1, 768}}},
        {-50, 1, {{0, 0}, {0, 0}}, {{1, 0}, {1023, 768}}, {{0, 0}, {1, 768}}},
        {300, -4, {{0, 0}, {300, 0}}, {{300, 0}, {724, 768}}, {{300, 0}, {0, 768}}},
    };
    for (const Case& k : cases) {
        // The divider width does not lay out by itself, and the first distance equals the default
        // and returns early, so the layOut call below is what makes every case count.
        split->setDividerWidth(k.dividerWidth);
        split->setDistance(k.distance);
        layOut({1024, 768});
        EXPECT_EQ(split->leftView()->frame().origin, k.left.origin) << k.distance;
        EXPECT_EQ(split->leftView()->frame().size.width, k.left.size.width) << k.distance;
        EXPECT_EQ(split->rightView()->frame(), k.right) << k.distance;
        EXPECT_EQ(split->dividerView()->frame(), k.divider) << k.distance;
        EXPECT_EQ(right->view()->frame(), split->rightView()->bounds());
    }
}

TEST_F(VXSplitViewControllerTest, PortraitMovesTheLeftPaneOffScreen) {
    // No scope is held, so the screen is in portrait. The right pane starts below distance and
    // divider at 216 + 1 = 217, which leaves 1024 - 217 = 807 of height.
    layOut({768, 1024});
    // The left pane had no width: it takes the default width, off to the left.
    EXPECT_EQ(split->leftView()->frame().origin.x, -320);
    EXPECT_EQ(split->leftView()->frame().size.width, 320);
    EXPECT_EQ(split->rightView()->frame(), (GFRect{{0, 217}, {768, 807}}));
    EXPECT_EQ(split->dividerView()->frame(), (GFRect{{0, 216}, {768, 1}}));
    // Kept in portrait: side by side again.
    split->setShowLeftViewInPortrait(true);
    // The flag only stores a value, so a new layout is needed. The right pane is then 768 - 217 =
    // 551 wide.
    layOut({768, 1024});
    EXPECT_EQ(split->rightView()->frame(), (GFRect{{217, 0}, {551, 1024}}));
}

TEST_F(VXSplitViewControllerTest, OrientationsAreTheChildrensCommonOnes) {
    Ref<VXSplitViewController> empty = VXSplitViewController::make();
    // Without children the mask stays at UXInterfaceOrientationMaskAll, which is expected to be
    // 30.
    EXPECT_EQ(empty->supportedInterfaceOrientations(), 30u);
    Ref<TOrientedController> a = UXViewController::makeController<TOrientedController>();
    Ref<TOrientedController> b = UXViewController::makeController<TOrientedController>();
    a->mask = UXInterfaceOrientationMaskAllButUpsideDown;
    b->mask = UXInterfaceOrientationMaskLandscape | UXInterfaceOrientationMaskPortraitUpsideDown;
    empty->setLeftViewController(a.get());
    EXPECT_EQ(empty->supportedInterfaceOrientations(), uint64_t(UXInterfaceOrientationMaskAllButUpsideDown));
    empty->setRightViewController(b.get());
    // The left child rules out upside down and the right one rules out upright portrait, so only
    // landscape is left in both masks.
    EXPECT_EQ(empty->supportedInterfaceOrientations(), uint64_t(UXInterfaceOrientationMaskLandscape));
}
