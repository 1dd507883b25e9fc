/*
 * Checks the Voronoi cells by their geometry: centres, triangle counts, index lookups and the area
 * the triangles cover. Fixed sites give exact values, while random ones are seeded so that two
 * runs can be compared. Refused input must give null and an error.
 */
#include "RVDGLVoronoiTriangleData.h"

#include "platform/core/OBError.h"
#include "platform/frameworks/rvutility/RVURandom.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The area the triangles of all cells cover.
double coveredArea(const RVDGLVoronoiTriangleData& data) {
    double total = 0;
    for (const auto& cell : data.cells())
        for (size_t t = 0; t < cell.triangleCount(); ++t) {
            const float* v = cell.vertexData.data() + 6 * t;
            // Half the cross product of two edges. fabs is taken per triangle, so overlapping
            // triangles add to the total and cannot cancel out.
            total += std::fabs((v[2] - v[0]) * (v[5] - v[1]) - (v[4] - v[0]) * (v[3] - v[1])) / 2;
        }
    return total;
}

}  // namespace

TEST(RVDGLVoronoiTriangleData, FourSitesGiveTheFourQuadrantsAsFansOfTriangles) {
    Ref<RVDGLVoronoiTriangleData> data =
        RVDGLVoronoiTriangleData::makeWithSites({{25, 25}, {75, 25}, {25, 75}, {75, 75}}, GFRectMake(0, 0, 100, 100), 0);
    ASSERT_TRUE(data);
    ASSERT_EQ(data->cells().size(), 4u);
    std::vector<GFPoint> centres;
    for (const auto& cell : data->cells()) {
        EXPECT_EQ(cell.triangleCount(), 4u);
        centres.push_back({std::round(cell.centerPoint.x), std::round(cell.centerPoint.y)});
    }
    // The cells come ordered by area, and the four areas are equal, so the centres are sorted by
    // row and then column before comparing.
    std::sort(centres.begin(), centres.end(), [](auto& a, auto& b) { return std::tie(a.y, a.x) < std::tie(b.y, b.x); });
    EXPECT_EQ(centres, (std::vector<GFPoint>{{25, 25}, {75, 25}, {25, 75}, {75, 75}}));
    EXPECT_NEAR(coveredArea(*data), 10000, 1e-3);
    struct Row { size_t triangle, cell, inCell; };
    // Four cells of four triangles make 0 to 15. Triangle 4 opens cell 1, and 99 is held to 15,
    // the last of cell 3.
    for (Row r : {Row{0, 0, 0}, Row{3, 0, 3}, Row{4, 1, 0}, Row{15, 3, 3}, Row{99, 3, 3}}) {
        EXPECT_EQ(data->cellIndexFromTriangleIndex(r.triangle), r.cell) << r.triangle;
        EXPECT_EQ(data->triangleIndexInCellFromGlobalTriangleIndex(r.triangle), r.inCell) << r.triangle;
    }
}

TEST(RVDGLVoronoiTriangleData, RandomSitesRepeatWithASeedAndSplitCellsStillCoverTheRectangle) {
    RVURandomSeed(3);
    Ref<RVDGLVoronoiTriangleData> first = RVDGLVoronoiTriangleData::make(40, GFRectMake(0, 0, 300, 200), 0.25);
    // Seeded again because the first diagram has used up random numbers.
    RVURandomSeed(3);
    Ref<RVDGLVoronoiTriangleData> second = RVDGLVoronoiTriangleData::make(40, GFRectMake(0, 0, 300, 200), 0.25);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->cells().size(), 50u);  // ten of the forty cut in two
    EXPECT_EQ(first->triangleCount(), second->triangleCount());
    EXPECT_EQ(first->cells()[7].vertexData, second->cells()[7].vertexData);
    // 300 by 200. The tolerance is wider here because the corners of many pieces are rounded to
    // float.
    EXPECT_NEAR(coveredArea(*first), 60000, 0.5);
}

TEST(RVDGLVoronoiTriangleData, AbsurdPointCountsAndEmptyRectanglesFail) {
    // The nearest counts on either side of the accepted range, 0 and 4097.
    for (size_t points : {size_t(0), RVDGLVoronoiTriangleData::maximumPointCount + 1}) {
        Ref<OBError> error;
        EXPECT_FALSE(RVDGLVoronoiTriangleData::make(points, GFRectMake(0, 0, 10, 10), 0, &error));
        EXPECT_TRUE(error);
    }
    Ref<OBError> error;
    EXPECT_FALSE(RVDGLVoronoiTriangleData::make(5, GFRectMake(0, 0, 0, 10), 0, &error));
    EXPECT_TRUE(error);
}
