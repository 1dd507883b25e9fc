/*
 * Tests the button first as a lone layer and then inside a running deck. The lone layers show when
 * the composed picture is kept or replaced, that it reaches the layer's contents, and where a
 * blurred title shadow falls. They need bounds, title, font and title colour before anything is
 * composed; with one of these missing the plain background comes back. The deck test follows the
 * swap to a real button and a tap on it.
 */
#include "HXInteractiveButtonLayer.h"

#include "HXNoteCardContentLayer.h"
#include "HXNoteCardDeckTesting.h"
#include "HXNoteCardEmptyLayer.h"
#include "HXStudyOptions.h"

#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvutility/RVUColor.h"
#include "platform/frameworks/rvutility/RVUFont.h"
#include "platform/frameworks/rvutility/RVUImage.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXLayerRenderer.h"

namespace {

class HXInteractiveButtonLayerTest : public notecarddecktest::NoteCardDeckTest {};

TEST_F(HXInteractiveButtonLayerTest, ButtonImagesRecomposeOnlyWhenAnInputChanges) {
    // The block draws nothing because this test compares image addresses and sizes, not pixels.
    // The size differs from the button's on purpose, so that a composed picture can be told from
    // the background.
    Ref<RVUImage> background = RVUImage::imageWithSize_drawnUsingBlock({40, 20}, [](GFContext&) {});
    Ref<HXInteractiveButtonLayer> button = HXInteractiveButtonLayer::make();
    button->setBounds({{0, 0}, {120, 35}});
    button->setScale(1);
    button->setNormalBackgroundImage(background.get());
    // Compared by address: the very same object must come back, even though its 40 by 20 does not
    // match the bounds.
    EXPECT_EQ(button->normalImage(), background.get()) << "without a title the background shows unchanged";
    button->setTitleFont(RVUFont::systemFontOfSize(14).get());
    button->setTitleColor(RVUColor::blackColor().get());
    button->setTitle("View All Cards");
    // Held, so a new image cannot take the old one's address.
    Ref<RVUImage> composed(button->normalImage());
    EXPECT_NE(composed.get(), background.get());
    button->setTitle("View All Cards");
    EXPECT_EQ(button->normalImage(), composed.get()) << "the same title keeps the image";
    button->setBounds({{0, 0}, {140, 35}});
    EXPECT_NE(button->normalImage(), composed.get()) << "new bounds recompose";
    // The composed picture takes the size of the new bounds, not that of the background.
    EXPECT_EQ(button->normalImage()->size(), (GFSize{140, 35}));
}

// While its card moves the layer itself shows the composed picture.
TEST_F(HXInteractiveButtonLayerTest, TheDrawnButtonShowsItsImage) {
    Ref<RVUImage> background = RVUImage::imageWithSize_drawnUsingBlock({60, 30}, [](GFContext& c) {
        c.setFillColorRGBA(1, 0, 0, 1);
        c.fillRect({{0, 0}, {60, 30}});
    });
    Ref<HXInteractiveButtonLayer> button = HXInteractiveButtonLayer::make();
    button->setBounds({{0, 0}, {60, 30}});
    button->setScale(1);
    button->setNormalBackgroundImage(background.get());
    // The setters only asked for layout. Running it now puts the picture into the layer's contents
    // before the snapshot is taken.
    button->layoutIfNeeded();
    const UXLayerSnapshot shot = UXRenderLayerSnapshot(button.get(), false, 1);
    ASSERT_TRUE(shot.image);
    // Opaque red in alpha, red, green, blue order, read at the middle of the 60 by 30 button.
    EXPECT_EQ(shot.image->argbAt(30, 15), 0xFFFF0000u);
}

// The title's shadow with a blur radius is softened over more of the button, centred where the sharp one lies.
TEST_F(HXInteractiveButtonLayerTest, ATitleShadowWithABlurRadiusIsSoftenedWhereTheSharpOneLies) {
    Ref<HXInteractiveButtonLayer> button = HXInteractiveButtonLayer::make();
    button->setBounds({{0, 0}, {120, 40}});
    button->setScale(1);
    button->setTitleFont(RVUFont::systemFontOfSize(14).get());
    // A blue title over a red shadow, with no background, lets the count below tell the two apart
    // by colour alone.
    button->setTitleColor(RVUColor::colorWithRed_green_blue_alpha(0, 0, 1, 1).get());
    button->setTitleShadowColor(RVUColor::colorWithRed_green_blue_alpha(1, 0, 0, 1).get());
    button->setTitleShadowOffset({0, 8});
    button->setTitle("Wall");
    struct Ink {
        size_t pixels = 0;
        double y = 0, scale = 1;
    };
    // Composes the button with the given blur and measures its shadow: how many pixels it covers
    // and their mean row. A changed radius drops the kept picture, so the second call measures a
    // fresh one.
    auto shadowOf = [&](double blur) {
        button->setTitleShadowBlurRadius(blur);
        Ref<GFImage> image = button->normalImage()->GFImageForNaturalSize();
        Ink ink;
        // Pixels per point: an image 80 rows high for the 40 point button gives 2, and the
        // tolerance of 3 points below then means 6 rows.
        ink.scale = double(image->height()) / 40;
        for (size_t y = 0; y < image->height(); ++y)
            for (size_t x = 0; x < image->width(); ++x) {
                const GFPixel p = image->pixelAt(x, y);
                // Red above blue picks shadow pixels and leaves out those the title covers.
                if (p.alpha > 0 && p.red > p.blue) ++ink.pixels, ink.y += double(y);
            }
        // Without any ink the mean stays 0 and nothing is divided by zero; the check on the sharp
        // count then reports it.
        if (ink.pixels) ink.y /= double(ink.pixels);
        return ink;
    };
    const Ink sharp = shadowOf(0), soft = shadowOf(4);
    ASSERT_GT(sharp.pixels, 0u);
    // Multiplying before dividing keeps the whole-number loss small: 101 sharp pixels ask for more
    // than 151 soft ones.
    EXPECT_GT(soft.pixels, sharp.pixels * 3 / 2) << "spread over more of the button";
    // A halo shows round the title, so the centre moves a little; the other way up it would lie 16 points off.
    EXPECT_NEAR(soft.y, sharp.y, 3 * sharp.scale) << "the same way up, at the same offset";
}

TEST_F(HXInteractiveButtonLayerTest, RegistersWithTheRuntime) {
    OBClass* cls = obClassNamed("HXInteractiveButtonLayer");
    ASSERT_TRUE(cls);
    EXPECT_EQ(cls->superclass(), obClassNamed("RVDNoDefaultImplicitActionLayer"));
    // The runtime finds these by string, so a misspelt or dropped name would still compile; this
    // loop and the next catch it.
    for (const char* ivar : {"_normalBackgroundImage", "_pressedBackgroundImage", "_title", "_titleFont", "_titleColor", "_titleShadowColor",
                             "_titleShadowOffset", "_titleShadowBlurRadius", "_scale", "_normalImage", "_target", "_action"})
        EXPECT_TRUE(cls->ivarNamed(ivar)) << ivar;
    for (const char* sel : {"setNormalBackgroundImage:", "setPressedBackgroundImage:", "setTitle:", "setTitleFont:", "setTitleColor:",
                            "setTitleShadowColor:", "setTitleShadowOffset:", "setTitleShadowBlurRadius:", "setScale:", "setTarget:action:",
                            "setBounds:", "layoutSublayers", "swapIntoView:", "swapOutOfView:"})
        EXPECT_TRUE(cls->instancesRespondToSelector(obSel(sel))) << sel;
}

// All the chapter's cards hidden: the resting empty card's "View All Cards" is a real button, and a tap on
// it brings the cards back.
TEST_F(HXInteractiveButtonLayerTest, ATapOnTheRestingCardsButtonActs) {
    showCards({noteCard(2, "two"), noteCard(1, "one")});
    // Hiding this one style takes both cards away and leaves the empty card on top.
    deck()->studyOptions()->hideAnnotationStyle(1);
    driver()->wait(1);  // the cards fly out and the deck comes to rest
    window->layoutIfNeeded();
    auto* empty = dynamic_cast<HXNoteCardEmptyLayer*>(deck()->topNoteCard()->frontLayer()->bodyLayer());
    ASSERT_TRUE(empty && empty->viewAllCardsButton());
    // The drawn button is hidden by now but still has its place in the window, and the real one is
    // expected at that same point.
    const GFPoint centre = centreInWindow(empty->viewAllCardsButton());
    // The hit test must return the button itself; any other view here would mean that the tap goes
    // elsewhere.
    auto* real = dynamic_cast<UXButton*>(window->hitTest_withEvent(centre, nullptr));
    ASSERT_TRUE(real) << "the resting card's button is a real one";
    EXPECT_TRUE(empty->viewAllCardsButton()->isHidden()) << "the real button stands in the drawn one's place";
    driver()->tap(centre);
    driver()->wait(0.1);
    EXPECT_EQ(deck()->noteCardCount(), 2u) << "View All Cards shows the hidden cards again";
    EXPECT_FALSE(deck()->topNoteCard()->isFlipped()) << "the tap was the button's, not the deck's";
}

}  // namespace
