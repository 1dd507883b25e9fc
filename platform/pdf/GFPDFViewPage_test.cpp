#include "GFPDFViewPage.h"

#include "GFPDFSelection.h"
#include "GFPDFTesting.h"
#include "GFPDFViewDocument.h"
#include "platform/core/OBData.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"
#include "platform/testing/OBTestPeakMemory.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

Ref<GFPDFViewPage> firstPage(GFPDFFixtureFolder& files, const std::string& name, Ref<GFPDFViewDocument>& keep) {
    keep = GFPDFViewDocument::makeWithDocument(files.open(name));
    return keep->pageAtIndex(0);
}

// The file a gzipped one holds, written out.
bool gunzipTo(const std::string& gzipped, const std::string& out) {
    gzFile in = gzopen(gzipped.c_str(), "rb");
    if (!in) return false;
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    char buffer[65536];
    int n;
    while ((n = gzread(in, buffer, sizeof buffer)) > 0) file.write(buffer, n);
    gzclose(in);
    return n == 0 && bool(file);
}

// The pages the system's own PDF tool counts.
int64_t pagesCountedByPdfinfo(const std::string& path) {
    std::string command = "pdfinfo '" + path + "' 2>/dev/null";
    FILE* out = popen(command.c_str(), "r");
    if (!out) return -1;
    char line[512];
    int64_t pages = -1;
    while (std::fgets(line, sizeof line, out))
        if (std::strncmp(line, "Pages:", 6) == 0) pages = std::strtoll(line + 6, nullptr, 10);
    pclose(out);
    return pages;
}

}  // namespace

TEST(GFPDFViewPage, TextByLinesWithCharacterBoundsInPageSpace) {
    GFPDFFixtureFolder files;
    Ref<GFPDFViewDocument> doc;
    auto page = firstPage(files, "outline", doc);
    EXPECT_EQ(page->string(), "Page one\nThe quick brown Fox jumps\nover the lazy dog.");
    EXPECT_EQ(page->numberOfCharacters(), page->string().size());
    // "P" of the first line sits at x 72 with its baseline at y 720 (y grows up).
    GFRect p = page->characterBoundsAtIndex(0);
    EXPECT_NEAR(GFRectGetMinX(p), 72, 1);
    EXPECT_LT(GFRectGetMinY(p), 720);
    EXPECT_GT(GFRectGetMaxY(p), 720);
    // The second line is 14 points lower.
    GFRect t = page->characterBoundsAtIndex(9);
    EXPECT_NEAR(GFRectGetMidY(p) - GFRectGetMidY(t), 14, 1);
    EXPECT_TRUE(GFRectIsNull(page->characterBoundsAtIndex(8)));  // the line break
    EXPECT_TRUE(GFRectIsNull(page->characterBoundsAtIndex(10000)));
    EXPECT_EQ(page->lineAtIndex(0), page->lineAtIndex(7));
    EXPECT_NE(page->lineAtIndex(0), page->lineAtIndex(9));
}

TEST(GFPDFViewPage, DrawingTransformTurnsFitsAndCentres) {
    GFPDFFixtureFolder files;
    Ref<GFPDFViewDocument> doc;
    auto page = firstPage(files, "rotated", doc);  // crop box 540 × 720 at (36, 36), turned by 90
    struct Row { GFRect rect; GFPoint pagePoint; GFPoint expected; };
    // Turned, the box is 720 wide and 540 high; into 360 × 480 the scale is ½ and it sits 105 up.
    const Row rows[] = {
        {GFRectMake(0, 0, 360, 480), {36, 36}, {0, 105 + 270}},     // the box's bottom-left goes to the top-left
        {GFRectMake(0, 0, 360, 480), {576, 756}, {360, 105}},       // the opposite corner
        {GFRectMake(10, 20, 720, 540), {36, 756}, {730, 560}},      // exact fit, offset
    };
    for (const auto& row : rows) {
        GFPoint p = GFPointApplyAffineTransform(row.pagePoint, page->transformForBox_inRect(GFPDFBox::Crop, row.rect));
        EXPECT_NEAR(p.x, row.expected.x, 1e-9);
        EXPECT_NEAR(p.y, row.expected.y, 1e-9);
    }
}

