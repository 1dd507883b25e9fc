/*
 * Checks page counting, index conversion, tree walks, lifecycle states, links and count storage on
 * model nodes. Each test builds its own Tree, which supplies one object context, a paginated and a
 * flow presentation type, and a root container to hang nodes on. Leaves carry the page counts;
 * containers answer with sums over what lies below them, so a node's absolute position follows
 * from the leaves ahead of it. OBNotFound runs through the tests as the mark for an unknown count
 * or a missing index.
 */
#include "HXModelContainerNode.h"
#include "HXModelContentNode.h"

#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelLink.h"
#include "platform/core/OBAssertion.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Members are initialised in the order they are declared, so ctx must stay first: both
// presentation types and the root, which is built by calling container(), read it.
struct Tree {
    Ref<RVPObjectContext> ctx = RVPObjectContext::make();
    Ref<HXPresentationType> paginated = HXPresentationType::paginatedPresentationTypeInContext(ctx.get());
    Ref<HXPresentationType> flow = HXPresentationType::flowPresentationTypeInContext(ctx.get());
    Ref<HXModelContainerNode> root = container("book");

    Ref<HXModelContainerNode> container(const char* title) {
        return HXModelContainerNode::makeWithTitle_includeInTOC_context(title, true, ctx.get());
    }
    // The path doubles as the title, which is why walks can recognise leaves by it. The flow count
    // is fixed at 1, so a flow total equals the number of leaves. Counts are set before the leaf
    // joins its parent.
    Ref<HXModelContentNode> leaf(HXModelContainerNode* parent, uint64_t pages, const char* path = "OPS/x.xhtml") {
        auto node = HXModelContentNode::makeWithTitle_includeInTOC_context(path, false, ctx.get());
        node->setOrivanePubRelativePath(path);
        node->setPageCount_forPresentationType(pages, paginated.get());
        node->setPageCount_forPresentationType(1, flow.get());
        parent->addNode(node);
        return node;
    }
};

}  // namespace

// With paginated counts the leaves cover absolute pages a 0-2, b 3-4, c 5-8 and d 9-13, which
// gives the total of 14. In flow the four leaves have one page apiece, hence 4.
TEST(HXModelNode, PageConversionsAcrossNestedContainers) {
    // book: [ part1: [a(3), b(2)], c(4), part2: [ sub: [d(5)] ] ]
    Tree t;
    auto part1 = t.container("part1"), part2 = t.container("part2"), sub = t.container("sub");
    t.root->addNode(part1);
    auto a = t.leaf(part1.get(), 3), b = t.leaf(part1.get(), 2);
    auto c = t.leaf(t.root.get(), 4);
    t.root->addNode(part2);
    part2->addNode(sub);
    auto d = t.leaf(sub.get(), 5, "OPS/d.xhtml");
    auto* P = t.paginated.get();
    EXPECT_EQ(t.root->pageCountForPresentationType(P), 14u);
    EXPECT_EQ(t.root->pageCountForPresentationType(t.flow.get()), 4u);

    // Relative to absolute adds the preceding count and absolute to relative subtracts it. For b,
    // with 3 pages ahead, relative 1 becomes 4 and absolute 10 becomes 7. That 7 lies beyond b's
    // own 2 pages, so the conversion is not bounded by the node's length.
    struct Case { HXModelNode* node; uint64_t preceding; uint64_t absOfRel1; uint64_t relOfAbs10; };
    const Case cases[] = {{t.root.get(), 0, 1, 10}, {a.get(), 0, 1, 10}, {b.get(), 3, 4, 7},
                          {c.get(), 5, 6, 5}, {part2.get(), 9, 10, 1}, {d.get(), 9, 10, 1}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.node->title());
        EXPECT_EQ(k.node->precedingPageCountForPresentationType(P), k.preceding);
        EXPECT_EQ(k.node->absolutePageIndexForRelativePageIndex(1), k.absOfRel1);
        EXPECT_EQ(k.node->relativePageIndexForAbsolutePageIndex(10), k.relOfAbs10);
    }
    // Index 4 is the last page of b and 13 the last of d; 14 equals the total, so it is one past
    // the end and finds nothing.
    EXPECT_EQ(t.root->contentNodeForRelativePageIndex_forPresentationType(4, P), b);
    EXPECT_EQ(t.root->contentNodeForRelativePageIndex_forPresentationType(13, P), d);
    EXPECT_EQ(t.root->contentNodeForRelativePageIndex_forPresentationType(14, P), nullptr);
    EXPECT_EQ(b->absolutePageRangeForPresentationType(P), OBMakeRange(3, 2));
    // An absolute index before the node's start has no relative index.
    EXPECT_EQ(c->relativePageIndexForAbsolutePageIndex(4), OBNotFound);
    // Indexes count from zero and printed numbers from one.
    EXPECT_EQ(t.root->pageNumberStringForAbsolutePageIndex_presentationType(12, P), "13");
}

