/*
 * Checks the joined text and the row, with an empty and a null path as edge cases.
 */
#include "app/mediacore/base/OBIndexPath+VXAdditions.h"

#include "platform/core/OBIndexPath.h"
#include <gtest/gtest.h>
#include <limits>

TEST(OBIndexPathVXAdditions, RowAndPathString) {
    EXPECT_EQ(vx_stringValue(OBIndexPath::indexPathWithIndexes({0, 3, 12}).get()), "0/3/12");
    EXPECT_EQ(vx_stringValue(OBIndexPath::make().get()), "");
    // The row comes first in this call: 7, not section 2.
    EXPECT_EQ(indexForIndexPath(OBIndexPath::indexPathForRow_inSection(7, 2).get()), 7);
    EXPECT_EQ(indexForIndexPath(nullptr), std::numeric_limits<int64_t>::max());
}
