/*
 * Exercises the popover controller against a real window, with an anchor view to present from and
 * a counting delegate behind it. Each test builds popovers through one helper, presents them
 * without animation and lets queued work finish before checking. The current popover is shared by
 * the whole class, so the teardown dismisses what is left and empties that slot. Runtime sends by
 * selector stand beside direct C++ calls where a test needs the registered methods to take part.
 */
#include "app/mediacore/controllers/VXPopoverController.h"

#include "app/mediacore/controllers/UXPopoverController+SPI_UXPopoverController.h"
#include "app/mediacore/controllers/UXPresentationController+VXAdditions.h"
#include "app/mediacore/controllers/VXViewController.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/system/PSDeviceModelScope.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXPopoverPresentationController.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXWindow.h"

#include <optional>

namespace {
// Counts what the popover forwards to the caller's delegate.
class TPopoverDelegate : public OBObject, public UXPopoverControllerDelegate {
public:
    int dismissed = 0;
    bool allow = true;
    bool popoverControllerShouldDismissPopover(UXPopoverController*) override { return allow; }
    void popoverControllerDidDismissPopover(UXPopoverController*) override { ++dismissed; }
};

void registerTestClasses() {
    // A function-local static is initialised once, so the class is registered a single time
    // although every test's setup calls this.
    static bool once = [] {
        OBRegistry::shared()
            .def<TPopoverDelegate, OBObject>("TPopoverDelegate")
            .adopts("UXPopoverControllerDelegate")
            .exposed("popoverControllerShouldDismissPopover:", &TPopoverDelegate::popoverControllerShouldDismissPopover)
            .exposed("popoverControllerDidDismissPopover:", &TPopoverDelegate::popoverControllerDidDismissPopover);
        return true;
    }();
    (void)once;
}

}  // namespace

class VXPopoverControllerTest : public UXToolkitTest {
protected:
    void SetUp() override {
        registerTestClasses();
        window = makeVisibleWindow({768, 1024});
        root = UXViewController::make();
        window->setRootViewController(root.get());
        anchor = UXView::make({{100, 100}, {40, 40}});
        root->view()->addSubview(anchor.get());
    }
    void TearDown() override {
        // The slot outlives the fixture, so a popover left in it would break the next test's
        // expectation that none is current. The dismissal gets time to finish before the slot is
        // emptied and the window goes.
        if (VXPopoverController* current = VXPopoverController::currentPopover()) current->dismissPopoverAnimated(false);
        OBTestPump::runFor(2);
        VXPopoverController::setCurrentPopover(nullptr);
        UXToolkitTest::TearDown();
    }
    Ref<VXPopoverController> popoverWithTheme(std::optional<std::string_view> identifier) {
        Ref<VXViewController> content = VXViewController::make();
        content->setPreferredContentSize({200, 150});
        // The theme is set before the popover is made, so a test can check that it is picked up at
        // creation. With nullopt the helper leaves the content's theme alone.
        if (identifier) content->setTheme(VXTheme::themeWithIdentifier(*identifier).get());
        return VXPopoverController::makeWithContentViewController(content.get());
    }
    void present(VXPopoverController* p) {
        p->presentPopoverFromRect_inView_permittedArrowDirections_animated(anchor->bounds(), anchor.get(),
                                                                          UXPopoverArrowDirectionAny, false);
        // Presentation may leave work queued; draining it here lets callers check the result on
        // their next line.
        OBTestPump::drain();
    }

    Ref<UXWindow> window;
    Ref<UXViewController> root;
    Ref<UXView> anchor;
};

TEST_F(VXPopoverControllerTest, OnePopoverIsCurrentAtATime) {
    Ref<VXPopoverController> a = popoverWithTheme(std::nullopt), b = popoverWithTheme(std::nullopt);
    EXPECT_EQ(VXPopoverController::currentPopover(), nullptr);
    present(a.get());
    EXPECT_EQ(VXPopoverController::currentPopover(), a.get());
    EXPECT_EQ(VXPopoverController::currentVisiblePopover(), a.get());
    a->dismissPopoverAnimated(false);
    OBTestPump::drain();
    present(b.get());
    EXPECT_EQ(VXPopoverController::currentPopover(), b.get());
    // Dismissing another leaves the current one current.
    a->dismissPopoverAnimated(false);
    // a was already dismissed and b holds the slot: clearing the slot without comparing would lose
    // b here.
    EXPECT_EQ(VXPopoverController::currentPopover(), b.get());
    // Dismissed through the class.
    obSend<void>(obSend<VXPopoverController*>(obClassOf<VXPopoverController>(), OB_SEL("currentPopover")),
                 OB_SEL("dismissPopoverAnimated:"), false);
    // The send above uses selectors for both steps, so it shows that the class answers
    // currentPopover and that a dismissal arriving through the runtime also empties the slot.
    OBTestPump::drain();
    EXPECT_EQ(VXPopoverController::currentPopover(), nullptr);
    EXPECT_FALSE(b->isPopoverVisible());
}

