/*
 * Checks a viewport rep twice over: its sizing functions on plain numbers, and a live rep on a
 * test page. show() builds a viewport over three coloured bands, hands it to the page's canvas
 * controller and settles the layout; the tests then question the rep, its layout and the inner
 * scrollable canvas controller. Expansion comes from a delegate set on the layout, followed by
 * another settle. The fixture is a template over the page class, so the same setup runs with the
 * widgets' touches off and on.
 */
#include "app/textbook/widgets/viewport/HXWViewportRep.h"

#include "app/textbook/widgets/canvas/HXWScrollableCanvasControlLayout.h"
#include "app/textbook/widgets/canvas/HXWScrollableCanvasController.h"
#include "app/textbook/widgets/reps/HXWCanvasTesting.h"
#include "app/textbook/widgets/viewport/HXWViewportLayout.h"
#include "app/textbook/widgets/viewport/HXWViewportTesting.h"

#include "platform/core/OBRuntime.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/canvas/RVDScrollView.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXShapeLayer.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace hxwtest;

namespace {

// Whoever presents the viewport expanded: mode 1 over its bounds.
class TExpandedHost : public OBObject {
public:
    int64_t widgetLayoutMode(OBObject*) { return 1; }
    GFRect widgetLayoutBounds() { return bounds; }
    // Unlike the 200 × 200 box on the page in both size and origin, so a frame equal to these
    // bounds can only have come from the host.
    GFRect bounds{{0, 0}, {400, 300}};
    static void obRegister(OBRegistry& r) {
        // The host has no delegate interface among its bases, so these registered selector names
        // are how a layout can find its two answers.
        r.def<TExpandedHost, OBObject>("THXWViewportExpandedHost")
            .exposed("widgetLayoutMode:", &TExpandedHost::widgetLayoutMode)
            .exposed("widgetLayoutBounds", &TExpandedHost::widgetLayoutBounds);
    }
};

void registerOnce() {
    // The static's initialiser runs once in the process, however many tests call this, so the
    // class is not defined in the shared registry a second time.
    static const bool once = [] {
        TExpandedHost::obRegister(OBRegistry::shared());
        return true;
    }();
    (void)once;
}

// Page is a dependent base, so its members have to be reached through this-> in here; the tests,
// built on a concrete alias, can name icc and touch directly.
template <class Page>
class ViewportOnPage : public Page {
protected:
    void SetUp() override {
        registerOnce();
        Page::SetUp();
    }
    // A 200 × 200 viewport at (100, 50) over a 200 × 600 canvas of red, green and blue bands.
    HXWViewportRep* show(double padding = 0, double stroke = 2, GFSize canvas = {200, 600}) {
        // With the defaults each band is 600 / 3 = 200 high, so one band exactly fills the window
        // at a time.
        viewport = hxwTestViewport(this->context.get(), {{100, 50}, {200, 200}}, canvas, {0xFF0000, 0x00FF00, 0x0000FF}, padding, stroke);
        this->icc->setInfosToDisplay({viewport});
        settle();
        // The cast gives null when the page has no rep for the info or one of another class, so a
        // test asserts on the result before using it.
        return dynamic_cast<HXWViewportRep*>(this->icc->repForInfo(viewport.get()));
    }
    // Layout runs on both sides of the pump: the first pass starts the work, the half second lets
    // delayed work finish, and the last pass takes in whatever that work changed.
    void settle() {
        this->icc->layoutIfNeeded();
        OBTestPump::drain();
        OBTestPump::runFor(0.5);
        this->icc->layoutIfNeeded();
        OBTestPump::drain();
    }
    Ref<HXWViewportInfo> viewport;
};

// A page that carries out presses with its widgets' touches off, as a textbook page does by default.
using HXWViewportRepTest = ViewportOnPage<PressingCanvasTest>;
// A page whose widgets take their own touches.
using HXWViewportRepOnInteractivePageTest = ViewportOnPage<CanvasTest>;

}  // namespace