// A leaf whose count is OBNotFound spoils each sum that includes it: the root's total and the
// position of c behind it. Nodes and pages ahead of it still resolve.
TEST(HXModelNode, UnknownCountsMakeEverythingBehindThemNotFound) {
    Tree t;
    auto a = t.leaf(t.root.get(), 3), b = t.leaf(t.root.get(), OBNotFound), c = t.leaf(t.root.get(), 2);
    auto* P = t.paginated.get();
    EXPECT_EQ(t.root->pageCountForPresentationType(P), OBNotFound);
    EXPECT_EQ(c->precedingPageCountForPresentationType(P), OBNotFound);
    EXPECT_EQ(c->relativePageIndexForAbsolutePageIndex(7), OBNotFound);
    EXPECT_EQ(c->absolutePageIndexForRelativePageIndex(0), OBNotFound);
    EXPECT_EQ(b->absolutePageRangeForPresentationType(P), OBInvalidRange);
    // Nothing precedes a, so its position is known even though the root's total is not.
    EXPECT_EQ(a->relativePageIndexForAbsolutePageIndex(1), 1u);
    // The search goes through the leaves in order: index 1 falls within a's 3 pages before the
    // unknown count matters, while index 4 would have to pass into b, whose extent is unknown.
    EXPECT_EQ(t.root->contentNodeForRelativePageIndex_forPresentationType(1, P), a);
    EXPECT_EQ(t.root->contentNodeForRelativePageIndex_forPresentationType(4, P), nullptr);
    // Huge counts saturate to not-found rather than wrapping.
    Tree h;
    // OBNotFound - 1 is the largest value that still counts as known. Two of them add up past
    // OBNotFound, and so does the second leaf's start plus 5; both must come out as OBNotFound,
    // not as a number that looks valid.
    h.leaf(h.root.get(), OBNotFound - 1);
    auto last = h.leaf(h.root.get(), OBNotFound - 1);
    EXPECT_EQ(h.root->pageCountForPresentationType(h.paginated.get()), OBNotFound);
    EXPECT_EQ(last->absolutePageIndexForRelativePageIndex(5), OBNotFound);
}

// An empty container has a known count of 0, as distinct from OBNotFound, and so no page at index
// 0.
TEST(HXModelNode, EmptyContainersSiblingsAndReports) {
    Tree t;
    // The capture has to exist before the calls whose reports are looked up in it.
    OBAssertionCapture capture;
    EXPECT_EQ(t.root->pageCountForPresentationType(t.paginated.get()), 0u);
    EXPECT_EQ(t.root->contentNodeForRelativePageIndex_forPresentationType(0, t.paginated.get()), nullptr);
    // Passing OBNotFound as an index is reported as well as answered with null, unlike an index
    // that is merely past the end.
    EXPECT_EQ(t.root->pageAtRelativeIndex_forPresentationType(OBNotFound, t.paginated.get()), nullptr);
    EXPECT_TRUE(capture.contains("Invalid index."));
    auto a = t.leaf(t.root.get(), 1), b = t.leaf(t.root.get(), 1);
    auto sub = t.container("sub");
    t.root->addNode(sub);
    EXPECT_EQ(a->previousSibling(), nullptr);
    EXPECT_EQ(a->nextSibling(), b);
    EXPECT_EQ(sub->nextSibling(), nullptr);
    EXPECT_EQ(t.root->nextSibling(), nullptr);
    // The step looks at the next sibling only. After a comes the leaf b, but after b comes the
    // container sub, so the result is null and a report is made; it does not search inside sub for
    // a leaf.
    EXPECT_EQ(t.root->contentNodeAfterContentNode(a.get()), b);
    EXPECT_EQ(t.root->contentNodeAfterContentNode(b.get()), nullptr);
    EXPECT_TRUE(capture.contains("Expecting sibling to be a content node"));
    // removeNode returns the index the node had, here 0, and clears its parent link.
    EXPECT_EQ(t.root->removeNode(a.get()), 0u);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(t.root->indexOfNode(a.get()), OBNotFound);
    // An index beyond the end leaves the children as they are: b and sub remain.
    t.root->removeNodeAtIndex(99);
    EXPECT_EQ(t.root->count(), 2u);
}

