/*
 * Covers a section info by itself, then section layouts on a canvas. The first part needs only
 * pages with known indexes. The second follows a fixed order: pages are laid out by the page
 * controller, infos are given to the canvas and validated, and only then are the layouts asked
 * for.
 */
#include "HXSectionInfo.h"

#include "HXLayoutTesting.h"
#include "HXSectionLayout.h"

#include "platform/core/OBAssertion.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"

#include <gtest/gtest.h>

using namespace hxlayouttest;

TEST(HXSectionInfo, LastPageIsTheFirstOfTheLargestIndex) {
    Book book;
    book.setText("text");
    for (int i = 0; i < 6; ++i) book.addPage({Book::kLeftBody});
    Ref<HXModelPageInfo> other = HXModelPageInfo::makeWithContext(book.context.get());
    book.body->addPageInfo(other);  // index 6
    Ref<HXSectionInfo> section = HXSectionInfo::make();
    EXPECT_EQ(section->lastPage(), nullptr);
    EXPECT_TRUE(section->childInfos().empty());
    // The list is out of order and names one page twice: indexes 3, 5, 6, 5. The largest wins
    // wherever it stands.
    section->setPages({book.pages[3], book.pages[5], other, book.pages[5]});
    EXPECT_EQ(section->lastPage(), other.get());
    section->setPages({book.pages[3], book.pages[5], book.pages[5]});
    EXPECT_EQ(section->lastPage(), book.pages[5].get());
    // The duplicate page counts as a child of its own.
    EXPECT_EQ(section->childInfos().size(), 3u);
    EXPECT_EQ(section->parentInfo(), nullptr);

    OBAssertionCapture capture;
    section->setParentInfo(book.pages[0].get());
    // A null attachment is refused and reported just like a real one.
    section->setOwningAttachment(nullptr);
    EXPECT_FALSE(section->copyWithContext(nullptr));
    EXPECT_EQ(capture.reports().size(), 3u);
    EXPECT_EQ(section->parentInfo(), nullptr);
}

TEST(HXSectionLayout, FrameComesFromItsPageControllerAndTheNextSectionDependsOnIt) {
    Book book;
    book.buildChapter(4, false);
    Ref<HXPaginatedPageController> controller = book.controller();
    // All four pages are laid out although each section shows only one. The frame is therefore 4 *
    // 460 = 1840 wide: it follows the controller's pages, not those set on the info.
    controller->layoutThroughRelativePageIndex_layoutController(3, nullptr);
    Ref<HXSectionInfo> first = HXSectionInfo::make(), second = HXSectionInfo::make();
    for (HXSectionInfo* s : {first.get(), second.get()}) {
        s->setPageController(controller.get());
        s->setPages({book.pages[0]});
    }
    second->setAnchorAtOrigin(true);
    Ref<RVDLayoutController> canvas = RVDLayoutController::makeWithCanvas(nullptr);
    canvas->setInfos({first, second});
    canvas->validateLayouts();
    auto* a = dynamic_cast<HXSectionLayout*>(canvas->layoutForInfo(first.get()));
    auto* b = dynamic_cast<HXSectionLayout*>(canvas->layoutForInfo(second.get()));
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(GFRectEqualToRect(a->geometry()->frame(), {{0, 0}, {4 * 460, 100}}));
    // Dependence runs forward only: the first section's layout lists the second, and the last
    // lists none.
    ASSERT_EQ(a->dependentLayouts().size(), 1u);
    EXPECT_EQ(a->dependentLayouts()[0].get(), b);
    EXPECT_TRUE(b->dependentLayouts().empty());
    EXPECT_EQ(b->sectionLayout(), b);
    // The canvas gives up its sections before teardown, while the controller that supplies their
    // frames is still usable.
    canvas->setInfos({});
    canvas->validateLayouts();
    controller->teardown();
}
