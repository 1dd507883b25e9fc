/*
 * Checks the button's fixed size, the mark each theme shows on screen and the image of the
 * highlighted state. The theme test renders a window and reads a pixel, so commit() has to come
 * before the screen image is taken.
 */
#include "HXWAdornmentCloseButton.h"

#include "platform/draw/GFImage.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXControl.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXView.h"

#include <gtest/gtest.h>

namespace {

class HXWAdornmentCloseButtonTest : public UXToolkitTest {};

TEST_F(HXWAdornmentCloseButtonTest, AnyFrameBecomesFortyFourSquareAtItsOrigin) {
    // A large, an empty and a flat frame, one with a negative origin: the size given must not
    // matter, only the origin.
    const GFRect frames[] = {{{10, 20}, {100, 100}}, {{0, 0}, {0, 0}}, {{-5, 7}, {300, 12}}};
    for (const GFRect& f : frames) {
        Ref<HXWAdornmentCloseButton> b = HXWAdornmentCloseButton::makeWithFrame_theme(f, 1);
        EXPECT_EQ(b->frame(), (GFRect{f.origin, {44, 44}})) << f.size.width;
        EXPECT_EQ(b->buttonSize(), (GFSize{44, 44}));
        EXPECT_FALSE(b->closeButtonTitle());
    }
    EXPECT_EQ(HXWAdornmentCloseButton::make()->frame(), (GFRect{{0, 0}, {44, 44}}));
}

TEST_F(HXWAdornmentCloseButtonTest, ThemeZeroShowsTheLightMarkOthersTheDarkOne) {
    Ref<UXWindow> window = makeVisibleWindow({100, 100});
    Ref<UXView> panel = UXView::make({{0, 0}, {100, 100}});
    // Mid grey, roughly 128, lies between the limits 60 and 200 below, so a mark that is not drawn
    // fails for either theme.
    panel->setBackgroundColor(UXColor::colorWithWhite_alpha(0.5, 1));
    window->addSubview(panel.get());
    // Grown to 44 × 44 from (28, 28), the button spans 28 to 72, which puts its centre at (50,
    // 50).
    Ref<HXWAdornmentCloseButton> button = HXWAdornmentCloseButton::makeWithFrame({{28, 28}, {10, 10}});
    panel->addSubview(button.get());
    struct Case { int64_t theme; bool light; };
    // Theme 0 comes again after 1 to test the way back, and 7 shows that 1 is not the only dark
    // theme.
    for (const Case& c : {Case{0, true}, Case{1, false}, Case{0, true}, Case{7, false}}) {
        button->setTheme(c.theme);
        ASSERT_TRUE(button->imageForState(UXControlStateNormal)) << c.theme;
        EXPECT_EQ(button->imageForState(UXControlStateDisabled), button->imageForState(UXControlStateNormal));
        commit();
        // The middle of the cross.
        const GFPixel p = UXWindow::screenImage(1)->gfImage()->pixelAt(50, 50);
        if (c.light) EXPECT_GT(p.red, 200) << c.theme;
        else EXPECT_LT(p.red, 60) << c.theme;
    }
}

TEST_F(HXWAdornmentCloseButtonTest, TheAlternateImageIsForTheHighlightedState) {
    Ref<HXWAdornmentCloseButton> b = HXWAdornmentCloseButton::make();
    Ref<UXImage> before = b->imageForState(UXControlStateNormal);
    b->setTheme(0);  // the same theme: nothing changes
    EXPECT_EQ(b->imageForState(UXControlStateNormal), before);
    Ref<HXWAdornmentCloseButton> other = HXWAdornmentCloseButton::makeWithFrame_theme({}, 1);
    b->setCloseButtonAlternateImage(other->closeButtonImage());
    b->updateImage();
    EXPECT_EQ(b->imageForState(UXControlStateHighlighted).get(), other->closeButtonImage());
}

}  // namespace
