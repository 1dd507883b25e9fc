/*
 * Drives a live overlay in a 400 by 600 window above a full-size button that stands for the book,
 * and checks captions, touches, both looks, fades and runtime registration. The fixture builds
 * everything anew for each test, and the overlay starts hidden, so tests that need it on screen
 * call show first. Some setters are called directly and others sent by selector, so both routes
 * are exercised. The fade tests pump the clock for fractions of the fade time and look at the
 * state in between.
 */
#include "app/textbook/navigation/HXNavigationOverlayView.h"

#include "app/mediacore/themes/VXTheme.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/testing/OBValidationRows.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"

#include <gtest/gtest.h>

namespace {

// The book beneath the overlay: counts the taps that reach it.
class TBook : public OBObject {
public:
    int taps = 0;
    // The selector carries a colon, so the action passes its sender; the count does not depend on
    // who sent it.
    void tapped(OBObject*) { ++taps; }
};

// SetUp runs before each test while the shared registry outlives them all, so the static's
// initialiser makes the definition happen once per process.
void registerBook() {
    static bool once = [] {
        OBRegistry::shared().def<TBook, OBObject>("THXOverlayBook").exposed("tapped:", &TBook::tapped);
        return true;
    }();
    (void)once;
}

// The overlay has two owners here, the window it is added to and the overlay field. A test that
// wants it freed has to drop both.
class HXNavigationOverlayViewTest : public UXToolkitTest {
protected:
    void SetUp() override {
        registerBook();
        window = makeVisibleWindow({400, 600});
        page = UXButton::buttonWithType(UXButtonTypeCustom);
        page->setFrame({{0, 0}, {400, 600}});
        book = adopt(new TBook());
        page->addTarget_action_forControlEvents(book.get(), obSel("tapped:"), UXControlEventTouchUpInside);
        // Added before the overlay, so the overlay lies on top and is asked first. The page fills
        // the window, so a tap the overlay lets through lands on it and is counted.
        window->addSubview(page.get());
        // Made as the book view makes it: by name, with a zero frame, then placed at the foot.
        OBClass* cls = obClassNamed("HXNavigationOverlayView");
        ASSERT_TRUE(cls);
        // The cast gives null if the class makes some other type, and the assertion below stops
        // the test there. The new Ref takes its own hold before makeInstance's temporary result
        // goes away at the end of the statement.
        overlay = Ref<HXNavigationOverlayView>(dynamic_cast<HXNavigationOverlayView*>(cls->makeInstance().get()));
        ASSERT_TRUE(overlay);
        window->addSubview(overlay.get());
        overlay->setFrame({{0, 536}, {400, 64}});
        // The fade tests' pump times are worked out from this value; the field itself starts at 0.
        overlay->setShowHideAnimationDuration(0.3);
        driver = UXTouchDriver::driverForWindow(window.get());
    }
    // Shows without a fade, so the state is in place on return, and lays out at once because the
    // tests read frames straight afterwards.
    void show() {
        overlay->setOverlayHidden_animated(false, false);
        overlay->layoutIfNeeded();
    }

    Ref<UXWindow> window;
    Ref<UXButton> page;
    Ref<TBook> book;
    Ref<HXNavigationOverlayView> overlay;
    Ref<UXTouchDriver> driver;
};

TEST_F(HXNavigationOverlayViewTest, StartsHiddenWithDisabledPlaceholderButtons) {
    EXPECT_TRUE(overlay->isHidden());
    EXPECT_EQ(overlay->alpha(), 0);
    // The order of subviews is also the drawing order: the hairline lies lowest and the title on
    // top.
    ASSERT_EQ(overlay->subviews().size(), 4u);
    EXPECT_EQ(overlay->subviews()[0].get(), overlay->separator());
    EXPECT_EQ(overlay->subviews()[1].get(), overlay->prevButton());
    EXPECT_EQ(overlay->subviews()[2].get(), overlay->nextButton());
    EXPECT_EQ(overlay->subviews()[3].get(), overlay->titleLabel());
    for (UXButton* b : {overlay->prevButton(), overlay->nextButton()}) {
        // The placeholder lasts until a caption is set; after that an empty text stays empty, as
        // the last row of the next test shows.
        EXPECT_EQ(b->titleForState(UXControlStateNormal), "None");
        EXPECT_FALSE(b->isEnabled());
        EXPECT_EQ(b->titleLabel()->font()->pointSize(), 13);
    }
}

TEST_F(HXNavigationOverlayViewTest, CaptionFallsBackToTheAlternativeAndAnEmptyOneHidesTheButton) {
    struct Case { const char* caption; const char* alternative; bool enable; const char* shown; };
    const Case cases[] = {{"Back to page 5", "", true, "Back to page 5"},
                          {"Back to page 5", "3 pages left in chapter", true, "Back to page 5"},
                          {"", "3 pages left in chapter", false, "3 pages left in chapter"},
                          {"", "", false, ""}};
    // Both the alternative and the caption are set again for each row, so nothing carries over
    // from the row before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        for (bool prev : {true, false}) {
            if (prev) {
                overlay->setAlternativePrevCaption(c.alternative);
                obSend<void>(overlay.get(), obSel("setPrevButtonTitle:andEnable:"), std::string(c.caption), c.enable);
            } else {
                obSend<void>(overlay.get(), obSel("setAlternativeNextCaption:"), std::string(c.alternative));
                overlay->setNextButtonTitle_andEnable(c.caption, c.enable);
            }
            UXButton* b = prev ? overlay->prevButton() : overlay->nextButton();
            EXPECT_EQ(b->titleForState(UXControlStateNormal), c.shown);
            // Visibility follows the text shown and the enabled state follows the flag,
            // independently: the third row's button is visible but disabled.
            EXPECT_EQ(b->isHidden(), std::string(c.shown).empty());
            EXPECT_EQ(b->isEnabled(), c.enable);
        }
    }
}

