/*
 * Tests the splitting of one line around a polygon, then the layout that asks a wrapper for the
 * free segments of each line. The obstacle wrapper either runs the real splitter over its polygons
 * in turn or hands the question to a scripted function, so the layout can be given answers the
 * splitter would not give. Tests set it on the fixture's owner before laying out, and clear it
 * before they end.
 */
#include "platform/frameworks/rvreading/textlayout/RVWPTextWrapper.h"

#include "platform/frameworks/rvreading/textlayout/RVWPLayoutTesting.h"
#include "platform/frameworks/rvreading/textlayout/RVWPTextWrap.h"

#include <cmath>
#include <functional>

namespace {

std::vector<GFPoint> box(double x, double y, double w, double h) { return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}; }

TEST(RVWPTextWrapper, SplitsALineAroundAPolygon) {
    struct Case {
        const char* name;
        GFRect line;
        std::vector<GFPoint> polygon;
        int32_t type;
        std::vector<GFRect> expected;
        double skip;
    };
    // The box at x 20 to 40 cuts this line into a left part 20 wide and a right part 60 wide,
    // which is why type 3 keeps the right one.
    const GFRect line = GFRectMake(0, 0, 100, 9);
    const Case cases[] = {
        {"around", line, box(20, 0, 20, 20), 1, {GFRectMake(0, 0, 20, 9), GFRectMake(40, 0, 60, 9)}, 0},
        {"larger side", line, box(20, 0, 20, 20), 3, {GFRectMake(40, 0, 60, 9)}, 0},
        {"above and below", line, box(20, 0, 20, 20), 2, {}, 20},
        {"no wrap", line, box(20, 0, 20, 20), 0, {line}, 0},
        {"below the line", line, box(20, 30, 20, 20), 1, {line}, 0},
        // A triangle narrows to its apex: within y 0..9 it spans x 45..55.
        {"triangle", line, {{50, 0}, {60, 20}, {40, 20}}, 1, {GFRectMake(0, 0, 45.5, 9), GFRectMake(54.5, 0, 45.5, 9)}, 0},
        {"whole line covered", line, box(-10, 0, 200, 15), 1, {}, 15},
        {"not a number", line, {{NAN, 0}, {60, 20}, {40, 20}}, 1, {line}, 0},
    };
    for (const Case& c : cases) {
        GFRect segments[RVWPTextWrapper::kMaxSegments];
        // Starts at a value no case expects, so an expected 0 proves that the call wrote it.
        double skip = -1;
        const uint64_t n = RVWPTextWrapper::splitLine_lineSegmentRects_polygon_type_skipHint(c.line, segments, c.polygon, c.type, &skip);
        EXPECT_EQ(std::vector<GFRect>(segments, segments + n), c.expected) << c.name;
        EXPECT_EQ(skip, c.skip) << c.name;
    }
}

// Obstacles over the text, each split around in turn; or a scripted answer.
class TRVWPObstacles : public OBObject, public RVWPTextWrap {
public:
    Ref<OBObject> beginWrappingToColumn_target_hasWrapables(RVWPColumn*, RVWPLayoutTarget*, bool* has) override {
        ++columnsBegun;
        if (has) *has = !obstacles.empty();
        return ::make<OBObject>();
    }
    uint64_t splitLine_lineSegmentRects_wrappableAttachments_ignoreFloatingGraphics_floatingCausedWrap_skipHint_userInfo(
        GFRect line, GFRect* segments, const std::vector<Ref<RVWPDrawableAttachment>>&, bool, bool* floating, double* skip,
        OBObject*) override {
        ++linesAsked;
        // A scripted answer skips the obstacles and leaves the floating flag as the caller set it.
        if (scripted) return scripted(line, segments, skip);
        std::vector<GFRect> pieces{line};
        double least = INFINITY;
        for (const auto& [polygon, type] : obstacles) {
            std::vector<GFRect> next;
            for (GFRect piece : pieces) {
                GFRect out[RVWPTextWrapper::kMaxSegments];
                double s = 0;
                const uint64_t n = RVWPTextWrapper::splitLine_lineSegmentRects_polygon_type_skipHint(piece, out, polygon, type, &s);
                // Appending piece by piece keeps the segments ordered from left to right.
                next.insert(next.end(), out, out + n);
                // Keeps the smallest hint of the pieces that vanished. Pieces can only become
                // empty through such a split, so least is finite whenever it is reported.
                if (n == 0) least = std::min(least, s);
            }
            pieces = next;
        }
        *floating = pieces.size() != 1 || !GFRectEqualToRect(pieces[0], line);
        *skip = pieces.empty() ? least : 0;
        std::copy(pieces.begin(), pieces.end(), segments);
        return pieces.size();
    }
    std::vector<std::pair<std::vector<GFPoint>, int32_t>> obstacles;
    std::function<uint64_t(GFRect, GFRect*, double*)> scripted;
    int columnsBegun = 0, linesAsked = 0;
};