TEST(HXWViewportRep, FadeSizesInsetsAndScalesOnPlainNumbers) {
    // The results are four times the scale, rounded with halves going up: 0.6 gives 2.4 and so 2,
    // while 0.625 gives 2.5 and so 3, where rounding to even would give 2.
    const struct {
        double scale, fade;
    } fades[] = {{0.5, 2}, {1, 4}, {2, 8}, {0.6, 2}, {0.625, 3}, {0, 0}};
    for (const auto& f : fades) EXPECT_EQ(HXWViewportRep::fadeSizeForViewScale(f.scale), f.fade) << f.scale;

    EXPECT_EQ(HXWViewportRep::contentInsets(5, 1, true), (GFEdgeInsets{5, 20, 5, 20})) << "expanded keeps 20 at the sides";
    EXPECT_EQ(HXWViewportRep::contentInsets(5, 1, false), (GFEdgeInsets{5, 5, 5, 5}));
    // Expanded, the side inset is the larger of the padding and 20, so 30 stays 30 where the 5
    // above became 20.
    EXPECT_EQ(HXWViewportRep::contentInsets(30, 1, true), (GFEdgeInsets{30, 30, 30, 30}));
    // The padding grows with the view scale: 5 × 2 = 10 on each side.
    EXPECT_EQ(HXWViewportRep::contentInsets(5, 2, false), (GFEdgeInsets{10, 10, 10, 10}));

    // The width ratio is 600 / 200 = 3, which the limit brings down to 1; the next line's 100 /
    // 200 = 0.5 is below the limit and stands.
    EXPECT_EQ(HXWViewportRep::viewScaleForFrameWidth(600, 200, 1.5, true), 1) << "a wide frame never fits above 1";
    EXPECT_EQ(HXWViewportRep::viewScaleForFrameWidth(100, 200, 1, true), 0.5);
    EXPECT_EQ(HXWViewportRep::viewScaleForFrameWidth(100, 200, 1.5, false), 1.5);
    // With a width of zero on either side there is no ratio to fit to, so the scale passed in
    // comes back unchanged.
    EXPECT_EQ(HXWViewportRep::viewScaleForFrameWidth(0, 200, 1.5, true), 1.5);
    EXPECT_EQ(HXWViewportRep::viewScaleForFrameWidth(100, 0, 1.5, true), 1.5);
}

TEST_F(HXWViewportRepTest, OnThePageTheRepFeedsTheScrollableCanvasOfItsControl) {
    HXWViewportRep* rep = show(10);
    ASSERT_NE(rep, nullptr);
    HXWViewportLayout* layout = rep->viewportLayout();
    ASSERT_NE(layout, nullptr);
    EXPECT_FALSE(layout->isExpanded()) << "no delegate, never expanded";
    ASSERT_EQ(layout->children().size(), 2u) << "the control, then the background shape";
    EXPECT_EQ(layout->children()[0].get(), static_cast<RVDAbstractLayout*>(layout->scrollableCanvasControlLayout()));
    EXPECT_EQ(layout->backgroundShapeLayout()->info(), viewport->backgroundShape());
    // The shape's frame is in the viewport's own coordinates: it starts at (0, 0), not at the
    // box's place on the page, (100, 50).
    EXPECT_EQ(layout->layoutGeometryForLayout(layout->backgroundShapeLayout())->frame(), (GFRect{{0, 0}, {200, 200}}));
    EXPECT_EQ(layout->layoutGeometryForLayout(layout), nullptr);

    HXWScrollableCanvasController* inner = rep->scrollableCanvasController();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->delegate(), rep);
    EXPECT_TRUE(inner->updateCanvasSizeOnLayout());
    // The canvas size leaves the padding out; the 10 points are reported separately as insets.
    EXPECT_EQ(rep->sizeOfCanvasForScrollableCanvasController(inner), (GFSize{200, 600}));
    EXPECT_EQ(rep->contentInsetsForScrollableCanvasController(inner), (GFEdgeInsets{10, 10, 10, 10}));
    // The empty second argument does not narrow the answer: all three bands are handed over.
    EXPECT_EQ(rep->scrollableCanvasController_infosToDisplayForViewport(inner, {}).size(), 3u);
    EXPECT_EQ(obSend<HXWScrollableCanvasController*>(rep, obSel("scrollableCanvasController")), inner) << "found by name";
    EXPECT_EQ(rep->scrollableCanvasController_maxViewScaleForFrameSize(inner, {200, 200}), 1);
    EXPECT_EQ(rep->scrollableCanvasController_allowsPinchZoomForFrameSize(inner, {200, 200}), 0);
    EXPECT_TRUE(rep->maintainScrollOffsetInFrameChangeForScrollableCanvasController(inner));

    // The two calls belong together: the first turns rasterizing on for the inner canvas and the
    // second has to turn it off again.
    rep->viewScrollWillChange();
    EXPECT_TRUE(inner->rasterize()) << "while the page scrolls";
    rep->viewScrollingEnded();
    EXPECT_FALSE(inner->rasterize());
}

