/*
 * Checks that an equation draws as its picture, is hit only where that picture has ink, and yields
 * a parsed equation for MathML but not for TeX. The fixture's picture is half ink and half blank,
 * so each hit has a matching miss.
 */
#include "RVWPEquationRep.h"

#include "platform/core/OBKeyValueCoding.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFContext.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasTesting.h"
#include "platform/frameworks/rvreading/canvas/RVDImager.h"
#include "platform/frameworks/rvreading/infos/RVWPEquationInfo.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"

namespace {

class RVWPEquationRepTest : public RVDCanvasTest {
protected:
    // A 40 × 20 equation whose picture has ink on its left half only.
    Ref<RVWPEquationInfo> equation(std::string source) {
        // One pixel for each point of the geometry. The right half is never painted and keeps an
        // alpha of zero.
        Ref<GFContext> bitmap = GFContext::makeBitmap(size_t(40), size_t(20));
        bitmap->setFillColorRGBA(0, 0, 0, 1);
        bitmap->fillRect({{0, 0}, {20, 20}});
        Ref<RVPData> picture = RVPData::makeWithData_filename_context(bitmap->makeImage()->pngData(), "eq.png", context.get());
        return RVWPEquationInfo::makeWithContext_geometry_imageData_source(
            context.get(), RVDInfoGeometry::makeWithPosition_size_angle({100, 50}, {40, 20}), picture, std::move(source));
    }
};

}  // namespace

TEST_F(RVWPEquationRepTest, TheEquationShowsAsItsPictureAndIsHitWhereItHasInk) {
    Ref<RVWPEquationInfo> info = equation("<math><mfrac><mi>x</mi><mn>2</mn></mfrac></math>");
    show({info});
    auto* rep = dynamic_cast<RVWPEquationRep*>(canvas->repForInfo(info.get()));
    ASSERT_NE(rep, nullptr);
    EXPECT_EQ(rep->equationInfo(), info.get());
    EXPECT_TRUE(rep->containsPoint({5, 10}));
    EXPECT_FALSE(rep->containsPoint({30, 10})) << "blank space beside the ink";
    EXPECT_FALSE(rep->containsPoint({-1, 10}));
    // Ink ends at x = 20. From 22 a slop of 4 reaches back to 18 and finds it; from 32 it reaches
    // only 28.
    EXPECT_TRUE(rep->containsPoint_withSlop({22, 10}, 4)) << "ink within the slop";
    EXPECT_FALSE(rep->containsPoint_withSlop({32, 10}, 4));
    // The canvas's hit test asks the same question, in canvas points.
    EXPECT_EQ(canvas->hitRep({105, 60}), rep);
    // Less the equation's origin at (100, 50) this is (35, 10), in the blank half, so the canvas
    // finds no rep although the point is in the box.
    EXPECT_EQ(canvas->hitRep({135, 60}), nullptr);

    Ref<RVDImager> imager = RVDImager::makeWithDocumentRoot(nullptr);
    // The clip starts at the equation's origin, so image pixels match the equation's own points.
    imager->setUnscaledClipRect({{100, 50}, {40, 20}});
    imager->setInfos({info});
    Ref<GFImage> image = imager->newImage();
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->pixelAt(5, 10).isNear({0, 0, 0, 255}, 8));
    EXPECT_EQ(image->pixelAt(35, 10).alpha, 0);
}

TEST_F(RVWPEquationRepTest, TheEquationIsReadFromAMathMLSourceOnceAndTeXGivesNone) {
    Ref<RVWPEquationInfo> mathml = equation("<math><mfrac><mi>x</mi><mn>2</mn></mfrac></math>");
    // A plain pointer to what the info keeps, so the info has to stay alive while it is used.
    FormulonEquation* read = mathml->equation();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(mathml->equation(), read) << "read once and kept";
    EXPECT_EQ(obValueForKey(mathml.get(), "equation").objectPointer(), read) << "read by key";
    // The fraction is the first child of the root expression, and its numerator is what mFirst
    // leads to.
    const OBValue fraction = obValueForKeyPath(read, "root.mExpression.mChildren")[0];
    EXPECT_EQ(obClassNameOf(fraction.objectPointer()), "FormulonMathMLMFraction");
    EXPECT_EQ(obValueForKeyPath(fraction, "mFirst.schemataTokenString").string(), "x");
    // Neither a TeX source nor an empty one is an error; both simply give no equation.
    EXPECT_EQ(equation("\\frac{x}{2}")->equation(), nullptr);
    EXPECT_EQ(equation("")->equation(), nullptr);
}