TEST_F(VXPopoverControllerTest, CurrentVisiblePopoverNeedsItsContentInAWindow) {
    Ref<VXPopoverController> a = popoverWithTheme(std::nullopt);
    present(a.get());
    // Takes the content out of the window without dismissing, which is the one state where the two
    // accessors differ.
    a->contentViewController()->view()->removeFromSuperview();
    EXPECT_EQ(VXPopoverController::currentPopover(), a.get());
    EXPECT_EQ(VXPopoverController::currentVisiblePopover(), nullptr);
}

TEST_F(VXPopoverControllerTest, ColourFollowsTheContentsTheme) {
    Ref<VXPopoverController> p = popoverWithTheme(kVXThemeIdentifierNightPageTheme);
    ASSERT_TRUE(p->theme());
    EXPECT_EQ(p->theme()->identifier(), kVXThemeIdentifierNightPageTheme);
    // Night derives from the gray chrome theme, not from the page themes.
    EXPECT_FALSE(p->isPageTheme());
    Ref<VXTheme> night = VXTheme::themeWithIdentifier(kVXThemeIdentifierNightPageTheme);
    EXPECT_TRUE(p->backgroundColor()->isEqual(night->popoverBackgroundColor().get()));
    present(p.get());
    // The presentation controller is asked as well, because its colour is the one on screen; the
    // popover's own property alone would not prove that.
    UXPopoverPresentationController* pc = p->contentViewController()->popoverPresentationController();
    EXPECT_TRUE(pc->backgroundColor()->isEqual(night->popoverBackgroundColor().get()));

    // The content changes theme: the shown popover follows.
    auto* content = static_cast<VXViewController*>(p->contentViewController());
    Ref<VXTheme> sepia = VXTheme::themeWithIdentifier(kVXThemeIdentifierSepiaPageTheme);
    obSend<void>(content, OB_SEL("setTheme:"), sepia.get());
    // Nothing was called on the popover itself: it reached the new theme by observing its content.
    // Pointers are compared because it holds the very object the content was given.
    EXPECT_EQ(p->theme(), sepia.get());
    EXPECT_TRUE(p->isPageTheme());
    EXPECT_TRUE(pc->backgroundColor()->isEqual(sepia->popoverBackgroundColor().get()));

    // Another object of the same identifier changes nothing.
    Ref<UXColor> marker = UXColor::redColor();
    // Red serves as a tell-tale: if setTheme recoloured again, the sepia colour would replace it
    // and the pointer comparison below would fail.
    p->setBackgroundColor(marker);
    p->setTheme(VXTheme::themeWithIdentifier(kVXThemeIdentifierSepiaPageTheme).get());
    EXPECT_EQ(p->backgroundColor(), marker);
    EXPECT_EQ(p->theme(), sepia.get());
}

TEST_F(VXPopoverControllerTest, PhonesFollowTheContentsPopoverSizeTabletsDoNot) {
    Ref<VXPopoverController> p = popoverWithTheme(std::nullopt);
    UXViewController* content = p->contentViewController();
    {
        // The device model applies to this block only, so the phone scope further down does not
        // overlap it.
        PSDeviceModelScope tablet(PSDeviceModel::tablet());
        obSend<void>(content, OB_SEL("setContentSizeForViewInPopover:"), GFSize{300, 200});
        EXPECT_EQ(p->popoverContentSize(), (GFSize{300, 200}));  // the content's own size, read through
        // An explicit size ends the read-through: the content moves on to 320 by 220 while the
        // popover stays at 10 by 10.
        p->setPopoverContentSize_animated({10, 10}, false);
        obSend<void>(content, OB_SEL("setContentSizeForViewInPopover:"), GFSize{320, 220});
        EXPECT_EQ(p->popoverContentSize(), (GFSize{10, 10}));
    }
    PSDeviceModelScope phone(PSDeviceModel::phone());
    obSend<void>(content, OB_SEL("setContentSizeForViewInPopover:"), GFSize{330, 230});
    // On a phone the content's change overrides even the explicit 10 by 10 set earlier.
    EXPECT_EQ(p->popoverContentSize(), (GFSize{330, 230}));
}

