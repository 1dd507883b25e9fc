/*
 * Drives the page control on a test canvas with real touches and checks the page in the layout,
 * the changes its owner was told of and the layers shown. The owner plays the delegate and
 * supplies the dots, font and colour. Each test sets its pages through show(), which lays out the
 * canvas so that the dots have positions before a tap. With 3 pages their centres lie at x 132,
 * 150 and 168 of the canvas, and the tap points build on that.
 */
#include "HXWPageControlRep.h"

#include "HXWControlRepTesting.h"
#include "HXWControlContainer.h"
#include "HXWLabelLayer.h"
#include "HXWPageControlDelegate.h"
#include "HXWPageControlLayout.h"
#include "HXWPageIndicator.h"

#include "platform/core/OBRegistry.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFFont.h"
#include "platform/frameworks/rvreading/app/RVDVynCanvasViewController.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/infos/RVDGroupInfo.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

// Page dots 200 × 20 at (50, 100) of the canvas.
class TPageLayout : public HXWPageControlLayout {
public:
    static Ref<TPageLayout> make() {
        Ref<TPageLayout> l = adopt(new TPageLayout());
        l->initWithInfo(nullptr);
        return l;
    }
    Ref<RVDLayoutGeometry> frame() { return RVDLayoutGeometry::makeWithFrame({{50, 100}, {200, 20}}); }
};

// The widget: 8-point dots, its font and colour for the text, and the pages the reader turned to.
class TPageOwner : public OBObject {
public:
    std::vector<Ref<OBObject>> children;
    std::vector<std::pair<uint64_t, uint64_t>> changes;
    std::vector<Ref<OBObject>> childrenForLayout(OBObject*) { return children; }
    // Makes a new layer at each call, so a layer seen twice in a test can only come from the rep's
    // cache. It answers per state alone, which takes the rep through its fallback from the
    // per-page question.
    Ref<UXLayer> dot(OBObject*, int64_t state) {
        return HXWPageControlRep::dotLayerUsingColor_diameter(GFColor::makeGray(state ? 1 : 0.5).get(), 8);
    }
    Ref<OBObject> font(OBObject*) { return GFFont::makeWithName("DejaVuSans", 14); }
    Ref<GFColor> color(OBObject*) { return GFColor::makeGray(1); }
    // Records only what the rep reports as the reader's doing; pages set through show() do not
    // come this way.
    void changed(OBObject*, uint64_t from, uint64_t to) { changes.emplace_back(from, to); }
};

void registerOnce() {
    // The registry is shared by the whole process while SetUp runs for each test, so a static
    // initialiser keeps the classes from being defined again.
    static const bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        // The fixed frame is put in place as this class's computeLayoutGeometry, since frame()
        // itself overrides nothing in C++.
        r.def<TPageLayout, HXWPageControlLayout>("THXWPageLayout").dispatched("computeLayoutGeometry", &TPageLayout::frame);
        r.def<TPageOwner, OBObject>("THXWPageOwner")
            .adopts(HXWPageControlDelegateProtocol)
            .exposed("controlContainerChildrenForLayout:", &TPageOwner::childrenForLayout)
            .exposed("pageControl:layerForState:", &TPageOwner::dot)
            .exposed("pageControlCreateFont:", &TPageOwner::font)
            .exposed("pageControlTextColor:", &TPageOwner::color)
            .exposed("pageControl:didChangeInteractivelyFromPageIndex:toPageIndex:", &TPageOwner::changed);
        return true;
    }();
    (void)once;
}

class HXWPageControlRepTest : public hxwtest::ControlOnCanvasTest {
protected:
    void SetUp() override {
        registerOnce();
        hxwtest::ControlOnCanvasTest::SetUp();
        dots = TPageLayout::make();
        rep = showControl<HXWPageControlRep>(owner.get(), dots);
        ASSERT_TRUE(rep);
        // The delegate can come after the control is shown, because the layout still has no pages
        // and so no dot layer has been asked for.
        rep->setDelegate(owner.get());
    }
    // Sets the pages and brings the canvas up to date. The first layout pass carries the new
    // values to the rep; the invalidation and second pass have the layers placed again for them.
    void show(uint64_t pages, uint64_t current) {
        dots->setNumberOfPages(pages);
        dots->setCurrentPage(current);
        icc->layoutIfNeeded();
        icc->canvas()->invalidateLayers();
        icc->layoutIfNeeded();
        OBTestPump::drain();
    }
    // The rep holds its delegate weakly, so this reference is what keeps the owner alive during a
    // test.
    Ref<TPageOwner> owner = adopt(new TPageOwner());
    Ref<TPageLayout> dots;
    HXWPageControlRep* rep = nullptr;
};

}  // namespace

