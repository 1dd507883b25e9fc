#include "platform/ui/UXTransformLayer.h"

#include "platform/draw/GFContext.h"
#include "platform/ui/UXTesting.h"

#include <numbers>

namespace {
constexpr GFPixel clear{0, 0, 0, 0}, red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255};

class UXTransformLayerTest : public UXToolkitTest {
protected:
    // The stage: 40 × 40 points, its centre at (20, 20).
    Ref<UXLayer> stage = [] {
        Ref<UXLayer> s = UXLayer::make();
        s->setBounds({{0, 0}, {40, 40}});
        s->setPosition({20, 20});  // a root: its superlayer's space is its own
        return s;
    }();

    Ref<GFContext> render() {
        Ref<GFContext> c = GFContext::makeBitmap(GFSize{40, 40}, 1, GFBitmapFormat::RGBA, true);
        stage->renderInContext(c.get());
        return c;
    }
    // A square of the side centred in its superlayer of the same side.
    static Ref<UXLayer> square(Ref<UXLayer> layer, GFFloat side, Ref<GFColor> color) {
        layer->setBounds({{0, 0}, {side, side}});
        layer->setPosition({side / 2, side / 2});
        layer->setBackgroundColor(std::move(color));
        return layer;
    }
    // The holder under test, centred on the stage: a transform layer or a plain one.
    Ref<UXLayer> holder(bool transformLayer) {
        Ref<UXLayer> h = transformLayer ? Ref<UXLayer>(UXTransformLayer::make()) : UXLayer::make();
        h->setBounds({{0, 0}, {20, 20}});
        h->setPosition({20, 20});
        stage->addSublayer(h.get());
        return h;
    }
    static UXTransform3D turnY(double angle) { return UXTransform3DMakeRotation(angle, 0, 1, 0); }
};
}  // namespace

TEST_F(UXTransformLayerTest, DrawsNothingOfItsOwn) {
    Ref<UXLayer> t = holder(true);
    t->setBackgroundColor(GFColor::makeRGB(1, 0, 0));
    t->setBorderWidth(3);
    t->setShadowOpacity(1);
    EXPECT_TRUE(gfPixelNear(*render(), 20, 20, clear));
    EXPECT_TRUE(gfPixelNear(*render(), 11, 11, clear));  // the border
    EXPECT_EQ(stage->hitTest({20, 20}), stage.get());    // nor is it hit
}

TEST_F(UXTransformLayerTest, SublayersKeepTheirDepthWhereAPlainLayerFlattensThem) {
    struct Case {
        const char* name;
        bool transformLayer;
        GFPixel farFromTheCentre;  // 8 points right of the centre
    };
    const Case cases[] = {{"transform", true, green}, {"plain", false, clear}};
    for (const Case& c : cases) {
        // Two turns about y that cancel: through a transform layer the square shows face on;
        // flattened in between, it is squeezed twice (a quarter of its width).
        stage->setSublayers({});
        Ref<UXLayer> h = holder(c.transformLayer);
        h->setTransform(turnY(std::numbers::pi / 3));
        Ref<UXLayer> face = square(UXLayer::make(), 20, GFColor::makeRGB(0, 1, 0));
        face->setTransform(turnY(-std::numbers::pi / 3));
        h->addSublayer(face.get());
        Ref<GFContext> shown = render();
        EXPECT_TRUE(gfPixelNear(*shown, 20, 20, green)) << c.name;
        EXPECT_TRUE(gfPixelNear(*shown, 28, 20, c.farFromTheCentre)) << c.name;
        // Hit and converted where it shows.
        EXPECT_EQ(stage->hitTest({28, 20}), c.transformLayer ? face.get() : stage.get()) << c.name;
        if (c.transformLayer) {
            GFPoint at = face->convertPoint_fromLayer({28, 20}, stage.get());
            EXPECT_NEAR(at.x, 18, 1e-9);
            EXPECT_NEAR(at.y, 10, 1e-9);
            GFPoint back = stage->convertPoint_fromLayer(at, face.get());
            EXPECT_NEAR(back.x, 28, 1e-9);
        }

        // A perspective above sees the depth of a sublayer raised toward the eye: twice as near,
        // twice as large. Flattened in the holder, the depth is lost.
        stage->setSublayers({});
        h = holder(c.transformLayer);
        UXTransform3D perspective = UXTransform3DIdentity;
        perspective.m34 = -1.0 / 100;
        stage->setSublayerTransform(perspective);
        Ref<UXLayer> raised = UXLayer::make();
        raised->setBounds({{0, 0}, {10, 10}});
        raised->setPosition({10, 10});
        raised->setZPosition(50);
        raised->setBackgroundColor(GFColor::makeRGB(0, 1, 0));
        h->addSublayer(raised.get());
        shown = render();
        EXPECT_TRUE(gfPixelNear(*shown, 20, 20, green)) << c.name;
        EXPECT_TRUE(gfPixelNear(*shown, 28, 20, c.farFromTheCentre)) << c.name;
        stage->setSublayerTransform(UXTransform3DIdentity);
    }
}

TEST_F(UXTransformLayerTest, ATurnOverShowsTheBackFace) {
    struct Case {
        const char* name;
        bool transformLayer;
        double turn;
        GFPixel seen;
    };
    // Single-sided faces, the back turned half round: through a transform layer each face is
    // judged by its whole turn; a plain holder judges them in its own plane, before its turn.
    const Case cases[] = {{"transform at rest", true, 0, red},
                          {"transform turned over", true, std::numbers::pi, blue},
                          {"plain turned over", false, std::numbers::pi, red}};
    for (const Case& c : cases) {
        stage->setSublayers({});
        Ref<UXLayer> card = holder(c.transformLayer);
        card->setTransform(turnY(c.turn));
        Ref<UXLayer> front = square(UXLayer::make(), 20, GFColor::makeRGB(1, 0, 0));
        Ref<UXLayer> back = square(UXLayer::make(), 20, GFColor::makeRGB(0, 0, 1));
        back->setTransform(turnY(std::numbers::pi));
        for (UXLayer* face : {front.get(), back.get()}) {
            face->setDoubleSided(false);
            card->addSublayer(face);
        }
        EXPECT_TRUE(gfPixelNear(*render(), 20, 20, c.seen)) << c.name;
        EXPECT_EQ(stage->hitTest({20, 20}), c.seen.blue ? back.get() : front.get()) << c.name;
    }
}

TEST_F(UXTransformLayerTest, ItsOpacityAndHiddenFlagApplyToEachSublayer) {
    Ref<UXLayer> t = holder(true);
    t->addSublayer(square(UXLayer::make(), 20, GFColor::makeRGB(0, 1, 0)).get());
    t->setOpacity(0.5f);
    EXPECT_TRUE(gfPixelNear(*render(), 20, 20, {0, 128, 0, 128}));
    t->setHidden(true);
    EXPECT_TRUE(gfPixelNear(*render(), 20, 20, clear));
}