TEST(GFPDFViewPage, RotatedPageDrawnIntoABitmapMatchesTheReference) {
    GFPDFFixtureFolder files;
    Ref<GFPDFViewDocument> doc;
    auto page = firstPage(files, "rotated", doc);
    auto context = GFContext::makeBitmap(size_t(120), size_t(160));
    Ref<OBError> error;
    ASSERT_TRUE(page->drawWithBox_inRect_toContext(GFPDFBox::Crop, GFRectMake(0, 0, 120, 160), context.get(), &error));
    auto image = context->makeImage();
    std::string reference = std::string(VYN_SOURCE_DIR) + "/platform/pdf/testdata/rotated-120x160.png";
    auto expected = GFImage::makeWithContentsOfFile(reference);
    if (!expected) {
        auto png = image->pngData();
        std::ofstream(files.dir() + "/../rotated-120x160.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.bytes()), std::streamsize(png.length()));
        FAIL() << "no reference image; the drawing was written beside the fixtures";
    }
    ASSERT_EQ(expected->width(), context->width());
    ASSERT_EQ(expected->height(), context->height());
    int differing = 0;
    for (size_t y = 0; y < context->height(); ++y)
        for (size_t x = 0; x < context->width(); ++x)
            if (!context->pixelAt(x, y).isNear(expected->pixelAt(x, y), 8)) ++differing;
    EXPECT_LE(differing, 40);  // edges may round either way
    // Turned by 90 into a portrait rectangle: centred with bands above and below, red at the top left.
    EXPECT_EQ(context->pixelAt(60, 10).alpha, 0);
    EXPECT_EQ(context->pixelAt(60, 150).alpha, 0);
    EXPECT_EQ(context->pixelAt(20, 60), (GFPixel{255, 0, 0, 255}));
    EXPECT_EQ(context->pixelAt(115, 100), (GFPixel{0, 0, 255, 255}));
}

// Drawn straight into a bitmap's pixels, the page leaves the same bytes as its drawing copied in through the
// page's clip: the columns it covers only in part blend with what was there (red here) just as the copy's.
// The copy is forced by a clip that leaves out one pixel the page never reaches, so that no one rectangle of
// it holds the page's pixel window.
TEST(GFPDFViewPage, APageDrawnInPlaceLeavesTheBytesOfItsCopy) {
    GFPDFFixtureFolder files;
    Ref<GFPDFViewDocument> doc;
    auto page = firstPage(files, "outline", doc);  // 612 x 792
    const GFRect placed = GFRectMake(3.3, 0, 612 * 0.25, 792 * 0.25);  // down to the bottom row, part columns at the sides
    auto draw = [&](bool splitClip) {
        auto context = GFContext::makeBitmap(size_t(200), size_t(300), GFBitmapFormat::RGB);
        context->setFillColor(GFColor::makeRGB(1, 0, 0));
        context->fillRect(GFRectMake(0, 0, 200, 300));
        if (splitClip) context->clipToRects({GFRectMake(0, 1, 200, 299), GFRectMake(0, 0, 199, 1)});
        EXPECT_TRUE(page->drawWithBox_inRect_toContext(GFPDFBox::Crop, placed, context.get()));
        return context;
    };
    auto inPlace = draw(false), copied = draw(true);
    size_t differing = 0;
    for (size_t y = 0; y < 300; ++y)
        for (size_t x = 0; x < 200; ++x) differing += inPlace->pixelAt(x, y) != copied->pixelAt(x, y);
    EXPECT_EQ(differing, 0u);
    const GFPixel edge = inPlace->pixelAt(3, 250);  // seven tenths of it page, white over red
    EXPECT_EQ(edge.red, 255);
    EXPECT_GT(edge.green, 150);
    EXPECT_LT(edge.green, 200);
    EXPECT_EQ(inPlace->pixelAt(2, 250), (GFPixel{255, 0, 0, 255}));
    EXPECT_EQ(inPlace->pixelAt(10, 101), (GFPixel{255, 0, 0, 255}));  // above the page
}

// A page turned by other than a right angle does not fill its pixel window: the window's corners keep what
// they held.
TEST(GFPDFViewPage, APageTurnedOnTheBitmapLeavesItsWindowsCornersAlone) {
    GFPDFFixtureFolder files;
    Ref<GFPDFViewDocument> doc;
    auto page = firstPage(files, "outline", doc);
    auto context = GFContext::makeBitmap(size_t(200), size_t(300), GFBitmapFormat::RGB);
    context->setFillColor(GFColor::makeRGB(1, 0, 0));
    context->fillRect(GFRectMake(0, 0, 200, 300));
    context->translateCTM(100, 150);
    context->rotateCTM(0.5);
    ASSERT_TRUE(page->drawWithBox_inRect_toContext(GFPDFBox::Crop, GFRectMake(-50, -65, 100, 130), context.get()));
    EXPECT_EQ(context->pixelAt(170, 74), (GFPixel{255, 0, 0, 255}));  // inside the turned page's bounding box only
    EXPECT_EQ(context->pixelAt(139, 128), (GFPixel{255, 255, 255, 255}));  // the page's right margin
}

// A rule is drawn as wide as the page says at the scale it is drawn, and never thinner than one pixel, so thin rules
// and hairlines stay solid lines at a reading scale: the ink down a column across each rule counts its width.
TEST(GFPDFViewPage, StrokesAreTheirWidthAtTheScaleAndAtLeastAPixel) {
    GFPDFFixtureFolder files;
    Ref<GFPDFViewDocument> doc;
    auto page = firstPage(files, "strokes", doc);
    ASSERT_TRUE(page);
    struct Rule {
        double width;
        int y;  // from the page's bottom
    };
    const Rule rules[] = {{4, 700}, {1, 600}, {0.5, 500}, {0.25, 400}, {0, 300}};
    for (double scale : {1.0, 3.0}) {
        Ref<OBError> error;
        auto image = page->imageForBox_scale(GFPDFBox::Media, scale, &error);
        ASSERT_TRUE(image) << (error ? error->localizedDescription() : "");
        const auto x = size_t(306 * scale);
        for (const Rule& rule : rules) {
            const double middle = (792 - rule.y) * scale;
            double ink = 0;
            for (auto y = size_t(middle - 4 * scale - 2); y <= size_t(middle + 4 * scale + 2); ++y)
                ink += (255 - image->pixelAt(x, y).green) / 255.0;
            // The coverage of a pixel that a rule's edge cuts comes in few levels: within 0.15 of a pixel.
            EXPECT_NEAR(ink, std::max(rule.width * scale, 1.0), 0.15) << "width " << rule.width << " at scale " << scale;
        }
    }
}

// Text in a CJK font the file names but does not embed is drawn in the system's CJK font, for each of the four
// character collections: every line has the ink of its glyphs.
TEST(GFPDFViewPage, CJKTextInFontsTheFileDoesNotEmbedIsDrawn) {
    GFPDFFixtureFolder files;
    Ref<GFPDFViewDocument> doc;
    auto page = firstPage(files, "cjk-text", doc);
    ASSERT_TRUE(page);
    Ref<OBError> error;
    auto image = page->imageForBox_scale(GFPDFBox::Media, 1, &error);
    ASSERT_TRUE(image) << (error ? error->localizedDescription() : "");
    const char* collections[] = {"Japan1", "Korea1", "GB1", "CNS1"};
    for (int line = 0; line < 4; ++line) {
        const size_t baseline = size_t(792 - (700 - 100 * line));
        int dark = 0;
        for (size_t y = baseline - 44; y < baseline + 8; ++y)
            for (size_t x = 72; x < 72 + 48 * 3; ++x) dark += image->pixelAt(x, y).green < 128;
        // Three 48-point ideographs cover well over a thousand pixels; an empty line none.
        EXPECT_GT(dark, 1000) << collections[line];
    }
}

TEST(GFPDFViewPage, PageImagesAreBoundedByTheImageLimits) {
    GFPDFFixtureFolder files;
    Ref<GFPDFViewDocument> doc;
    auto page = firstPage(files, "huge-page", doc);
    Ref<OBError> error;
    EXPECT_FALSE(page->imageForBox_scale(GFPDFBox::Crop, 3, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), GFPDFErrorTooLarge);
    auto small = page->imageForBox_scale(GFPDFBox::Crop, 0.01);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->width(), 144u);
    // Drawn into a small bitmap, only the bitmap's pixels are drawn.
    auto context = GFContext::makeBitmap(size_t(50), size_t(50));
    EXPECT_TRUE(page->drawWithBox_inRect_toContext(GFPDFBox::Crop, GFRectMake(-5000, -5000, 10000, 10000), context.get()));
    EXPECT_EQ(context->pixelAt(25, 25), (GFPixel{0, 0, 255, 255}));
    EXPECT_FALSE(page->imageForBox_scale(GFPDFBox::Crop, NAN));
    // A letter page at 150 dots an inch is exactly 1275 × 1650 pixels, with its words drawn.
    auto outline = GFPDFViewDocument::makeWithDocument(files.open("outline"));
    auto letter = outline->pageAtIndex(0)->imageForBox_scale(GFPDFBox::Crop, 150.0 / 72);
    ASSERT_TRUE(letter);
    EXPECT_EQ(letter->width(), 1275u);
    EXPECT_EQ(letter->height(), 1650u);
    int dark = 0;
    for (size_t x = 150; x < 400; ++x) dark += letter->pixelAt(x, 145).red < 128;  // through "Page one"
    EXPECT_GT(dark, 10);
    EXPECT_EQ(letter->pixelAt(1200, 1600), (GFPixel{255, 255, 255, 255}));
}