// Up to 10 pages show dots, the current one in its own look; 11 show the counter, counted from 1.
TEST_F(HXWPageControlRepTest, TenPagesShowDotsElevenTheCounter) {
    // Ten is the highest count that still gives dots, as kMostDots itself is not past the limit.
    show(10, 3);
    EXPECT_EQ(rep->indicators().size(), 10u);
    EXPECT_FALSE(rep->textIndicator());
    EXPECT_EQ(rep->currentPage(), 3u);
    EXPECT_NE(rep->indicators()[3]->layer(), rep->indicators()[2]->layer());
    EXPECT_NE(rep->indicators()[2]->layer(), rep->indicators()[4]->layer()) << "a layer of its own for each dot";
    UXLayer* third = rep->indicators()[2]->layer();
    // Moving the current page to 2 and back takes dot 2 from normal to current and to normal
    // again, which must bring back the very same layer.
    show(10, 2);
    show(10, 3);
    EXPECT_EQ(rep->indicators()[2]->layer(), third) << "cached";
    // They should lie two steps of 8 + 10 apart, 36 at scale 1. A layer shared between both could
    // have only one position.
    EXPECT_NE(rep->indicators()[2]->layer()->position().x, rep->indicators()[4]->layer()->position().x);

    show(11, 2);
    EXPECT_TRUE(rep->indicators().empty());
    ASSERT_TRUE(rep->textIndicator());
    EXPECT_EQ(rep->textIndicator()->string(), "3 of 11");
    EXPECT_EQ(rep->textIndicator()->fontName(), "DejaVuSans");
    EXPECT_TRUE(rep->textIndicator()->line());
    // The current page stays at 2 here, so just the count can make the text change.
    show(12, 2);
    EXPECT_EQ(rep->textIndicator()->string(), "3 of 12") << "a new count shows";

    // Going back below the limit must drop the label and build the dots anew.
    show(3, 1);
    EXPECT_FALSE(rep->textIndicator());
    EXPECT_EQ(rep->indicators().size(), 3u);
}

// A tap right of the current dot steps on, left of it back; at the ends it stays, or goes round with wrap.
TEST_F(HXWPageControlRepTest, TapsStepAndWrapAtTheEnds) {
    // The taps at x 200 and 60 lie outside the whole row, so each is right or left of the current
    // dot whichever that is. The y of 110 is the middle of the control, 100 + 20 / 2.
    struct Case {
        uint64_t current;
        GFPoint tap;
        bool wrap;
        uint64_t lands;
        const char* what;
    } cases[] = {
        {1, {200, 110}, false, 2, "right of the middle dot"},
        {1, {60, 110}, false, 0, "left of it"},
        {2, {200, 110}, false, 2, "right of the last dot, no wrap"},
        {2, {200, 110}, true, 0, "right of the last dot, wrap"},
        {0, {60, 110}, false, 0, "left of the first, no wrap"},
        {0, {60, 110}, true, 2, "left of the first, wrap"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dots->setWrapEnabled(c.wrap);
        show(3, c.current);
        // Drops what the tap of the previous case recorded, since all cases share one owner.
        owner->changes.clear();
        driver->wait(1);
        driver->tap(c.tap);
        OBTestPump::drain();
        EXPECT_EQ(dots->currentPage(), c.lands);
        // A tap that lands on the current page must stay silent, so the owner hears nothing at an
        // end without wrap.
        if (c.lands != c.current) {
            EXPECT_EQ(owner->changes, (std::vector<std::pair<uint64_t, uint64_t>>{{c.current, c.lands}}));
        } else {
            EXPECT_TRUE(owner->changes.empty());
        }
    }
}

// Jumping: a tap on a dot goes to its page; the counter takes no taps.
TEST_F(HXWPageControlRepTest, JumpsToTheDotTouchedAndTheCounterTakesNoTaps) {
    rep->setPageDirectlyToIndex(true);
    show(3, 0);
    // The row of 44 starts at 78 in the control, so the third dot is centred at 50 + 78 + 36 + 4 =
    // 168.
    driver->tap({168, 110});  // on the third dot
    OBTestPump::drain();
    EXPECT_EQ(dots->currentPage(), 2u);

    // Twenty pages show the counter. The tap hits the middle of the control, but the rep declines
    // the press and the page stays at 4.
    show(20, 4);
    driver->wait(1);
    driver->tap({150, 110});
    OBTestPump::drain();
    EXPECT_EQ(dots->currentPage(), 4u);
}

// The page count and the current page invalidate the control; no page is taken only when allowed.
TEST(HXWPageControlLayout, NoCurrentPageOnlyWhenAllowed) {
    // Needs no canvas, as only the layout's own setters are used. It has no pages yet and still
    // takes page 2, because the count is not consulted.
    Ref<HXWPageControlLayout> l = HXWPageControlLayout::makeWithTag_index(1, 0);
    l->setCurrentPage(2);
    l->setCurrentPage(OBNotFound);
    EXPECT_EQ(l->currentPage(), 2u);
    l->setAllowNoCurrentPage(true);
    l->setCurrentPage(OBNotFound);
    EXPECT_EQ(l->currentPage(), OBNotFound);
    // NaN fails the finite check and must read as 0, not spread into the dot positions.
    l->setSpacing(NAN);
    EXPECT_EQ(l->spacing(), 0);
}
