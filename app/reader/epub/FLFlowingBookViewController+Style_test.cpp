/*
 * Drives the flowing-book reader through changes of layout, font size, style and theme, and checks
 * both what it shows and what it keeps. A test writes a small book and, in all but one case, shows
 * it through the fixture before making the change. Documents load on the run loop, so the tests
 * pump it until the expected state comes instead of reading it at once. Two pieces of state
 * outlive a single reader and are handled with care here: the stored layout in the defaults and
 * the static factory for pagination controllers.
 */
#include "FLFlowingBookViewController.h"

#include "FLEpubReaderTesting.h"

#include "app/reader/bookmodel/FLPageLocation.h"
#include "app/reader/bookweb/FLStyleManager.h"
#include "app/reader/pageturning/FLPageTurningViewController.h"
#include "app/reader/pageturning/FLScrollingPageViewController.h"
#include "platform/core/OBRuntime.h"
#include "app/reader/shell/controls/FLScrubberControl.h"
#include "platform/ui/UXAnimation.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXLayer.h"

#include <gtest/gtest.h>

namespace {

// Counts the repaginations it is asked for.
class TCountingPagination : public OBObject {
public:
    int repaginations = 0;
    // Both arguments are ignored: the tests compare the number of calls before and after a step,
    // not what was asked for.
    void repaginate(ContentStyle*, FLFlowingBookPlistConfiguration*) { ++repaginations; }
    static Ref<TCountingPagination> make() {
        // The lambda runs for the first instance made in the process and not again, so the class
        // is registered under its name a single time however many tests make a counter.
        static bool once = [] {
            OBRegistry::shared()
                .def<TCountingPagination, OBObject>("TCountingPagination")
                .exposed("repaginateWithStyle:geometry:", &TCountingPagination::repaginate);
            return true;
        }();
        (void)once;
        return adopt(new TCountingPagination());
    }
};

// Adds to the shared reader fixture the helpers for moving to a page and waiting for it.
class StyleReaderTest : public epubreadertest::ReaderFixture {
protected:
    void TearDown() override {
        // The factory is static and shared by every reader in the process. The repagination test
        // replaces it with one that returns its counter, so the by-name factory goes back here
        // before the next test makes a reader.
        FLBookViewController::setPaginationControllerFactory(&FLFlowingBookViewController::newPaginationControllerByName);
        epubreadertest::ReaderFixture::TearDown();
    }
    void atPage(int64_t offset) {
        // The jump is not animated, so the page offset can be checked on the very next line.
        // Offsets count from 0 inside document 0: offset 3 is the fourth page.
        reader->jumpToLocation_animated(FLPageLocation::makeWithOrdinal_andOffset(0, offset).get(), false);
        ASSERT_EQ(content()->pageOffset(), offset);
    }
    // Waits for the first document laid out at the page offset.
    bool shows(int64_t offset) {
        // There may be no first content while the pages are rebuilt, hence the null check. The
        // offset counts just when the document is loaded, since a place held over from before the
        // change proves nothing.
        return OBTestPump::runUntil([&] {
            FLContentViewController* first = reader->firstContent();
            return first && first->ordinal() == 0 && first->isContentLoaded() && first->pageOffset() == offset;
        });
    }
    bool crossFaded() { return reader->view()->layer()->animationForKey("crossfade") != nullptr; }
};

TEST_F(StyleReaderTest, ScrollLayoutsFollowTheBooksOwnDirectionAndInstallTheirControllers) {
    struct Case {
        std::string language, direction;
        uint64_t chosen, shown;
    };
    // The chosen number goes to setLayout and the shown one must come back from the reader. A
    // request for either scroll layout is settled by the book, so 2 can come back as 3 and 3 as 2,
    // while 1 stays 1.
    const Case cases[] = {
        {"ja", "rtl", 2, 3},  // a Japanese book read right to left scrolls sideways
        {"ja", "rtl", 3, 3},
        {"en", "", 3, 2},     // others scroll down
        {"en", "", 2, 2},
        {"en", "", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language + " " + std::to_string(c.chosen));
        epubreadertest::BookShape shape;
        shape.language = c.language;
        shape.direction = c.direction;
        // A new reader takes its layout from this key, so a value stored by the row before would
        // decide how this one opens.
        defaults->removeObjectForKey(FLEpubLayoutKey);
        show(writeBook("style-layout-" + c.language + c.direction, shape).get());
        reader->setLayout(c.chosen);
        EXPECT_EQ(reader->layout(), c.shown);
        EXPECT_EQ(reader->configuration()->layout(), c.shown);
        if (c.shown != FLFlowingBookViewController::LayoutPaged) {
            // What is stored is the resolved layout, not the one asked for: the Japanese row that
            // chooses 2 must leave 3 here.
            EXPECT_EQ(defaults->integerForKey(FLEpubLayoutKey), int64_t(c.shown));
        }
        auto* scrolling = dynamic_cast<FLScrollingPageViewController*>(reader->pageViewController());
        if (c.shown == FLFlowingBookViewController::LayoutPaged) {
            EXPECT_EQ(reader->pageViewController(), reader->navigationController());
        } else {
            ASSERT_NE(scrolling, nullptr);
            EXPECT_EQ(scrolling->navigationOrientation(), c.shown == 3 ? UXPageViewControllerNavigationOrientationHorizontal
                                                                       : UXPageViewControllerNavigationOrientationVertical);
        }
        // Takes this row's reader off the window before the next row shows its own.
        window->setRootViewController(nullptr);
    }
}

TEST_F(StyleReaderTest, TheSameLayoutAgainDoesNothingAndTheOtherScrollLayoutGetsANewController) {
    show(writeBook("style-same-layout", "").get());
    UXViewController* pages = reader->pageViewController();
    // Showing the book may leave animations on the layer, and one of them would make the check for
    // a fade meaningless.
    reader->view()->layer()->removeAllAnimations();
    reader->setLayout(FLFlowingBookViewController::LayoutPaged);
    EXPECT_EQ(reader->pageViewController(), pages);
    EXPECT_FALSE(crossFaded()) << "not even a fade";
    EXPECT_EQ(reader->themeChangeTransitionView(), nullptr);

    reader->setLayout(FLFlowingBookViewController::LayoutVerticalScroll);
    UXViewController* vertical = reader->pageViewController();
    ASSERT_NE(dynamic_cast<FLScrollingPageViewController*>(vertical), nullptr);
    EXPECT_NE(reader->themeChangeTransitionView(), nullptr) << "the book's snapshot fades over the change";
    // Asking twice for the layout already shown must keep the very same controller object.
    reader->setLayout(FLFlowingBookViewController::LayoutVerticalScroll);
    EXPECT_EQ(reader->pageViewController(), vertical);
    // The book scrolls sideways now: the other scroll layout comes with a controller of its own.
    reader->book()->setValue_forKey(OBValue(std::string("horizontal")), "scrollAxis");
    // The same request as before, but the book now resolves it to the sideways layout. It
    // therefore differs from the layout shown, and the shortcut for an unchanged layout must not
    // apply.
    reader->setLayout(FLFlowingBookViewController::LayoutVerticalScroll);
    EXPECT_EQ(reader->layout(), FLFlowingBookViewController::LayoutHorizontalScroll);
    EXPECT_NE(reader->pageViewController(), vertical);
    reader->setLayout(FLFlowingBookViewController::LayoutPaged);
    EXPECT_EQ(reader->pageViewController(), pages) << "the page-turning controller made when the view loaded";
}

TEST_F(StyleReaderTest, AFontSizeRoundTripComesBackToThePageLeft) {
    show(writeBook("style-round-trip", "").get());
    // With at least five pages, offset 3 exists and is not the last page.
    ASSERT_GT(content()->totalPages(), 4);
    atPage(3);
    FLStyleManager* styles = FLStyleManager::sharedInstance();
    ASSERT_TRUE(styles->canIncreaseFontSize());
    const float size = reader->style()->fontSize();
    styles->increaseFontSize();
    EXPECT_GT(reader->style()->fontSize(), size);
    // The style holds a float and the configuration a double, so the style's value is widened
    // before the two are compared.
    EXPECT_DOUBLE_EQ(reader->configuration()->fontSize(), double(reader->style()->fontSize()));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return content() && content()->isContentLoaded(); }));
    // Gives the work that follows the load half a second, so the second size change starts from a
    // settled page.
    OBTestPump::runFor(0.5);
    styles->decreaseFontSize();
    EXPECT_FLOAT_EQ(reader->style()->fontSize(), size);
    EXPECT_TRUE(shows(3)) << "at " << content()->pageOffset();
}

