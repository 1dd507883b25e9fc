/*
 * Checks the imager by drawing small scenes and reading single pixels back, and covers what it
 * leans on: bitmap context creation, the image provider, strokes and dash patterns. Much of it
 * feeds in bad numbers (NaN, infinity, negative, oversized) and expects a refusal or a cleaned
 * value. The last test checks a table of registered classes and methods against the runtime.
 */
#include "RVDImager.h"

#include "platform/core/OBAssertion.h"
#include "platform/draw/GFContext.h"
#include "platform/frameworks/rvreading/canvas/RVDBitmapContextCreate.h"
#include "platform/frameworks/rvreading/canvas/RVDBitmapImageProvider.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasTesting.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"
#include "platform/frameworks/rvreading/styles/RVDStroke.h"
#include "platform/frameworks/rvutility/RVUImage.h"
#include "platform/testing/OBValidationRows.h"

#include <cmath>

namespace {

// Adds an outlined shape and two colour tests to the canvas fixture. Fill and outline have
// different colours, so a single pixel tells which of them was drawn there.
class RVDImagerTest : public RVDCanvasTest {
protected:
    // A red box with a blue outline of the width, its colour taken from the style.
    Ref<RVDShapeInfo> outlined(GFRect frame, double width, RVDStrokePattern* pattern = nullptr) {
        Ref<RVDShapeInfo> info = shape(frame, 0xff0000);
        info->shapeStyle()->setValue_forProperty(
            OBValue(RVDStroke::strokeWithColor_width_cap_join_pattern(RVUColor::colorWithRed_green_blue_alpha(0, 0, 1, 1).get(),
                                                                     width, 0, 1, pattern)),
            517);
        return info;
    }
    // The tolerance of 8 per channel leaves room for small rounding in the drawing, yet still
    // tells red from blue.
    static bool isRed(const GFPixel& p) { return p.isNear({255, 0, 0, 255}, 8); }
    static bool isBlue(const GFPixel& p) { return p.isNear({0, 0, 255, 255}, 8); }
};

}  // namespace

// Fractions round up, so 1.5 by 2.2 makes 2 by 3. Two limits show in the rows: 40000 by 1 fails
// although its area is small, while 20000 by 20000 fails although a side of 32767 is accepted, so
// its 400 million pixels are what is refused.
TEST(RVDBitmapContextCreate, RefusesUnusableSizesBeforeAllocating) {
    struct Case { GFSize size; bool made; size_t w, h; };
    for (const Case& c : {Case{{1.5, 2.2}, true, 2, 3}, Case{{32767, 1}, true, 32767, 1}, Case{{0, 10}, false, 0, 0},
                          Case{{-1, 10}, false, 0, 0}, Case{{NAN, 1}, false, 0, 0}, Case{{INFINITY, 1}, false, 0, 0},
                          Case{{40000, 1}, false, 0, 0}, Case{{20000, 20000}, false, 0, 0}}) {
        // Made anew for each row, so an error left by an earlier row cannot pass for this one's.
        Ref<OBError> error;
        Ref<GFContext> context = RVDBitmapContextCreate(kRVDBitmapContextColor | kRVDBitmapContextAlpha, c.size, &error);
        EXPECT_EQ(context != nullptr, c.made) << c.size.width << " x " << c.size.height;
        if (!context) {
            // An assertion that ends the test, because the next line reads the error.
            ASSERT_TRUE(error);
            EXPECT_EQ(error->code(), kRVDBitmapErrorUnusableSize);
            continue;
        }
        EXPECT_EQ(context->width(), c.w);
        EXPECT_EQ(context->height(), c.h);
    }
    // With both flags given, the mask wins and the format is alpha alone.
    EXPECT_EQ(RVDBitmapContextCreate(kRVDBitmapContextMask | kRVDBitmapContextColor, {4, 4})->format(), GFBitmapFormat::A8);
    // Without the alpha flag, colour gives a format with no alpha channel.
    EXPECT_EQ(RVDBitmapContextCreate(kRVDBitmapContextColor, {4, 4})->format(), GFBitmapFormat::RGB);
}

