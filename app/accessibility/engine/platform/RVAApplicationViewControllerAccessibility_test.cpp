// The application screen is no part of this system: its category is tried on a stand-in registered under the
// engine's name.
#include "app/accessibility/engine/platform/RVKKitAccessibilityTesting.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

namespace {

// Keeps what the setter was last given, so a test can tell that the class's own method ran beneath
// the category.
class TAXApplicationViewController : public OBObject {
public:
    OBArray items;
};

class RVAApplicationViewControllerAccessibility : public RVKKitAccessibilityTest {
protected:
    void SetUp() override {
        // The static initialiser runs once per process, so the class and its category are
        // registered a single time however many tests use the fixture.
        static bool once = [] {
            OBRegistry::shared()
                .def<TAXApplicationViewController, OBObject>("RVAApplicationViewController")
                .function("setToolbarItems:animated:", +[](OBObject* self, OBSel, OBArray items, bool) {
                    // Storing the items is the observable effect; it happens inside the call,
                    // unlike the notification, which the test has to wait for.
                    static_cast<TAXApplicationViewController*>(self)->items = std::move(items);
                });
            // Comes after the class is registered, because the category attaches to it by name.
            RVAccessibilityInstallSafeCategory("RVAApplicationViewControllerAccessibility");
            return true;
        }();
        (void)once;
        token = UXAccessibility::addObserver([this](UXAccessibilityNotifications n, const OBValue&) {
            if (n == UXAccessibilityLayoutChangedNotification) ++layoutChanges;
        });
    }
    // The observer captures this fixture, so it has to be removed before the fixture is destroyed.
    void TearDown() override { UXAccessibility::removeObserver(token); }
    int layoutChanges = 0, token = 0;
};

TEST_F(RVAApplicationViewControllerAccessibility, ALayoutChangeFollowsAToolbarChangeOnceItHasRun) {
    for (bool animated : {true, false}) {
        // Reset for each pass, otherwise the count from the animated pass would satisfy the wait
        // in the second.
        layoutChanges = 0;
        Ref<TAXApplicationViewController> screen = adopt(new TAXApplicationViewController());
        obSend<void>(screen.get(), obSel("setToolbarItems:animated:"), OBArray{OBValue(std::string("x"))}, animated);
        EXPECT_EQ(screen->items.size(), 1u) << "its own change ran";
        EXPECT_EQ(layoutChanges, 0) << "not before the change has run";
        EXPECT_TRUE(OBTestPump::runUntil([&] { return layoutChanges > 0; })) << animated;
    }
}

}  // namespace
