/*
 * Reads small SVG documents through a test reader and inspects the resulting groups, and in one
 * case calls the flattening function directly. Together the cases cover fitting, dropped text,
 * empty groups, nested arrays and very deep nesting.
 */
#include "app/import/drawables/PFXGroup.h"

#include "app/import/drawables/PFXDrawablesTesting.h"
#include "app/textbook/model/HXGroupInfo.h"
#include "platform/frameworks/rvreading/infos/RVDShapeInfo.h"

#include <gtest/gtest.h>

namespace {

using pfxdrawables::Read;
using pfxdrawables::svg;

TEST(PFXGroup, FitsItsChildrenAndDropsText) {
    Read read("<div>" + svg("<g><rect x=\"10\" y=\"10\" width=\"10\" height=\"10\"/>loose text"
                            "<rect x=\"30\" y=\"40\" width=\"10\" height=\"10\"/></g>") + "</div>");
    ASSERT_TRUE(read.ok);
    auto* group = read.result<HXGroupInfo>(0);
    ASSERT_TRUE(group);
    ASSERT_EQ(group->childCount(), 2u);
    // The rectangles span 10 to 40 across and 10 to 50 down, so the group sits at 10,10 and
    // measures 30 by 40.
    EXPECT_EQ(group->geometry()->position().x, 10);
    EXPECT_EQ(group->geometry()->position().y, 10);
    EXPECT_EQ(group->geometry()->size().width, 30);
    EXPECT_EQ(group->geometry()->size().height, 40);
    auto* second = dynamic_cast<RVDShapeInfo*>(group->childInfos()[1].get());
    ASSERT_TRUE(second);
    // The second rectangle was read at x 30; less the group's origin of 10 that leaves 20.
    EXPECT_EQ(second->geometry()->position().x, 20) << "children in the group's coordinates";
    EXPECT_EQ(read.text().find("loose"), std::string::npos);
}

// In the nested case the inner group clears its own result, so the outer one finds no child and
// clears its result too.
TEST(PFXGroup, NoDrawableChildrenNoResult) {
    for (const char* inner : {"<g/>", "<g>words only</g>", "<g><g/></g>"}) {
        Read read("<div>" + svg(inner) + "</div>");
        ASSERT_TRUE(read.ok) << inner;
        EXPECT_EQ(read.count(), 1u) << inner;  // the svg's empty array
        auto* array = read.result<PFXResultArray>(0);
        ASSERT_TRUE(array) << inner;
        EXPECT_TRUE(array->items.empty()) << inner;
    }
}

TEST(PFXGroup, ArraysAreAddedElementByElement) {
    Ref<HXGroupInfo> group = HXGroupInfo::makeWithContext_geometry(nullptr, RVDInfoGeometry::make());
    auto shape = [] {
        return RVDShapeInfo::makeWithContext_geometry_style_pathSource(
            nullptr, RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {1, 1}), nullptr, nullptr);
    };
    Ref<PFXResultArray> inner = PFXResultArray::make({shape(), Ref<OBObject>(RVDInfoGeometry::make())});
    Ref<PFXResultArray> outer = PFXResultArray::make({shape(), inner, shape()});
    PFXGroup::addChildInfo_toGroupInfo(outer.get(), group.get());
    // Three shapes, one of them in the inner array, are added; the bare geometry beside it is not
    // a drawable and is dropped.
    EXPECT_EQ(group->childCount(), 3u);
}

TEST(PFXGroup, DeepNestingEndsWithinTheReadersBound) {
    // The smaller depth must be kept in full, while for the larger one only a successful read is
    // required.
    for (size_t depth : {200u, 100'000u}) {
        std::string open, close;
        for (size_t i = 0; i < depth; ++i) open += "<g>", close += "</g>";
        Read read("<div>" + svg(open + "<rect width=\"1\" height=\"1\"/>" + close) + "</div>");
        ASSERT_TRUE(read.ok) << depth;
        if (depth == 200) {
            auto* group = read.result<HXGroupInfo>(0);
            ASSERT_TRUE(group);
            // Counting starts at the outermost group and goes down while the sole child is itself
            // a group; the innermost holds the rectangle and ends the loop.
            size_t levels = 1;
            for (RVDGroupInfo* g = group; g->childCount() == 1 && dynamic_cast<RVDGroupInfo*>(g->childInfos()[0].get());
                 g = dynamic_cast<RVDGroupInfo*>(g->childInfos()[0].get()))
                ++levels;
            EXPECT_EQ(levels, depth);
        }
        // Past the bound the deep part is skipped and the document reads on; nothing overflows on the way.
    }
}

}  // namespace