using RVWPTextWrapTest = RVWPLayoutTest;

std::vector<double> runXs(const RVWPLineFragment& line) {
    std::vector<double> xs;
    for (const RVWPLineRun& run : line.runs) xs.push_back(run.x);
    return xs;
}

TEST_F(RVWPTextWrapTest, LinesFillTheSegmentsBetweenTwoObstacles) {
    auto wrap = adopt(new TRVWPObstacles());
    wrap->obstacles = {{box(30, 0, 20, 18), 1}, {box(70, 0, 10, 9), 1}};
    owner->wrapper = wrap.get();
    auto s = storage("aaa bbb ccc ddd eee fff ggg hhh");
    auto m = manager(s.get());
    auto target = RVWPBoxTarget::makeWithSize({100, 100});
    m->layoutIntoTarget_withLayoutState_outSync(target.get(), nullptr, nullptr);
    const auto& column = *target->columns()[0];
    ASSERT_EQ(column.countLines(), 2u);
    EXPECT_EQ(column.lineFragmentAtIndex(0)->range, (OBRange{0, 16}));
    EXPECT_EQ(runXs(*column.lineFragmentAtIndex(0)), (std::vector<double>{0, 50, 80}));
    EXPECT_TRUE(column.lineFragmentAtIndex(0)->floatingCausedWrap);
    EXPECT_EQ(column.lineFragmentAtIndex(1)->range, (OBRange{16, 15}));
    EXPECT_EQ(runXs(*column.lineFragmentAtIndex(1)), (std::vector<double>{0, 50}));
    EXPECT_EQ(wrap->columnsBegun, 1);
    // Cleared while wrap still holds the object, so the owner does not refer to it after the test.
    owner->wrapper = nullptr;
}

// The first baseline is 6 below the top of the first line that gets a segment, so it shows how far
// the layout moved down.
TEST_F(RVWPTextWrapTest, NoSegmentMovesDownByTheSkipHintAtLeastAPoint) {
    struct Case {
        const char* name;
        std::function<uint64_t(GFRect, GFRect*, double*)> answer;
        double firstBaseline;
        size_t segments;
    };
    const Case cases[] = {
        {"skip below an obstacle", [](GFRect line, GFRect* out, double* skip) -> uint64_t {
             // The comma sets the hint and then returns 0 segments. A line at 0 is sent down by
             // 20, so its baseline is 26.
             if (line.origin.y < 20) return *skip = 20 - line.origin.y, 0;
             out[0] = line;
             return 1;
         }, 26, 1},
        {"zero skip hints still advance", [](GFRect line, GFRect* out, double* skip) -> uint64_t {
             // Tops 0, 1 and 2 are refused and each moves on by one point, so the line lands at 3
             // with its baseline at 9.
             if (line.origin.y < 3) return *skip = 0, 0;
             out[0] = line;
             return 1;
         }, 9, 1},
        {"not a number", [](GFRect line, GFRect* out, double* skip) -> uint64_t {
             // A hint that is not a number also counts as one point: 0 and 1 are refused, and the
             // line at 2 has its baseline at 8.
             if (line.origin.y < 2) return *skip = NAN, 0;
             out[0] = line;
             return 1;
         }, 8, 1},
        {"over 128 segments count as 128", [](GFRect line, GFRect* out, double*) -> uint64_t {
             // Fills the buffer only to its limit, then claims 500, so the layout has to cap the
             // count before it reads the segments.
             for (uint64_t i = 0; i < RVWPTextWrapMaxSegments; ++i) out[i] = GFRectMake(line.origin.x + double(i), line.origin.y, 0.5, line.size.height);
             return 500;
         }, 6, 128},
    };
    for (const Case& c : cases) {
        auto wrap = adopt(new TRVWPObstacles());
        wrap->scripted = c.answer;
        owner->wrapper = wrap.get();
        auto s = storage("aa bb");
        auto m = manager(s.get());
        auto target = RVWPBoxTarget::makeWithSize({100, 100});
        m->layoutIntoTarget_withLayoutState_outSync(target.get(), nullptr, nullptr);
        ASSERT_FALSE(target->columns()[0]->lineFragments().empty()) << c.name;
        const RVWPLineFragment& first = target->columns()[0]->lineFragments()[0];
        EXPECT_EQ(first.origin.y, c.firstBaseline) << c.name;
        EXPECT_EQ(first.segments.size(), c.segments) << c.name;
    }
    // A wrapper that never frees a segment ends the column instead of looping.
    auto blocked = adopt(new TRVWPObstacles());
    // Refuses every line with a hint of 0, so only the layout's own limit can end the column.
    blocked->scripted = [](GFRect, GFRect*, double* skip) -> uint64_t { return *skip = 0, 0; };
    owner->wrapper = blocked.get();
    auto s = storage("aa bb");
    auto m = manager(s.get());
    EXPECT_LT(paginate(*m, {100, 20}, 10).size(), 10u);
    owner->wrapper = nullptr;
}

}  // namespace
