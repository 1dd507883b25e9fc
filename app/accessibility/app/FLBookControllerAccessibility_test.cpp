#include "app/accessibility/app/VXAccessibilitySafeCategory.h"

#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"
#include "app/reader/shell/controls/FLScrubberControl.h"
#include "platform/core/OBException.h"

#include <gtest/gtest.h>

namespace {

// The older book controller no deliverable defines, made here with its own scrubValueChanged:.
int targetCalls = 0;
OBClass* bookControllerClass() {
    static OBClass* const cls = [] {
        OBClass* c = OBRegistry::shared().allocateClass("FLBookController", obClassOf<OBObject>());
        c->addMethodWithClosure(obSel("scrubValueChanged:"),
                                std::function<void(OBObject*, OBObject*)>([](OBObject*, OBObject*) { ++targetCalls; }));
        VXAccessibilityInstallSafeCategory("FLBookControllerAccessibility");
        return c;
    }();
    return cls;
}

}  // namespace

TEST(FLBookControllerAccessibility, WrongSenderRaisesOnlyWhileChecking) {
    Ref<OBObject> controller = make<OBObject>();
    controller->obSetClass(bookControllerClass());
    ASSERT_TRUE(VXAccessibilityIsSafeCategoryInstalled("FLBookControllerAccessibility"));
    Ref<FLScrubberControl> scrubber = FLScrubberControl::make();
    Ref<OBObject> other = make<OBObject>();
    const OBSel changed = obSel("scrubValueChanged:");
    struct Case {
        bool checking;
        OBObject* sender;
        bool raises;
    };
    for (const Case& c : {Case{false, scrubber.get(), false}, Case{false, other.get(), false},
                          Case{true, scrubber.get(), false}, Case{true, other.get(), true},
                          Case{true, nullptr, true}}) {
        RVAccessibilityValidationCapture capture(c.checking, false);
        const int before = targetCalls;
        try {
            obSend<void>(controller.get(), changed, c.sender);
            EXPECT_FALSE(c.raises);
        } catch (const OBException& e) {
            EXPECT_TRUE(c.raises);
            EXPECT_EQ(e.name(), "Accessibility");
            EXPECT_EQ(e.reason(), "sender is not a FLScrubber");
        }
        EXPECT_EQ(targetCalls, before + 1) << "the target's own runs first";
    }
}
