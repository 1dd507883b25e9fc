/*
 * Checks the page geometry against visible toolkit windows: each test shows a window, builds a
 * geometry for a page size and compares the answers with expected figures. The fixture's
 * configuration supplies the single-page padding that narrows the box. The window has to be in
 * place before a size is asked for, because the geometry reads its frame at that moment. The last
 * test makes its calls by selector through the runtime instead of directly in C++.
 */
#include "app/reader/picturebook/FLPictureBookViewGeometry.h"

#include "app/reader/shell/controls/FLThumbnailBookViewConfiguring.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

namespace {

// A layout configuration with a given single-page padding.
class TConfiguration : public OBObject, public FLThumbnailBookViewConfiguring {
public:
    // The one value here that the geometry reads; the other answers just satisfy the interface.
    GFFloat padding = 60;
    GFFloat sideContentInset() override { return 0; }
    GFEdgeInsets tocButtonImageEdgeInsets() override { return {}; }
    GFEdgeInsets resumeButtonTitleEdgeInsets() override { return {}; }
    GFFloat tapToTurnWidth() override { return 0; }
    GFFloat singlePagePadding() override { return padding; }
};

class FLPictureBookViewGeometryTest : public UXToolkitTest {
protected:
    Ref<TConfiguration> configuration = adopt(new TConfiguration());
    // The spine flag is fixed at true because it enters none of the size or scale calculations.
    Ref<FLPictureBookViewGeometry> geometry(GFSize page, bool ignoresPadding = false) {
        return FLPictureBookViewGeometry::geometryWithContentSize_configuration_drawsSpine_ignoresPadding(page, configuration.get(), true,
                                                                                                           ignoresPadding);
    }
};

}  // namespace

TEST_F(FLPictureBookViewGeometryTest, ZeroSidesGiveScaleOneAndZeroSizes) {
    Ref<UXWindow> window = makeVisibleWindow({1024, 768});
    // Covers a zero width, a zero height and both, since either side alone must trigger the
    // fallback.
    for (GFSize page : {GFSize{0, 800}, GFSize{600, 0}, GFSize{0, 0}}) {
        Ref<FLPictureBookViewGeometry> g = geometry(page);
        for (bool spread : {false, true}) {
            EXPECT_EQ(g->scaleForSpread_landscape(spread, true), 1);
            EXPECT_TRUE(GFSizeEqualToSize(g->sizeForSpread_landscape(spread, true), GFSize{0, 0}));
        }
        EXPECT_TRUE(GFSizeEqualToSize(g->maximumSize(), GFSize{0, 0}));
    }
}

TEST_F(FLPictureBookViewGeometryTest, PagesFitTheWindowWithEvenWidths) {
    // Each row gives the window, the page, the two flags and the expected size of one page, not of
    // the whole spread. In the first row the width decides: 1024 / 1200 = 0.853 gives 512, and 800
    // / 600 × 512 = 682.67 rounds down to 682. In the second the box is 964 × 768, so the height
    // decides with 0.96. The rows with a window 5000 high leave the width to decide, which
    // isolates its rounding.
    struct Case {
        GFSize window, page;
        bool spread, ignoresPadding;
        GFSize expected;
    } cases[] = {
        // A spread of two 600 × 800 pages in a landscape tablet window: half the width, no padding taken off.
        {{1024, 768}, {600, 800}, true, false, {512, 682}},
        // One page: the padding (60) comes off the width, here the height decides.
        {{1024, 768}, {600, 800}, false, false, {576, 768}},
        // One page in portrait: 768 − 60 wide.
        {{768, 1024}, {600, 800}, false, false, {708, 944}},
        {{768, 1024}, {600, 800}, false, true, {768, 1024}},
        // 767.4 points is shown 768 wide (rounded down, then made even); 768.9 is shown 768 wide.
        {{767.4, 5000}, {1000, 1000}, false, true, {768, 768}},
        {{768.9, 5000}, {1000, 1000}, false, true, {768, 768}},
        // The height follows the declared aspect ratio and is rounded down.
        {{1024, 768}, {1200, 800}, false, true, {1024, 682}},
    };
    for (const Case& c : cases) {
        Ref<UXWindow> window = makeVisibleWindow(c.window);
        Ref<FLPictureBookViewGeometry> g = geometry(c.page, c.ignoresPadding);
        // Both values must give the same size, as the window's frame alone carries the
        // orientation.
        for (bool landscape : {false, true}) {
            const GFSize size = g->sizeForSpread_landscape(c.spread, landscape);
            EXPECT_EQ(size.width, c.expected.width) << c.window.width << " " << c.page.width << " spread " << c.spread;
            EXPECT_EQ(size.height, c.expected.height) << c.window.width << " " << c.page.width << " spread " << c.spread;
        }
        // Hidden before the next row shows its own window, so that this one is not left visible
        // when the next frame is looked up.
        window->setHidden(true);
    }
}

