/*
 * Tests the reading of SVG definitions from package files into the reader state's cache, and path
 * data on its own. The definition tests wrap fragments in an svg document, read it by href and
 * look ids up by the type expected of them. The cache belongs to the reader state and outlives a
 * read, which is how a second document can replace an id, and why a test that counts entries
 * clears it first.
 */
#include "app/import/styles/PFXSvgDefs.h"

#include "app/import/styles/PFXDefPath.h"
#include "app/import/styles/PFXStylesTesting.h"
#include "app/import/styles/PFXSvgDefsDocument.h"
#include "platform/core/OBLog.h"
#include "platform/frameworks/rvreading/infos/RVDBezierPath.h"
#include "platform/frameworks/rvreading/values/RVDGradient.h"
#include "platform/frameworks/rvreading/values/RVDImageFill.h"
#include "platform/frameworks/rvreading/values/RVDLineEnd.h"

#include <gtest/gtest.h>

namespace {

// Null means either that the id is absent or that it holds another type, so a test for non-null
// checks both.
template <class T>
T* definition(PFXHtmlReaderState* state, const std::string& id) {
    auto found = state->svgDefinitionCache().find(id);
    return found == state->svgDefinitionCache().end() ? nullptr : dynamic_cast<T*>(found->second.get());
}

// The xlink prefix is declared here for the image references. The svg and defs elements have no
// class, so they are not pushed, and their end tags find the stack empty and close nothing.
std::string svg(const std::string& defs) {
    return "<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\"><defs>" +
           defs + "</defs></svg>";
}

TEST(PFXSvgDefs, DefinitionsAreCachedByIdAndALaterDocumentWins) {
    pfxstyles::Package book(pfxstyles::Package::Entries{
        {"OPS/defs.svg", svg("<linearGradient id=\"g\"><stop offset=\"0%\" stop-color=\"red\"/><stop offset=\"100%\" stop-color=\"#00f\"/>"
                             "</linearGradient><radialGradient id=\"r\"><stop offset=\"0\"/><stop offset=\"1\"/></radialGradient>"
                             "<clipPath id=\"c\"><path d=\"M0 0 L10 0 l0 10 H0 Z\"/></clipPath><clipPath id=\"none\"></clipPath>"
                             "<marker id=\"m\" markerId=\"filled arrow\"/><marker id=\"own\"><path d=\"M0 0 L5 5\"/></marker>"
                             "<pattern id=\"p\" fillTechnique=\"tile\"><image xlink:href=\"img.png\"/></pattern>"
                             "<pattern id=\"out\"><image xlink:href=\"../../x.png\"/></pattern>"
                             "<linearGradient id=\"one\"><stop offset=\"0\"/></linearGradient>")},
        {"OPS/later.svg", svg("<clipPath id=\"c\"><path d=\"M0 0 L1 0 L1 1 Z\" transform=\"scale(2)\"/></clipPath>")},
        {"OPS/img.png", "not really an image"},
        {"x.png", "outside the package"}});
    PFXHtmlReaderState* state = book.state.get();
    ASSERT_TRUE(PFXSvgDefs::readSvgDefinitionsFromEntry_readerState("defs.svg", state));
    auto& cache = state->svgDefinitionCache();
    auto linear = definition<RVDGradient>(state, "g");
    ASSERT_TRUE(linear);
    EXPECT_EQ(linear->gradientType(), RVDGradientTypeLinear);
    EXPECT_EQ(linear->gradientStops().size(), 2u);
    EXPECT_EQ(definition<RVDGradient>(state, "r")->gradientType(), RVDGradientTypeRadial);
    // The path runs from x 0 to 10 and back, which gives the width of 10 that the later document
    // is to replace.
    EXPECT_EQ(definition<RVDBezierPath>(state, "c")->bounds().size.width, 10);
    EXPECT_EQ(cache.count("none"), 0u);  // a clip path with no path defines nothing
    EXPECT_TRUE(definition<RVDLineEnd>(state, "m"));
    EXPECT_TRUE(definition<RVDLineEnd>(state, "own"));  // a line end of its own path
    ASSERT_TRUE(definition<RVDImageFill>(state, "p"));
    EXPECT_EQ(definition<RVDImageFill>(state, "p")->technique(), 2);
    EXPECT_EQ(cache.count("out"), 0u);   // an image above the package names nothing
    EXPECT_EQ(cache.count("one"), 0u);   // one stop makes no gradient
    ASSERT_TRUE(PFXSvgDefs::readSvgDefinitionsFromEntry_readerState("later.svg", state));
    // The later path is 1 wide and scaled by 2, so a width of 2 shows both that the id was
    // replaced and that the transform was applied to the stored path.
    EXPECT_EQ(definition<RVDBezierPath>(state, "c")->bounds().size.width, 2);
    EXPECT_FALSE(PFXSvgDefs::readSvgDefinitionsFromEntry_readerState("missing.svg", state));
    // The href climbs above the package root, since hrefs here start from OPS.
    EXPECT_FALSE(PFXSvgDefs::readSvgDefinitionsFromEntry_readerState("../../defs.svg", state));
}

TEST(PFXSvgDefs, GradientsKeepWhereTheyRun) {
    const std::string stops = "<stop offset=\"0\"/><stop offset=\"1\"/>";
    pfxstyles::Package book(pfxstyles::Package::Entries{{"OPS/defs.svg", svg(
        "<linearGradient id=\"down\" x1=\"0\" y1=\"0%\" x2=\"0\" y2=\"100%\">" + stops + "</linearGradient>"
        "<linearGradient id=\"plain\" x1=\"oops\" x2=\"\">" + stops + "</linearGradient>"
        "<linearGradient id=\"user\" gradientUnits=\"userSpaceOnUse\" x2=\"300\">" + stops + "</linearGradient>"
        "<radialGradient id=\"lit\" cx=\"40%\" cy=\"0.5\" r=\"25%\" fx=\"0.1\">" + stops + "</radialGradient>"
        "<radialGradient id=\"huge\" r=\"1e30\" fy=\"nan\">" + stops + "</radialGradient>")}});
    PFXHtmlReaderState* state = book.state.get();
    ASSERT_TRUE(PFXSvgDefs::readSvgDefinitionsFromEntry_readerState("defs.svg", state));
    // Percentages become fractions of the box: 100% is 1, 40% is 0.4 and 25% is 0.25. Unreadable
    // or empty values leave the defaults, a line from (0, 0) to (1, 0). A radius of 1e30 is held
    // to 1000, and a fy of nan leaves the focus at 0.5.
    struct Case { const char* id; RVDGradientGeometry geometry; } cases[] = {
        {"down", {{0, 0}, {0, 1}}},
        {"plain", {}},
        {"user", {}},  // points of a box not known here
        {"lit", {{0, 0}, {1, 0}, {0.4, 0.5}, 0.25, {0.1, 0.5}}},  // the focus's y is the centre's
        {"huge", {{0, 0}, {1, 0}, {0.5, 0.5}, 1000, {0.5, 0.5}}},
    };
    for (const Case& c : cases) {
        RVDGradient* gradient = definition<RVDGradient>(state, c.id);
        ASSERT_TRUE(gradient) << c.id;
        const RVDGradientGeometry& g = gradient->geometry();
        EXPECT_EQ(g, c.geometry) << c.id << ": " << g.start.x << "," << g.start.y << " " << g.end.x << "," << g.end.y << " "
                                 << g.center.x << "," << g.center.y << " r" << g.radius << " " << g.focus.x << "," << g.focus.y;
    }
}

TEST(PFXSvgDefs, EveryEndTagClosesTheInnermostDefinition) {
    // The g is not pushed, so its end tag closes the pattern. The image is then read with no
    // pattern open, and the pattern's own end tag finds an empty stack. A self-closing g would
    // have closed nothing, as it has no end tag.
    pfxstyles::Package book(pfxstyles::Package::Entries{
        {"OPS/defs.svg", svg("<pattern id=\"p\"><g></g><image xlink:href=\"img.png\"/></pattern>")}, {"OPS/img.png", "x"}});
    ASSERT_TRUE(PFXSvgDefs::readSvgDefinitionsFromEntry_readerState("defs.svg", book.state.get()));
    EXPECT_EQ(book.state->svgDefinitionCache().count("p"), 0u);  // the pattern ended at the g, before its image
}

// Elements nested past the reader's depth bound are cut out, logged, and the definitions after them
// still read; the definitions of a document stop at their count bound, logged, the read going on.
TEST(PFXSvgDefs, DepthAndCountAreBoundedAndLogged) {
    // The g elements are no definition elements and do not count towards the document's 256 open
    // ones, so it is the XML reader's depth bound that is met here. The gradient after them shows
    // that the reader finds its way back to the outer level.
    std::string deep, many;
    for (int i = 0; i < 100000; ++i) deep += "<g>";
    for (int i = 0; i < 100000; ++i) deep += "</g>";
    deep += "<linearGradient id=\"after\"><stop offset=\"0\"/><stop offset=\"1\"/></linearGradient>";
    // The loop's end is inclusive: 10001 markers with distinct ids, m0 to m10000, so exactly one
    // is past the bound.
    for (size_t i = 0; i <= PFXSvgDefsDocument::kMaximumDefinitions; ++i)
        many += "<marker id=\"m" + std::to_string(i) + "\" markerId=\"line\"/>";
    pfxstyles::Package book(pfxstyles::Package::Entries{{"OPS/deep.svg", svg(deep)}, {"OPS/many.svg", svg(many)}});
    OBLogCapture capture;
    EXPECT_TRUE(PFXSvgDefs::readSvgDefinitionsFromEntry_readerState("deep.svg", book.state.get()));
    EXPECT_EQ(book.state->svgDefinitionCache().count("after"), 1u);
    // The gradient from deep.svg would otherwise be counted among the markers below.
    book.state->svgDefinitionCache().clear();
    EXPECT_TRUE(PFXSvgDefs::readSvgDefinitionsFromEntry_readerState("many.svg", book.state.get()));
    EXPECT_EQ(book.state->svgDefinitionCache().size(), PFXSvgDefsDocument::kMaximumDefinitions);
    // One message comes from each document.
    EXPECT_EQ(capture.records().size(), 2u);
}

TEST(PFXDefPath, PathDataTable) {
    struct Case { const char* data; int64_t elements; double width; };
    // A command letter counts as one element in these rows. Path data that does not begin with a
    // move gives nothing, and a line with no coordinates is dropped while the move before it is
    // kept, so "M0 0 L" has one element.
    const Case cases[] = {
        {"M0 0 L10 0 L10 10 Z", 4, 10}, {"m1,1 l4,0 v4 h-4 z", 5, 4}, {"M0 0 C0 10 10 10 10 0", 2, 10},
        {"M0 0 Q5 10 10 0 S20 -10 20 0", 3, 20}, {"", 0, 0}, {"L5 5", 0, 0}, {"M0 0 L", 1, 0},
    };
    for (const Case& c : cases) {
        Ref<RVDBezierPath> path = PFXDefPath::bezierPathFromPathData(c.data);
        // A null path counts as zero elements, so the rows that expect 0 accept either a null or
        // an empty path.
        EXPECT_EQ(path ? path->elementCount() : 0, c.elements) << c.data;
        // Rows with a width of 0 are not measured, as they have no extent to compare.
        if (path && c.width) {
            EXPECT_NEAR(path->bounds().size.width, c.width, 1e-9) << c.data;
        }
    }
}

}  // namespace
