/*
 * Checks how the rendering controller turns highlights into layers: geometry, stacking, hit
 * testing, blending and removal. Most tests go through add(), which draws a highlight under a key
 * and hands back the layer the controller holds for it. Frames are in the space of the highlight's
 * lines, while paths are in the layer's own space. A layer's path opens with a move to the origin,
 * so rectCount and drawnBox leave that first element out.
 */
#include "app/reader/annotations/views/DXHighlightRenderingController.h"

#include "app/reader/annotations/views/DXAnnotationViewsTesting.h"
#include "app/reader/annotations/views/DXHighlightContainerLayer.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBBoxing.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"
#include "platform/draw/GFPath.h"
#include "platform/frameworks/vxcommoncore/DXAnnotationTheme.h"
#include "platform/ui/UXColor.h"

#include <cmath>
#include <limits>

namespace {
// Each drawn rectangle begins with a move of its own, so two rectangles give three moves and a
// result of 2. The path must hold at least its opening move: with none, the unsigned subtraction
// would wrap round to a huge count.
size_t rectCount(const GFPath& path) {
    size_t moves = 0;
    for (const GFPathElement& e : path.elements()) moves += e.type == GFPathElementType::MoveToPoint;
    return moves - 1;  // the path starts with a move to the origin
}

// The box of what the path draws, past its opening move to the origin.
GFRect drawnBox(const GFPath& path) {
    // The union has to start from the null rectangle, which adds nothing. A zero rectangle would
    // pull the origin into the box.
    GFRect box = GFRectNull;
    for (size_t i = 1; i < path.elements().size(); ++i)
        for (int k = 0; k < path.elements()[i].pointCount(); ++k)
            box = GFRectUnion(box, {path.elements()[i].points[k], {0, 0}});
    return box;
}
}  // namespace

class DXHighlightRenderingControllerTest : public DXAnnotationViewsTest {
protected:
    // GoogleTest builds a new fixture for each test, so keys such as "a" can recur without meeting
    // an earlier test's highlights.
    Ref<DXHighlightRenderingController> controller = DXHighlightRenderingController::make();
    // The returned pointer does not own the layer. It stays valid while the controller holds the
    // layer, so don't use it after removing the key unless something else keeps a reference.
    DXHighlightContainerLayer* add(const std::string& key, Ref<DXHighlight> h) {
        controller->addHighlight_forData(h.get(), key);
        return controller->containerLayerForHighlight(h.get());
    }
};

TEST_F(DXHighlightRenderingControllerTest, LinesBecomeOneLayerOverTheirUnion) {
    controller->setPageTheme(DXAnnotationPageThemeSepia);
    Ref<DXAnnotation> a = annotation(DXAnnotationStyleBlue);
    // The zero rectangle in the middle must be left out. The other two span x 0 to 110 and y 20 to
    // 58, hence the frame {0, 20, 110, 38}; counting the zero one would move the top to 0.
    auto* layer = add("a", highlight(a, {{{10, 20}, {100, 18}}, GFRectZero, {{0, 40}, {50, 18}}}));
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->frame(), (GFRect{{0, 20}, {110, 38}}));
    EXPECT_EQ(rectCount(*layer->path()), 2u);
    EXPECT_TRUE(layer->path()->containsPoint({15, 5}));  // the first line, moved into the layer
    EXPECT_EQ(obUnbox<GFRect>(layer->valueForUndefinedKey(std::string(kDXHighlightLayerCurrentRectKey))), layer->frame());
    auto theme = DXAnnotationTheme::themeForAnnotationStyle_pageTheme_isUnderline(DXAnnotationStyleBlue, 1, false);
    EXPECT_TRUE(layer->fillColor()->isEqual(theme->highlightColor()->gfColor().get()));
    EXPECT_FALSE(layer->isHidden());
    EXPECT_FALSE(layer->actionForKey("position"));
}

