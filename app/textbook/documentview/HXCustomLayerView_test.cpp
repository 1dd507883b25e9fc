/*
 * Checks that values set on the view arrive on its layer, and that an image passes on both its
 * bitmap and its scale.
 */
#include "HXCustomLayerView.h"

#include "platform/draw/GFContext.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

namespace {

class HXCustomLayerViewTest : public UXToolkitTest {};

TEST_F(HXCustomLayerViewTest, ItsPropertiesAreItsLayers) {
    Ref<HXCustomLayerView> view = HXCustomLayerView::make({{0, 0}, {20, 20}});
    view->setBorderColor(UXColor::redColor().get());
    view->setBorderWidth(2);
    view->setContentsRect({{0, 0}, {0.5, 0.5}});
    view->setContentsCenter({{0.25, 0.25}, {0.5, 0.5}});
    view->setContentsGravity("resizeAspect");
    UXLayer* layer = view->layer();
    // The layer holds a GFColor and the view answers with a UXColor, so each side is compared in
    // its own colour type.
    EXPECT_TRUE(layer->borderColor()->isEqual(UXColor::redColor()->gfColor().get()));
    EXPECT_TRUE(view->borderColor()->isEqual(UXColor::redColor().get()));
    EXPECT_DOUBLE_EQ(layer->borderWidth(), 2);
    EXPECT_EQ(layer->contentsRect(), (GFRect{{0, 0}, {0.5, 0.5}}));
    EXPECT_EQ(layer->contentsCenter(), (GFRect{{0.25, 0.25}, {0.5, 0.5}}));
    EXPECT_EQ(layer->contentsGravity(), "resizeAspect");

    Ref<GFImage> bitmap = GFContext::makeBitmap(size_t(8), size_t(8))->makeImage();
    Ref<UXImage> image = UXImage::imageWithGFImage_scale_orientation(bitmap, 2, UXImageOrientation::Up);
    view->setContentsFromImage(image.get());
    // Comparing pointers demands the image's own bitmap here; an equal copy would fail.
    EXPECT_EQ(layer->contents().get(), image->gfImage().get());
    EXPECT_DOUBLE_EQ(view->contentsScale(), 2);
    view->setBackgroundColorFromPatternImage(image.get());
    // Only the presence of a background is checked, not the pattern it draws.
    EXPECT_TRUE(view->backgroundColor());
}

}  // namespace
