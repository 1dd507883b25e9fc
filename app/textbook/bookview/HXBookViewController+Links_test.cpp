/*
 * Drives a book view controller through link following, page jumps, search results, the contents
 * reveal and the annotation mail, and checks which controller ends up in front and what gets
 * announced. The fixture puts the pages in front, installs a link resolver and then empties the
 * record of posted vantage changes, so a test sees only the posts it causes. Tests about moving
 * put a plain controller or the contents in front first, so that a jump has to bring the pages
 * back to pass.
 */
#include "HXBookViewController.h"

#include "HXBookViewControllerVantageTesting.h"
#include "app/reader/sharing/DXAnnotationGroupHTMLGenerator.h"
#include "app/textbook/model/HXBookDescription.h"
#include "app/textbook/model/HXModelBoundAnchor.h"
#include "app/textbook/model/HXModelLink.h"
#include "app/textbook/model/HXModelNavigableAnchor.h"
#include "app/textbook/navigation/HXTOCViewController.h"
#include "app/textbook/navigator/HXBookLinkResolver.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/system/PSDeviceModelScope.h"
#include "platform/ui/UXView.h"

#include <gtest/gtest.h>

void obRegisterLibrary_app_textbook_bookview_chapterbrowser(OBRegistry&);

using namespace hxbookvantagetest;

