/*
 * Checks the HUD through its layers' frames, its layout flag and its drawn pixels. The fixture
 * puts a 320 by 40 HUD in a window with a title that measures 50 by 10, so the expected numbers
 * follow from the default margin of 15 and height of 36. Setters do not move the layers at once,
 * so the tests call layoutIfNeeded before they read frames.
 */
#include "DXHUDTrack.h"

#include "platform/draw/GFAttributedString.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFFont.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXControl.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXShapeLayer.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTextLayer.h"

#include <cmath>
#include <limits>
#include <string>

namespace {

// Ten characters of the test font at 10 points: 50 points wide, 10 high.
Ref<GFAttributedString> fiftyPointTitle() {
    return GFAttributedString::make("abcdefghij", {{std::string(GFFontAttributeName), OBValue(GFFont::makeTestFont(10))}});
}

// A 320 × 40 HUD in a window.
class DXHUDTrackTest : public UXToolkitTest {
protected:
    void SetUp() override {
        window = makeVisibleWindow({400, 300});
        hud = DXHUDTrack::make({{0, 100}, {320, 40}});
        window->addSubview(hud.get());
        hud->setTitle(OBValue(fiftyPointTitle()));
    }
    // Reads the flag on the layer, which layoutIfNeeded clears again.
    bool requestsLayout() const { return hud->layer()->needsLayout(); }
    Ref<UXWindow> window;
    Ref<DXHUDTrack> hud;
};

}  // namespace

TEST_F(DXHUDTrackTest, StartsAsADarkBubbleOfTheSystemFontBetweenZeroAndOne) {
    Ref<DXHUDTrack> fresh = DXHUDTrack::make();
    EXPECT_EQ(fresh->minimumValue(), 0);
    EXPECT_EQ(fresh->maximumValue(), 1);
    EXPECT_EQ(fresh->horizontalMargin(), 15);
    EXPECT_EQ(fresh->verticalHeight(), 36);
    EXPECT_EQ(fresh->cornerRadius(), 8);
    EXPECT_TRUE(fresh->shapeColor()->isEqual(UXColor::colorWithWhite_alpha(0, 0.9).get()));
    EXPECT_EQ(fresh->textLayer()->fontSize(), 17);
    EXPECT_EQ(fresh->font()->pointSize(), 17);
    EXPECT_EQ(fresh->font()->fontName(), UXFont::systemFontOfSize(17)->fontName());
    EXPECT_TRUE(fresh->title().isNull());
    const OBDictionary attributes = fresh->_synthesizedTextAttributes();
    EXPECT_EQ(attributes[GFFontAttributeName].objectAs<GFFont>()->size(), 17);
    EXPECT_TRUE(attributes[GFForegroundColorAttributeName].objectAs<GFColor>()->isEqual(GFColor::white().get()));
}

