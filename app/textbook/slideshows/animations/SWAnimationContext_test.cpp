/*
 * Checks the show geometry in two ways: against numbers worked out from the field of view, and by
 * pushing slide points through the projection to see where they land. The fixture supplies a base
 * layer and does the matrix arithmetic itself, so the projection is judged by its effect and not
 * against a stored matrix. Contexts are made from such a layer and then read back through their
 * accessors.
 */
#include "app/textbook/slideshows/animations/SWAnimationContext.h"

#include "platform/core/OBAssertion.h"
#include "platform/frameworks/rvreading/gl/RVDCapabilities.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTesting.h"

#include <cmath>

namespace {

class SWAnimationContextTest : public UXToolkitTest {
protected:
    // The one sublayer is there so that a bare copy can be told from the layer it was made from.
    Ref<UXLayer> show(GFRect frame) {
        Ref<UXLayer> layer = UXLayer::make();
        layer->setFrame(frame);
        layer->addSublayer(UXLayer::make().get());
        return layer;
    }
    // A slide point through the projection, in normalised device coordinates.
    static GFPoint project(const UXTransform3D& m, double x, double y) {
        // Points are row vectors, so the translation sits in m41, m42 and m44. The z terms are
        // left out because the flat slide lies at z = 0.
        const double X = x * m.m11 + y * m.m21 + m.m41, Y = x * m.m12 + y * m.m22 + m.m42;
        const double W = x * m.m14 + y * m.m24 + m.m44;
        return GFPointMake(X / W, Y / W);
    }
};

}  // namespace

TEST_F(SWAnimationContextTest, ProjectionFor1024By768) {
    Ref<UXLayer> layer = show(GFRectMake(0, 0, 1024, 768));
    Ref<SWAnimationContext> c = SWAnimationContext::makeWithShowSize({1024, 768}, 1, layer.get(), true);
    const UXTransform3D& m = c->slideProjectionMatrix();
    // Half the height over the tangent of half the angle: 768 / (2 × tan 10°) = 768 / 0.35265,
    // about 2177.77.
    const double d = 768 / (2 * std::tan(SWAnimationContext::fieldOfView / 2));
    EXPECT_NEAR(d, 2177.77, 0.01);
    const double nearPlane = d - 1.5 * 1024, farPlane = d + 15 * 1024;
    EXPECT_NEAR(nearPlane, 641.77, 0.01);
    EXPECT_NEAR(farPlane, 17537.77, 0.01);
    // The flat slide fills the view exactly: its corners land on the view's corners.
    struct Case { double x, y, ndcX, ndcY; };
    // Swapped axes would still pass at the first three points; only (1024, 0), whose two signs
    // differ, tells x from y.
    for (const Case& k : {Case{0, 0, -1, -1}, Case{1024, 768, 1, 1}, Case{512, 384, 0, 0}, Case{1024, 0, 1, -1}}) {
        const GFPoint p = project(m, k.x, k.y);
        EXPECT_NEAR(p.x, k.ndcX, 1e-4) << k.x << "," << k.y;
        EXPECT_NEAR(p.y, k.ndcY, 1e-4) << k.x << "," << k.y;
    }
    // The depth of the slide's plane lies between the planes.
    const double z = (-d * m.m33 + m.m43) / (-d * m.m34 + m.m44);
    EXPECT_GT(z, -1);
    EXPECT_LT(z, 1);

    EXPECT_EQ(c->slideRect(), GFRectMake(0, 0, 1024, 768));
    EXPECT_EQ(c->unscaledSlideRect(), GFRectMake(0, 0, 1024, 768));
    EXPECT_DOUBLE_EQ(c->fieldOfViewInRadians(), 0.3490658503988659);
    EXPECT_DOUBLE_EQ(c->pixelAspectRatio(), 1);
    EXPECT_TRUE(c->isBaseLayerVisible());
    ASSERT_TRUE(c->capabilities());
    // Another class of renderer, given: kept as it is.
    Ref<RVDCapabilities> older = RVDCapabilities::makeWithLimits(true, 2048, 8);
    Ref<SWAnimationContext> given = SWAnimationContext::makeWithShowSize({1024, 768}, 1, layer.get(), true, older.get());
    // Compares pointers: the given object itself must be held, not an equal one.
    EXPECT_EQ(given->capabilities(), older.get());
    EXPECT_TRUE(given->capabilities()->isRendererH5OrBelow());
}

TEST_F(SWAnimationContextTest, ASmallSlideKeepsTheNearPlaneAtOne) {
    // For a height of 8 the distance is about 22.7, and 22.7 − 1.5 × 100 is negative. A
    // perspective needs a near plane above zero, hence the floor of 1.
    const UXTransform3D m = SWAnimationContext::slideProjectionForRect(GFRectMake(0, 0, 100, 8), SWAnimationContext::fieldOfView);
    // The projection's own m43 = 2 f n / (n − f) comes back from the translation by −d (d = m44): n = m43 / (m33 − 1).
    const double projectionM43 = m.m43 + m.m44 * m.m33;
    EXPECT_NEAR(projectionM43 / (m.m33 - 1), 1.0, 1e-6);
}

TEST_F(SWAnimationContextTest, TheBaseLayerIsABareClippedCopyAndTheShowScaleIsBelowOne) {
    Ref<UXLayer> layer = show(GFRectMake(20, 10, 400, 300));
    layer->setTransform(UXTransform3DMakeScale(0.5, 0.25, 1));
    Ref<SWAnimationContext> c = SWAnimationContext::makeWithShowSize({400, 300}, 2, layer.get(), false);
    UXLayer* base = c->baseLayer();
    ASSERT_TRUE(base);
    EXPECT_NE(base, layer.get());
    EXPECT_EQ(base->name(), "Show base layer");
    EXPECT_TRUE(base->sublayers().empty());
    EXPECT_TRUE(base->masksToBounds());
    // Bounds and position are compared rather than the frame, which also depends on the transform.
    EXPECT_EQ(base->bounds(), layer->bounds());
    EXPECT_EQ(base->position(), layer->position());
    EXPECT_DOUBLE_EQ(c->viewScale(), 2);
    EXPECT_FALSE(c->isBaseLayerVisible());
    // The larger of the scales 0.5 and 0.25.
    EXPECT_DOUBLE_EQ(c->showScale(), 0.5);

    Ref<UXLayer> plain = show(GFRectMake(0, 0, 100, 100));
    plain->setTransform(UXTransform3DMakeScale(2, 3, 1));
    // The larger scale here is 3, which is not below 1, so the answer stays 1.
    EXPECT_DOUBLE_EQ(SWAnimationContext::makeWithShowSize({100, 100}, 1, plain.get(), true)->showScale(), 1);
}