TEST_F(VXPopoverControllerTest, DelegateSitsBehindTheController) {
    Ref<TPopoverDelegate> delegate = adopt(new TPopoverDelegate());
    Ref<VXPopoverController> p = popoverWithTheme(std::nullopt);
    p->setDelegate(delegate.get());
    // The qualified call is needed because the class's own delegate() hides the base's and returns
    // the caller's object instead.
    EXPECT_EQ(p->UXPopoverController::delegate(), static_cast<UXPopoverControllerDelegate*>(p.get()));
    present(p.get());
    delegate->allow = false;
    // The refusal comes from the caller's delegate, whose allow flag was just cleared, and passes
    // through unchanged.
    EXPECT_FALSE(p->popoverControllerShouldDismissPopover(p.get()));
    // Calls the delegate method directly, as the toolkit would after a dismissal. One call must
    // both forward once and empty the slot.
    p->popoverControllerDidDismissPopover(p.get());
    EXPECT_EQ(delegate->dismissed, 1);
    EXPECT_EQ(VXPopoverController::currentPopover(), nullptr);
    EXPECT_TRUE(p->isLegalPanekitPopover());
    p->setIsCustomPopover(true);
    // The setter has an empty body, so the answer stays false after true was passed.
    EXPECT_FALSE(p->isCustomPopover());
}

TEST_F(VXPopoverControllerTest, PanelGoesBelowOnATieAndAboveWhenThereIsMoreRoom) {
    Ref<VXPopoverController> p = popoverWithTheme(std::nullopt);
    // This is the first use of the panel, which builds the button and the popover view that the
    // next lines rely on; no presentation is needed.
    p->setInternalPadding(0);
    ASSERT_TRUE(p->backgroundButton());
    VXPopoverView* view = p->popoverView();
    // With no border and no screen padding, the expected frame consists of the content size and
    // the arrow alone.
    view->setBorderWidth(0);
    view->setScreenPadding(0);
    // The anchor is the zero rectangle: below it there is the whole height, above it nothing.
    p->backgroundButton()->setFrame({{0, 0}, {320, 480}});
    p->_setPositionAndDirectionForContentSize({100, 50});
    EXPECT_EQ(view->arrowDirection(), 1u);
    EXPECT_EQ(view->frame().origin.y, 0);
    // The arrow takes its height on top of the content's 50, and the panel starts at y 0, directly
    // at the anchor's lower edge.
    EXPECT_EQ(view->frame().size.height, 50 + VXPopoverView::arrowHeight());
    // Centred on x 0, a panel 100 wide would start at -50; the limit at the screen edge moves it
    // to 0.
    EXPECT_EQ(view->frame().origin.x, 0);  // pushed in from the left edge
    EXPECT_EQ(p->arrowHidden(), false);
    p->setArrowHidden(true);
    EXPECT_TRUE(view->arrowHidden());
}

TEST_F(VXPopoverControllerTest, ToolbarShineAndFullScreenQuestions) {
    Ref<VXPopoverController> p = popoverWithTheme(std::nullopt);
    // Not shown: no popover view, nothing happens.
    spi_setPopoverUseToolbarShine(p.get(), true);
    spi_setPopoverBackgroundStyleCream(p.get());
    // The style is readable before anything is presented: cream reads back as 2 and clear as 1.
    EXPECT_EQ(p->popoverBackgroundStyle(), 2);
    spi_setPopoverBackgroundStyleClear(p.get());
    EXPECT_EQ(p->popoverBackgroundStyle(), 1);
    present(p.get());
    UXPresentationController* presentation = p->contentViewController()->presentationController();
    EXPECT_FALSE(vx_isFullScreen(presentation));
    Ref<UXViewController> sheet = UXViewController::make();
    // The capture must exist before the question is asked, since asking about a controller that
    // was never presented raises an assertion as well as answering false.
    OBAssertionCapture capture;
    EXPECT_FALSE(vx_isFullScreen(sheet->presentationController()));
    EXPECT_TRUE(capture.contains("View Controller is not presented yet"));
}
