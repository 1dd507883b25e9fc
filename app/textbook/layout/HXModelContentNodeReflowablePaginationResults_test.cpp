/*
 * Checks the lookups and the validity rules of a content node's pagination results. The first test
 * asks small records which page holds a character range or a storage anchor. The second starts
 * from a record that passes, damages it in one way at a time and expects a refusal, then tries the
 * page limit itself.
 */
#include "HXModelContentNodeReflowablePaginationResults.h"

#include "app/textbook/layout/HXPaginationTestRecords.h"
#include "app/textbook/model/HXModelStorageAnchor.h"

#include <gtest/gtest.h>

using namespace hxpaginationtest;

TEST(HXModelContentNodeReflowablePaginationResults, FindsPagesByRangeAndAnchor) {
    auto type = paginated({600, 800}, 16);
    // The three lengths are laid end to end, so page 2 ends at 230. A range over two pages gives
    // the earlier one: {99, 2} touches pages 0 and 1 and gives 0. An empty range intersects
    // nothing, even at a page start.
    auto r = results("node", type.get(), {100, 80, 50});  // [0,100) [100,180) [180,230)
    const struct {
        OBRange range;
        uint64_t page;
    } cases[] = {
        {{50, 10}, 0}, {{99, 2}, 0}, {{100, 1}, 1}, {{150, 100}, 1}, {{229, 1}, 2},
        {{100, 0}, OBNotFound}, {{230, 5}, OBNotFound}, {{OBNotFound, 1}, OBNotFound},
    };
    for (const auto& c : cases)
        EXPECT_EQ(r->firstPageIndexIntersectingRange(c.range), c.page) << c.range.location << "+" << c.range.length;

    EXPECT_EQ(r->hintRangeForRelativePageIndex(1), (OBRange{100, 80}));
    // Only pages 0 to 2 exist, and a page past them gives an empty range at zero, not OBNotFound.
    EXPECT_EQ(r->hintRangeForRelativePageIndex(3), (OBRange{0, 0}));

    auto anchor = [](std::string uid, OBRange range) {
        return HXModelStorageAnchor::storageAnchorWithContentNode_storageUID_range(nullptr, std::move(uid), range);
    };
    // Unlike the empty range above, an anchor of length zero still finds a page: 180 is the first
    // character of page 2.
    EXPECT_EQ(r->relativePageIndexForStorageAnchor(anchor("body", {180, 0}).get()), 2u) << "a collapsed anchor";
    // The second assignment replaces the first, so the lookup below gives 2 and the map holds one
    // entry.
    r->assignRelativePageIndex_toStorageUID(1, "table-cell");
    r->assignRelativePageIndex_toStorageUID(2, "table-cell");
    r->assignRelativePageIndex_toStorageUID(0, "");
    EXPECT_EQ(r->relativePageIndexForStorageAnchor(anchor("table-cell", {0, 3}).get()), 2u);
    EXPECT_EQ(r->relativePageIndexForStorageAnchor(anchor("other", {0, 3}).get()), OBNotFound);
    EXPECT_EQ(r->storageUIDToPageIndex().size(), 1u) << "a storage without an ID is not recorded";

    auto fresh = HXModelContentNodeReflowablePaginationResults::make();
    EXPECT_EQ(fresh->firstPageIndex(), OBNotFound);
    EXPECT_EQ(fresh->pageCount(), 0u);
    EXPECT_EQ(fresh->relativePageIndexForStorageAnchor(anchor("", {0, 1}).get()), OBNotFound)
        << "an anchor without a storage ID is not the body";
}

TEST(HXModelContentNodeReflowablePaginationResults, ChecksARecordBeforeItIsAdopted) {
    auto type = paginated({600, 800}, 16);
    // Builds a new record on each call, so damage from one case can't reach the next.
    auto good = [&] { return results("node", type.get(), {100, 80, 50}); };
    EXPECT_TRUE(good()->isWellFormed());
    EXPECT_TRUE(good()->hintsLieWithinStorageLength(230));
    // The last hint ends at 230, so a storage of 229 characters is one too short.
    EXPECT_FALSE(good()->hintsLieWithinStorageLength(229));

    // The wrapping range starts at 2^64-3 with length 9, so its computed end would be 6, which
    // looks small and valid.
    const struct {
        const char* what;
        std::function<void(HXModelContentNodeReflowablePaginationResults&)> spoil;
    } cases[] = {
        {"a count past the page limit", [](auto& r) { r.setPageCount(100001); }},
        {"a 2^40 page count", [](auto& r) { r.setPageCount(uint64_t(1) << 40); }},
        {"fewer pages than hints", [](auto& r) { r.setPageCount(2); }},
        {"a storage's page past the count", [](auto& r) { r.assignRelativePageIndex_toStorageUID(3, "cell"); }},
        {"more filled bodies than bodies", [](auto& r) { r.pageHints()[1]->setNonEmptyBodyCount(2); }},
        {"2^40 filled bodies", [](auto& r) {
             // Both counts are raised together, so comparing one with the other finds nothing
             // wrong; the size itself must be refused.
             r.pageHints()[1]->setBodyCount(uint64_t(1) << 40);
             r.pageHints()[1]->setNonEmptyBodyCount(uint64_t(1) << 40);
         }},
        {"a filled body without its hint", [](auto& r) {
             // Three filled bodies need hints at 0, 1 and 2. Only 2 is added, so looking at the
             // last filled body alone would miss the gap.
             r.pageHints()[1]->setBodyCount(3);
             r.pageHints()[1]->setHints_forBodyIndex({pageHint({150, 10})->lastHint()->copy()}, 2);
             r.pageHints()[1]->setNonEmptyBodyCount(3);
         }},
        {"a range that wraps", [](auto& r) { r.pageHints()[2]->setHints_forBodyIndex({pageHint({~uint64_t(0) - 2, 9})->lastHint()->copy()}, 0); }},
        {"no presentation type", [](auto& r) { r.setPresentationType(nullptr); }},
    };
    for (const auto& c : cases) {
        auto r = good();
        c.spoil(*r);
        EXPECT_FALSE(r->isWellFormed()) << c.what;
    }
    // The record still has three hints here, so a page count above the number of hints is allowed.
    auto limit = good();
    limit->setPageCount(100000);
    EXPECT_TRUE(limit->isWellFormed()) << "the limit itself";
}