TEST_F(FLPictureBookViewGeometryTest, RotatingTheWindowChangesTheSizesAndTheMaximumIsTheWiderPage) {
    Ref<UXWindow> window = makeVisibleWindow({1024, 768});
    Ref<FLPictureBookViewGeometry> g = geometry({600, 800});
    const GFSize landscape = g->sizeForSpread_landscape(false, true);
    // The same geometry object is kept on purpose: its answer must move from 576 wide (768 / 800 ×
    // 600) to 708 (768 less the padding of 60) without being rebuilt.
    window->setFrame({{0, 0}, {768, 1024}});
    const GFSize portrait = g->sizeForSpread_landscape(false, true);
    EXPECT_NE(landscape.width, portrait.width);
    EXPECT_EQ(g->maximumSize().width, portrait.width);
    // The list the cache walks: the spread size twice, then the single page twice.
    const std::vector<GFSize> sizes = g->sizes();
    // Stops the test here on a wrong count, since the lines below index the vector.
    ASSERT_EQ(sizes.size(), 4u);
    EXPECT_TRUE(GFSizeEqualToSize(sizes[0], g->sizeForSpread_landscape(true, false)));
    EXPECT_TRUE(GFSizeEqualToSize(sizes[1], sizes[0]));
    EXPECT_TRUE(GFSizeEqualToSize(sizes[2], portrait));
    EXPECT_TRUE(GFSizeEqualToSize(sizes[3], portrait));
}

TEST_F(FLPictureBookViewGeometryTest, ScaleForSizeOfThePageOrOfItsPixels) {
    Ref<UXWindow> window = makeVisibleWindow({768, 1024});
    Ref<FLPictureBookViewGeometry> g = geometry({600, 800});
    const GFSize single = g->sizeForSpread_landscape(false, true);
    // The size is 708 × 944 and the scale 708 / 600 = 1.18; this takes the exact-match branch.
    EXPECT_DOUBLE_EQ(g->scaleForSize(single), g->scaleForSpread_landscape(false, true));
    // Matches no current page size, so the ratio of the widths answers: 1200 / 600.
    EXPECT_DOUBLE_EQ(g->scaleForSize({1200, 1600}), 2.0);
    // Pixel sizes follow the screen's scale.
    const GFSize pixels = FLPictureBookViewGeometry::imageSizeForSize({100, 50});
    EXPECT_DOUBLE_EQ(pixels.width, 100 * UXScreen::mainScreen()->scale());
    // Index 2 is the first single-page entry. A 600 × 800 page is not wide, so that entry is asked
    // for with the landscape flag true, just as single was.
    EXPECT_DOUBLE_EQ(g->imageSizes()[2].width, single.width * UXScreen::mainScreen()->scale());
}

TEST_F(FLPictureBookViewGeometryTest, AnswersByName) {
    Ref<UXWindow> window = makeVisibleWindow({1024, 768});
    OBClass* cls = obClassNamed("FLPictureBookViewGeometry");
    ASSERT_TRUE(cls);
    // Uses the selector without ignoresPadding, which passes false on. The arguments travel boxed
    // and in selector order.
    Ref<OBObject> g = obSendBoxed(cls, obSel("geometryWithContentSize:configuration:drawsSpine:"),
                                  {obBox(GFSize{600, 800}), OBValue(Ref<OBObject>(configuration)), OBValue(true)})
                          .object();
    ASSERT_TRUE(g);
    const GFSize size = obSendBoxed(g.get(), obSel("sizeForSpread:landscape:"), {OBValue(true), OBValue(true)}).structAs<GFSize>();
    // The same spread as the first row of the table above; the padding of the configuration must
    // not show in it.
    EXPECT_EQ(size.width, 512);
    EXPECT_EQ(obSendBoxed(g.get(), obSel("sizes"), {}).array().size(), 4u);
}
