/*
 * Checks the label map against a two-node book whose page counts, starting numbers and formats are
 * set by hand. The first test follows the map through its life: lookups before the build find
 * nothing, after it both directions answer, and after the clear a label that was found is gone
 * again. The second takes away one node's page count and expects the build to leave the map
 * unassigned.
 */
#include "HXDisplayPageNumberMap.h"

#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContainerNode.h"
#include "app/textbook/model/additions/OBString+RVWPListNumbering.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Twelve front-matter pages numbered i to xii, then a chapter of twelve pages numbered from 1.
struct NumberedBook {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    Ref<HXModelContentNode> front, chapter;

    NumberedBook() {
        Ref<HXModelContainerNode> top = HXModelContainerNode::makeWithTitle_includeInTOC_context("Book", false, context.get());
        front = node(RVWPListNumberFormatLowerRoman);
        chapter = node(RVWPListNumberFormatDecimal);
        top->addNode(front);
        top->addNode(chapter);
        root->setRootNode(top);
    }
    // Both nodes start at 1, so only the format tells their labels apart: "iii" is absolute page
    // 2, "3" is 12 + 3 - 1 = 14.
    Ref<HXModelContentNode> node(int32_t format) {
        Ref<HXModelContentNode> n = HXModelContentNode::makeWithTitle_includeInTOC_context("n", true, context.get());
        n->setPageCount_forPresentationType(12, n->paginatedPresentationType());
        n->setDisplayStartingPageNumber_presentationType(1, n->paginatedPresentationType());
        n->setDisplayStartingPageFormat_presentationType(format, n->paginatedPresentationType());
        return n;
    }
};

}  // namespace

TEST(HXDisplayPageNumberMap, RomanFrontMatterAndChaptersFindTheirPages) {
    NumberedBook book;
    Ref<HXDisplayPageNumberMap> map = HXDisplayPageNumberMap::make();
    EXPECT_EQ(map->absolutePageIndexForDisplayPageNumber("xii"), OBNotFound) << "not built yet";
    EXPECT_FALSE(map->displayPageNumberForAbsolutePageIndex(2));
    map->buildDisplayPageMapsWithDocumentRoot(book.root.get());
    ASSERT_TRUE(map->assignedPageNumbers());
    EXPECT_EQ(map->displayPageNumberArray().size(), 24u);

    // " 7" with its space is no exact label, so the number 7 is tried in the list formats and
    // "vii" on page 6 comes before "7" on page 18. 4294967299 is 2^32 + 3: cut to 32 bits it would
    // wrongly find the page of "3".
    const struct {
        const char* label;
        uint64_t page;
    } cases[] = {
        {"xii", 11}, {"XII", 11}, {"3", 14}, {"12", 23}, {"iii", 2}, {" 7", 6}, {"nothing", OBNotFound},
        {"30", OBNotFound}, {"-4", OBNotFound}, {"0", OBNotFound}, {"4294967299", OBNotFound}, {"99999999999", OBNotFound},
    };
    for (const auto& c : cases) EXPECT_EQ(map->absolutePageIndexForDisplayPageNumber(c.label), c.page) << c.label;
    EXPECT_EQ(map->displayPageNumberForAbsolutePageIndex(2), "iii");
    EXPECT_EQ(map->displayPageNumberForAbsolutePageIndex(12), "1");
    EXPECT_FALSE(map->displayPageNumberForAbsolutePageIndex(24));
    EXPECT_FALSE(map->displayPageNumberForAbsolutePageIndex(OBNotFound));

    // Page 5 may have been printed as "5" or "v": both pages bearing those labels.
    std::vector<uint64_t> alts = map->absolutePageIndexesForAltsOfAbsolutePageIndex(4);
    std::sort(alts.begin(), alts.end());
    EXPECT_EQ(alts, (std::vector<uint64_t>{4, 16}));
    // This index plus one is 2^32 + 4, which cut to 32 bits would become 4 and find pages 3 and
    // 15.
    EXPECT_TRUE(map->absolutePageIndexesForAltsOfAbsolutePageIndex(uint64_t(UINT32_MAX) + 4).empty()) << "never a cut number";

    map->clearDisplayPageMapsWithDocumentRoot(book.root.get());
    EXPECT_FALSE(map->assignedPageNumbers());
    EXPECT_EQ(map->absolutePageIndexForDisplayPageNumber("3"), OBNotFound);
}

TEST(HXDisplayPageNumberMap, ABookNotFullyPaginatedGetsNoMap) {
    NumberedBook book;
    // One node with an unknown count is enough to deny the whole book its map, though the front
    // matter's twelve pages are known.
    book.chapter->setPageCount_forPresentationType(OBNotFound, book.chapter->paginatedPresentationType());
    Ref<HXDisplayPageNumberMap> map = HXDisplayPageNumberMap::make();
    map->buildDisplayPageMapsWithDocumentRoot(book.root.get());
    EXPECT_FALSE(map->assignedPageNumbers());
}