TEST_F(RVDImagerTest, DrawsItsInfosAtTheViewScaleWithStrokesOutsideThePath) {
    Ref<RVDImager> imager = RVDImager::makeWithDocumentRoot(nullptr);
    imager->setViewScale(2);
    // A fixed clip makes the size predictable: 60 points at scale 2 are 120 pixels, whatever the
    // outline adds to the culling frame.
    imager->setUnscaledClipRect({{0, 0}, {60, 60}});
    // The box's top edge is at y 10, and a 4 point outline centred on it covers 8 to 12, which is
    // rows 16 to 24 at scale 2. Rows 18 and 22 below are therefore blue, and row 10 is clear.
    imager->setInfos({outlined({{10, 10}, {40, 40}}, 4)});
    Ref<GFImage> image = imager->newImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 120u);
    EXPECT_EQ(image->height(), 120u);
    EXPECT_TRUE(isRed(image->pixelAt(60, 60)));     // inside
    EXPECT_TRUE(isBlue(image->pixelAt(60, 18)));    // on the outline, past the box's edge (y 20 at scale 2)
    EXPECT_TRUE(isBlue(image->pixelAt(60, 22)));    // and inside it
    EXPECT_EQ(image->pixelAt(60, 10).alpha, 0);     // beyond the stroke's reach
    EXPECT_EQ(image->pixelAt(5, 5).alpha, 0);

    // Upright: a band along the top stays at the top.
    imager->setInfos({shape({{0, 0}, {60, 10}}, 0xff0000)});
    Ref<GFImage> band = imager->newImage();
    ASSERT_TRUE(band);
    // The band fills rows 0 to 20 of 120. In an image drawn upside down, row 5 would be clear.
    EXPECT_TRUE(isRed(band->pixelAt(10, 5)));
    EXPECT_EQ(band->pixelAt(10, 100).alpha, 0);
    imager->setInfos({outlined({{10, 10}, {40, 40}}, 4)});

    // One info's image leaves the list alone; a scaled size stretches the culling frame to it.
    Ref<RVDShapeInfo> other = shape({{0, 0}, {10, 20}}, 0x00ff00);
    // The clip of 60 by 60 set above still applies here, so the result is 30 by 40 pixels at
    // unequal scales, one half across and two thirds down.
    Ref<GFImage> one = imager->GFImageOfSize_forInfo({30, 40}, other.get());
    ASSERT_TRUE(one);
    EXPECT_EQ(one->width(), 30u);
    EXPECT_EQ(one->height(), 40u);
    // The list set before the call held one info, and it has to be back in place now.
    EXPECT_EQ(imager->infos().size(), 1u);

    // A dashed outline leaves gaps along its edge.
    imager->setScaledImageSize({0, 0});
    // GFImageOfSize_forInfo leaves its size set, which is why it was cleared first. At scale 1 a
    // pixel is a point, so the coordinates below read as points.
    imager->setViewScale(1);
    imager->setInfos({outlined({{10, 10}, {40, 40}}, 2, RVDStrokePattern::longDashPattern().get())});
    Ref<GFImage> dashed = imager->newImage();
    ASSERT_TRUE(dashed);
    int blue = 0, clear = 0;
    // The 2 point outline covers y 9 to 11, so row 9 is its outer half. Of the 40 pixels, more
    // than 10 must be blue and more than 5 clear, which neither a solid nor a missing outline
    // would meet. Half-covered pixels at the dash ends may count as neither.
    for (size_t x = 10; x < 50; ++x) {
        const GFPixel p = dashed->pixelAt(x, 9);  // just outside the box's top edge
        blue += isBlue(p);
        clear += p.alpha == 0;
    }
    EXPECT_GT(blue, 10);
    EXPECT_GT(clear, 5);
}

