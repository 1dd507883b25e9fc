/*
 * Checks which place a book opens at and how far its reading progress mark rises. Most tests set
 * an override or hand over a location, run the open through the fixture, then read back the
 * contents flag, the current chapter and what is left of the overrides. Small doubles registered
 * by name stand for the annotations, the navigator and the locations, so the controller reaches
 * them by selector. Tests that loop over cases with a fresh controller close it and take its view
 * down before the next, because the fixture's animator and container are shared between them.
 */
#include "app/textbook/bookview/HXBookViewController.h"

#include "app/textbook/bookview/HXBookViewTesting.h"
#include "app/textbook/model/HXPageLocation.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "platform/core/OBAssertion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace hxbookviewtest;

namespace {

// The annotation store's stored mark and the document navigator's progress: neither class exists yet.
class TAnnotations : public OBObject {
public:
    // An empty value, the default, stands for a book with no mark stored yet.
    OBValue stored;
    OBValue readingProgressHighwaterMark() { return stored; }
};

class TNavigator : public OBObject {
public:
    // Rewritten between notifications, so one navigator can play a whole sequence of progress
    // reports.
    OBValue progress;
    OBValue readingProgress() { return progress; }
};

// A location that answers the "cfi" selector; the text is passed on as it is, valid or not.
class TLocation : public OBObject {
public:
    std::string text;
    std::string cfi() { return text; }
};

// Registered without any selector, so it is a location of no known kind. The last test also uses
// it as an arbitrary intro media object.
class TPlainLocation : public OBObject {};

void registerPositionDoubles() {
    // SetUp runs before each test, but the registry is shared by the process; the static
    // initializer makes the definitions happen a single time.
    static const bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TAnnotations, OBObject>("THXBookViewAnnotations").exposed("readingProgressHighwaterMark", &TAnnotations::readingProgressHighwaterMark);
        r.def<TNavigator, OBObject>("THXBookViewNavigator").exposed("readingProgress", &TNavigator::readingProgress);
        r.def<TLocation, OBObject>("THXBookViewCFILocation").exposed("cfi", &TLocation::cfi);
        r.def<TPlainLocation, OBObject>("THXBookViewPlainLocation");
        return true;
    }();
    (void)once;
}

class HXBookViewControllerOpeningPositionTest : public BookViewTest {
protected:
    void SetUp() override {
        BookViewTest::SetUp();
        // Must come before a test creates a double, since the controller finds their methods
        // through the registry.
        registerPositionDoubles();
    }
};


TEST_F(HXBookViewControllerOpeningPositionTest, OnlyALibraryCFIGetsTheHashPutInFront) {
    // The hash goes only before a string that starts as a bare epubcfi. One that has a hash
    // already, at the front or after a file name, is left alone, as are a plain path and an empty
    // string.
    const std::pair<std::string, std::string> cases[] = {
        {"epubcfi(/6/4!/4/2:0)", "#epubcfi(/6/4!/4/2:0)"},
        {"#epubcfi(/6/4!/4/2:0)", "#epubcfi(/6/4!/4/2:0)"},
        {"book#epubcfi(/6/4!/4)", "book#epubcfi(/6/4!/4)"},
        {"/6/4!/4", "/6/4!/4"},
        {"", ""},
    };
    for (const auto& [given, expected] : cases)
        EXPECT_EQ(HXBookViewController::p_HXCFIReaderStringFromFLCFIString(given), expected) << given;
}

