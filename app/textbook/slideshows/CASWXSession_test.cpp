/*
 * Checks the small coloured square a playback session lays over its show while the debugging
 * default is on, and its absence while the default is off. A shared fixture helper builds the
 * page, the show and the document, and writes the user default before it makes the session. The
 * fixture's destructor removes the default again, so the setting doesn't carry over into the next
 * test.
 */
#include "app/textbook/slideshows/CASWXSession.h"

#include "app/textbook/slideshows/SWXDocument.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/draw/GFColor.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTransform3D.h"

#include <gtest/gtest.h>

namespace {

class CASWXSessionTest : public UXToolkitTest {
protected:
    ~CASWXSessionTest() override { OBUserDefaults::standardUserDefaults()->removeObjectForKey("enableShowdeckDebugging"); }

    // A 1024-point show drawn 512 points wide at (10, 20) on a page layer.
    Ref<CASWXSession> session(bool debugging, bool onPage = true) {
        OBUserDefaults::standardUserDefaults()->setBool(debugging, "enableShowdeckDebugging");
        document = SWXDocument::makeWithSWXBundle_swxDictionary(nullptr, OBValue::dictionary({{"slideCount", OBValue(1)}}));
        page = UXLayer::make();
        page->setBounds({{0, 0}, {800, 600}});
        show = UXLayer::make();
        show->setBounds({{0, 0}, {1024, 768}});
        // The position is the layer's centre on the page. At a scale of 0.5 the 1024 by 768 bounds
        // cover 512 by 384, so half of that, 256 and 192, is added to put the drawn corner at (10,
        // 20).
        show->setPosition({10 + 256, 20 + 192});
        show->setTransform(UXTransform3DMakeScale(0.5, 0.5, 1));
        if (onPage) page->addSublayer(show.get());
        return CASWXSession::makeWithSWXDocument_showLayer(document.get(), show.get());
    }

    Ref<SWXDocument> document;
    Ref<UXLayer> page, show;
};

TEST_F(CASWXSessionTest, WithDebuggingTheStatusSquareSitsAboveTheShowsBottomLeftCorner) {
    Ref<CASWXSession> s = session(true);
    ASSERT_TRUE(s->isDebuggingEnabled());
    UXLayer* square = s->statusLayer();
    ASSERT_TRUE(square);
    EXPECT_EQ(square->superlayer(), page.get());
    ASSERT_EQ(page->sublayers().size(), 2u);
    EXPECT_EQ(page->sublayers()[1].get(), square) << "directly above the show";
    const GFRect f = square->frame();
    EXPECT_DOUBLE_EQ(f.size.width, 12.5);
    EXPECT_DOUBLE_EQ(f.size.height, 12.5);
    EXPECT_DOUBLE_EQ(f.origin.x, 10 + 12.5);
    // The drawn show ends at 20 + 384 = 404. The square starts at 379 and is 12.5 high, so it ends
    // at 391.5 and leaves a gap of 12.5 below it, the same as on its left.
    EXPECT_DOUBLE_EQ(f.origin.y, 20 + 384 - 25);
    EXPECT_EQ(s->playbackStatus(), CASWXPlaybackStatusPreparing);
    EXPECT_TRUE(show->masksToBounds());
    s = nullptr;
    EXPECT_EQ(page->sublayers().size(), 1u) << "the square goes with its session";
}

TEST_F(CASWXSessionTest, TheSquaresColourFollowsTheStatus) {
    Ref<CASWXSession> s = session(true);
    struct Case {
        int32_t status;
        Ref<UXColor> colour;
    };
    // 0 and 9 lie outside 1 to 4 and are both expected to give green. They come after the red
    // cases, so a colour left over from the previous status would fail.
    const Case cases[] = {{1, UXColor::greenColor()}, {2, UXColor::orangeColor()}, {3, UXColor::redColor()},
                          {4, UXColor::redColor()},   {0, UXColor::greenColor()},  {9, UXColor::greenColor()}};
    for (const Case& c : cases) {
        s->setPlaybackStatus(c.status);
        EXPECT_EQ(s->playbackStatus(), c.status);
        ASSERT_TRUE(s->statusLayer()->backgroundColor());
        EXPECT_TRUE(s->statusLayer()->backgroundColor()->isEqualToColor(c.colour->gfColor().get(), 0.001)) << c.status;
    }
}

TEST_F(CASWXSessionTest, WithoutDebuggingThereIsNoSquareAndAShowPlacedLaterGetsOne) {
    Ref<CASWXSession> quiet = session(false);
    EXPECT_FALSE(quiet->isDebuggingEnabled());
    EXPECT_EQ(quiet->statusLayer(), nullptr);
    // The status is kept even with no square to colour.
    quiet->setPlaybackStatus(3);
    EXPECT_EQ(quiet->playbackStatus(), 3);
    EXPECT_EQ(page->sublayers().size(), 1u);

    Ref<CASWXSession> later = session(true, false);
    ASSERT_TRUE(later->statusLayer());
    EXPECT_EQ(later->statusLayer()->superlayer(), nullptr);
    // The square was made while the show had no superlayer, so it hangs nowhere yet. The layout
    // pass after this step is what puts it on the page.
    page->addSublayer(show.get());
    later->layoutIfNeeded();
    EXPECT_EQ(later->statusLayer()->superlayer(), page.get());
    EXPECT_DOUBLE_EQ(later->statusLayer()->frame().size.width, 12.5);
}

}  // namespace
