/*
 * Checks the page arithmetic of a navigation unit against a small book built in memory, with page
 * counts set by hand so that no package has to be read. Each test builds its own book, asks the
 * unit for conversions, neighbours or ranges, and compares the answers with sums worked out from
 * the counts. Twenty pages stand before the chapter, so an absolute index and a unit-relative one
 * always differ by 20 and cannot be mixed up unnoticed. Failing lookups are checked through their
 * return value and, in the first test, through the captured assertion text as well.
 */
#include "HXNavigationUnit.h"

#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContainerNode.h"
#include "platform/core/OBAssertion.h"

#include <gtest/gtest.h>

namespace {

// A book whose first content node holds 20 pages, then one chapter of the given counts.
struct CountedBook {
    // Declared first because the initialisers below use it, and members are initialised in the
    // order of their declaration.
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    Ref<HXModelContainerNode> top = HXModelContainerNode::makeWithTitle_includeInTOC_context("Book", false, context.get());
    Ref<HXPresentationType> paginated = HXPresentationType::paginatedPresentationTypeInContext(context.get());
    std::vector<Ref<HXModelContentNode>> chapter;
    Ref<HXNavigationUnit> unit;

    // Each count becomes one chapter node, in order. A count of OBNotFound makes a node whose page
    // count is unknown.
    explicit CountedBook(std::vector<uint64_t> counts) {
        root->setRootNode(top);
        auto front = content("Front", 20);
        top->addNode(front);
        auto container = HXModelContainerNode::makeWithTitle_includeInTOC_context("Chapter 1", true, context.get());
        top->addNode(container);
        for (uint64_t count : counts) {
            chapter.push_back(content("Lesson", count));
            container->addNode(chapter.back());
        }
        // The unit is given its nodes directly. These nodes have no bodies, so collecting them
        // from the container would give no unit at all, as the last test shows.
        unit = HXNavigationUnit::makeWithContext_contentNodes(context.get(), chapter);
    }
    // Runs before the members are destroyed, so a load that a lookup started has ended while the
    // root and the nodes still exist.
    ~CountedBook() { root->contentLoadOperationQueue()->waitUntilAllOperationsAreFinished(); }
    Ref<HXModelContentNode> content(const char* title, uint64_t count) {
        auto node = HXModelContentNode::makeWithTitle_includeInTOC_context(title, true, context.get());
        node->setPageCount_forPresentationType(count, paginated.get());
        return node;
    }
};

}  // namespace

// With counts 10, 5 and 8 the nodes cover relative pages 0 to 9, 10 to 14 and 15 to 22, and
// absolute pages 20 to 42.
TEST(HXNavigationUnit, ConvertsPageIndexesOfPaginatedNodes) {
    CountedBook book({10, 5, 8});
    auto* type = book.paginated.get();
    const HXNavigationUnit& unit = *book.unit;
    EXPECT_EQ(unit.absolutePageIndexForRelativePageIndex_forPresentationType(12, type), 32u);
    EXPECT_EQ(unit.relativePageIndexForAbsolutePageIndex_forPresentationType(32, type), 12u);
    EXPECT_EQ(unit.pageCountForPresentationType(type), 23u);
    EXPECT_EQ(unit.absolutePageRangeForPresentationType(type), (OBRange{20, 23}));
    // Absolute 31 is relative 11, which lies in the second node.
    EXPECT_EQ(unit.contentNodeForAbsolutePageIndex_forPresentationType(31, type), book.chapter[1]);
    // Page 15 is the first of the third node, so this checks that a boundary page belongs to the
    // node that starts there. Page 23 below is one past the end.
    EXPECT_EQ(unit.contentNodeForRelativePageIndex_forPresentationType(15, type), book.chapter[2]);
    EXPECT_FALSE(unit.contentNodeForRelativePageIndex_forPresentationType(23, type));

    struct Case { int node; uint64_t relative, nodeRelative; };
    // The cases are checked in both directions: relative 12 less the 10 pages before the second
    // node is 2, and 22 less 15 is 7.
    for (Case c : {Case{0, 3, 3}, {1, 12, 2}, {2, 22, 7}}) {
        const HXModelContentNode* node = book.chapter[size_t(c.node)].get();
        EXPECT_EQ(unit.nodeRelativePageIndexInContentNode_forNavigationUnitRelativePageIndex_presentationType(node, c.relative,
                                                                                                             type),
                  c.nodeRelative);
        EXPECT_EQ(unit.navUnitRelativePageIndexForContentNode_forContentNodeRelativePageIndex_presentationType(
                      node, c.nodeRelative, type),
                  c.relative);
    }
    // A node of another unit: the remainder past the whole unit, or not found where it would wrap.
    auto stranger = book.content("Elsewhere", 4);
    // The count before an absent node is that of the whole unit, 23, so 25 leaves 2.
    EXPECT_EQ(unit.nodeRelativePageIndexInContentNode_forNavigationUnitRelativePageIndex_presentationType(stranger.get(), 25,
                                                                                                         type),
              2u);
    EXPECT_EQ(unit.nodeRelativePageIndexInContentNode_forNavigationUnitRelativePageIndex_presentationType(stranger.get(), 5,
                                                                                                         type),
              OBNotFound);
    // For an absent node the answer is the unit's count alone; the node-relative 1 is not added.
    EXPECT_EQ(unit.navUnitRelativePageIndexForContentNode_forContentNodeRelativePageIndex_presentationType(stranger.get(), 1,
                                                                                                         type),
              23u);

    OBAssertionCapture capture;
    EXPECT_EQ(unit.absolutePageIndexForRelativePageIndex_forPresentationType(23, type), OBNotFound);
    EXPECT_TRUE(capture.contains("Failed to find absolute page index for relative page index 23"));
    // Absolute page 5 belongs to the front node, ahead of the unit's first page at 20.
    EXPECT_EQ(unit.relativePageIndexForAbsolutePageIndex_forPresentationType(5, type), OBNotFound);
    EXPECT_TRUE(capture.contains("current navigation unit does not contain content node for absolute page index 5"));
    EXPECT_EQ(unit.absolutePageIndexForRelativePageIndex_forPresentationType(OBNotFound, type), OBNotFound);
    EXPECT_TRUE(capture.contains("Translating invalid relative page index (OBUNotFound)."));
}