TEST_F(HXBookViewControllerOpeningPositionTest, EachOverrideOpensItsPlaceOrCountsAsUnset) {
    // An empty string and OBNotFound mean that the override is not set. When toc is true the
    // chapter is not looked at, so those rows carry 0.
    struct Case {
        const char* name;
        std::string cfi, fragment;
        uint64_t page;
        bool toc;
        // Counted from zero. The even steps of a CFI number the elements, so /6/4 is the second
        // spine item and gives chapter 1, and /6/6 gives chapter 2.
        uint64_t chapter;
        // OBNotFound when the page was used up or refused. In the row with both a CFI and a page
        // it stays 1, because the page is not consulted once a CFI is there.
        uint64_t pageAfter;
    } cases[] = {
        {"page in the book", "", "", 1, false, 1, OBNotFound},
        {"page far past the end", "", "", uint64_t(1) << 62, true, 0, OBNotFound},
        {"library CFI", "epubcfi(/6/4[c2ref]!/4/2:0)", "", OBNotFound, false, 1, OBNotFound},
        {"engine CFI", "#epubcfi(/6/6!/4)", "", OBNotFound, false, 2, OBNotFound},
        {"CFI and page: only the CFI is tried", "epubcfi(/6/6!/4)", "", 1, false, 2, 1},
        {"CFI past 4 KiB", "epubcfi(/6/4" + std::string(4100, '2') + "!/4)", "", OBNotFound, true, 0, OBNotFound},
        {"CFI the reader refuses", "epubcfi(/6/x!!/4[)", "", OBNotFound, true, 0, OBNotFound},
        {"CFI naming a spine item that is no chapter", "epubcfi(/4!/4/2:0)", "", OBNotFound, true, 0, OBNotFound},
        {"fragment naming nothing", "", "no-such-place", OBNotFound, true, 0, OBNotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<HXBookViewController> controller = controllerFor(package());
        controller->setOpeningCFIOverride(c.cfi);
        controller->setOpeningFragmentOverride(c.fragment);
        controller->setOpeningAbsolutePageIndexOverride(c.page);
        {
            // The capture lives only as long as the open, so an assertion raised by the later
            // checks or the closing is not swallowed.
            OBAssertionCapture reports;  // the importer reports a CFI it cannot follow
            openAndRead(controller.get());
        }
        ASSERT_TRUE(controller->documentViewController());
        EXPECT_EQ(controller->bookOpenDestinationIsTOC(), c.toc);
        // The CFI and the fragment are cleared whether or not they led anywhere, so a refused one
        // cannot be tried again.
        EXPECT_TRUE(controller->openingCFIOverride().empty());
        EXPECT_TRUE(controller->openingFragmentOverride().empty());
        EXPECT_EQ(controller->openingAbsolutePageIndexOverride(), c.pageAfter);
        if (!c.toc) {
            EXPECT_EQ(controller->documentViewController()->currentChapter(), c.chapter);
            // An open that lands on a page tells the animator exactly once; the count is set back
            // to 0 at the end of each round to keep this true for the next case.
            EXPECT_EQ(animator->told, 1);
        }
        controller->close(false);
        controller->assetViewControllerDidCloseAnimated(false);
        controller->view()->removeFromSuperview();
        animator->told = 0;
    }
}

TEST_F(HXBookViewControllerOpeningPositionTest, ALocationBeforeTheOpenBecomesTheOverrideAndOneOfNoKindOpensAtTheSavedPlace) {
    {
        Ref<HXBookViewController> controller = controllerFor(package());
        Ref<TLocation> location = adopt(new TLocation());
        location->text = "epubcfi(/6/6!/4)";
        // Shown but not yet open: there is no document view controller at this point, so the
        // location can only be remembered.
        show(controller.get());
        controller->openToLocation_animated(location.get(), true);
        EXPECT_EQ(controller->openingCFIOverride(), "epubcfi(/6/6!/4)");
        // The open finishes asynchronously, so the run loop is pumped until the document view
        // controller appears.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return controller->documentViewController() != nullptr; }));
        EXPECT_FALSE(controller->bookOpenDestinationIsTOC());
        EXPECT_EQ(controller->documentViewController()->currentChapter(), 2u);
        controller->close(false);
        controller->assetViewControllerDidCloseAnimated(false);
        controller->view()->removeFromSuperview();
    }
    Ref<HXBookViewController> controller = controllerFor(package());
    Ref<TPlainLocation> plain = adopt(new TPlainLocation());
    show(controller.get());
    controller->openToLocation_animated(plain.get(), true);
    EXPECT_TRUE(controller->openingCFIOverride().empty());
    // Neither override is filled by a location without a cfi, so the open goes on as if none had
    // been given.
    EXPECT_EQ(controller->openingAbsolutePageIndexOverride(), OBNotFound);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return controller->documentViewController() != nullptr; }));
    EXPECT_TRUE(controller->bookOpenDestinationIsTOC()) << "no saved place: the contents";
}

TEST_F(HXBookViewControllerOpeningPositionTest, ALocationGivenWhileTheBookIsReadIsTriedOnceItsPagesExist) {
    // The flag says whether the location leads to a place. A CFI of more than 4100 characters and
    // a text that is no CFI both end at the contents.
    const std::pair<std::string, bool> cases[] = {
        {"epubcfi(/6/6!/4)", true},
        {"epubcfi(/6/6" + std::string(4100, '6') + "!/4)", false},
        {"not a cfi", false},
    };
    for (const auto& [cfi, lands] : cases) {
        // Cut to 20 characters, as the second case would otherwise print thousands of digits.
        SCOPED_TRACE(cfi.substr(0, 20));
        Ref<HXBookViewController> controller = controllerFor(package());
        openAndRead(controller.get(), false);
        Ref<TLocation> location = adopt(new TLocation());
        location->text = cfi;
        controller->openToLocation_animated(location.get(), true);
        // The location object itself is kept, not its text, which is why the pointers are
        // compared.
        EXPECT_EQ(controller->openingLocationOverride(), location.get()) << "no pages yet: kept for the open";
        show(controller.get());
        ASSERT_TRUE(controller->documentViewController());
        // Given up after the single try, also when the location led nowhere.
        EXPECT_FALSE(controller->openingLocationOverride());
        EXPECT_EQ(controller->bookOpenDestinationIsTOC(), !lands);
        if (lands) {
            EXPECT_EQ(controller->documentViewController()->currentChapter(), 2u);
        }
        controller->close(false);
        controller->assetViewControllerDidCloseAnimated(false);
        controller->view()->removeFromSuperview();
    }
}