namespace {

class HXBookViewControllerLinks : public BookVantageTest {
protected:
    void SetUp() override {
        BookVantageTest::SetUp();
        showWithPages();
        controller->p_addViewControllerInFront_reason(pages.get(), std::string(HXVantageChangeReasonTransitionToDVC));
        HXDocumentRoot* root = book->root.get();
        // Document links go through the book's own resolver. The glossary side gets a bare object.
        controller->setBookLinkResolver(
            HXBookLinkResolver::makeWithDocumentLinkResolver_glossaryLinkResolver(root->documentLinkResolver(), adopt(new OBObject())));
        // Has to stay last: bringing the pages in front above is itself a vantage change, and its
        // posts would be counted against the test.
        posted.clear();
    }
    // Reasons in posting order, limited to posts the book view controller initiated. Tests that
    // expect complete silence check the unfiltered record instead.
    std::vector<std::string> reasons() const {
        std::vector<std::string> out;
        for (const Posted& p : posted)
            if (p.initiator == controller.get()) out.push_back(p.reason);
        return out;
    }
};

TEST_F(HXBookViewControllerLinks, AnAnchorWithNeitherNodeNorEntryGoesNowhere) {
    Ref<UXViewController> contents = UXViewController::make();
    controller->p_addViewControllerInFront_reason(contents.get(), std::string(HXVantageChangeReasonTransitionToTOC));
    posted.clear();
    // A real anchor object that leads nowhere, so the refusal can't rest on a null check of the
    // anchor alone.
    Ref<OBObject> nowhere = HXModelBoundAnchor::makeWithGlossaryEntry(nullptr);
    for (OBObject* anchor : {static_cast<OBObject*>(nullptr), nowhere.get()}) {
        EXPECT_FALSE(controller->followAnchor_pulse(anchor, true));
        EXPECT_EQ(controller->visibleViewController(), contents.get());
    }
    // The refusal has to come before any announcement: a post with no move after it would fail
    // here even though the contents stayed in front.
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(controller->previewViewControllerForNavigableAnchor_willPulse(nullptr, true), nullptr);
}

TEST_F(HXBookViewControllerLinks, ALinkFollowedWithoutAnimationLeavesTheAnimationSettingAsItWas) {
    Ref<HXModelLink> link = book->root->linkForNavigationUnitIndex(1);
    ASSERT_TRUE(link);
    Ref<UXViewController> contents = UXViewController::make();
    // Both starting values matter: code that simply switched animations back on afterwards would
    // pass with true and fail with false.
    for (bool before : {true, false}) {
        SCOPED_TRACE(before);
        // Repeated on each pass, because the link followed in the previous pass left the pages in
        // front.
        controller->p_addViewControllerInFront_reason(contents.get(), std::string(HXVantageChangeReasonTransitionToTOC));
        UXView::setAnimationsEnabled(before);
        // Sent by selector, so the method has to be reachable under this name as well as behave
        // correctly.
        EXPECT_TRUE(obSend<bool>(controller.get(), obSel("followLink:animated:"), static_cast<OBObject*>(link.get()), false));
        EXPECT_EQ(UXView::areAnimationsEnabled(), before);
        EXPECT_EQ(controller->visibleViewController(), pages.get());
        EXPECT_EQ(pages->currentChapter(), 1u);
    }
    // The setting is shared by all views and the last pass leaves it false, so it is turned back
    // on for whatever runs next.
    UXView::setAnimationsEnabled(true);
}

TEST_F(HXBookViewControllerLinks, PageJumpsAreAnnouncedAsNavigation) {
    controller->willJumpToPageLocation(nullptr);
    controller->didJumpToPageLocation(nullptr);
    // One entry from the will call and one from the did call, both made with a null location.
    EXPECT_EQ(reasons(), (std::vector<std::string>{std::string(HXVantageChangeReasonNavigation), std::string(HXVantageChangeReasonNavigation)}));
}

TEST_F(HXBookViewControllerLinks, SearchAnswersWhenNotOnScreenOrForNoPage) {
    int completions = 0;
    controller->searchFinished_completion(true, [&] { ++completions; });
    EXPECT_EQ(completions, 0) << "no search on screen: the completion is not called";
    // OBNotFound stands for no page, and the answer is null for it rather than a preview of some
    // default page.
    EXPECT_EQ(controller->previewViewControllerForSearchController_absolutePageIndex(nullptr, OBNotFound), nullptr);
    EXPECT_EQ(controller->p_storageAnchorForAbsolutePageIndex(OBNotFound), nullptr);
}

TEST_F(HXBookViewControllerLinks, RevealingTheContentsNeedsTheChapterBrowserAndANarrowScreen) {
    // No chapter browser in this program: nothing to reveal.
    EXPECT_FALSE(controller->canRevealTOC());
    EXPECT_EQ(controller->pageTargetRectForRevealingTOC(), GFRect{});
    EXPECT_EQ(controller->unmovingViewForRevealingTOC(), controller->view());
}

TEST_F(HXBookViewControllerLinks, ThePanRevealsTheChapterBrowserOnlyOnANarrowScreenAndFromAPlacedPage) {
    // The book view makes its chapter browser by class name.
    obRegisterLibrary_app_textbook_bookview_chapterbrowser(OBRegistry::shared());
    controller->setBookDescription(HXBookDescription::makeWithAsset_summary(adopt(new OBObject()), {}));
    EXPECT_FALSE(controller->canRevealTOC()) << "a regular-width tablet keeps its pinch";
    // From here to the end of the test the device is a phone, which is what turns the refusal
    // above into a yes for the same controller and book.
    PSDeviceModelScope phone{PSDeviceModel::phone()};
    ASSERT_TRUE(controller->canRevealTOC());
    auto* browser = dynamic_cast<HXTOCViewController*>(controller->chapterBrowserController());
    ASSERT_NE(browser, nullptr);
    // Pages never placed have no page to shrink into the browser: reported, and the pan changes nothing.
    ASSERT_EQ(pages->currentRelativePageIndex(), OBNotFound);
    {
        // The scope covers only the start of the pan, so the expected report is tied to that call
        // and not to the later steps.
        OBAssertionCapture capture;
        controller->willRevealTOC();
        EXPECT_TRUE(capture.contains("Current page index is bogus"));
    }
    EXPECT_EQ(browser->parentViewController(), controller.get());
    // Looks at the view only if it is already loaded. A browser that is a child with its view
    // unloaded or outside any superview passes.
    EXPECT_EQ(browser->isViewLoaded() ? browser->view()->superview() : nullptr, nullptr);
    // The rest of the pan still runs after the failed start, since a gesture goes on to its end:
    // the target stays an empty rectangle and the pages stay in front.
    controller->revealTOCAnimated_duration(false, 0);
    EXPECT_EQ(controller->pageTargetRectForRevealingTOC(), GFRect{});
    controller->endRevealTOC();
    EXPECT_EQ(controller->visibleViewController(), pages.get());
}

TEST_F(HXBookViewControllerLinks, ASearchResultFollowedBringsThePagesToItsChapter) {
    Ref<HXModelLink> link = book->root->linkForNavigationUnitIndex(1);
    ASSERT_TRUE(link);
    Ref<OBObject> anchor = controller->anchorFromLink(link.get());
    ASSERT_TRUE(anchor);
    Ref<UXViewController> contents = UXViewController::make();
    controller->p_addViewControllerInFront_reason(contents.get(), std::string(HXVantageChangeReasonTransitionToTOC));
    auto* result = dynamic_cast<HXModelNavigableAnchor*>(anchor.get());
    ASSERT_NE(result, nullptr) << "a search result is a navigable anchor";
    // Takes the anchor itself, not the link it was made from, so this covers the step after a link
    // has been resolved.
    obSend<void>(controller.get(), obSel("navigateToSearchResult:"), result);
    EXPECT_EQ(controller->visibleViewController(), pages.get());
    EXPECT_EQ(pages->currentChapter(), 1u);
}

TEST_F(HXBookViewControllerLinks, TheAnnotationMailFallsBackToTheDescriptionAndEscapesIt) {
    // A bare object offers no title or author of its own, which leaves the summary below as the
    // source for both.
    Ref<OBObject> asset = adopt(new OBObject());
    controller->setBookDescription(HXBookDescription::makeWithAsset_summary(
        asset, OBDictionary{{"book-info-title", OBValue(std::string("Cells & <Tissues>"))},
                            {"book-info-author", OBValue(std::string("A. \"Author\""))}}));
    Ref<OBObject> made = controller->htmlGeneratorWithAnnotations({});
    auto* generator = dynamic_cast<DXAnnotationGroupHTMLGenerator*>(made.get());
    ASSERT_NE(generator, nullptr);
    // The generator keeps the text as given. Escaping belongs to the document string, so doing it
    // earlier as well would escape the ampersand twice.
    EXPECT_EQ(generator->title(), "Cells & <Tissues>");
    EXPECT_EQ(generator->author(), "A. \"Author\"");
    const std::string html = generator->documentString();
    EXPECT_NE(html.find("Cells &amp; &lt;Tissues&gt;"), std::string::npos);
    // Finding the escaped title is not enough: a document that also held the raw one somewhere
    // else would pass the check above.
    EXPECT_EQ(html.find("<Tissues>"), std::string::npos);
    EXPECT_FALSE(controller->bookIsPaginatedForPortrait());
    EXPECT_TRUE(controller->bookIsPaginatedForLandscape());
}

}  // namespace
