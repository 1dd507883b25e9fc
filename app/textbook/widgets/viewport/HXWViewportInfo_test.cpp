#include "app/textbook/widgets/viewport/HXWViewportInfo.h"

#include "app/textbook/widgets/RVWPopoverTheme.h"
#include "app/textbook/widgets/viewport/HXWViewportTesting.h"

#include "platform/core/OBAssertion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

uint32_t hexOf(const RVUColor* color) {
    if (!color) return 0xDEAD;
    const GFRGBA c = color->gfColor()->rgba();
    return (uint32_t(std::lround(c.red * 255)) << 16) | (uint32_t(std::lround(c.green * 255)) << 8) | uint32_t(std::lround(c.blue * 255));
}

}  // namespace

TEST(HXWViewportInfo, TheThemeTakesTheBoxsFillAndStrokeAndFollowsAForcedColourAndBack) {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXWViewportInfo> viewport = hxwTestViewport(context.get(), {{10, 20}, {200, 150}}, {200, 600}, {0xFF0000}, 5);
    RVWPopoverTheme* theme = viewport->popoverTheme();
    ASSERT_NE(theme, nullptr);
    EXPECT_TRUE(theme->popoverHasGradientBackground());
    EXPECT_EQ(theme->popoverContentInsets(), (GFEdgeInsets{0, 0, 0, 0}));
    EXPECT_EQ(theme->popoverFadeInsets(), (GFEdgeInsets{8, 0, 8, 0}));
    EXPECT_EQ(hexOf(theme->popoverBackgroundColor()), 0xFFFFFFu);
    EXPECT_EQ(theme->popoverStroke(), viewport->stroke());

    viewport->updateBackgroundColor(RVUColor::colorWithGFColor(GFColor::makeWithHexValue(0x202020)).get());
    EXPECT_EQ(hexOf(theme->popoverBackgroundColor()), 0x202020u) << "a theme that forces its colours";
    viewport->updateBackgroundColor(nullptr);
    EXPECT_EQ(hexOf(theme->popoverBackgroundColor()), 0xFFFFFFu) << "back to the box's fill";

    EXPECT_EQ(viewport->frameViewSettings(), viewport.get());
    EXPECT_EQ(viewport->frameViewSize(), (GFSize{200, 150}));
    EXPECT_EQ(viewport->frameCanvasSize(), (GFSize{200, 600}));
    EXPECT_EQ(viewport->frameCanvasContentInsets(), (GFEdgeInsets{5, 5, 5, 5}));
    EXPECT_EQ(viewport->frameCanvasInfos().size(), 1u);
}

TEST(HXWViewportInfo, ABoxWithoutAColourFillIsReportedAndNoBoxAtAllIsLightGrey) {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXWViewportInfo> viewport = HXWViewportInfo::makeWithContext_geometry(context.get(), nullptr);
    OBAssertionCapture capture;
    viewport->setBackgroundShape(hxwTestFilledBox(context.get(), {{0, 0}, {100, 100}}, std::nullopt));
    EXPECT_TRUE(capture.contains("viewport widget must have a background color"));
    EXPECT_EQ(viewport->popoverBackgroundColor(), nullptr);

    Ref<HXWViewportInfo> bare = HXWViewportInfo::makeWithContext_geometry(context.get(), nullptr);
    bare->updateBackgroundColor(nullptr);
    EXPECT_EQ(hexOf(bare->popoverBackgroundColor()), 0xAAAAAAu);
}

// Book data: a size the engine cannot draw reads as the default box.
TEST(HXWViewportInfo, CanvasSizesOutsideTheEnginesRangeReadAsTheDefault) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const struct {
        GFSize given, read;
    } cases[] = {
        {{200, 600}, {200, 600}},   {{32767, 1}, {32767, 1}}, {{GFFloat(nan), 600}, {180, 200}}, {{200, GFFloat(inf)}, {180, 200}},
        {{-5, 600}, {180, 200}},    {{0, 600}, {180, 200}},   {{32768, 600}, {180, 200}},
    };
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXWViewportInfo> viewport = HXWViewportInfo::makeWithContext_geometry(context.get(), nullptr);
    EXPECT_EQ(viewport->canvasSize(), (GFSize{180, 200})) << "the importer's default";
    for (const auto& c : cases) {
        viewport->setCanvasSize(c.given);
        EXPECT_EQ(viewport->canvasSize(), c.read) << c.given.width << " × " << c.given.height;
    }
    viewport->setContentPadding(nan);
    EXPECT_EQ(viewport->contentPadding(), 0);
}