// One node goes through all the steps, so each row starts from the state the row before left
// behind and the rows can't be reordered. A call that doesn't fit the current state is reported
// and leaves the state unchanged. The last row shows that a removed node may be added again.
TEST(HXModelNode, LifecycleAcceptsOnlyItsSteps) {
    Tree t;
    auto root = HXDocumentRoot::makeWithContext(t.ctx.get());
    auto node = t.leaf(t.root.get(), 1);
    OBAssertionCapture capture;
    // A null report means the step is accepted and must add no report at all.
    struct Step { void (HXModelNode::*call)(RVKDocumentRoot*); HXModelNodeLifecycleState after; const char* report; };
    const Step steps[] = {
        {&HXModelNode::wasAddedToDocumentRoot, HXModelNodeLifecycleStateInitial, "Invalid DOLC state transition wasAddedToDocument"},
        {&HXModelNode::willBeAddedToDocumentRoot, HXModelNodeLifecycleStateAdding, nullptr},
        {&HXModelNode::willBeAddedToDocumentRoot, HXModelNodeLifecycleStateAdding, "Invalid DOLC state transition willBeAddedToDocument"},
        {&HXModelNode::wasAddedToDocumentRoot, HXModelNodeLifecycleStateAdded, nullptr},
        {&HXModelNode::wasRemovedFromDocumentRoot, HXModelNodeLifecycleStateAdded, "Invalid DOLC state transition wasRemovedFromDocument"},
        {&HXModelNode::willBeRemovedFromDocumentRoot, HXModelNodeLifecycleStateRemoving, nullptr},
        {&HXModelNode::wasRemovedFromDocumentRoot, HXModelNodeLifecycleStateRemoved, nullptr},
        {&HXModelNode::willBeAddedToDocumentRoot, HXModelNodeLifecycleStateAdding, nullptr},
    };
    for (const auto& s : steps) {
        // Comparing against the count before the call catches a stray report on an accepted step
        // as well as a missing one on a refused step.
        const size_t before = capture.reports().size();
        (node.get()->*s.call)(root.get());
        EXPECT_EQ(node->state(), s.after);
        EXPECT_EQ(capture.reports().size(), before + (s.report ? 1 : 0));
        if (s.report) { EXPECT_EQ(capture.reports().back().message, s.report); }
    }
    node->wasAddedToDocumentRoot(nullptr);
    EXPECT_TRUE(capture.contains("invalid nil value for 'documentRoot'"));
}

