#include "platform/ui/UXImageView.h"

#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

namespace {

class UXImageViewTest : public UXToolkitTest {};

// A black square on clear, the shape of a toolbar glyph.
Ref<UXImage> glyph() {
    return UXImage::imageWithGFImage(GFImage::makeByDrawing({4, 4}, 1, false, [](GFContext& c) {
        c.setFillColor(GFColor::black());
        c.fillRect({{0, 0}, {4, 4}});
    }));
}

GFPixel shown(UXImageView* view) {
    auto* image = dynamic_cast<GFImage*>(view->layer()->contents().get());
    return image ? image->pixelAt(1, 1) : GFPixel{};
}

}  // namespace

// A template image shows its shape in the tint it inherits, and follows the tint as it changes or as the view moves
// under another tint; any other image keeps its own colours.
TEST_F(UXImageViewTest, ATemplateImageShowsInTheTintItInherits) {
    Ref<UXView> blue = UXView::make({{0, 0}, {10, 10}}), red = UXView::make({{0, 0}, {10, 10}});
    blue->setTintColor(UXColor::colorWithRed_green_blue_alpha(0, 0, 1, 1));
    red->setTintColor(UXColor::colorWithRed_green_blue_alpha(1, 0, 0, 1));
    Ref<UXImageView> view = UXImageView::makeWithImage(glyph()->imageWithRenderingMode(UXImageRenderingMode::AlwaysTemplate));
    blue->addSubview(view.get());
    EXPECT_EQ(shown(view.get()), (GFPixel{0, 0, 255, 255}));
    blue->setTintColor(UXColor::colorWithRed_green_blue_alpha(0, 1, 0, 1));
    EXPECT_EQ(shown(view.get()), (GFPixel{0, 255, 0, 255}));
    red->addSubview(view.get());
    EXPECT_EQ(shown(view.get()), (GFPixel{255, 0, 0, 255}));

    view->setImage(glyph());
    EXPECT_EQ(shown(view.get()), (GFPixel{0, 0, 0, 255}));
}
