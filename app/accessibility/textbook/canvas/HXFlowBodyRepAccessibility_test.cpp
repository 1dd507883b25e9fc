/*
 * Drives the left-page swipe of a flow body and checks which element the shared RVAccessibility
 * controller then holds as the first one for the upcoming page turn. The fixture makes a page view
 * and a body, links the body to the page, and lets a test list elements on the page in reading
 * order. A test lists elements, swipes, then reads the controller. The controller is shared by the
 * whole process, so its choice carries over from one swipe to the next until it is cleared.
 */
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/textbook/layout/reps/HXFlowBodyRep.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXView.h"
#include "platform/ui/accessibility/UXAccessibilityElement.h"
#include "platform/ui/accessibility/UXAccessibilityTesting.h"

#include <gtest/gtest.h>

namespace {

class HXFlowBodyRepAccessibility : public UXAccessibilityTest {
protected:
    void SetUp() override {
        UXAccessibilityTest::SetUp();
        record();
        static const bool installed = [] {
            // The static local runs this once per process, however many tests use the fixture.
            RVAccessibilityInstallSafeCategories({"HXFlowBodyRepAccessibility"});
            return true;
        }();
        (void)installed;
        // The body is tied to the page here, and list() sets its elements on that same page, so
        // the swipe has siblings to choose from.
        obSend<void>(body.get(), obSel("setAccessibilityContainer:"), Ref<OBObject>(page.get()));
    }
    void TearDown() override {
        // The shared controller outlives the fixture, so an element left in it would be seen by
        // the next test.
        RVAccessibility::sharedInstance()->setFirstElementForUpcomingPageTurn(nullptr);
        UXAccessibilityTest::TearDown();
    }
    // An element of the page after the body, with the traits.
    Ref<UXAccessibilityElement> element(UXAccessibilityTraits traits) {
        Ref<UXAccessibilityElement> e = UXAccessibilityElement::makeWithAccessibilityContainer(page.get());
        obSend<void>(e.get(), obSel("setAccessibilityTraits:"), traits);
        return e;
    }
    void list(std::vector<OBObject*> elements) {
        std::vector<Ref<OBObject>> listed(elements.begin(), elements.end());
        obSend<void>(page.get(), obSel("setAccessibilityElements:"), std::move(listed));
    }
    bool swipe() { return obSend<bool>(body.get(), obSel("_accessibilityScrollLeftPage")); }

    Ref<UXView> page = UXView::make();
    Ref<HXFlowBodyRep> body = HXFlowBodyRep::make();
};

}  // namespace

// The swipe past the body picks the next element that turns the page (or is book content), else the one right
// after the body, and says the page moved.
TEST_F(HXFlowBodyRepAccessibility, TheNextPageTurnStartsPastTheBody) {
    RVAccessibility* controller = RVAccessibility::sharedInstance();
    Ref<UXAccessibilityElement> before = element(0), caption = element(UXAccessibilityTraitStaticText),
                                turner = element(UXAccessibilityTraitCausesPageTurn), book = element(RVAccessibilityTraitBookContent);
    // The caption comes right after the body but has neither trait looked for, so the swipe passes
    // over it to the turner.
    list({before.get(), body.get(), caption.get(), turner.get()});
    EXPECT_TRUE(swipe());
    EXPECT_EQ(controller->firstElementForUpcomingPageTurn().get(), turner.get());
    list({body.get(), caption.get(), book.get()});
    swipe();
    EXPECT_EQ(controller->firstElementForUpcomingPageTurn().get(), book.get());
    list({before.get(), body.get(), caption.get()});
    swipe();
    EXPECT_EQ(controller->firstElementForUpcomingPageTurn().get(), caption.get()) << "none qualifies: the one after the body";
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back().number, UXAccessibilityPageScrolledNotification);
    // The caption expected below is the choice left by the swipe before, which shows that this
    // swipe changed nothing.
    list({before.get(), caption.get()});
    swipe();
    EXPECT_EQ(controller->firstElementForUpcomingPageTurn().get(), caption.get()) << "a body not listed chooses nothing";
}