TEST_F(HXWViewportRepTest, TheBorderFollowsTheStrokeAndTheMaskFadesTopAndBottom) {
    HXWViewportRep* rep = show(10);
    ASSERT_NE(rep, nullptr);
    // The controller argument may be null here; the rep still gives its layer.
    auto* border = dynamic_cast<UXShapeLayer*>(rep->strokeLayerForScrollableCanvasController(nullptr));
    ASSERT_NE(border, nullptr);
    // The border takes the whole box, untouched by the padding of 10.
    EXPECT_EQ(border->bounds(), (GFRect{{0, 0}, {200, 200}}));
    EXPECT_FLOAT_EQ(border->lineWidth(), 2);
    EXPECT_EQ(border->fillColor(), nullptr);

    UXLayer* mask = rep->maskLayerForScrollableCanvasController(nullptr);
    ASSERT_NE(mask, nullptr);
    // The origin is the negative of the 10-point insets while the size stays that of the box, so
    // the mask covers the window and not just the padded content.
    EXPECT_EQ(mask->frame(), (GFRect{{-10, -10}, {200, 200}}));
    auto* image = dynamic_cast<GFImage*>(mask->contents().get());
    ASSERT_NE(image, nullptr);
    // Clear above the padded band, fading over 4 points from its top, opaque in the middle.
    auto alphaAt = [&](int y) { return image->pixelAt(100, size_t(y)).alpha / 255.0; };
    // The padded band runs from row 10 to row 190, with 4 rows of fade at each end. Row 5 lies
    // outside it, row 11 is in the top fade, row 100 is in the opaque middle, row 188 is in the
    // bottom fade and row 195 is outside again.
    EXPECT_LT(alphaAt(5), 0.01);
    EXPECT_GT(alphaAt(11), 0.05);
    EXPECT_LT(alphaAt(11), 0.6);
    EXPECT_GT(alphaAt(100), 0.99);
    EXPECT_GT(alphaAt(188), 0.05);
    EXPECT_LT(alphaAt(195), 0.01);

    // The scrollable canvas puts the mask on the inner canvas.
    HXWScrollableCanvasController* inner = rep->scrollableCanvasController();
    // The inner canvas may have no scroll view on this page; its first alternate layer is then the
    // one that has to carry the mask.
    UXLayer* target = inner->scrollView() ? inner->scrollView()->layer() : nullptr;
    if (!target) {
        std::vector<Ref<UXLayer>> layers;
        inner->addAlternateLayersToArray(&layers);
        ASSERT_FALSE(layers.empty());
        target = layers.front().get();
    }
    EXPECT_NE(target->mask(), nullptr);
}

TEST_F(HXWViewportRepTest, NoStrokeGivesNoBorderAndAPaddingOfZeroNoInset) {
    // For a width of 0 the helper sets no stroke at all, so this covers a missing stroke and not
    // one of zero width.
    HXWViewportRep* rep = show(0, 0);
    ASSERT_NE(rep, nullptr);
    EXPECT_EQ(rep->strokeLayerForScrollableCanvasController(nullptr), nullptr);
    UXLayer* mask = rep->maskLayerForScrollableCanvasController(nullptr);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->frame(), (GFRect{{0, 0}, {200, 200}}));
    auto* image = dynamic_cast<GFImage*>(mask->contents().get());
    ASSERT_NE(image, nullptr);
    EXPECT_LT(image->pixelAt(100, 0).alpha / 255.0, 0.3) << "the fade starts at the box's edge";
    // Without padding the 4-row fade starts at row 0, so row 8 is already past it.
    EXPECT_GT(image->pixelAt(100, 8).alpha / 255.0, 0.99);
}

