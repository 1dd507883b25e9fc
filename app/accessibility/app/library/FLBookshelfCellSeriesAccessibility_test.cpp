// A series' cover on a real bookshelf speaks as every cover does, through the cover's category.
#include "app/accessibility/app/library/FLLibraryCellAccessibilityTesting.h"

#include "platform/core/OBDate.h"

#include <gtest/gtest.h>

class FLBookshelfCellSeriesAccessibility : public FLAXBookshelfFixture {};

TEST_F(FLBookshelfCellSeriesAccessibility, ASeriesCoverSaysItIsASeriesAndHowToOpenIt) {
    const OBClass* series = VXAccessibilitySafeCategoryClassNamed("FLBookshelfCellSeriesAccessibility");
    ASSERT_TRUE(series);
    // With no methods of its own, whatever the cell answers below comes from the base category or
    // from the cell's own class.
    EXPECT_TRUE(series->ownMethods().empty()) << "the category adds nothing of its own";
    EXPECT_TRUE(VXAccessibilityIsSafeCategoryInstalled("FLBookshelfCellSeriesAccessibility"));
    // The check below expects a record with content type 5 and a series ID to get the series
    // cover. Its last-open date lies 86400 seconds, one day, in the past.
    setBooks({source->record("stack", "Saga", {{"contentType", int16_t(5)}, {"seriesID", "S"},
                                               {"lastOpenDate", OBValue(OBDate::now().dateByAddingTimeInterval(-86400))}})});
    show();
    FLBookshelfCell* cell = cellOf("stack");
    ASSERT_TRUE(cell);
    EXPECT_TRUE(dynamic_cast<FLBookshelfCellSeries*>(cell)) << "a series container gets the series cover";
    const std::string label = flaxCellLabel(cell);
    EXPECT_NE(label.find("Series"), std::string::npos) << label;
    EXPECT_EQ(flaxCellHint(cell), "Double tap to show the books of this series");
    // The tag is the record's ID, "stack", and not its title, "Saga".
    EXPECT_EQ(obSend<std::string>(cell, obSel("_accessibilityEquivalenceTag")), "stack");
}
