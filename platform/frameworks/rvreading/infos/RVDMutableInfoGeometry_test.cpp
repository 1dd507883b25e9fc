/*
 * Checks that setters alter one object in place while an earlier copy keeps its values, and that
 * equality follows the current values.
 */
#include "RVDMutableInfoGeometry.h"

#include <gtest/gtest.h>

TEST(RVDMutableInfoGeometry, ChangesInPlaceAndCopiesOut) {
    auto g = RVDMutableInfoGeometry::makeWithPosition_size_widthValid_heightValid_horizontalFlip_verticalFlip_angle(
        {0, 0}, {200, 40}, true, false, false, false, 0);
    EXPECT_TRUE(g->widthValid());
    EXPECT_FALSE(g->heightValid());
    g->setSize({180, 60});
    g->setPosition({5, 6});
    EXPECT_EQ(g->boundsBeforeRotation(), GFRectMake(5, 6, 180, 60));
    EXPECT_FALSE(g->heightValid());  // a new size does not make the height valid, unlike geometryWithSize
    Ref<RVDInfoGeometry> frozen = g->copy();
    g->setSize({10, 10});
    EXPECT_EQ(frozen->size(), (GFSize{180, 60}));
    EXPECT_FALSE(frozen->heightValid());
    EXPECT_FALSE(g->isEqual(frozen.get()));
    // Going back to the copied size restores equality, as only the present values are compared.
    g->setSize({180, 60});
    EXPECT_TRUE(g->isEqual(frozen.get()));
    g->setVerticalFlip(true);
    EXPECT_FALSE(g->isEqual(frozen.get()));
}