TEST(GFPDFViewPage, MaskImageHoldsBackWhiteAndLetsDarkThrough) {
    GFPDFFixtureFolder files;
    Ref<GFPDFViewDocument> doc;
    auto page = firstPage(files, "rotated", doc);
    auto mask = page->maskImageOfSize(GFSizeMake(120, 90));  // the turned page's own aspect
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->format(), GFBitmapFormat::A8);
    EXPECT_LT(mask->pixelAt(100, 45).alpha, 10);   // white paper
    EXPECT_GT(mask->pixelAt(115, 45).alpha, 150);  // the dark blue bar
    EXPECT_FALSE(page->maskImageOfSize(GFSizeMake(0, 10)));
}

// Pages of a few KB whose reading would take minutes and gigabytes: every pass stops at the layer's
// bounds and answers too large; the pages around them are untouched.
TEST(GFPDFViewPage, PagesPastTheLayersBoundsAreRefusedAsTooLarge) {
    GFPDFFixtureFolder files;
    const struct {
        const char* fixture;
        const char* reason;
    } rows[] = {
        {"nested-forms", "too long"},                  // 2^40 form draws: killed at 60 s before
        {"content-flood", "content is too large"},     // 28 MB of text operators: 12.9 s and 1.9 GB before
        {"glyph-flood", "too many characters"},        // 1.2 million characters within the content bound
        {"nested-patterns", "repeat too many cells"},  // cells below a pixel, four times as many a level
        {"huge-inline-image", "inline image too large"},  // 10.8 GB decoded whole, or silently left out
        {"form-flood", "too long"},  // no device call to stop it: 5 s a pass before, a gigabyte more for minutes
    };
    for (const auto& [fixture, reason] : rows) {
        Ref<GFPDFViewDocument> doc;
        auto page = firstPage(files, fixture, doc);
        ASSERT_TRUE(page) << fixture;
        OBTestPeakMemory cost;
        EXPECT_EQ(page->string(), "") << fixture;
        ASSERT_TRUE(page->textError()) << fixture;
        EXPECT_EQ(page->textError()->domain(), GFPDFErrorDomain);
        EXPECT_EQ(page->textError()->code(), GFPDFErrorTooLarge) << page->textError()->localizedDescription();
        EXPECT_NE(page->textError()->localizedDescription().find(reason), std::string::npos) << page->textError()->localizedDescription();
        Ref<OBError> error;
        EXPECT_FALSE(page->imageForBox_scale(GFPDFBox::Media, 0.25, &error)) << fixture;
        ASSERT_TRUE(error) << fixture;
        EXPECT_EQ(error->code(), GFPDFErrorTooLarge) << error->localizedDescription();
        auto context = GFContext::makeBitmap({153, 198}, 1, GFBitmapFormat::RGB);
        error = nullptr;
        EXPECT_FALSE(page->drawWithBox_inRect_toContext(GFPDFBox::Media, GFRectMake(0, 0, 153, 198), context.get(), &error));
        EXPECT_EQ(error ? error->code() : 0, GFPDFErrorTooLarge) << fixture;
        EXPECT_LT(cost.growth(), uint64_t(512) << 20) << fixture;
        EXPECT_LT(cost.cpuSeconds(), 30) << fixture;
    }
    // The outline file's pages read as ever after a refused one in another document.
    Ref<GFPDFViewDocument> doc;
    EXPECT_EQ(firstPage(files, "outline", doc)->string().substr(0, 8), "Page one");
    EXPECT_FALSE(doc->pageAtIndex(0)->textError());
}