// The bubble is the text and both margins wide, centred over the value, and pushed back inside the track.
TEST_F(DXHUDTrackTest, TheBubbleFollowsTheValueAndStaysInsideTheTrack) {
    // One HUD runs through all the cases, so each starts from the value and range that the one
    // before left behind. valueAfter is the clamped value that layout writes back: 1.2 and
    // infinity become 1, -3 and NaN become 0.
    struct Case {
        float minimum, maximum, value;
        double x;
        float valueAfter;
    } cases[] = {
        {0, 1, 0.5f, 120, 0.5f}, {0, 1, 0, 0, 0},    {0, 1, 1, 240, 1},
        {0, 1, 1.2f, 240, 1},    {0, 1, -3, 0, 0},   {1, 1, 1, 0, 1},  // no range: the centre is the left edge
        {0, 1, std::numeric_limits<float>::quiet_NaN(), 0, 0},
        {0, 1, std::numeric_limits<float>::infinity(), 240, 1},
    };
    for (const Case& c : cases) {
        hud->setMinimumValue(c.minimum);
        hud->setMaximumValue(c.maximum);
        hud->setValue(c.value);
        // The range setters ask for no layout and an unchanged value does not either, so the test
        // asks itself.
        hud->setNeedsLayout();
        hud->layoutIfNeeded();
        const GFRect bubble = hud->quoteShapeLayer()->frame();
        EXPECT_EQ(bubble.origin.x, c.x) << c.value;
        // The 36 point bubble in a 40 point track leaves 2 above it.
        EXPECT_EQ(bubble.origin.y, 2) << c.value;
        EXPECT_EQ(bubble.size.width, 80) << c.value;
        EXPECT_EQ(bubble.size.height, 36) << c.value;
        EXPECT_EQ(hud->value(), c.valueAfter) << c.value;
        // The text sits inside the margins, centred in the bubble's height (one point up).
        const GFRect text = hud->textLayer()->frame();
        EXPECT_EQ(text.origin.x, c.x + 15) << c.value;
        // 2 for the bubble, 13 of free space above the text, less the one point up.
        EXPECT_EQ(text.origin.y, 14) << c.value;
        EXPECT_EQ(text.size.width, 50) << c.value;
        EXPECT_EQ(text.size.height, 10) << c.value;
    }
    // The shape layer lies under the text layer, both on top of the view's layer.
    const auto& sublayers = hud->layer()->sublayers();
    // Stops here with fewer than two sublayers, since size() - 2 would wrap round.
    ASSERT_GE(sublayers.size(), 2u);
    EXPECT_EQ(sublayers[sublayers.size() - 2].get(), hud->quoteShapeLayer());
    EXPECT_EQ(sublayers.back().get(), hud->textLayer());
}

// The 50 point text needs an 80 point bubble on a 60 point track. The right-hand limit of 60 - 80
// = -20 is raised to 0, so the bubble runs past the right edge rather than the left.
TEST_F(DXHUDTrackTest, ABubbleWiderThanTheTrackStartsAtItsLeftEdge) {
    hud->setFrame({{0, 100}, {60, 40}});
    hud->setValue(1);
    hud->layoutIfNeeded();
    EXPECT_EQ(hud->quoteShapeLayer()->frame().origin.x, 0);
    EXPECT_EQ(hud->quoteShapeLayer()->frame().size.width, 80);
}

// The steps build on one another: the second nil follows the first, and asks for a layout because
// setTitle skips only a title that is equal and not null.
TEST_F(DXHUDTrackTest, OnlyTitleAndValueChangesAskForALayout) {
    hud->layoutIfNeeded();
    struct Step {
        const char* what;
        std::function<void()> change;
        bool requests;
    } steps[] = {
        {"same title", [&] { hud->setTitle(OBValue(fiftyPointTitle())); }, false},
        {"new title", [&] { hud->setTitle(OBValue("0:42")); }, true},
        {"same plain title", [&] { hud->setTitle(OBValue("0:42")); }, false},
        {"nil", [&] { hud->setTitle(OBValue()); }, true},
        {"nil again", [&] { hud->setTitle(OBValue()); }, true},
        {"same value", [&] { hud->setValue(hud->value()); }, false},
        {"new value", [&] { hud->setValue(0.25f); }, true},
        {"vertical offset", [&] { hud->setVerticalOffset(-14); }, false},
        {"font", [&] { hud->setFont(UXFont::systemFontOfSize(12).get()); }, false},
        {"margin", [&] { hud->setHorizontalMargin(10); }, false},
    };
    for (const Step& s : steps) {
        s.change();
        EXPECT_EQ(requestsLayout(), s.requests) << s.what;
        // Clears the flag, so the next step is judged by its own change alone.
        hud->layoutIfNeeded();
    }
    // The offset shows at the next layout: 14 points up from the centred position.
    hud->setNeedsLayout();
    hud->layoutIfNeeded();
    EXPECT_EQ(hud->quoteShapeLayer()->frame().origin.y, -12);
}