TEST_F(HXNavigationOverlayViewTest, OnlyTheButtonsTakeTouchesTheRestReachTheBook) {
    overlay->setTambleClassicStyle(true);
    overlay->setPrevButtonTitle_andEnable("Back to page 5", true);
    overlay->setNextButtonTitle_andEnable("Go to page 9", true);
    show();
    // Both frames follow from the pill constants: the next button starts at 400 - 10 - 145 = 245,
    // and (64 - 24) / 2 = 20 centres each button in the bar's height.
    EXPECT_EQ(overlay->prevButton()->frame(), (GFRect{{10, 20}, {145, 24}}));
    EXPECT_EQ(overlay->nextButton()->frame(), (GFRect{{245, 20}, {145, 24}}));
    Ref<TBook> back = adopt(new TBook());
    overlay->prevButton()->addTarget_action_forControlEvents(back.get(), obSel("tapped:"), UXControlEventTouchUpInside);
    struct Case { GFPoint at; int prev; int book; };
    // The counts are running totals. The bar starts at y 536, so y 568 is 32 inside it, within the
    // buttons' 20 to 44. The first tap hits the back button, the second the gap between x 155 and
    // 245, the third the strip above the buttons, and the last lies outside the bar.
    const Case cases[] = {{{50, 568}, 1, 0}, {{200, 568}, 1, 1}, {{200, 540}, 1, 2}, {{300, 300}, 1, 3}};
    for (const Case& c : cases) {
        driver->tap(c.at);
        OBTestPump::runFor(0.2);
        EXPECT_EQ(back->taps, c.prev) << c.at.x << "," << c.at.y;
        EXPECT_EQ(book->taps, c.book) << c.at.x << "," << c.at.y;
    }
}

TEST_F(HXNavigationOverlayViewTest, LooksPlaceTheTitleAndTheSeparator) {
    Ref<VXTheme> theme = VXTheme::themeWithIdentifier(kVXThemeIdentifierDefaultPageTheme);
    ASSERT_TRUE(theme);
    overlay->setTheme(theme.get());
    overlay->setTitle("Chapter 2");
    overlay->setMarginOffset(12);
    overlay->setPrevButtonTitle_andEnable("Back to page 5", true);
    overlay->setNextButtonTitle_andEnable("Go to page 9", false);
    struct Case { bool pill; bool separators; bool separatorShown; };
    // The separator shows in just one combination, plain look with separators on. The rows share
    // one overlay and the plain ones come first, so the pill rows also check that the title's
    // earlier frame is cleared.
    const Case cases[] = {{false, true, true}, {false, false, false}, {true, true, false}, {true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pill) + std::to_string(c.separators));
        overlay->setTambleClassicStyle(c.pill);
        overlay->setSeparatorsVisible(c.separators);
        show();
        EXPECT_EQ(!overlay->separator()->isHidden(), c.separatorShown);
        if (c.pill) {
            EXPECT_EQ(overlay->titleLabel()->frame(), GFRectZero);
            EXPECT_EQ(overlay->titleLabel()->textColor()->alphaComponent(), 0) << "the title is not shown in the pill look";
            EXPECT_EQ(overlay->prevButton()->layer()->cornerRadius(), 3);
            EXPECT_TRUE(overlay->prevButton()->imageForState(UXControlStateNormal));
        } else {
            const GFRect prev = overlay->prevButton()->frame(), next = overlay->nextButton()->frame();
            EXPECT_NEAR(prev.origin.x, 12, 0.5);
            // The margin applies at both ends: 400 - 12 = 388 for the right edge of the next
            // button.
            EXPECT_NEAR(next.origin.x + next.size.width, 388, 0.5);
            EXPECT_NEAR(overlay->titleLabel()->center().x, 200, 0.5);
            EXPECT_NEAR(overlay->titleLabel()->center().y, 32, 0.5);
            EXPECT_EQ(overlay->title(), "Chapter 2");
            EXPECT_FALSE(overlay->prevButton()->imageForState(UXControlStateNormal));
            EXPECT_EQ(overlay->separator()->frame(), (GFRect{{0, 0}, {400, 1 / UXScreen::mainScreen()->scale()}}));
            EXPECT_EQ(overlay->prevButton()->titleColorForState(UXControlStateNormal), theme->tintColor());
            EXPECT_EQ(overlay->titleLabel()->textColor(), theme->buttonTitleColor());
        }
    }
}