TEST_F(HXWViewportRepTest, ExpandedItCentresFitsToWidthKeepsSideMarginsAndDropsBorderAndMask) {
    HXWViewportRep* rep = show(5);
    ASSERT_NE(rep, nullptr);
    Ref<TExpandedHost> host = adopt(new TExpandedHost());
    HXWViewportLayout* layout = rep->viewportLayout();
    layout->setDelegate(host.get());
    // The frame and the children checked below are results of a layout pass, so a new delegate
    // needs one before they can be read.
    settle();
    ASSERT_TRUE(layout->isExpanded());
    EXPECT_EQ(layout->geometry()->frame(), host->bounds);
    EXPECT_EQ(layout->children().size(), 1u) << "the shape is not shown expanded";
    HXWScrollableCanvasController* inner = rep->scrollableCanvasController();
    EXPECT_EQ(rep->contentInsetsForScrollableCanvasController(inner), (GFEdgeInsets{5, 20, 5, 20}));
    // The requested 1.7 gives way to the fit: 600 / 200 = 3, limited to 1.
    EXPECT_EQ(rep->scrollableCanvasController_viewScaleForFrameSize_withScale(inner, {600, 300}, 1.7), 1);
    // The smallest scale is the plain fit to width, 100 / 200 = 0.5. The side margins are not
    // taken off first, which would give (100 − 40) / 200 = 0.3.
    EXPECT_EQ(rep->scrollableCanvasController_minViewScaleForFrameSize(inner, {100, 300}), 0.5);
    EXPECT_EQ(rep->scrollableCanvasController_maxViewScaleForFrameSize(inner, {100, 300}), 2);
    EXPECT_EQ(rep->scrollableCanvasController_allowsPinchZoomForFrameSize(inner, {100, 300}), 1);
    EXPECT_TRUE(rep->centeredInScrollViewForScrollableCanvasController(inner));
    // A viewport that is already expanded must not take a press as a request to expand.
    EXPECT_FALSE(rep->shouldRecognizePressOnRep(rep));
    EXPECT_EQ(rep->strokeLayerForScrollableCanvasController(inner), nullptr);
    EXPECT_EQ(rep->maskLayerForScrollableCanvasController(inner), nullptr);
    // Taken off while the local host is still alive, since the page and its layout last until the
    // fixture is torn down.
    layout->setDelegate(nullptr);
}

TEST_F(HXWViewportRepTest, ThePressOpensItExpandedAndItsBackgroundIsTheBoxsFill) {
    HXWViewportRep* rep = show();
    ASSERT_NE(rep, nullptr);
    EXPECT_NE(rep->pressableHandler(), nullptr) << "the page controller carries out presses";
    EXPECT_EQ(rep->pressableAction(), 2);
    EXPECT_TRUE(rep->wantsPressAction());
    EXPECT_TRUE(rep->shouldRecognizePressOnRep(rep));
    // Compared by address: what gets presented is the page's own info, not a copy of it.
    EXPECT_EQ(rep->expandedContentDrawableToPresent(), viewport.get());
    EXPECT_EQ(rep->hostICC(), icc.get());
    Ref<RVUColor> background = rep->expandedBackgroundColor();
    ASSERT_NE(background, nullptr);
    // The helper fills the box with 0xFFFFFF. The canvas's top band is 0xFF0000, whose green is 0,
    // so this tells the box's fill from the colour of the content.
    EXPECT_FLOAT_EQ(background->gfColor()->rgba().green, 1);
    EXPECT_EQ(rep->freeTransformableHandler(), nullptr) << "only the expanded rep can be pinched back";
}

TEST_F(HXWViewportRepTest, HostileCanvasSizesDrawTheDefaultBox) {
    // Only the width is unusable, yet the height of 600 does not survive either: the size is
    // replaced as a whole, not side by side.
    HXWViewportRep* rep = show(0, 2, {GFFloat(std::nan("")), 600});
    ASSERT_NE(rep, nullptr);
    EXPECT_EQ(rep->sizeOfCanvasForScrollableCanvasController(nullptr), (GFSize{180, 200}));
}

TEST_F(HXWViewportRepOnInteractivePageTest, ASwipeUpScrollsTheInnerCanvasTowardsItsBottom) {
    HXWViewportRep* rep = show();
    ASSERT_NE(rep, nullptr);
    HXWScrollableCanvasController* inner = rep->scrollableCanvasController();
    ASSERT_NE(inner, nullptr);
    ASSERT_NE(inner->scrollView(), nullptr) << "the page asked for its views";
    EXPECT_EQ(inner->scrollView()->contentOffset().y, 0);
    // The box spans y 50 to 250 on the page, so the drag starts 20 points above its bottom edge,
    // moves 160 up and ends still inside it.
    touch->pan({200, 230}, {200, 70}, 0.3, 10);
    // Leaves time for the movement after the finger lifts to come to rest before the offset is
    // read.
    OBTestPump::runFor(2);
    EXPECT_GT(inner->scrollView()->contentOffset().y, 100);
    // The furthest offset is the canvas height less the window height, 600 − 200 = 400.
    EXPECT_LE(inner->scrollView()->contentOffset().y, 400) << "no further than the canvas's bottom";
    UXLayer* mask = inner->scrollView()->layer()->mask().get();
    ASSERT_NE(mask, nullptr);
    // The mask lives in the coordinates of the scrolling layer, whose bounds origin moves with the
    // offset, so its frame has to be moved along on every scroll.
    EXPECT_EQ(mask->frame().origin.y, inner->scrollView()->bounds().origin.y) << "the fades stay over the window, not the content";
}
