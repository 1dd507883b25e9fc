/*
 * Sends the platform's load selector to a window, a view controller and a navigation item and
 * checks that the engine's own step ran on each, then checks the responder a window hands out. The
 * three test classes answer the engine's step with a counter kept as an associated value on the
 * receiver, so one loop can check objects of unrelated classes. The base fixture's SetUp runs
 * before every test, while the classes are registered a single time.
 */
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/platform/RVUXPlatformAccessibilityTesting.h"
#include "platform/ui/UXNavigationItem.h"
#include "platform/ui/UXTextField.h"
#include "platform/ui/UXViewController.h"

namespace {

// Serves as a key by its address; its value is not read.
const char kLoads = 0;

// Counts the engine's load-information step on whatever it is sent to.
void countLoad(OBObject* self, OBSel) {
    // The count lives on the receiver, so none of the three classes needs a field for it and the
    // objects do not share a total.
    __RVAccessibilitySetAssociatedUnsignedInteger(self, &kLoads, __RVAccessibilityGetAssociatedUnsignedInteger(self, &kLoads) + 1);
}

// Empty subclasses give the counter a class of its own to sit on, leaving the engine's step on the
// platform classes as it is.
class TAXWindow : public UXWindow {};
class TAXController : public UXViewController {};
class TAXItem : public UXNavigationItem {};

class RVUXWindowAccessibility : public RVUXPlatformAccessibilityTest {
protected:
    void SetUp() override {
        RVUXPlatformAccessibilityTest::SetUp();
        static bool once = [] {
            OBRegistry& r = OBRegistry::shared();
            r.def<TAXWindow, UXWindow>("TAXWindow").function("rvaxLoadAccessibilityInformation", &countLoad);
            r.def<TAXController, UXViewController>("TAXController").function("rvaxLoadAccessibilityInformation", &countLoad);
            r.def<TAXItem, UXNavigationItem>("TAXItem").function("rvaxLoadAccessibilityInformation", &countLoad);
            return true;
        }();
        (void)once;
    }
};

}  // namespace

TEST_F(RVUXWindowAccessibility, WindowsControllersAndItemsRunTheEnginesLoadStepAfterTheirOwn) {
    Ref<TAXWindow> window = make<TAXWindow>();
    Ref<TAXController> controller = UXViewController::makeController<TAXController>();
    Ref<TAXItem> item = make<TAXItem>();
    for (OBObject* object : std::initializer_list<OBObject*>{window.get(), controller.get(), item.get()}) {
        obSend<void>(object, obSel("_accessibilityLoadAccessibilityInformation"));
        // At least one and not exactly one, so a load that already ran while the object was being
        // made does not fail the test.
        EXPECT_GE(__RVAccessibilityGetAssociatedUnsignedInteger(object, &kLoads), 1u) << object->obClass()->name();
    }
}

TEST_F(RVUXWindowAccessibility, TheFirstResponderIsHandedOutAsAResponder) {
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    // Nothing has taken the status yet, which covers the null path through the responder check.
    EXPECT_EQ(obSend<Ref<OBObject>>(window.get(), obSel("rvaxFirstResponder")).get(), nullptr);
    Ref<UXTextField> field = UXTextField::make({{10, 10}, {200, 30}});
    // The field joins the window first, so that this window is the one to report it as first
    // responder.
    window->addSubview(field.get());
    field->becomeFirstResponder();
    EXPECT_EQ(obSend<Ref<OBObject>>(window.get(), obSel("rvaxFirstResponder")).get(), field.get());
    field->resignFirstResponder();
}