TEST_F(RVDImagerTest, NothingToDrawOrTooLargeGivesNoImage) {
    Ref<RVDImager> imager = RVDImager::makeWithDocumentRoot(nullptr);
    EXPECT_EQ(imager->newImage(), nullptr);  // no infos
    // Both sides are below the 32767 accepted above, so it is the area that is refused.
    imager->setInfos({shape({{0, 0}, {30000, 30000}}, 0xff0000)});
    // Declared before the call that reports, so that the report is caught and can be searched.
    OBAssertionCapture capture;
    EXPECT_EQ(imager->newImage(), nullptr);  // 900 million pixels
    EXPECT_TRUE(capture.contains("no image of 30000 by 30000 pixels"));
    // The 10 makes the imager take this size over the view scale, and the NaN width reaches the
    // bitmap creation, which refuses it.
    imager->setScaledImageSize({NAN, 10});
    EXPECT_EQ(imager->newImage(), nullptr);
    // A NaN scale is ignored, so the default of 1 remains.
    imager->setViewScale(NAN);
    EXPECT_DOUBLE_EQ(imager->viewScale(), 1);
}

// A picture 5000 pixels wide goes in as PNG data and must come out at the provider's limit, still
// green. Bytes that are no picture give null and an error, and null data gives null.
TEST(RVDBitmapImageProvider, DecodesWithinItsLimitAndRefusesWhatIsNotAPicture) {
    Ref<GFContext> context = GFContext::makeBitmap(size_t(5000), size_t(100));
    context->setFillColorRGBA(0, 1, 0, 1);
    context->fillRect({{0, 0}, {5000, 100}});
    auto context2 = RVPObjectContext::make();
    Ref<RVPData> png = RVPData::makeWithData_filename_context(context->makeImage()->pngData(), "wide.png", context2.get());
    Ref<GFImage> image = RVDBitmapImageProvider::GFImageForImageData(png.get());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), RVDBitmapImageProvider::kMaximumPixelSize);  // never wider than the limit
    EXPECT_TRUE(image->pixelAt(10, 10).isNear({0, 255, 0, 255}, 4));
    // An explicit limit bounds the longer side: 5000 by 100 comes out 100 wide.
    EXPECT_EQ(RVDBitmapImageProvider::GFImageForData_maxPixelSize(png->data(), 100)->width(), 100u);
    EXPECT_TRUE(RVDBitmapImageProvider::RVUImageForImageData(png.get()));
    Ref<RVPData> junk = RVPData::makeWithData_filename_context(OBData("not a picture", 13), "junk.png", context2.get());
    Ref<OBError> error;
    EXPECT_EQ(RVDBitmapImageProvider::GFImageForData_maxPixelSize(junk->data(), 0, &error), nullptr);
    EXPECT_TRUE(error);
    EXPECT_EQ(RVDBitmapImageProvider::GFImageForImageData(nullptr), nullptr);
}

// A stroke with a width of zero, below zero, NaN or infinity becomes a null stroke of width 0,
// while 5000 is cut to the largest width and still draws.
TEST(RVDStroke, ImportedNumbersMakeNullStrokesOrCleanPatterns) {
    Ref<RVUColor> blue = RVUColor::colorWithRed_green_blue_alpha(0, 0, 1, 1);
    struct Case { double width; bool null; double kept; };
    for (const Case& c : {Case{2, false, 2}, Case{0, true, 0}, Case{-3, true, 0}, Case{NAN, true, 0}, Case{INFINITY, true, 0},
                          Case{5000, false, RVDStroke::kMaxWidth}}) {
        Ref<RVDStroke> s = RVDStroke::strokeWithColor_width(blue.get(), c.width);
        EXPECT_EQ(s->isNullStroke(), c.null) << c.width;
        EXPECT_DOUBLE_EQ(s->width(), c.kept) << c.width;
    }
    EXPECT_TRUE(RVDStroke::emptyStroke()->isNullStroke());
    // The width is good here, but a fully transparent colour makes a null stroke too, as does no
    // colour on the next line.
    EXPECT_TRUE(RVDStroke::strokeWithColor_width(RVUColor::colorWithWhite_alpha(0, 0).get(), 1)->isNullStroke());
    EXPECT_TRUE(RVDStroke::strokeWithColor_width(nullptr, 1)->isNullStroke());
    // NaN, -1 and 0 are dropped and 1e9 is cut to 1000, which leaves 3, 1000 and 2 in their old
    // order. The NaN phase becomes 0.
    Ref<RVDStrokePattern> p = RVDStrokePattern::patternWithDashes_phase({3, NAN, -1, 0, 1e9, 2}, NAN);
    EXPECT_EQ(p->dashes(), (std::vector<double>{3, 1000, 2}));
    EXPECT_DOUBLE_EQ(p->phase(), 0);
    // When no dash survives the cleaning, the pattern is solid.
    EXPECT_EQ(RVDStrokePattern::patternWithDashes_phase({NAN}, 0)->patternType(), kRVDStrokePatternSolid);
    EXPECT_EQ(RVDStrokePattern::patternWithDashes_phase(std::vector<double>(100, 1), 0)->dashes().size(),
              RVDStrokePattern::kMaxDashCount);
}