// Debian's own manuals (scripts/setup installs their packages): every page's text and drawing within the
// bounds, and as many pages as the system's PDF tool counts.
TEST(GFPDFViewPage, RealManualsReadWhole) {
    GFPDFFixtureFolder files;
    struct Row {
        const char* gzipped;
        const char* word;
    };
    const Row rows[] = {
        {"/usr/share/doc/zlib1g-dev/crc-doc.1.0.pdf.gz", "polynomial"},
        {"/usr/share/doc/libhyphen-dev/tb87nemeth.pdf.gz", "hyphenation"},
    };
    for (const auto& row : rows) {
        std::string path = files.dir() + "/manual.pdf";
        ASSERT_TRUE(gunzipTo(row.gzipped, path)) << row.gzipped;
        Ref<OBError> error;
        auto pdf = GFPDFDocument::makeWithPath(path, &error);
        ASSERT_TRUE(pdf) << row.gzipped << ": " << (error ? error->localizedDescription() : "");
        auto doc = GFPDFViewDocument::makeWithDocument(pdf);
        ASSERT_GT(doc->pageCount(), 0);
        EXPECT_EQ(doc->pageCount(), pagesCountedByPdfinfo(path)) << row.gzipped;
        for (int64_t i = 0; i < doc->pageCount(); ++i) {
            auto page = doc->pageAtIndex(i);
            ASSERT_TRUE(page) << i;
            EXPECT_FALSE(page->textError()) << row.gzipped << " page " << i << ": " << page->textError()->localizedDescription();
            EXPECT_FALSE(page->string().empty()) << row.gzipped << " page " << i;
            error = nullptr;
            EXPECT_TRUE(page->imageForBox_scale(GFPDFBox::Crop, 0.5, &error))
                << row.gzipped << " page " << i << ": " << (error ? error->localizedDescription() : "");
            doc->purgePagesBeforeIndex(i);
        }
        EXPECT_FALSE(doc->findString(row.word).empty()) << row.gzipped;
    }
}

