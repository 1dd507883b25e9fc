/*
 * Checks the size the view asks for, first without an image and then for three proportions.
 */
#include "HXAspectFitImageView.h"

#include "platform/draw/GFContext.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

namespace {

class HXAspectFitImageViewTest : public UXToolkitTest {};

// Nothing is drawn into the bitmap, since only its proportions matter to the sizes checked here.
Ref<UXImage> imageOfSize(size_t width, size_t height) {
    return UXImage::imageWithGFImage(GFContext::makeBitmap(width, height)->makeImage());
}

TEST_F(HXAspectFitImageViewTest, AsksForTheImageAtThePreferredHeightRoundedUp) {
    Ref<HXAspectFitImageView> view = HXAspectFitImageView::make();
    EXPECT_EQ(view->contentMode(), UXViewContentModeScaleAspectFit);
    // Read before a preferred height is set, so the check below shows that a height alone changes
    // nothing.
    const GFSize none = view->intrinsicContentSize();
    view->setPreferredMaxLayoutHeight(25);
    EXPECT_EQ(view->intrinsicContentSize(), none) << "no image: the base's size";
    const struct {
        size_t width, height;
        double preferred;
        GFSize expected;
    } cases[] = {
        {30, 20, 25, {38, 25}},   // 37.5 up to 38
        {100, 300, 25, {9, 25}},  // 8.33 up to 9
        {40, 40, 40, {40, 40}},
    };
    // One view serves all the cases, so each pass also shows that the size follows a new image and
    // height.
    for (const auto& c : cases) {
        view->setImage(imageOfSize(c.width, c.height));
        view->setPreferredMaxLayoutHeight(c.preferred);
        EXPECT_EQ(view->intrinsicContentSize(), c.expected) << c.width << "x" << c.height;
    }
}

}  // namespace
