/*
 * Checks how rows wrap, how a second list of images is treated, and that a band without height is
 * left alone. The view is 320 by 400, and the wrapping test uses four rows of 100, a band of 400.
 */
#include "app/mediacore/views/VXLibraryTiledBackgroundView.h"

#include "app/mediacore/imaging/UXImage+VXAdditions.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXTesting.h"

class VXLibraryTiledBackgroundViewTest : public UXToolkitTest {
protected:
    // Makes new image objects on each call, in a different grey for each index, so a row's image
    // can be told from its neighbour's.
    static std::vector<Ref<UXImage>> images(size_t n) {
        std::vector<Ref<UXImage>> out;
        for (size_t i = 0; i < n; ++i)
            out.push_back(imageWithSolidColor_atSize(UXColor::colorWithWhite_alpha(GFFloat(i) / 4, 1).get(), {4, 4}));
        return out;
    }
    Ref<VXLibraryTiledBackgroundView> view = UXView::makeWithFrame<VXLibraryTiledBackgroundView>({{0, 0}, {320, 400}});
};

TEST_F(VXLibraryTiledBackgroundViewTest, RowsWrapAroundTheBand) {
    view->setHeight(100);
    view->setImages(images(4));
    ASSERT_EQ(view->tiles().size(), 4u);
    EXPECT_EQ(view->tiles()[0]->frame(), (GFRect{{0, 0}, {320, 100}}));
    EXPECT_EQ(view->tiles()[3]->frame().origin.y, 300);
    // 550 past a band of 400 leaves 150, so the rows start at -150, -50, 50 and 150, and the
    // first, more than a row above the top, wraps to 250.
    view->setOffset({0, 550});
    const GFFloat expected[] = {250, -50, 50, 150};
    for (size_t i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(view->tiles()[i]->frame().origin.y, expected[i]) << i;
}

TEST_F(VXLibraryTiledBackgroundViewTest, LaterImagesGoToExistingRowsAndTheSameListChangesNothing) {
    view->setHeight(100);
    std::vector<Ref<UXImage>> first = images(2);
    view->setImages(first);
    // The list equals the stored one, so this returns before any row is touched.
    view->setImages(first);
    EXPECT_EQ(view->subviews().size(), 2u);
    std::vector<Ref<UXImage>> more = images(3);
    view->setImages(more);
    EXPECT_EQ(view->subviews().size(), 2u);  // images past the rows are not shown
    EXPECT_EQ(view->tiles()[1]->image(), more[1]);
}

TEST_F(VXLibraryTiledBackgroundViewTest, NoBandLaysOutNothing) {
    // A row height of 0, or no rows, has no band to wrap by: nothing moves, nothing divides by zero.
    view->setImages(images(3));
    // Three rows of height 0 give a band of 0, so the offset is stored but no frame is set.
    view->setOffset({0, 75});
    for (const auto& tile : view->tiles()) EXPECT_EQ(tile->frame().origin.y, 0);
    Ref<VXLibraryTiledBackgroundView> empty = UXView::makeWithFrame<VXLibraryTiledBackgroundView>({{0, 0}, {10, 10}});
    empty->setHeight(50);
    empty->setOffset({0, 120});
    EXPECT_TRUE(empty->subviews().empty());
}
