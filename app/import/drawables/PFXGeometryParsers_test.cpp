/*
 * Checks the drawable parsers through their public functions, mostly with tables of input and
 * expected result. Paths are compared as short strings built by a helper, transforms either
 * exactly or within a tolerance, and geometries field by field. The transform-list cases use token
 * pairs assembled by hand and a null reader state. Large generated strings check that path reading
 * stays within its limits.
 */
#include "app/import/drawables/PFXGeometryParsers.h"

#include "app/import/css/PFSCssLexer.h"
#include "app/import/styles/PFXStyleUtilities.h"
#include "platform/frameworks/rvreading/infos/RVDBezierPath.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// The path as letters: M, L, C, Z, with the end points "M0,0 L10,0 Z".
std::string shown(const RVDBezierPath* path) {
    if (!path) return "null";
    std::string out;
    for (const RVDBezierPath::Element& e : path->elements()) {
        if (!out.empty()) out += ' ';
        // The element type indexes this string, so the letters must stay in the order of the
        // type's values.
        const char letters[] = "MLCZ";
        out += letters[e.type];
        if (e.type == RVDBezierPath::RVDClosePath) continue;
        // The end point is taken from the last slot for moves and lines as well as curves. A
        // curve's control points are not shown, so "C 1 , 2 , 3 , 4 , 5 , 6" appears as C5,6.
        const GFPoint p = e.points[2];
        char buf[64];
        std::snprintf(buf, sizeof buf, "%g,%g", p.x, p.y);
        out += buf;
    }
    return out;
}

// Covers separators, repetition and number forms. "M-1.5e1,.5L+3,-4" needs no spaces, since a
// sign, a point or a letter is enough to part the tokens: it gives -15,0.5 and then 3,-4.
TEST(PFXBezierPathFromSVGPathString, ReadsTheSupportedGrammar) {
    struct Case { const char* data; const char* path; } cases[] = {
        {"M 0 0 L 10 0 20 10 Z", "M0,0 L10,0 L20,10 Z"},
        {"M0,0 C 1 , 2 , 3 , 4 , 5 , 6", "M0,0 C5,6"},
        {"M0 0 L10,0, 20,10 z", "M0,0 L10,0 L20,10 Z"},
        {"M0 0C1 2 3 4 5 6 7 8 9 10 11 12", "M0,0 C5,6 C11,12"},
        {"M-1.5e1,.5L+3,-4", "M-15,0.5 L3,-4"},
        // Commands outside the grammar are skipped with their numbers.
        {"M0 0 h 10 v 10 a 1 1 0 0 1 5 5 L 1 1", "M0,0 L1,1"},
        // Numbers after a move where a command is expected: no implicit line.
        {"M0 0 5 5 L1 1", "M0,0 L1,1"},
        {"   \t\n  ", ""},
    };
    // The input is streamed into the message so that a failing row can be told from the others.
    for (const Case& c : cases) EXPECT_EQ(shown(PFXBezierPathFromSVGPathString(c.data).get()), c.path) << c.data;
    // Null and empty data must give null, unlike the white-space row above, whose path exists and
    // has no elements.
    EXPECT_EQ(PFXBezierPathFromSVGPathString(nullptr), nullptr);
    EXPECT_EQ(PFXBezierPathFromSVGPathString(""), nullptr);
}

// In each row with a later "L 5 5" that line must be absent, which shows that reading ended and
// did not resume at the next command. 1e39 and 0x1p200 (two to the power 200) are well-formed
// numbers but exceed the float range. The last two rows run out of numbers in the middle of a
// segment.
TEST(PFXBezierPathFromSVGPathString, ANumberThatIsNotFiniteOrDoesNotScanEndsThePath) {
    struct Case { const char* data; const char* path; } cases[] = {
        {"M0 0 L10 0 L inf 0 L 5 5", "M0,0 L10,0"},
        {"M0 0 L10 0 L nan 1 L 5 5", "M0,0 L10,0"},
        {"M0 0 L10 0 0x1p200 1 L 5 5", "M0,0 L10,0"},
        {"M0 0 L1e39 0 L5 5", "M0,0"},
        {"M0 0 L10 0, # L5 5", "M0,0 L10,0"},
        {"M0 0 L10", "M0,0"},
        {"M0 0 C1 2 3 4", "M0,0"},
    };
    for (const Case& c : cases) EXPECT_EQ(shown(PFXBezierPathFromSVGPathString(c.data).get()), c.path) << c.data;
}

