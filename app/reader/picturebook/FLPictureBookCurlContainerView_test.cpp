/*
 * Takes one container through a whole curl: resize, insertion of a curl page, images on both
 * sides, then reset. The steps share the same container and build on each other, so their order
 * matters.
 */
#include "app/reader/picturebook/FLPictureBookCurlContainerView.h"

#include "app/reader/picturebook/FLPictureBookCurlPageView.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFImage.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

namespace {

class FLPictureBookCurlContainerViewTest : public UXToolkitTest {};

Ref<UXImage> pageImage() {
    // Four by four pixels at 4 bytes each: 16 bytes a row and 64 in all.
    return UXImage::imageWithGFImage(GFImage::makeWithPixelBuffer(4, 4, GFBitmapFormat::RGBA, std::vector<uint8_t>(64, 200), 16));
}

TEST_F(FLPictureBookCurlContainerViewTest, KeepsItsPagesUnderneathEveryCurlPage) {
    Ref<FLPictureBookCurlContainerView> container = FLPictureBookCurlContainerView::make({{0, 0}, {800, 500}});
    FLPictureBookCurlPageView* left = container->leftView();
    FLPictureBookCurlPageView* right = container->rightView();
    ASSERT_TRUE(left && right);
    EXPECT_TRUE(right->isRight());
    // Resized after creation, so the frames checked below come from the layout pass and not from
    // the initialiser.
    container->setFrame({{0, 0}, {600, 400}});
    container->layoutIfNeeded();
    EXPECT_EQ(left->frame(), (GFRect{{0, 0}, {300, 400}}));
    EXPECT_EQ(right->frame(), (GFRect{{300, 0}, {300, 400}}));

    // Inserted "at the bottom", a curl page still lies above both page views.
    Ref<UXView> curlPage = UXView::make();
    // Sent by selector, so the registered method is tested as well as the shift.
    obSend<void>(container.get(), obSel("insertSubview:atIndex:"), curlPage.get(), int64_t(0));
    EXPECT_EQ(container->subviews().back().get(), curlPage.get());
    EXPECT_EQ(container->subviews()[0].get(), left);

    // Spine and scale have to be set before the image, as both are read when the spine picture is
    // added.
    container->setDrawsSpine(true);
    container->setScale(0.5);
    container->setRightImage(pageImage().get());
    EXPECT_FALSE(right->isHidden());
    EXPECT_DOUBLE_EQ(right->scale(), 0.5);
    EXPECT_NE(right->gutter(), nullptr) << "the right page shows the spine";
    container->setLeftImage(pageImage().get());
    EXPECT_NE(left->image(), nullptr);

    container->reset();
    EXPECT_TRUE(container->isHidden());
    EXPECT_TRUE(left->isHidden() && right->isHidden());
    EXPECT_EQ(left->image(), nullptr);
    EXPECT_EQ(right->gutter(), nullptr);
    // The inserted curl page is gone; the spine picture never counted here, being a subview of the
    // page view.
    EXPECT_EQ(container->subviews().size(), 2u) << "only the two page views stay";
}

}  // namespace