TEST_F(StyleReaderTest, ALayoutChangeKeepsThePlaceShownForTheTurnAfterIt) {
    show(writeBook("style-layout-place", "").get());
    atPage(3);
    // Holds its own reference, so the place can still be compared after the reader has replaced
    // its location.
    Ref<FLLocation> shown = reader->currentLocation();
    ASSERT_NE(shown, nullptr);
    reader->setLayout(FLFlowingBookViewController::LayoutVerticalScroll);
    ASSERT_NE(reader->location(), nullptr);
    EXPECT_TRUE(reader->location()->isEqual(shown.get())) << "the turn after the change goes to the place shown before it";
    // Once its document is laid out anew the saved place is used up.
    EXPECT_TRUE(OBTestPump::runUntil([&] { return reader->styleChangeSavedLocation() == nullptr; }));
}

TEST_F(StyleReaderTest, SizeAndLayoutRoundTripsFromInsideAChapterComeBackToThePageLeft) {
    // The window is given a fixed small size, and the next line makes sure the chapter breaks into
    // at least seven pages in it. Offset 5 then has pages on both sides.
    show(writeBook("style-layout-round-trip", "").get(), {320, 480});
    ASSERT_GT(content()->totalPages(), 6);
    atPage(5);
    FLStyleManager* styles = FLStyleManager::sharedInstance();
    ASSERT_TRUE(styles->canIncreaseFontSize());
    styles->increaseFontSize();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return content() && content()->isContentLoaded(); }));
    OBTestPump::runFor(0.5);
    styles->decreaseFontSize();
    // An assertion and not an expectation: the layout round trip below starts from this page and
    // would mean nothing if the size round trip had lost it.
    ASSERT_TRUE(shows(5)) << "at " << content()->pageOffset();
    reader->setLayout(FLFlowingBookViewController::LayoutVerticalScroll);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return content() && content()->isContentLoaded(); }));
    OBTestPump::runFor(0.5);
    reader->setLayout(FLFlowingBookViewController::LayoutPaged);
    EXPECT_TRUE(shows(5)) << "at " << content()->pageOffset();
}

