/*
 * Tests the page control's reading of a scroll view and the shadow swatch's handing of its shadow
 * to its tile layer. Both are driven partly through the object runtime, by class name and
 * selector, so their registration is checked along with their results. One object serves a whole
 * test, so later checks rely on what earlier steps left in it.
 */
#include "platform/frameworks/rvreading/canvas/RVKPageControl.h"
#include "platform/frameworks/rvreading/canvas/RVDShadowSwatch.h"
#include "platform/frameworks/rvreading/canvas/RVKToolbar.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/RVUColor.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXTesting.h"

#include <cmath>

namespace {
using RVKPageControlTest = UXToolkitTest;
}  // namespace

TEST_F(RVKPageControlTest, TakesItsPagesFromTheScrollViewBesideItAndSpeaksThem) {
    Ref<UXScrollView> scroll = UXScrollView::make({{0, 0}, {100, 50}});
    // Keeps the toolkit from adding insets of its own, so the offsets read back are those set
    // below.
    scroll->setContentInsetAdjustmentBehavior(UXScrollViewContentInsetAdjustmentNever);
    Ref<RVKPageControl> dots = obCast<RVKPageControl>(obClassNamed("RVKPageControl")->makeInstance());
    ASSERT_TRUE(dots) << "made by name, as a tree or a nib makes it";
    EXPECT_EQ(obSend<std::string>(dots.get(), obSel("accessibilityValue")), "") << "no pages yet";
    struct Case {
        double contentWidth, offset;
        int64_t pages, current;
    };
    // At a width of 100, content of 250 is two and a half pages and counts as 3, while no content
    // still counts as one. Offset 110 stands in the second page, index 1. The 1e12 case would give
    // 1e10 pages and is held to kMaxPages.
    for (Case c : {Case{300, 0, 3, 0}, Case{300, 110, 3, 1}, Case{250, 200, 3, 2}, Case{0, 0, 1, 0}, Case{1e12, 0, RVKPageControl::kMaxPages, 0}}) {
        scroll->setContentSize({c.contentWidth, 50});
        scroll->setContentOffset({c.offset, 0});
        dots->takePagesFromScrollView(scroll.get());
        EXPECT_EQ(dots->numberOfPages(), c.pages) << c.contentWidth;
        EXPECT_EQ(dots->currentPage(), c.current) << c.offset;
    }
    // Offset 100 over width 100 is index 1, spoken counting from one as page 2.
    scroll->setContentSize({300, 50});
    scroll->setContentOffset({100, 0});
    dots->takePagesFromScrollView(scroll.get());
    EXPECT_EQ(obSend<std::string>(dots.get(), obSel("accessibilityValue")), "page 2 of 3");
    dots->takePagesFromScrollView(UXScrollView::make().get());
    EXPECT_EQ(dots->numberOfPages(), 3) << "a scroll view without width changes nothing";
    EXPECT_TRUE(obIsKindOfClass(dots.get(), obClassNamed("UXPageControl")));
    EXPECT_TRUE(obIsKindOfClass(obClassNamed("RVKToolbar")->makeInstance().get(), obClassNamed("UXToolbar")));
}

TEST_F(RVKPageControlTest, AShadowSwatchShowsItsShadowUnderItsTile) {
    Ref<RVDShadow> shadow = RVDShadow::shadowWithAngle_offset_radius_opacity_color_enabled(
        90, 4, 3, 0.5, RVUColor::blackColor().get(), true);
    Ref<RVDShadowSwatch> swatch = RVDShadowSwatch::swatchWithShadow(shadow.get());
    EXPECT_EQ(obSend<Ref<RVDShadow>>(swatch.get(), obSel("shadow")).get(), shadow.get());
    UXLayer* tile = swatch->tileLayer();
    ASSERT_TRUE(tile);
    // An offset of 4 at 90 degrees becomes (0, -4); the tolerance allows for angles that do not
    // come out exact in floating point.
    EXPECT_NEAR(tile->shadowOffset().width, 0, 1e-9);
    EXPECT_NEAR(tile->shadowOffset().height, -4, 1e-9) << "at 90 degrees the shadow falls upwards";
    EXPECT_EQ(tile->shadowRadius(), 3);
    EXPECT_EQ(tile->shadowOpacity(), 0.5f);
    // The opacity given is 1, so the 0 expected next can only come from the enabled flag.
    swatch->setShadow(RVDShadow::shadowWithAngle_offset_radius_opacity_color_enabled(0, 4, 3, 1, RVUColor::blackColor().get(),
                                                                                      false).get());
    EXPECT_EQ(tile->shadowOpacity(), 0) << "a disabled shadow shows the tile alone";
    // Clearing the shadow must keep the same tile layer, since the pointer taken earlier is still
    // used.
    swatch->setShadow(nullptr);
    EXPECT_EQ(swatch->tileLayer(), tile);
    EXPECT_EQ(tile->shadowOpacity(), 0);
}