TEST_F(HXBookViewControllerOpeningPositionTest, APageAtOrPastThePageCountIsNoPlace) {
    Ref<HXBookViewController> controller = controllerFor(package());
    controller->setOpeningAbsolutePageIndexOverride(0);
    openAndRead(controller.get());
    ASSERT_TRUE(controller->documentViewController());
    Ref<OBObject> model = controller->navigationModel();
    const uint64_t count = dynamic_cast<HXDocumentNavigationModel*>(model.get())->pageCount();
    // With a single page, 0 and count - 1 would be the same case and the upper bound would go
    // untested.
    ASSERT_GT(count, 1u);
    // Valid pages run from 0 to count - 1. In a book of 12 pages, 11 is a place and 12 is not.
    const std::pair<uint64_t, bool> cases[] = {{0, true}, {count - 1, true}, {count, false}, {OBNotFound, false}};
    for (const auto& [page, valid] : cases) {
        EXPECT_EQ(controller->p_isPageLocationValid(HXPageLocation::makeWithAbsolutePageIndex(page).get()), valid) << page;
        // The same page as an opening override: one that names no page counts as unset.
        controller->setOpeningAbsolutePageIndexOverride(page);
        // Asking has a side effect: an invalid page is reset to OBNotFound by this call, which the
        // next check relies on. A valid one is kept.
        EXPECT_EQ(controller->p_hasDestinationPage(), valid) << page;
        EXPECT_EQ(controller->openingAbsolutePageIndexOverride(), valid ? page : OBNotFound) << page;
    }
    EXPECT_FALSE(controller->p_isPageLocationValid(nullptr));
}

TEST_F(HXBookViewControllerOpeningPositionTest, TheHighWaterMarkOnlyRisesWithinZeroToOneAndTheContainerHearsOnce) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        OBValue stored;
        // Reported in this order to one controller, so each value meets the mark the previous one
        // left.
        std::vector<OBValue> progress;
        size_t notices;
        // In the first case 0.04 raises the mark silently, 0.3 raises it and sends the notice, and
        // 0.6 changes nothing: once the mark is past the significant value it stays at 0.3.
        double markAfter;
    } cases[] = {
        {"0.04 keeps it, 0.3 tells, 0.6 is silent", OBValue(), {OBValue(0.04), OBValue(0.3), OBValue(0.6)}, 1, 0.3},
        {"a stored mark that is not a number is ignored", OBValue(nan), {OBValue(0.3)}, 1, 0.3},
        {"an infinite stored mark is ignored", OBValue(inf), {OBValue(0.02)}, 0, 0.02},
        {"a stored mark past the significant one stays", OBValue(0.5), {OBValue(0.9)}, 0, 0.5},
        {"a reported progress that is not a number is ignored", OBValue(), {OBValue(nan), OBValue(-inf), OBValue(0.01)}, 0, 0.01},
        {"a lower progress never lowers it", OBValue(), {OBValue(0.03), OBValue(0.01)}, 0, 0.03},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<HXBookViewController> controller = controllerFor(package());
        controller->setOpeningAbsolutePageIndexOverride(0);
        openAndRead(controller.get());
        ASSERT_TRUE(controller->documentViewController());
        Ref<TAnnotations> annotations = adopt(new TAnnotations());
        annotations->stored = c.stored;
        controller->documentViewController()->hxDocumentRoot()->setAnnotationController(annotations);
        Ref<TNavigator> navigator = adopt(new TNavigator());
        controller->documentViewController()->setDocumentNavigator(navigator);
        // Drops whatever the container heard during the open, so that the count covers the
        // progress reports alone.
        container->calls.clear();
        for (const OBValue& progress : c.progress) {
            navigator->progress = progress;
            controller->p_placeholderLocationDidChange();
        }
        EXPECT_EQ(container->count("significant"), c.notices);
        // Checked first, because a mark that holds no number would make the comparison below
        // meaningless.
        ASSERT_TRUE(controller->readingProgressHighwaterMark().isNumber());
        EXPECT_NEAR(controller->readingProgressHighwaterMark().doubleValue(), c.markAfter, 1e-6);
        controller->close(false);
        controller->assetViewControllerDidCloseAnimated(false);
        controller->view()->removeFromSuperview();
    }
}

TEST_F(HXBookViewControllerOpeningPositionTest, IntroMediaWithoutADestinationPageDoesNotWantTheContents) {
    Ref<HXBookViewController> controller = controllerFor(package());
    openAndRead(controller.get());
    ASSERT_TRUE(controller->documentViewController());
    EXPECT_FALSE(controller->p_hasDestinationPage());
    // The same controller first wants the contents, which shows that the intro media alone changes
    // the answer below.
    EXPECT_TRUE(controller->p_wantsToOpenToTOC());
    controller->setIntroMediaViewController(adopt(new TPlainLocation()));
    EXPECT_FALSE(controller->p_hasDestinationPage());
    EXPECT_FALSE(controller->p_wantsToOpenToTOC());
}

}  // namespace
