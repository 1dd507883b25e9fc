#include "HXDocumentPreviewViewController.h"

#include "app/textbook/bookview/HXBookViewTesting.h"
#include "app/textbook/documentview/HXInteractiveCanvasController.h"
#include "app/textbook/layout/HXSectionController.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelContentNodeAnchor.h"
#include "app/textbook/model/HXModelLink.h"
#include "app/textbook/model/HXModelPageAnchor.h"
#include "app/textbook/model/HXNavigationUnit.h"
#include "app/textbook/model/HXPresentationType.h"
#include "app/textbook/model/HXVynDocument.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace hxbookviewtest;

namespace {

// The fixture's book has chapters of 3, 2 and 4 pages (absolute pages 0-2, 3-4 and 5-8); it opens at its first
// page.
class HXDocumentPreviewViewControllerTest : public BookViewTest {
protected:
    void TearDown() override {
        if (book) {
            queue()->setSuspended(false);
            book->view()->removeFromSuperview();
            plugin->didCloseBook(plugin->currentBook().get());
        }
        book = nullptr;
        BookViewTest::TearDown();
    }
    // With `held`, content nodes not yet loaded wait on their queue until it is resumed.
    void openBook(bool held = false) {
        book = controllerFor(package(textbookfixture::Package()));
        ASSERT_TRUE(book);
        book->setOpeningAbsolutePageIndexOverride(0);
        openAndRead(book.get());
        ASSERT_TRUE(book->documentViewController());
        if (held) queue()->setSuspended(true);
    }
    OBOperationQueue* queue() const { return root()->contentLoadOperationQueue(); }
    HXDocumentRoot* root() const { return book->hxDocument()->hxDocumentRoot().get(); }
    HXModelContentNode* nodeOf(uint64_t chapter) const {
        HXNavigationUnit* unit = book->documentViewController()->navigationUnitForChapterIndex(chapter);
        return unit && !unit->nodes().empty() ? unit->nodes().front().get() : nullptr;
    }
    Ref<HXPresentationType> paginated() const {
        return HXPresentationType::paginatedPresentationTypeInContext(root()->context());
    }
    Ref<OBObject> pageAnchor(uint64_t chapter, uint64_t page) const {
        return HXModelPageAnchor::makeWithContentNode_relativePageIndex_presentationType(nodeOf(chapter), page, paginated());
    }
    HXDocumentPreviewViewController* previewOf(const Ref<OBObject>& anchor, bool pulse = false) {
        return dynamic_cast<HXDocumentPreviewViewController*>(book->previewViewControllerForNavigableAnchor_willPulse(anchor.get(), pulse).get());
    }

    Ref<HXBookViewController> book;
};

}  // namespace

TEST_F(HXDocumentPreviewViewControllerTest, AnAnchorIntoTheBookShowsItsPageOnTheKeptPreviewsOwnCanvas) {
    openBook();
    HXInteractiveCanvasController* readerCanvas =
        dynamic_cast<HXInteractiveCanvasController*>(book->documentViewController()->interactiveCanvasController());
    const size_t readerInfos = readerCanvas ? readerCanvas->infosToDisplay().size() : 0;
    struct Case {
        const char* what;
        Ref<OBObject> anchor;
        uint64_t chapter, relativePage;
    } cases[] = {
        {"the third chapter's second page", pageAnchor(2, 1), 2, 1},
        {"the second chapter's first page", pageAnchor(1, 0), 1, 0},
        {"a chapter named by its content node opens at its first page",
         HXModelContentNodeAnchor::contentNodeAnchorWithContentNode(nodeOf(2)), 2, 0},
    };
    HXDocumentPreviewViewController* first = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HXDocumentPreviewViewController* preview = previewOf(c.anchor);
        ASSERT_TRUE(preview);
        if (!first) first = preview;
        EXPECT_EQ(preview, first) << "one preview, kept for every peek";
        EXPECT_EQ(preview->delegateObject(), book.get());
        HXSectionController* section = preview->activeSectionController();
        ASSERT_EQ(section, preview->paginatedSectionController());
        ASSERT_TRUE(section->currentNavigationUnit());
        EXPECT_EQ(section->currentNavigationUnit()->nodes().front().get(), nodeOf(c.chapter));
        EXPECT_TRUE(GFRectEqualToRect(preview->contentRect(), section->canvasRectForRelativePageIndex(c.relativePage)));
        EXPECT_TRUE(GFSizeEqualToSize(preview->preferredContentSize(), section->pageSize())) << "one page, not two-up";
    }
    ASSERT_TRUE(first);
    EXPECT_NE(static_cast<OBObject*>(first->icc()), static_cast<OBObject*>(readerCanvas)) << "a canvas of its own";
    if (readerCanvas) {
        EXPECT_EQ(readerCanvas->infosToDisplay().size(), readerInfos) << "the reader's canvas is left alone";
    }
    EXPECT_FALSE(first->icc()->allowsPinchZoom());
}