TEST_F(DXHUDTrackTest, TheTextSizeIsKeptUntilTheTitleOrTheFontChanges) {
    EXPECT_FALSE(hud->textSizeValid());
    EXPECT_EQ(hud->textSize().width, 50);
    EXPECT_TRUE(hud->textSizeValid());
    hud->textLayer()->setString(OBValue("a much longer title than before"));
    EXPECT_EQ(hud->textSize().width, 50);  // the layer changed behind the HUD's back: still the kept size
    // The layer now holds a plain string, so the new measurement uses this font; the attributed
    // title before it brought its own.
    hud->setFont(UXFont::systemFontOfSize(20).get());
    EXPECT_FALSE(hud->textSizeValid());
    EXPECT_GT(hud->textSize().width, 50);
    EXPECT_EQ(hud->font()->pointSize(), 20);
    EXPECT_EQ(hud->textLayer()->font().string(), UXFont::systemFontOfSize(20)->fontName());
}

TEST_F(DXHUDTrackTest, ColoursPassThroughToTheLayers) {
    hud->setTextColor(UXColor::redColor().get());
    hud->setShapeColor(UXColor::blueColor().get());
    EXPECT_TRUE(hud->textLayer()->foregroundColor()->isEqual(UXColor::redColor()->gfColor().get()));
    EXPECT_TRUE(hud->quoteShapeLayer()->fillColor()->isEqual(UXColor::blueColor()->gfColor().get()));
    EXPECT_TRUE(hud->textColor()->isEqual(UXColor::redColor().get()));
    // Null has to reach the layers and come back as null, not as a wrapped empty colour.
    hud->setTextColor(nullptr);
    hud->setShapeColor(nullptr);
    EXPECT_FALSE(hud->textColor());
    EXPECT_FALSE(hud->shapeColor());
}

TEST_F(DXHUDTrackTest, TouchesReachTheViewsBelow) {
    Ref<UXControl> below = UXControl::make({{0, 100}, {320, 40}});
    // Puts the control directly behind the HUD with the same frame, so it gets the touch only if
    // the HUD lets it through.
    window->insertSubview_belowSubview(below.get(), hud.get());
    window->layoutIfNeeded();
    EXPECT_EQ(window->hitTest_withEvent({160, 120}, nullptr), below.get());
    // The same place as (160, 120) in the window, in the HUD's own coordinates.
    EXPECT_EQ(hud->hitTest_withEvent({160, 20}, nullptr), nullptr);
}

TEST_F(DXHUDTrackTest, TheBubbleDrawsDarkWithItsTitleInside) {
    hud->setTitle(OBValue("0:42"));
    hud->setTextColor(UXColor::whiteColor().get());
    hud->setValue(0.5f);
    hud->layoutIfNeeded();
    // At scale 1 a point is one pixel, so layer frames serve as pixel positions.
    Ref<GFContext> c = GFContext::makeBitmap(GFSize{320, 40}, 1, GFBitmapFormat::RGBA, true);
    hud->layer()->renderInContext(c.get());
    // Five points in from the bubble's left edge lies within the 15 point margin, clear of the
    // glyphs, and row 20 is the middle of the 40. An alpha of 0.9 is 229.5 of 255, hence 230.
    const GFRect bubble = hud->quoteShapeLayer()->frame(), text = hud->textLayer()->frame();
    // Inside the bubble's margin: black at 0.9; outside it: nothing.
    EXPECT_TRUE(gfPixelNear(*c, size_t(bubble.origin.x + 5), 20, GFPixel{0, 0, 0, 230}));
    EXPECT_TRUE(gfPixelNear(*c, size_t(bubble.origin.x - 5), 20, GFPixel{0, 0, 0, 0}));
    // On the dark bubble only the white glyphs pass 200 in red. The bar for the count is low
    // because the exact number depends on the font's shapes.
    size_t light = 0;
    for (size_t y = size_t(text.origin.y); y < size_t(GFRectGetMaxY(text)); ++y)
        for (size_t x = size_t(text.origin.x); x < size_t(GFRectGetMaxX(text)); ++x)
            if (c->pixelAt(x, y).red > 200) ++light;
    EXPECT_GT(light, 10u);
}