TEST(PFXBezierPathFromSVGPathString, HostilePathDataIsBounded) {
    std::string repeated = "M0 0 L";
    while (repeated.size() < (10u << 20)) repeated += "1 2 3 4 ";
    Ref<RVDBezierPath> lines = PFXBezierPathFromSVGPathString(repeated.c_str());
    ASSERT_NE(lines, nullptr);
    // The expected count is the path class's own limit, so its refusal to append has to end the
    // scan cleanly and leave the earlier elements in place.
    EXPECT_EQ(size_t(lines->elementCount()), RVDBezierPath::kMaxElementCount);

    // Ten mebibytes with no command in them end quickly with an empty path.
    std::string junk(10u << 20, 'x');
    // The first x is taken as an unknown command and a single skip then runs to the end of the
    // text.
    EXPECT_EQ(shown(PFXBezierPathFromSVGPathString(junk.c_str()).get()), "");
    // Closes carry no numbers, so each character costs one element; this is the densest input for
    // the limit.
    std::string closes = "M0 0" + std::string(10u << 20, 'z');
    EXPECT_EQ(size_t(PFXBezierPathFromSVGPathString(closes.c_str())->elementCount()), RVDBezierPath::kMaxElementCount);
}

// Rows fail for different reasons: too few numbers, spaces where commas are due, another function
// name, a zero determinant, or a value that is not finite. All must end in the identity, never in
// a partly filled matrix.
TEST(PFXAffineTransformFromSVGMatrixString, ReadsSixNumbersOrGivesTheIdentity) {
    struct Case { const char* text; GFAffineTransform t; } cases[] = {
        {"matrix(1,2,3,4,5,6)", {1, 2, 3, 4, 5, 6}},
        {"matrix( 2, 0, 0, 2, -1.5, 1e1)", {2, 0, 0, 2, -1.5, 10}},
        {"matrix(1,2,3,4,5)", GFAffineTransformIdentity},
        {"matrix(1 2 3 4 5 6)", GFAffineTransformIdentity},
        {"rotate(45)", GFAffineTransformIdentity},
        {"", GFAffineTransformIdentity},
        {"matrix(1,2,2,4,0,0)", GFAffineTransformIdentity},      // not invertible
        {"matrix(0,0,0,0,0,0)", GFAffineTransformIdentity},
        {"matrix(inf,0,0,1,0,0)", GFAffineTransformIdentity},
        {"matrix(1,0,0,1,nan,0)", GFAffineTransformIdentity},
        {"matrix(1e308,0,0,1e308,0,0)", GFAffineTransformIdentity},  // its determinant overflows
    };
    // Exact comparison works because the parsed numbers are stored without arithmetic.
    for (const Case& c : cases) EXPECT_EQ(PFXAffineTransformFromSVGMatrixString(c.text), c.t) << c.text;
    EXPECT_EQ(PFXAffineTransformFromSVGMatrixString(nullptr), GFAffineTransformIdentity);
}

Ref<PFSPair> number(const char* text) { return PFSPair::pairWithType_value(PFXStyleUtilities::kNumber, std::string(text)); }
Ref<PFSPair> degrees(const char* text) { return PFSPair::pairWithType_value(PFXStyleUtilities::kDeg, std::string(text)); }
Ref<PFSPair> comma() { return PFSPair::pairWithType_value(',', std::string(",")); }
// Commas are ordinary entries of the argument list here, as the parser expects to find and drop
// them.
Ref<PFSPair> function(const char* name, std::vector<Ref<PFSPair>> args) { return PFSPair::functionPair(name, args); }
PFSValueListRef list(std::vector<Ref<PFSPair>> values) { return std::make_shared<PFSValueList>(std::move(values)); }

// Compares in the order a, b, c, d, tx, ty, which is what the component index in a failure message
// refers to. The tolerance absorbs rounding from the sine and cosine of a rotation.
void expectNear(GFAffineTransform got, GFAffineTransform want, const char* what) {
    const double g[] = {got.a, got.b, got.c, got.d, got.tx, got.ty}, w[] = {want.a, want.b, want.c, want.d, want.tx, want.ty};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(g[i], w[i], 1e-9) << what << " component " << i;
}