// The tree is 100000 containers deep with a single leaf at the bottom. Counting, searching or
// mapping by one call per level could exhaust the stack at this depth, so these operations have to
// keep their own position in the tree.
TEST(HXModelNode, DeepTreesWalkMapAndCountWithoutRecursion) {
    Tree t;
    HXModelContainerNode* at = t.root.get();
    std::vector<Ref<HXModelContainerNode>> chain;
    for (int i = 0; i < 100000; ++i) {
        chain.push_back(t.container("level"));
        at->addNode(chain.back());
        at = chain.back().get();
    }
    auto deepest = t.leaf(at, 7, "OPS/deep.xhtml");
    EXPECT_EQ(t.root->pageCountForPresentationType(t.paginated.get()), 7u);
    EXPECT_EQ(t.root->contentNodeForRelativePageIndex_forPresentationType(6, t.paginated.get()), deepest);
    EXPECT_EQ(deepest->absolutePageIndexForRelativePageIndex(2), 2u);
    std::map<std::string, Ref<HXModelNode>> map;
    t.root->addMappingFromGUIDToNodeToDictionary(map);
    // The root, 100000 levels and one leaf make 100002 entries, which also requires that no two
    // nodes share a GUID.
    EXPECT_EQ(map.size(), 100002u);
    uint64_t visited = 0;
    // The block sets stop on its 50th call; the walk must end right there and return true to say
    // it was stopped.
    EXPECT_TRUE(t.root->enumerateSubtreeUsingBlock([&](HXModelNode*, uint64_t, bool* stop) { *stop = ++visited == 50; }));
    EXPECT_EQ(visited, 50u);
    // Tear down from the bottom so freeing the chain does not recurse either.
    while (!chain.empty()) {
        // Each level loses its children before its own reference is dropped, so no node owns a
        // long chain when it is freed. The map holds references too, so the nodes live on until it
        // is destroyed at the end of the test, by which time the links are cut.
        chain.back()->setChildren({});
        chain.pop_back();
        if (!chain.empty()) chain.back()->setChildren({});
    }
}

// A node is visited before its children, and children in their order. Leaves come with an index
// that starts again inside each container, so b is 0 and c is 1. Containers come with 0, even sub,
// which is the root's second child.
TEST(HXModelNode, SubtreeWalkOrderAndStopAtAContainer) {
    Tree t;
    auto a = t.leaf(t.root.get(), 1, "a");
    auto sub = t.container("sub");
    t.root->addNode(sub);
    auto b = t.leaf(sub.get(), 1, "b"), c = t.leaf(sub.get(), 1, "c");
    std::vector<std::pair<std::string, uint64_t>> seen;
    // False means the walk reached the end without being stopped.
    EXPECT_FALSE(t.root->enumerateSubtreeUsingBlock(
        [&](HXModelNode* n, uint64_t i, bool*) { seen.emplace_back(n->title(), i); }));
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, uint64_t>>{{"book", 0}, {"a", 0}, {"sub", 0}, {"b", 0}, {"c", 1}}));
    seen.clear();
    // The walk begins with the container it is called on, so stopping there keeps b and c from
    // being visited: one entry in all.
    EXPECT_TRUE(sub->enumerateSubtreeUsingBlock([&](HXModelNode* n, uint64_t i, bool* stop) {
        seen.emplace_back(n->title(), i);
        *stop = true;
    }));
    EXPECT_EQ(seen.size(), 1u);
}

// A container has no document of its own, so its link borrows the path of the first leaf beneath
// it, found here through a nested container. With no leaf and no fragment, just the leading part
// of the target is left.
TEST(HXModelNode, ModelLinkToTheFirstContentDocument) {
    Tree t;
    auto root = HXDocumentRoot::makeWithContext(t.ctx.get());
    auto part = t.container("part");
    t.root->addNode(part);
    t.leaf(part.get(), 1, "OPS/one.xhtml");
    std::string frag = "top";
    auto link = t.root->modelLinkWithFragment(&frag);
    ASSERT_TRUE(link);
    EXPECT_EQ(link->target(), "opub:/0/0/0/OPS/one.xhtml#top");
    auto empty = t.container("empty");
    EXPECT_EQ(empty->modelLinkWithFragment(nullptr)->target(), "opub:/0/0/0");
}

// OBNotFound prints as a dash. The index isn't checked against the page count: 9 gives "10"
// although the root has 2 pages.
TEST(HXModelNode, PageNumberStrings) {
    Tree t;
    t.leaf(t.root.get(), 2);
    auto* P = t.paginated.get();
    EXPECT_EQ(t.root->pageNumberStringForAbsolutePageIndex_presentationType(OBNotFound, P), "-");
    EXPECT_EQ(t.root->pageNumberStringForAbsolutePageIndex_presentationType(1, P), "2");
    EXPECT_EQ(t.root->pageNumberStringForAbsolutePageIndex_presentationType(9, P), "10");
}