TEST_F(HXDocumentPreviewViewControllerTest, ShowingThePreviewPutsItsCanvasAtThePageAndHidingItEmptiesTheCanvas) {
    openBook();
    HXDocumentPreviewViewController* preview = previewOf(pageAnchor(2, 2));
    ASSERT_TRUE(preview);
    preview->view()->setFrame({{0, 0}, preview->preferredContentSize()});
    preview->beginAppearanceTransition_animated(true, false);
    window->addSubview(preview->view());
    preview->endAppearanceTransition();
    OBTestPump::drain();
    EXPECT_FALSE(preview->icc()->infosToDisplay().empty()) << "the page's section is on the preview's canvas";
    EXPECT_TRUE(preview->visibleRelativePageRange().location <= 2 &&
                2 < preview->visibleRelativePageRange().location + preview->visibleRelativePageRange().length);
    preview->beginAppearanceTransition_animated(false, false);
    preview->view()->removeFromSuperview();
    preview->endAppearanceTransition();
    EXPECT_TRUE(preview->icc()->infosToDisplay().empty());
}

TEST_F(HXDocumentPreviewViewControllerTest, WhatNamesNoPlaceInTheBookHasNoPreview) {
    openBook();
    EXPECT_FALSE(previewOf(nullptr));
    EXPECT_FALSE(previewOf(HXModelBoundAnchor::makeWithContentNode(nodeOf(1)))) << "an anchor of no kind the preview knows";
    EXPECT_FALSE(book->previewViewControllerForModelLink_willPulse(nullptr, false));
}

TEST_F(HXDocumentPreviewViewControllerTest, ALinkIntoTheBookPreviewsTheChapterItNames) {
    openBook();
    Ref<HXModelLink> link = HXModelLink::makeWithTarget_context("opub:///0/0/0/OPS/genes.xhtml", root()->context());
    auto* preview = dynamic_cast<HXDocumentPreviewViewController*>(
        book->previewViewControllerForModelLink_willPulse(link.get(), false).get());
    ASSERT_TRUE(preview);
    HXSectionController* section = preview->activeSectionController();
    ASSERT_TRUE(section && section->currentNavigationUnit());
    EXPECT_EQ(section->currentNavigationUnit()->nodes().front().get(), nodeOf(1));
}

TEST_F(HXDocumentPreviewViewControllerTest, AContentNodeThatDoesNotLoadWithinTenSecondsShowsNoPreviewAndALaterPeekDoes) {
    openBook(true);
    HXModelContentNode* node = nodeOf(2);
    ASSERT_TRUE(node);
    ASSERT_FALSE(node->isLoaded()) << "its load waits on the held queue";
    OBManualClockScope manual;
    OBClock::shared().setAdvancesWhenIdle(false);
    const double start = OBClock::shared().now();
    const double limit = HXDocumentPreviewViewController::kContentNodeWaitLimit;
    std::atomic<bool> done{false};
    // The preview waits on the main thread: the clock is moved from another one, a second at a time, until the
    // wait gives up.
    std::thread mover([&] {
        while (!done) {
            OBClock::shared().advance(1);
            std::this_thread::yield();
        }
    });
    const bool shown = previewOf(pageAnchor(2, 1)) != nullptr;
    done = true;
    mover.join();
    EXPECT_FALSE(shown);
    EXPECT_GE(OBClock::shared().now(), start + limit) << "it waited the whole limit";
    OBClock::shared().setAdvancesWhenIdle(true);
    queue()->setSuspended(false);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return node->isLoaded(); }));
    EXPECT_TRUE(previewOf(pageAnchor(2, 1))) << "the load went on for the reader";
}

TEST_F(HXDocumentPreviewViewControllerTest, ThePagesLinkPreviewsAskTheBookViewWhichAnswersWithThePreview) {
    openBook();
    HXDocumentViewController* pages = book->documentViewController();
    // What the pages' preview controller asks, by name, for a link into the book.
    Ref<OBObject> provider = obSendBoxed(pages, obSel("modelViewControllerProviderForPreviewController:"), {OBValue()}).object();
    ASSERT_EQ(provider.get(), static_cast<OBObject*>(book.get()));
    const OBSel previewSel = obSel("previewViewControllerForModelLink:willPulse:");
    ASSERT_TRUE(obRespondsToSelector(provider.get(), previewSel));
    Ref<HXModelLink> link = HXModelLink::makeWithTarget_context("opub:///0/0/0/OPS/glossary.xhtml", root()->context());
    Ref<OBObject> shown = obSendBoxed(provider.get(), previewSel, {OBValue(Ref<OBObject>(link)), OBValue(true)}).object();
    auto* preview = dynamic_cast<HXDocumentPreviewViewController*>(shown.get());
    ASSERT_TRUE(preview) << "a link into the book peeks at its place, not the failure haptic";
    EXPECT_EQ(preview->activeSectionController()->currentNavigationUnit()->nodes().front().get(), nodeOf(2));
}
