/*
 * Opens two fixture documents, takes pages by index and compares their boxes and rotation with
 * fixed rectangles. The first test covers one well-formed rotated page, the second a table of
 * pages with damaged or odd boxes.
 */
#include "GFPDFPage.h"

#include "GFPDFDocument.h"
#include "GFPDFTesting.h"

TEST(GFPDFPage, CropBoxAndRotationOfTheRotatedPage) {
    GFPDFFixtureFolder files;
    auto page = files.open("rotated")->pageAtIndex(0);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->rotation(), 90);  // -270 reduced
    EXPECT_TRUE(GFRectEqualToRect(page->boxRect(GFPDFBox::Crop), GFRectMake(36, 36, 540, 720)));
    EXPECT_TRUE(GFRectEqualToRect(page->boxRect(GFPDFBox::Media), GFRectMake(0, 0, 612, 792)));  // inherited
    EXPECT_TRUE(GFRectEqualToRect(page->boxRect(GFPDFBox::Trim), GFRectMake(36, 36, 540, 720)));
    // A quarter turn swaps the sides, 540 by 720 becoming 720 by 540, while the origin stays at
    // 36, 36.
    EXPECT_TRUE(GFRectEqualToRect(PDFPageGetBoxRectWithRotation(page.get(), GFPDFBox::Crop), GFRectMake(36, 36, 720, 540)));
}

TEST(GFPDFPage, BadBoxesFallBackToTheMediaBoxThenNone) {
    GFPDFFixtureFolder files;
    auto doc = files.open("hostile-boxes");
    ASSERT_TRUE(doc);
    struct Row { int64_t page; GFRect crop; GFRect media; int64_t rotation; };
    // Row 0 falls back to the media box; rows 1 and 2 have no usable box, so both answers are
    // null. Row 3 keeps its crop box, and its 45 is reported as it stands, not rounded to a
    // quarter turn.
    const Row rows[] = {
        {0, GFRectMake(0, 0, 612, 792), GFRectMake(0, 0, 612, 792), 0},  // empty crop box
        {1, GFRectNull, GFRectNull, 0},                                  // absurd media and crop boxes
        {2, GFRectNull, GFRectNull, 0},                                  // boxes that are not four numbers
        {3, GFRectMake(100, 100, 200, 300), GFRectMake(0, 0, 612, 792), 45},
    };
    for (const auto& row : rows) {
        auto page = doc->pageAtIndex(row.page);
        ASSERT_TRUE(page) << row.page;
        EXPECT_TRUE(GFRectEqualToRect(page->boxRect(GFPDFBox::Crop), row.crop)) << row.page;
        EXPECT_TRUE(GFRectEqualToRect(page->boxRect(GFPDFBox::Media), row.media)) << row.page;
        EXPECT_EQ(page->rotation(), row.rotation) << row.page;
    }
}