TEST_F(HXNavigationOverlayViewTest, AFadeEndsInTheStateItWasAskedFor) {
    show();
    overlay->setOverlayHidden_animated(true, true);
    OBTestPump::runFor(0.1);
    EXPECT_FALSE(overlay->isHidden()) << "still fading";
    // The hide began at 0 and ends at 0.3; this show begins at 0.1 and ends at 0.4. The checks
    // below fall at 0.35, between the two ends, and at 0.55, after both.
    overlay->setOverlayHidden_animated(false, true);
    // The hide's end comes first and hides; the show's end shows again.
    OBTestPump::runFor(0.25);
    EXPECT_TRUE(overlay->isHidden());
    OBTestPump::runFor(0.2);
    EXPECT_FALSE(overlay->isHidden());
    EXPECT_EQ(overlay->alpha(), 1);
}

TEST_F(HXNavigationOverlayViewTest, AFadeDoesNotKeepAFreedOverlayAlive) {
    show();
    Weak<HXNavigationOverlayView> weak(overlay.get());
    overlay->setOverlayHidden_animated(true, true);
    OBTestPump::runFor(0.1);
    overlay->removeFromSuperview();
    overlay = nullptr;
    // Checked with the fade still 0.2 seconds from its end, so a strong reference held by the
    // pending fade would show up here.
    EXPECT_FALSE(weak.lock());
    OBTestPump::runFor(5);  // the fade's end and the book view's 4-second hide find nothing to touch
    EXPECT_FALSE(weak.lock());
}

TEST_F(HXNavigationOverlayViewTest, RegistersItsMembersByName) {
    const char* own[] = {"initWithFrame:", "layoutSubviews", "layoutSubviewsWithPill", "layoutSubviewsWithoutPill", "setTheme:",
                         "tintColorDidChange", "setTambleClassicStyle:", "setSeparatorsVisible:", "title", "setTitle:",
                         "setOverlayHidden:animated:", "setPrevButtonTitle:andEnable:", "setNextButtonTitle:andEnable:",
                         "setAlternativePrevCaption:", "setAlternativeNextCaption:", "hitTest:withEvent:", "pSetControlColors",
                         "p_loadCachedPillButtonImages", "p_customButtonWithFrame:", "p_setPrevButtonTitle", "p_setNextButtonTitle",
                         "prevButton", "nextButton", "marginOffset", "setMarginOffset:", "showHideAnimationDuration",
                         "setShowHideAnimationDuration:", "titleLabel", "separator"};
    // The type strings are runtime encodings: v for no result, B for a bool, d for a double and @
    // for an object, which is how a string argument is seen.
    std::vector<OBValidationRow> rows = {
        {OBValidationRow::KindOf, "HXNavigationOverlayView", "UXView"},
        {OBValidationRow::Method, "HXNavigationOverlayView", "setOverlayHidden:animated:", "v", {"B", "B"}},
        {OBValidationRow::Method, "HXNavigationOverlayView", "setPrevButtonTitle:andEnable:", "v", {"@", "B"}},
        {OBValidationRow::Ivar, "HXNavigationOverlayView", "tambleClassicStyle", "B"},
        {OBValidationRow::Ivar, "HXNavigationOverlayView", "marginOffset", "d"},
        {OBValidationRow::ProtocolRequired, "HXNavigationHistoryStepperChrome", "setPrevButtonTitle:andEnable:"},
        {OBValidationRow::ProtocolRequired, "HXNavigationHistoryStepperChrome", "setNextButtonTitle:andEnable:"},
        {OBValidationRow::ProtocolOptional, "HXNavigationHistoryStepperChrome",
         "setPrevButtonTitle:andPrevButtonEnable:nextButtonTitle:andNextButtonEnabled:"},
    };
    for (const char* sel : own) rows.push_back({OBValidationRow::OwnMethod, "HXNavigationOverlayView", sel});
    // Comparing the list of failures with an empty one makes a failing run print the rows that did
    // not match.
    EXPECT_EQ(obValidationFailures(rows), std::vector<std::string>{});
    EXPECT_TRUE(obConformsToProtocol(overlay.get(), obProtocolNamed("HXNavigationHistoryStepperChrome")));
}

}  // namespace