TEST(HXNavigationUnit, AnUnpaginatedNodeStopsTheWalk) {
    CountedBook book({10, OBNotFound, 8});
    auto* type = book.paginated.get();
    OBAssertionCapture capture;
    // Page 3 falls in the first node, before the unknown count matters: 20 + 3 = 23. Page 12 below
    // lies past that node's 10 pages and needs the missing count.
    EXPECT_EQ(book.unit->absolutePageIndexForRelativePageIndex_forPresentationType(3, type), 23u);
    EXPECT_EQ(book.unit->absolutePageIndexForRelativePageIndex_forPresentationType(12, type), OBNotFound);
    EXPECT_EQ(book.unit->pageCountForPresentationType(type), OBNotFound);
    EXPECT_EQ(book.unit->absolutePageRangeForPresentationType(type).location, OBNotFound);
    // Loading the node (it has no package, so it fails) leaves it unknown: it takes the index.
    EXPECT_EQ(book.unit->contentNodeForRelativePageIndex_forPresentationType(12, type), book.chapter[1]);
}

TEST(HXNavigationUnit, NeighboursAndSurroundingNodes) {
    CountedBook book({10, 10, 10});
    const HXNavigationUnit& unit = *book.unit;
    EXPECT_FALSE(unit.contentNodeBeforeNode(book.chapter[0].get()));
    EXPECT_FALSE(unit.contentNodeBeforeNode(book.chapter[1].get()));
    EXPECT_EQ(unit.contentNodeBeforeNode(book.chapter[2].get()), book.chapter[1]);
    EXPECT_EQ(unit.contentNodeAfterNode(book.chapter[0].get()), book.chapter[1]);
    EXPECT_FALSE(unit.contentNodeAfterNode(book.chapter[2].get()));
    auto stranger = book.content("Elsewhere", 4);
    EXPECT_FALSE(unit.contentNodeAfterNode(stranger.get()));
    EXPECT_FALSE(unit.containsContentNode(stranger.get()));
    EXPECT_TRUE(unit.containsContentNode(book.chapter[2].get()));

    struct Case { OBRange range; std::vector<int> nodes; };
    // Every node has 10 pages. Pages 12 to 14 lie in the middle node and have a neighbour on both
    // sides; pages 2 to 4 and 25 to 29 lie in the outer nodes and have only the middle one.
    const Case cases[] = {{{12, 3}, {0, 2}}, {{2, 3}, {1}}, {{25, 5}, {1}}};
    for (const Case& c : cases) {
        std::vector<Ref<HXModelContentNode>> expected;
        for (int i : c.nodes) expected.push_back(book.chapter[size_t(i)]);
        // The printed location tells which case failed, as all share this line.
        EXPECT_EQ(unit.contentNodesSurroundingRelativePageRange_forPresentationType(c.range, book.paginated.get()), expected)
            << c.range.location;
    }
}

TEST(HXNavigationUnit, AUnitOfNodesWithoutBodiesIsNone) {
    CountedBook book({3, 4});
    EXPECT_FALSE(HXNavigationUnit::navigationUnitWithContext_andModelNode(book.context.get(), book.top.get()));
    auto empty = HXNavigationUnit::emptyNavigationUnitWithContext(book.context.get());
    // A sum over no nodes is a known 0, unlike the not-found index that an unknown count gives.
    EXPECT_EQ(empty->pageCountForPresentationType(book.paginated.get()), 0u);
    EXPECT_EQ(empty->startPageAbsolutePageIndexForPresentationType(book.paginated.get()), OBNotFound);
    // No pages come before the node in an empty unit, so the index 7 comes back unchanged.
    EXPECT_EQ(empty->nodeRelativePageIndexInContentNode_forNavigationUnitRelativePageIndex_presentationType(
                  book.chapter[0].get(), 7, book.paginated.get()),
              7u);
}