TEST_F(DXHighlightRenderingControllerTest, UnderlinesAreStripsAlongTheChosenEdge) {
    struct Case { int32_t direction; GFRect strip; };
    // The strips are in layer space, where the line {5, 5, 100, 20} starts at the origin. A strip
    // is 2 points thick, so the bottom one starts at 20 - 2 = 18 and the right one at 100 - 2 =
    // 98.
    const Case cases[] = {
        {0, {{0, 18}, {100, 2}}},  // bottom
        {1, {{0, 0}, {2, 20}}},    // left
        {2, {{98, 0}, {2, 20}}},   // right
        {7, {{0, 0}, {100, 20}}},  // unknown: the whole line
    };
    for (const Case& c : cases) {
        auto* layer = add("u", highlight(annotation(DXAnnotationStyleYellow, true), {{{5, 5}, {100, 20}}}, c.direction));
        ASSERT_EQ(rectCount(*layer->path()), 1u);
        EXPECT_EQ(drawnBox(*layer->path()), c.strip) << c.direction;
        // The next turn uses the same key, so the old highlight and its layer have to go first.
        controller->removeHighlightForData("u");
    }
}

TEST_F(DXHighlightRenderingControllerTest, StackingPutsHighlightsOldestFirstThenUnderlines) {
    // The underline has the earliest date, 10, and still comes last: the kind outranks the date.
    // The newer highlight is added before the older one, so insertion order would not pass.
    auto* under = add("under", highlight(annotation(1, true, 10), {{{0, 0}, {10, 10}}}));
    auto* newer = add("newer", highlight(annotation(2, false, 300), {{{0, 0}, {10, 10}}}));
    auto* older = add("older", highlight(annotation(3, false, 200), {{{0, 0}, {10, 10}}}));
    auto layers = controller->highlightLayers();
    ASSERT_EQ(layers.size(), 3u);
    EXPECT_EQ(layers[0].get(), older);
    EXPECT_EQ(layers[1].get(), newer);
    EXPECT_EQ(layers[2].get(), under);
}

