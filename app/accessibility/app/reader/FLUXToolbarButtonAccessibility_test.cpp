#include "app/accessibility/app/reader/FLReaderControlAccessibilityTesting.h"

#include "platform/draw/GFImage.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXToolbar.h"

#include <gtest/gtest.h>

namespace {

class FLUXToolbarButtonAccessibility : public FLReaderControlAccessibilityTest {
protected:
    // A toolbar item showing an image read from the file, as the toolbar shows it.
    UXView* itemShowing(const std::string& file) {
        const uint8_t pixel[4] = {0, 0, 0, 255};
        Ref<UXImage> image = UXImage::imageWithGFImage(GFImage::makeWithPixels(1, 1, GFBitmapFormat::RGBA, pixel, 4));
        obSend<void>(image.get(), obSel("setAccessibilityIdentifier:"), file);
        Ref<UXBarButtonItem> item = UXBarButtonItem::makeWithImage_style_target_action(image, UXBarButtonItemStylePlain, nullptr, OBSel());
        toolbar->setItems({item});
        return item->view();
    }
    Ref<UXToolbar> toolbar = UXToolbar::make({{0, 0}, {320, 44}});
};

}  // namespace

// The brightness and bookmark glyphs are named (whatever the file's scale); other images keep the button's label.
TEST_F(FLUXToolbarButtonAccessibility, TheBrightnessAndBookmarkGlyphsAreNamed) {
    struct Case {
        const char* file;
        const char* label;
        const char* hint;
    };
    for (const Case& c : {Case{"Images/brightness-nav-glyph@2x.png", "Brightness", "Double tap to change the screen brightness"},
                          Case{"Images/fl_tb_icon_bookmark.png", "Bookmark", ""}, Case{"Images/fl_tb_icon_search@2x.png", "", ""}}) {
        UXView* button = itemShowing(c.file);
        ASSERT_TRUE(button) << c.file;
        EXPECT_EQ(UXAccessibility::label(button), c.label) << c.file;
        EXPECT_EQ(obSend<std::string>(button, obSel("accessibilityHint")), c.hint) << c.file;
    }
}