TEST(PFXAffineTransformFromCSSTransformList, AppliesFunctionsAboutTheCentreRightmostFirst) {
    const GFRect rect{{0, 0}, {100, 50}};
    const GFPoint centre{50, 25};

    GFAffineTransform rotate = PFXAffineTransformFromCSSTransformList(list({function("rotate(", {degrees("90deg")})}),
                                                                      nullptr, rect);
    const GFPoint fixed = GFPointApplyAffineTransform(centre, rotate);
    EXPECT_NEAR(fixed.x, 50, 1e-9);
    EXPECT_NEAR(fixed.y, 25, 1e-9);
    // The offset from the centre is 50,0; a quarter turn makes it 0,50, and adding the centre back
    // gives 50,75.
    const GFPoint corner = GFPointApplyAffineTransform({100, 25}, rotate);  // the right middle goes below the centre
    EXPECT_NEAR(corner.x, 50, 1e-9);
    EXPECT_NEAR(corner.y, 75, 1e-9);

    // Scale then translate, the translation not scaled: the rightmost acts first.
    GFAffineTransform both = PFXAffineTransformFromCSSTransformList(
        list({function("translate(", {number("10"), comma(), number("5")}),
              function("scale(", {number("2"), comma(), number("2")})}),
        nullptr, rect);
    // Scaling first gives 2(x - 50) + 50 + 10 = 2x - 40 and, for y, 2y - 20. In the reverse order
    // the shift would be doubled and x would end at 2x - 30.
    expectNear(both, {2, 0, 0, 2, -50 + 10, -25 + 5}, "translate scale");

    GFAffineTransform matrix = PFXAffineTransformFromCSSTransformList(
        list({function("matrix(", {number("1"), comma(), number("0"), comma(), number("0"), comma(), number("1"),
                                   comma(), number("7"), comma(), number("8")})}),
        nullptr, rect);
    // The moves to the centre and back cancel for a matrix that only translates, so 7 and 8 come
    // through unchanged.
    expectNear(matrix, {1, 0, 0, 1, 7, 8}, "matrix");
}

// A skipped function leaves just the two centre moves, which cancel to the identity. The zero
// scale and the huge scales are accepted as functions, and the check on the whole result rejects
// them. Arguments are listed without commas here, which does not alter their count.
TEST(PFXAffineTransformFromCSSTransformList, WrongArgumentCountsAndUnsoundResultsGiveTheIdentity) {
    const GFRect rect{{0, 0}, {100, 50}};
    struct Case { const char* what; PFSValueListRef values; } cases[] = {
        {"scale with one argument", list({function("scale(", {number("2")})})},
        {"translate with three", list({function("translate(", {number("1"), number("2"), number("3")})})},
        {"unknown function", list({function("skew(", {number("1"), number("2")})})},
        {"not a function", list({number("3")})},
        {"scale to nothing", list({function("scale(", {number("0"), number("1")})})},
        {"scale without end", list({function("scale(", {number("1e308"), number("1e308")}),
                                    function("scale(", {number("1e308"), number("1e308")})})},
        {"no list", nullptr},
    };
    for (const Case& c : cases) expectNear(PFXAffineTransformFromCSSTransformList(c.values, nullptr, rect),
                                           GFAffineTransformIdentity, c.what);
}

// In the second row the centre 100,50 maps to 200,100 and the size doubles to 400 by 200, so the
// position remains 0,0. A negative or nan size becomes 0, and an infinite shift becomes 0 while
// the other shift is kept.
TEST(PFXGeometryFromAffineGeometryString, ReadsSizeAndTransform) {
    struct Case { const char* text; GFPoint position; GFSize size; GFFloat angle; } cases[] = {
        {"affineGeometry(200, 100, 1,0,0,1,10,20)", {10, 20}, {200, 100}, 0},
        {"affineGeometry(200, 100, 2,0,0,2,0,0)", {0, 0}, {400, 200}, 0},
        {"affineGeometry(100, 50, 0,1,-1,0,0,0)", {-75, 25}, {100, 50}, 90},
        {"affineGeometry(200, 100)", {0, 0}, {200, 100}, 0},       // the rest stays 0: no transform
        {"affineGeometry(-5, nan, 1,0,0,1,3,4)", {3, 4}, {0, 0}, 0},
        {"affineGeometry(10, 10, 1,0,0,1,inf,4)", {0, 4}, {10, 10}, 0},
        {"something else", {0, 0}, {0, 0}, 0},
    };
    for (const Case& c : cases) {
        Ref<RVDInfoGeometry> g = PFXGeometryFromAffineGeometryString(c.text);
        // Text with no readable number still has to give a geometry; stopping here keeps the lines
        // below from using a null one.
        ASSERT_NE(g, nullptr) << c.text;
        EXPECT_NEAR(g->position().x, c.position.x, 1e-9) << c.text;
        EXPECT_NEAR(g->position().y, c.position.y, 1e-9) << c.text;
        EXPECT_NEAR(g->size().width, c.size.width, 1e-9) << c.text;
        EXPECT_NEAR(g->size().height, c.size.height, 1e-9) << c.text;
        EXPECT_NEAR(g->angle(), c.angle, 1e-9) << c.text;
    }
    EXPECT_EQ(PFXGeometryFromAffineGeometryString(nullptr), nullptr);
}

}  // namespace