// Nodes are equal when their GUIDs match, whatever their titles or counts. Page counts are filed
// under the presentation's name, so two paginated types with different page sizes share one entry.
TEST(HXModelNode, EqualityByGUIDAndCountsKeyedByPresentationName) {
    Tree t;
    auto a = t.leaf(t.root.get(), 3);
    auto other = HXModelContentNode::makeWithTitle_includeInTOC_context("x", false, t.ctx.get());
    EXPECT_FALSE(a->isEqual(other.get()));
    EXPECT_EQ(a->nodeGUID().size(), 38u);
    other->setNodeGUID(a->nodeGUID());
    EXPECT_TRUE(a->isEqual(other.get()));
    auto big = HXPresentationType::paginatedPresentationTypeInContext_pageSize(t.ctx.get(), {1000, 1000});
    // Stored through the type with the other page size, 9 replaces the 3 that leaf() stored; the
    // flow entry keeps its 1.
    a->setPageCount_forPresentationType(9, big.get());
    EXPECT_EQ(a->pageCountForPresentationType(t.paginated.get()), 9u);
    EXPECT_EQ(a->pageCountForPresentationType(t.flow.get()), 1u);
}

// Container totals must be right after each kind of change below them: a new count, an added leaf
// at either level, a removed leaf and a removed subtree.
TEST(HXModelNode, ContainerCountsFollowEveryChangeBelow) {
    Tree t;
    auto part = t.container("part");
    t.root->addNode(part);
    auto a = t.leaf(part.get(), 3);
    auto* P = t.paginated.get();
    struct Step { std::function<void()> change; uint64_t root, part; };
    // The steps build on one another. Raising a from 3 to 7 changes both totals; a 2-page leaf
    // under the root makes 9 there and leaves part at 7. An unknown leaf in part turns both to
    // OBNotFound, and removing it, at index 1, brings back 9 and 7. Taking part out leaves 2 in
    // the root, while part still counts its own 7.
    const Step steps[] = {
        {[] {}, 3, 3},
        {[&] { a->setPageCount_forPresentationType(7, P); }, 7, 7},
        {[&] { t.leaf(t.root.get(), 2); }, 9, 7},
        {[&] { t.leaf(part.get(), OBNotFound); }, OBNotFound, OBNotFound},
        {[&] { part->removeNodeAtIndex(1); }, 9, 7},
        {[&] { t.root->removeNode(part.get()); }, 2, 7},
    };
    for (const auto& s : steps) {
        s.change();
        EXPECT_EQ(t.root->pageCountForPresentationType(P), s.root);
        EXPECT_EQ(part->pageCountForPresentationType(P), s.part);
        EXPECT_EQ(t.root->pageCountForPresentationType(t.paginated.get()), s.root);  // asked again: kept
    }
}

// Pagination stores counts on its own thread while the main thread reads them: a reader never sees
// a count it did not store, while the list grows beneath it.
TEST(HXModelNode, CountsStoredOnAnotherThreadWhileTheyAreRead) {
    Tree t;
    auto node = t.leaf(t.root.get(), 3);
    // The names differ, so each store adds a new entry instead of overwriting one. The vector is
    // filled before the writer starts and not changed afterwards, so both threads may read it.
    std::vector<Ref<HXPresentationType>> types;
    for (int i = 0; i < 300; ++i) types.push_back(HXPresentationType::makeWithString_context("type" + std::to_string(i), t.ctx.get()));
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (size_t i = 0; i < types.size(); ++i) node->setPageCount_forPresentationType(i, types[i].get());
        done = true;
    });
    // Only the main thread touches this counter. The entry it reads was stored as 3 before the
    // writer started, and the writer uses other names, so a value other than 3 means the read was
    // disturbed.
    size_t wrong = 0;
    while (!done)
        if (node->pageCountForPresentationType(t.paginated.get()) != 3) ++wrong;
    // Joining first makes the writer's last store, 299 under the last type, visible to the check
    // below.
    writer.join();
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(node->pageCountForPresentationType(types[299].get()), 299u);
}