// What a real writer makes of tiling patterns, one painting another, and an inline image (Ghostscript
// writes small images inline): drawn at every scale within the bounds that refuse the hostile ones.
TEST(GFPDFViewPage, GhostscriptsPatternsAndInlineImageDrawAtEveryScale) {
    GFPDFFixtureFolder files;
    const std::string ps = files.dir() + "/patterns.ps", pdf = files.dir() + "/patterns.pdf";
    std::ofstream(ps) << "%!PS\n"
                         "<< /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 1 1] /XStep 1 /YStep 1\n"
                         "   /PaintProc { pop 0 0 1 setrgbcolor 0 0 0.5 0.5 rectfill } >> matrix makepattern /Hatch exch def\n"
                         "<< /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 20 20] /XStep 20 /YStep 20\n"
                         "   /PaintProc { pop Hatch setpattern 0 0 10 10 rectfill } >> matrix makepattern /Outer exch def\n"
                         "Hatch setpattern 36 400 540 356 rectfill\n"
                         "Outer setpattern 36 36 540 340 rectfill\n"
                         "0 setgray /Helvetica findfont 24 scalefont setfont 72 720 moveto (Patterns and images) show\n"
                         "gsave 300 450 translate 100 100 scale\n"
                         "16 16 8 [16 0 0 16 0 0] { <00ff00ff00ff00ff00ff00ff00ff00ff> } image grestore\n"
                         "showpage\n";
    ASSERT_EQ(std::system(("ps2pdf '" + ps + "' '" + pdf + "'").c_str()), 0) << "ps2pdf (scripts/setup installs ghostscript)";
    auto doc = GFPDFViewDocument::makeWithDocument(GFPDFDocument::makeWithPath(pdf));
    auto page = doc->pageAtIndex(0);
    ASSERT_TRUE(page);
    EXPECT_NE(page->string().find("Patterns and images"), std::string::npos);
    EXPECT_FALSE(page->textError());
    for (double scale : {0.05, 0.25, 1.0, 4.0}) {  // a small thumbnail's scale too
        Ref<OBError> error;
        auto image = page->imageForBox_scale(GFPDFBox::Media, scale, &error);
        ASSERT_TRUE(image) << scale << ": " << (error ? error->localizedDescription() : "");
        // At a twentieth the library paints nothing of a half-point cell: drawn, not refused, is all there.
        if (scale < 0.25) continue;
        // The share of pixels of a colour in a rectangle of the page (points, y down).
        auto share = [&](double x0, double y0, double x1, double y1, auto is) {
            size_t hits = 0, all = 0;
            for (size_t y = size_t(y0 * scale); y < size_t(y1 * scale); ++y)
                for (size_t x = size_t(x0 * scale); x < size_t(x1 * scale); ++x, ++all) hits += is(image->pixelAt(x, y));
            return double(hits) / double(all);
        };
        // Bluish and darkish: the cells are a pixel or less, blended with the paper.
        auto blue = [](GFPixel p) { return p.blue > p.red + 40; };
        EXPECT_GT(share(40, 40, 570, 230, blue), 0.1) << scale;     // the hatch
        EXPECT_GT(share(40, 420, 570, 750, blue), 0.03) << scale;   // the pattern painting the hatch
        EXPECT_GT(share(305, 245, 395, 335, [](GFPixel p) { return p.red < 160 && p.blue < 160; }), 0.2) << scale;  // the image
    }
}