TEST_F(DXHighlightRenderingControllerTest, HitsFollowLinesForUnderlinesAndThePathOtherwise) {
    auto* under = add("u", highlight(annotation(1, true), {{{0, 0}, {100, 20}}}));
    auto* two = add("h", highlight(annotation(1), {{{0, 0}, {100, 20}}, {{0, 40}, {100, 20}}}));
    struct Case { UXLayer* layer; GFPoint p; bool hit; };
    // The second layer covers both lines and is 60 points high, so y 30 lies inside its bounds but
    // in the gap from 20 to 40.
    const Case cases[] = {
        {under, {50, 5}, true},    // inside the line, above the 2-point strip
        {under, {150, 5}, false},  // outside the layer
        {two, {50, 10}, true},
        {two, {50, 30}, false},    // between the two lines
        {two, {50, 50}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(controller->layer_containsHighlightAtPoint(c.layer, c.p), c.hit);
    EXPECT_FALSE(controller->annotationUuidForHighlightLayer(two).empty());

    OBAssertionCapture capture;
    // A plain layer is no container layer and belongs to no highlight, so both lookups assert, yet
    // the answer is still a hit. The bounds are set so that the point lies inside the layer.
    Ref<UXLayer> stranger = UXLayer::make();
    stranger->setBounds({{0, 0}, {10, 10}});
    EXPECT_TRUE(controller->layer_containsHighlightAtPoint(stranger.get(), {5, 5}));
    EXPECT_TRUE(capture.contains("invalid nil value for 'shapeLayer'"));
    EXPECT_TRUE(capture.contains("invalid nil value for 'highlight'"));
}

TEST_F(DXHighlightRenderingControllerTest, BlendModesNeedFilters) {
    // Mode 1 is stored while filters are off, so the layer drawn next stays at mode 0 without a
    // filter.
    controller->setAnnotationBlendMode(1);
    auto* plain = add("a", highlight(annotation(1), {{{0, 0}, {10, 10}}}));
    EXPECT_EQ(plain->blendMode(), 0);
    EXPECT_TRUE(plain->compositingFilter().isNull());
    controller->setCanUseFilters(true);
    // Turning filters on only sets a flag; the layer already drawn takes it up when its highlight
    // is updated. The update draws into the same layer, so the pointer can be read again.
    controller->updatedHighlight(controller->highlightWithData("a"));
    EXPECT_EQ(plain->blendMode(), 1);
    EXPECT_EQ(plain->compositingFilter().string(), "multiply");

    struct Case { int32_t mode; const char* filter; };
    // One layer goes through all the cases, so mode 5 after mode 3 also checks that the "overlay"
    // filter is cleared. The mode itself is kept even where it has no filter.
    const Case cases[] = {{2, "screen"}, {3, "overlay"}, {5, nullptr}, {0, nullptr}};
    Ref<DXHighlightContainerLayer> layer = DXHighlightContainerLayer::layer();
    for (const Case& c : cases) {
        layer->setBlendMode(c.mode);
        EXPECT_EQ(layer->blendMode(), c.mode);
        if (c.filter) EXPECT_EQ(layer->compositingFilter().string(), c.filter);
        else EXPECT_TRUE(layer->compositingFilter().isNull());
    }
}

TEST_F(DXHighlightRenderingControllerTest, RenderingIntoABitmapUsesTheStoredMode) {
    // Multiply over white keeps the colour; a darker mode (darken, 4) keeps it too, normal covers.
    Ref<DXHighlightContainerLayer> layer = DXHighlightContainerLayer::layer();
    layer->setFrame({{0, 0}, {4, 4}});
    layer->setPath(GFPath::makeWithRect({{0, 0}, {4, 4}}));
    layer->setFillColor(GFColor::makeRGB(1, 0, 0));
    layer->setBlendMode(4);
    Ref<GFContext> c = GFContext::makeBitmap(4, 4);
    c->setFillColor(GFColor::makeRGB(0, 0, 1));
    c->fillRect({{0, 0}, {4, 4}});
    layer->renderInContext(c.get());
    Ref<GFImage> image = c->makeImage();
    // Darken takes the smaller value in each channel: min(1, 0) for red and min(0, 1) for blue.
    // Normal blending would have left red at full.
    GFPixel px = image->pixelAt(1, 1);
    EXPECT_EQ(px.red, 0);  // darken of red over blue is black
    EXPECT_EQ(px.blue, 0);
    // The layer's blend mode must not leak into what the caller draws next.
    EXPECT_EQ(c->blendMode(), GFBlendMode::Normal);
}

TEST_F(DXHighlightRenderingControllerTest, StoredGeometryThatIsNoLineDrawsNothing) {
    const GFFloat nan = std::numeric_limits<GFFloat>::quiet_NaN(), inf = std::numeric_limits<GFFloat>::infinity();
    // Each bad line is dropped by itself: a NaN origin, an infinite width, a width beyond any page
    // and a zero width. The one good line still gives the frame.
    auto* layer = add("bad", highlight(annotation(1), {{{nan, 0}, {10, 10}}, {{0, 0}, {inf, 10}}, {{0, 0}, {1e12, 10}},
                                                       {{0, 0}, {0, 10}}, {{20, 30}, {10, 10}}}));
    EXPECT_EQ(layer->frame(), (GFRect{{20, 30}, {10, 10}}));
    EXPECT_EQ(rectCount(*layer->path()), 1u);
    // With no line left the frame is the zero rectangle, not the null one. The path keeps its
    // opening move, so rectCount gives 1 - 1 = 0.
    auto* none = add("none", highlight(annotation(1), {{{nan, nan}, {nan, nan}}}));
    EXPECT_EQ(none->frame(), GFRectZero);
    EXPECT_EQ(rectCount(*none->path()), 0u);
}

TEST_F(DXHighlightRenderingControllerTest, RemovingTakesTheLayerOutOfItsTree) {
    Ref<UXLayer> page = UXLayer::make();
    auto* layer = add("a", highlight(annotation(1), {{{0, 0}, {10, 10}}}));
    page->addSublayer(layer);
    controller->removeHighlightForData("a");
    // An unknown key and a null highlight must both pass without effect.
    controller->removeHighlightForData("missing");
    controller->updatedHighlight(nullptr);
    EXPECT_TRUE(page->sublayers().empty());
    EXPECT_EQ(controller->highlightWithData("a"), nullptr);
    EXPECT_EQ(controller->containerLayerCount(), 0u);

    Ref<DXHighlight> vertical = highlight(annotation(1), {});
    vertical->setIsVertical(true);
    EXPECT_EQ(DXHighlightRenderingController::insetsForHighlight_lineRect_numberOfLines(vertical.get(), {}, 3).top, 0);
}