TEST_F(StyleReaderTest, RepaginationSkipsEqualStylesAndUnforcedRequestsDuringASizeChange) {
    Ref<TCountingPagination> pagination = TCountingPagination::make();
    FLFlowingBookViewController::initialize();  // it registers the reader's own factory first
    // The lambda returns the same counter for whichever book it is given, so the test keeps hold
    // of the object the reader talks to.
    FLBookViewController::setPaginationControllerFactory([pagination](DXBookInfo*) { return Ref<OBObject>(pagination); });
    show(writeBook("style-repaginate", "").get());
    // Showing the book may itself ask for page counts, so the later checks are relative to this
    // number and not to zero.
    const int before = pagination->repaginations;
    // The copy is equal in value but is another object. That lets the pointer check below tell
    // whether the reader kept its own style or took the new one.
    Ref<ContentStyle> same = obCast<ContentStyle>(reader->style()->copy());
    reader->setStyle(same.get());
    EXPECT_EQ(pagination->repaginations, before) << "an equal style changes nothing";
    EXPECT_NE(reader->style(), same.get());

    reader->setBypassRepagination(true);
    reader->paginationUpdateRequired();
    EXPECT_EQ(pagination->repaginations, before) << "dropped while a size change runs";
    // The argument marks the request as forced, and a forced request gets through while the bypass
    // is set.
    reader->paginationUpdateRequired(true);
    EXPECT_EQ(pagination->repaginations, before + 1) << "the size change's own request passes";
    EXPECT_EQ(reader->pageCount(), FLBookViewController::NotFound) << "the numbers go blank until counted";
    reader->setBypassRepagination(false);

    Ref<ContentStyle> bigger = obCast<ContentStyle>(reader->style()->copy());
    bigger->setFontSize(bigger->fontSize() + 4);
    reader->setStyle(bigger.get());
    EXPECT_EQ(reader->style(), bigger.get());
    // More than the one forced request is enough here; how many requests a single style change
    // makes is left open.
    EXPECT_GT(pagination->repaginations, before + 1);
}

TEST_F(StyleReaderTest, AStyleBeforeAnyContentSavesNoPlaceAndNoJustificationWins) {
    // This reader is made but not put in a window, so it has no content and therefore no page
    // worth saving when a style arrives.
    Ref<FLFlowingBookViewController> unshown = FLFlowingBookViewController::makeWithBook(writeBook("style-early", "").get());
    ASSERT_TRUE(unshown->contentViewControllers().empty());
    Ref<ContentStyle> style = obCast<ContentStyle>(unshown->style()->copy());
    style->setFontSize(style->fontSize() + 2);
    style->setJustification(true);
    unshown->applyStyle(style.get());
    EXPECT_EQ(unshown->styleChangeSavedLocation(), nullptr);
    // A style goes to both configurations, so previews are laid out at the same font size as the
    // pages.
    EXPECT_DOUBLE_EQ(unshown->configurationForPreview()->fontSize(), unshown->configuration()->fontSize());
    EXPECT_EQ(unshown->configuration()->noJustification(), !style->justification())
        << "a configuration without justification stores the style unjustified";
}

TEST_F(StyleReaderTest, TheChromeTakesTheTheme) {
    show(writeBook("style-appearance", "").get());
    reader->setTheme(FLFlowingBookViewController::themeForStyle(FLFlowingBookViewController::StyleNight).get());
    // The theme is read back from the reader, so the colours below are compared with what the
    // reader really took.
    VXTheme* night = reader->theme();
    EXPECT_EQ(reader->scrubber()->style(), 1);
    EXPECT_TRUE(reader->pageCountLabel()->textColor()->isEqual(night->headerTextColor().get()));
    EXPECT_TRUE(reader->navigationController()->pageContainer()->backgroundColor()->isEqual(night->contentBackgroundColor().get()));
    reader->setLayout(FLFlowingBookViewController::LayoutVerticalScroll);
    EXPECT_TRUE(reader->scrubber()->orientation()) << "the vertical scroll layout's scrubber stands upright";
    EXPECT_EQ(reader->scrubber()->layoutDirection(), UXUserInterfaceLayoutDirectionLeftToRight);
}

}  // namespace
