/*
 * Reads SVG path and rect elements from small documents and checks the shapes that come out:
 * geometry, outline, fill and storage. One check calls the rectangle builder directly, to look at
 * a single corner.
 */
#include "app/import/drawables/PFXShape.h"

#include "app/import/drawables/PFXDrawablesTesting.h"
#include "platform/frameworks/rvreading/infos/RVDBezierPath.h"
#include "platform/frameworks/rvreading/infos/RVDShapeInfo.h"
#include "platform/frameworks/rvreading/infos/RVWPShapeInfo.h"
#include "platform/frameworks/rvreading/values/RVDBezierPathSource.h"
#include "platform/frameworks/rvreading/values/RVDColorFill.h"

#include <gtest/gtest.h>

namespace {

using pfxdrawables::Read;
using pfxdrawables::svg;

// Null for a missing shape, for a shape without a source and for a source that is no Bezier path,
// so a failed read can be passed straight in.
Ref<RVDBezierPath> pathOf(RVDShapeInfo* shape) {
    auto* source = shape ? dynamic_cast<RVDBezierPathSource*>(shape->pathSource()) : nullptr;
    return source ? source->bezierPath() : nullptr;
}

TEST(PFXShape, ARectWithACssFill) {
    Read read("<div>" + svg("<rect class=\"warm\" x=\"10\" y=\"20\" width=\"40\" height=\"30\"/>") + "</div>", {},
              "rect.warm { fill: #ff0000 }");
    ASSERT_TRUE(read.ok);
    auto* shape = read.result<RVDShapeInfo>(0);
    ASSERT_TRUE(shape);
    // With no text box around it and no title type on the svg, the shape must not be one that
    // holds text.
    EXPECT_FALSE(dynamic_cast<RVWPShapeInfo*>(shape));
    EXPECT_EQ(shape->geometry()->position().x, 10);
    EXPECT_EQ(shape->geometry()->position().y, 20);
    EXPECT_EQ(shape->geometry()->size().width, 40);
    EXPECT_EQ(shape->geometry()->size().height, 30);
    ASSERT_TRUE(shape->shapeStyle());
    // 516 is the key PFXShape.cpp stores the fill under.
    EXPECT_TRUE(shape->shapeStyle()->valueForProperty(516).objectAs<RVDColorFill>());
    Ref<RVDBezierPath> path = pathOf(shape);
    ASSERT_TRUE(path);
    EXPECT_TRUE(path->isRectangular());
    EXPECT_EQ(path->bounds().origin.x, 0) << "the outline in the shape's own coordinates";
}

TEST(PFXShape, RectCornersAndPathData) {
    // The rounded rectangle counts one move, four lines, four curves and a close, 10 in all; the
    // plain one has 5. In "path lines" the second pair after L is another line, giving move, two
    // lines and close. The curve itself rises only to 7.5, so its expected height of 10 shows that
    // the bounds take in the control points.
    struct Case {
        const char* name;
        std::string element;
        bool rectangular;
        int64_t elements;
        GFSize size;
    } cases[] = {
        {"elliptical corners", "<rect width=\"100\" height=\"50\" rx=\"10\" ry=\"5\"/>", false, 10, {100, 50}},
        {"rx 0 is plain", "<rect width=\"100\" height=\"50\" rx=\"0\" ry=\"5\"/>", true, 5, {100, 50}},
        {"path lines", "<path d=\"M 0 0 L 10 0 20 10 Z\"/>", false, 4, {20, 10}},
        {"path curve", "<path d=\"M0,0 C 0 , 10 , 10 , 10 , 10 , 0\"/>", false, 2, {10, 10}},
    };
    for (const Case& c : cases) {
        Read read("<div>" + svg(c.element) + "</div>");
        ASSERT_TRUE(read.ok) << c.name;
        Ref<RVDBezierPath> path = pathOf(read.result<RVDShapeInfo>(0));
        ASSERT_TRUE(path) << c.name;
        EXPECT_EQ(path->isRectangular(), c.rectangular) << c.name;
        EXPECT_EQ(path->elementCount(), c.elements) << c.name;
        EXPECT_NEAR(read.result<RVDShapeInfo>(0)->geometry()->size().width, c.size.width, 1e-9) << c.name;
        EXPECT_NEAR(read.result<RVDShapeInfo>(0)->geometry()->size().height, c.size.height, 1e-9) << c.name;
    }
    // The corner curves reach the edges rx and ry in from the corner.
    Ref<RVDBezierPath> rounded = PFXShape::rectanglePath({{0, 0}, {100, 50}}, 10, 5);
    // Element 0 is the move and 1 the top edge, so 2 is the first corner; its last point, after
    // two control points, is where the curve ends.
    GFPoint points[3];
    ASSERT_EQ(rounded->elementAtIndex_associatedPoints(2, points), RVDBezierPath::RVDCurveTo);
    EXPECT_EQ(points[2].x, 100);
    EXPECT_EQ(points[2].y, 5);
}

TEST(PFXShape, EmptyOrHostilePathData) {
    Read empty("<div>" + svg("<path d=\"\"/>") + "</div>");
    ASSERT_TRUE(empty.result<RVDShapeInfo>(0));
    EXPECT_FALSE(pathOf(empty.result<RVDShapeInfo>(0)));

    // Ten mebibytes of path data: the read ends, whatever the parser of the document makes of it.
    std::string d = "M0 0";
    while (d.size() < (10u << 20)) d += " L1 2";
    // Each added segment is five characters, so the path asks for about 2.1 million lines.
    Read big("<div>" + svg("<path d=\"" + d + "\"/>") + "</div>");
    // A null path is accepted here; when there is one, its element count must stay within the cap.
    if (Ref<RVDBezierPath> path = pathOf(big.result<RVDShapeInfo>(0))) {
        EXPECT_LE(size_t(path->elementCount()), RVDBezierPath::kMaxElementCount);
    }
}

TEST(PFXShape, ATitleSvgGivesAShapeWithItsOwnStorage) {
    Read read("<div>" + svg("<rect id=\"t1\" width=\"10\" height=\"10\"/>", "data-widget-object-type=\"title\"") + "</div>");
    auto* shape = read.result<RVWPShapeInfo>(0);
    ASSERT_TRUE(shape);
    ASSERT_TRUE(shape->containedStorage());
    EXPECT_EQ(shape->containedStorage()->length(), 0u);
}

}  // namespace
