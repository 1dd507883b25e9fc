/*
 * Checks the lookups on a real canvas that shows one page of a laid-out book, then the fitting on
 * geometries made by hand. The first test needs the page controller to lay out its pages before
 * the section shows one, and takes the section off the canvas before tearing the controller down.
 */
#include "RVDLayout+HXAdditions.h"

#include "HXLayoutTesting.h"
#include "HXSectionInfo.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"
#include "platform/frameworks/rvreading/layout/RVDRootLayout.h"

#include <gtest/gtest.h>

using namespace hxlayouttest;

TEST(RVDLayoutHXAdditions, LayoutsFindTheirPageOrAnswerTheNoPageIndex) {
    Book book;
    book.buildChapter(3);
    Ref<HXPaginatedPageController> controller = book.controller();
    controller->layoutThroughRelativePageIndex_layoutController(2, nullptr);
    Ref<HXSectionInfo> section = HXSectionInfo::make();
    section->setPageController(controller.get());
    section->setPages({book.pages[1]});
    Ref<RVDLayoutController> canvas = RVDLayoutController::makeWithCanvas(nullptr);
    canvas->setInfos({section});
    canvas->validateLayouts();
    RVDLayout* picture = canvas->layoutForInfo(book.pictures[0].get());
    ASSERT_TRUE(picture);
    // The picture stands on the second page, so the index is 1 although that page is the only one
    // in the section.
    EXPECT_EQ(hxPageIndexOfLayout(picture), 1u);
    EXPECT_EQ(obSend<uint64_t>(picture, obSel("pageIndex")), 1u);
    // The section and the root lie above the pages, and the walk goes only upwards, so it meets no
    // page from either.
    EXPECT_EQ(hxPageIndexOfLayout(canvas->layoutForInfo(section.get())), HXNoPageIndex);
    EXPECT_EQ(hxPageIndexOfLayout(canvas->rootLayout()), HXNoPageIndex);
    EXPECT_TRUE(hxSectionLayoutOfLayout(picture));
    canvas->setInfos({});
    canvas->validateLayouts();
    controller->teardown();
}

TEST(RVDLayoutHXAdditions, GeometriesFitCentredInAFrame) {
    Ref<RVDLayoutGeometry> g = RVDLayoutGeometry::makeWithFrame({{10, 10}, {100, 50}});
    Ref<RVDLayoutGeometry> fitted = hxLayoutGeometryFittingLayoutGeometry_inFrame(g.get(), {{0, 0}, {50, 50}});
    EXPECT_TRUE(GFSizeEqualToSize(fitted->size(), {100, 50}));
    // The scale 0.5 makes the height 25, which leaves 12.5 above and below in a frame 50 high.
    EXPECT_TRUE(GFRectEqualToRect(fitted->frame(), {{0, 12.5}, {50, 25}}));
    // A zero width fits by the scale 1, centred.
    Ref<RVDLayoutGeometry> flat = RVDLayoutGeometry::makeWithFrame({{0, 0}, {0, 20}});
    EXPECT_TRUE(GFRectEqualToRect(hxLayoutGeometryFittingLayoutGeometry_inFrame(flat.get(), {{0, 0}, {40, 40}})->frame(),
                                  {{20, 10}, {0, 20}}));
}
