/*
 * Checks printed page numbers from a single entry up through tile and model, then the answers of
 * an empty tile and model. Each level asks the one below, so one set of entries exercises the
 * whole path.
 */
#include "HXTOCModel.h"

#include "app/textbook/model/additions/OBString+RVWPListNumbering.h"
#include "platform/core/OBAssertion.h"

#include <gtest/gtest.h>

namespace {
// Passing OBNotFound as the value makes an entry with a first page but no printed number.
Ref<HXTOCTileModelEntry> entry(uint64_t page, int64_t value, int32_t format = RVWPListNumberFormatDecimal) {
    auto e = HXTOCTileModelEntry::make();
    e->setPageIndex(page);
    e->setDisplayPageNumberValue(value);
    e->setDisplayPageNumberFormat(format);
    return e;
}
}  // namespace

TEST(HXTOCModel, PrintedPageNumbersComeFromTheLastEntryThatNumbersThePage) {
    auto roman = entry(40, 1, RVWPListNumberFormatLowerRoman);
    // Page 42 is two past the entry's first page, so 1 + 2 gives 3; page 39 would come to 0, which
    // is not printed.
    EXPECT_EQ(roman->displayPageNumberForPageIndex(42), "iii");
    EXPECT_FALSE(roman->displayPageNumberForPageIndex(39));
    EXPECT_EQ(roman->displayPageNumber(), "i");
    EXPECT_FALSE(entry(0, int64_t(OBNotFound))->displayPageNumber());
    EXPECT_FALSE(entry(OBNotFound, 1)->displayPageNumberForPageIndex(0)) << "an unset first page numbers nothing";
    // The value leaves room for one more page only, so the large distance must stop at INT64_MAX
    // instead of wrapping.
    EXPECT_EQ(entry(0, INT64_MAX - 1)->displayPageNumberForPageIndex(OBNotFound - 1), std::to_string(INT64_MAX))
        << "saturates";

    Ref<RVPObjectContext> context = RVPObjectContext::make();
    auto model = HXTOCModel::makeWithContext(context.get());
    auto tile = HXTOCTileModel::makeWithTOCModel(model.get());
    tile->setPortraitEntries({entry(0, 1), entry(10, int64_t(OBNotFound))});
    EXPECT_EQ(tile->displayPageNumberForPageIndex(12), "13") << "the second entry has no number";
    auto later = HXTOCTileModel::makeWithTOCModel(model.get());
    later->setPortraitEntries({entry(20, 5)});
    model->setTiles({tile, later});
    // Page 19 lies before the later tile's start at 20, so the first tile answers with 1 + 19.
    EXPECT_EQ(model->displayPageNumberForPageIndex(19), "20");
    // Both tiles could number page 21, the first as 22; the later one wins with 5 + 1.
    EXPECT_EQ(model->displayPageNumberForPageIndex(21), "6");
    EXPECT_EQ(model->pageIndex(), 0u);
    EXPECT_EQ(model->toc_numberOfTilesInDivision(nullptr, 0), 2);
    EXPECT_EQ(model->toc_tileModelForChapterIndex(nullptr, 1), later);
    EXPECT_FALSE(model->toc_tileModelForChapterIndex(nullptr, 2));
    EXPECT_EQ(tile->tocModel(), model);
}

TEST(HXTOCModel, EmptyTilesAndModels) {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    auto model = HXTOCModel::makeWithContext(context.get());
    auto tile = HXTOCTileModel::makeWithTOCModel(model.get());
    EXPECT_EQ(tile->pageIndex(), 0u);
    EXPECT_FALSE(tile->firstModelLink());
    EXPECT_FALSE(tile->displayPageNumberForPageIndex(0));
    // The capture has to exist before the call below, whose assertion it is to record.
    OBAssertionCapture capture;
    EXPECT_EQ(model->toc_numberOfTilesInDivision(nullptr, 0), 0);
    EXPECT_TRUE(capture.contains("No tiles in the TOC Model"));
    EXPECT_NE(tile->description().find("pageIndex=0"), std::string::npos);
}