// A row names a class and what it must answer, some with the type encodings of the result and
// arguments, such as "@" for an object, "B" for a bool and "d" for a double. A changed signature
// can therefore fail here even when the selector still exists.
TEST(RVDImagerRegistration, TheValidationRowsAnswerWithTheirEncodings) {
    using R = OBValidationRow;
    const std::vector<R> rows = {
        {R::Method, "RVDStroke", "color", "@"},
        {R::Method, "RVDStroke", "pattern", "@"},
        {R::Method, "RVDStroke", "isNullStroke", "B"},
        {R::Method, "RVDStroke", "width", "d"},
        {R::OwnMethod, "RVDStroke", "pattern"},
        {R::ClassMethod, "RVDStrokePattern", "solidPattern"},
        {R::ClassMethod, "RVDStrokePattern", "emptyPattern"},
        {R::ClassMethod, "RVDStrokePattern", "shortDashPattern"},
        {R::ClassMethod, "RVDStrokePattern", "mediumDashPattern"},
        {R::ClassMethod, "RVDStrokePattern", "longDashPattern"},
        {R::ClassMethod, "RVDStrokePattern", "roundDashPattern"},
        {R::Method, "RVDStrokePattern", "patternType", "i"},
        {R::ClassMethod, "RVDImager", "initWithDocumentRoot:"},
        {R::Method, "RVDImager", "newImage", "@"},
        {R::ClassMethod, "RVDBitmapImageProvider", "GFImageForImageData:"},
        {R::KindOf, "RVDTapGestureRecognizer", "UXTapGestureRecognizer"},
        {R::Method, "RVDKnob", "isHitByUnscaledPoint:andRep:returningDistance:", "B", {kOBPointEncoding, "@", "^d"}},
        {R::Method, "RVDKnob", "layer", "@"},
        {R::Ivar, "RVDKnob", "mRep", "RVDRep"},
        {R::Method, "RVDKnob", "position", kOBPointEncoding},
        {R::Method, "RVDKnob", "tag", "Q"},
        {R::OwnMethod, "RVDKnob", "knobImage"},
        {R::Method, "RVDKnobTracker", "beginMovingKnob", "v"},
        {R::Method, "RVDKnobTracker", "currentBoundsForStandardKnobs", kOBRectEncoding},
        {R::Method, "RVDKnobTracker", "endMovingKnob", "v"},
        {R::ClassMethod, "RVDKnobTracker", "initWithRep:knob:"},
        {R::Method, "RVDKnobTracker", "knob", "@"},
        {R::Method, "RVDKnobTracker", "moveKnobToRepPosition:", "v", {kOBPointEncoding}},
        {R::Method, "RVDKnobTracker", "setDidDrag:", "v", {"B"}},
        {R::OwnMethod, "RVDInteractiveCanvasController", "hitKnobAtPoint:returningRep:"},
        {R::Ivar, "RVDInteractiveCanvasController", "mRepsByRepLayer"},
        {R::Method, "RVDInteractiveCanvasController", "scrollToPrimarySelection", "v"},
        {R::OwnMethod, "RVDInteractiveCanvasController", "setViewScale:andScrollViewFrame:maintainPosition:animated:"},
        {R::Method, "RVTTableRep", "tableModel", "@"},
        {R::Method, "RVTTableRep", "deviceBoundsForCellRange:", kOBRectEncoding, {"{?={?=SCC}{?=SS}}"}},
        {R::Method, "RVDPressGestureRecognizer", "gestureKind", "@"},
    };
    // Failures come back as text and are added one by one, so one bad row does not hide the
    // others.
    for (const std::string& failure : obValidationFailures(rows)) ADD_FAILURE() << failure;
}
