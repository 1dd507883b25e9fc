/*
 * Treats an ordered list of content nodes as one run of pages and translates between three
 * numberings: a page within its node, within the unit, and within the whole book. Most
 * translations walk the list from the front, subtracting or adding page counts, so the order of
 * the nodes decides the result. OBNotFound stands for an unknown count or index, and sums that
 * would reach it are turned into it. The walks built on loadedPageCount load a node whose count is
 * unknown; the others take the counts as they stand and may fail until the nodes are paginated.
 */
#include "HXNavigationUnit.h"

#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContainerNode.h"
#include "app/textbook/model/HXModelPageInfo.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"

#include <algorithm>

OB_REGISTERS(HXNavigationUnit);

namespace {
using ul = unsigned long;
}

Ref<HXNavigationUnit> HXNavigationUnit::makeWithContext_contentNodes(RVPObjectContext* context,
                                                                     std::vector<Ref<HXModelContentNode>> nodes) {
    return adopt(new HXNavigationUnit(context, std::move(nodes)));
}

Ref<HXNavigationUnit> HXNavigationUnit::emptyNavigationUnitWithContext(RVPObjectContext* context) {
    return makeWithContext_contentNodes(context, {});
}

// Collects the content nodes under the given node in reading order, depth first, leaving out those
// without a body. A content node passed directly gives a unit of one. A null node, or a tree with
// nothing to show, gives none rather than an empty unit.
Ref<HXNavigationUnit> HXNavigationUnit::navigationUnitWithContext_andModelNode(RVPObjectContext* context,
                                                                               HXModelNode* node) {
    std::vector<Ref<HXModelContentNode>> nodes;
    // Its own stack, so a deeply nested package cannot overflow the thread's.
    std::vector<HXModelNode*> pending{node};
    while (!pending.empty()) {
        // The stack holds plain pointers that the tree keeps alive, so the tree must not change
        // during the walk.
        HXModelNode* next = pending.back();
        pending.pop_back();
        if (!next) continue;
        if (next->isContainer()) {
            const auto& children = static_cast<HXModelContainerNode*>(next)->children();
            // Pushed last to first, because the stack hands back the latest: children A and B are
            // pushed as B, A and visited as A, B.
            for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(it->get());
        } else if (auto* content = dynamic_cast<HXModelContentNode*>(next); content && content->nodeBodyExists()) {
            nodes.emplace_back(content);
        }
    }
    if (nodes.empty()) return {};
    return makeWithContext_contentNodes(context, std::move(nodes));
}

bool HXNavigationUnit::containsContentNode(const HXModelContentNode* node) const {
    return node && std::any_of(_contentNodes.begin(), _contentNodes.end(), [&](const auto& n) { return n.get() == node; });
}

// Returns the first node that holds the info. Nodes not yet loaded are passed over, not loaded, so
// none can also mean that the owner is still unloaded.
Ref<HXModelContentNode> HXNavigationUnit::contentNodeForInfo(const OBObject* info) const {
    if (!info) {
        RVU_ASSERT_FAILURE("-[HXNavigationUnit contentNodeForInfo:]", "Searching among content nodes to find nil info.");
        return {};
    }
    for (const auto& node : _contentNodes)
        if (node->isLoaded() && node->containsInfo(info)) return node;
    return {};
}

// Finds the node by subtracting counts, then adds the rest to that node's own absolute start. With
// nodes of 4 and 6 pages starting at absolute 20 and 24, relative 5 leaves 1 in the second node
// and gives 25. Using the node's own start keeps this right even if the nodes are not adjacent in
// the book.
uint64_t HXNavigationUnit::absolutePageIndexForRelativePageIndex_forPresentationType(uint64_t relative,
                                                                                     HXPresentationType* type) const {
    auto fail = [&] {
        RVU_ASSERT_FAILURE("-[HXNavigationUnit absolutePageIndexForRelativePageIndex:forPresentationType:]",
                           "Failed to find absolute page index for relative page index %lu", ul(relative));
        return OBNotFound;
    };
    if (relative == OBNotFound) {
        RVU_ASSERT_FAILURE("-[HXNavigationUnit absolutePageIndexForRelativePageIndex:forPresentationType:]",
                           "Translating invalid relative page index (OBUNotFound).");
        // An invalid index is reported twice, once for the cause and once by fail for the result.
        return fail();
    }
    uint64_t remaining = relative;
    for (const auto& node : _contentNodes) {
        const uint64_t count = node->pageCountForPresentationType(type);
        // With an unknown count there is no telling whether the page lies in this node or a later
        // one, so the walk stops.
        if (count == OBNotFound) return fail();
        if (remaining >= count) {
            remaining -= count;
            continue;
        }
        const OBRange range = node->absolutePageRangeForPresentationType(type);
        if (range.location == OBNotFound || remaining >= OBNotFound - range.location) return fail();
        return range.location + remaining;
    }
    return fail();
}

// Goes through the document's root node to find the page's owner, then adds the counts of the
// unit's nodes before it. With nodes of 4 and 6 pages starting at absolute 20 and 24, absolute 25
// is page 1 of the second node and gives 5. Each failure reports its own cause and then falls
// through to the general report at the end.
uint64_t HXNavigationUnit::relativePageIndexForAbsolutePageIndex_forPresentationType(uint64_t absolute,
                                                                                     HXPresentationType* type) const {
    static const char* const method = "-[HXNavigationUnit relativePageIndexForAbsolutePageIndex:forPresentationType:]";
    if (absolute == OBNotFound) RVU_ASSERT_FAILURE(method, "Translating invalid absolute page index (OBUNotFound).");
    if (_contentNodes.empty())
        RVU_ASSERT_FAILURE(method,
                           "Warning: translating relative page from absolute page %lu when navigation unit has no "
                           "content nodes.",
                           ul(absolute));
    if (absolute != OBNotFound && !_contentNodes.empty()) {
        // The root node spans the whole book, so an index relative to it is the absolute index.
        // The search can therefore find a node outside this unit, which is why membership is
        // tested next.
        auto root = obCast<HXDocumentRoot>(_contentNodes.front()->documentRoot());
        Ref<HXModelNode> top = root ? root->rootNode() : nullptr;
        Ref<HXModelContentNode> node = top ? top->contentNodeForRelativePageIndex_forPresentationType(absolute, type) : nullptr;
        if (!node)
            RVU_ASSERT_FAILURE(method, "failed to find content node for absolute page index %lu", ul(absolute));
        else if (!containsContentNode(node.get()))
            RVU_ASSERT_FAILURE(method, "current navigation unit does not contain content node for absolute page index %lu",
                               ul(absolute));
        else {
            uint64_t sum = node->relativePageIndexForAbsolutePageIndex_forPresentationType(absolute, type);
            // Ends at the owner, which is known to be in the list. Once the sum has become
            // OBNotFound the loop stops and the method fails.
            for (const auto& before : _contentNodes) {
                if (before == node || sum == OBNotFound) break;
                const uint64_t count = before->pageCountForPresentationType(type);
                sum = count == OBNotFound || count >= OBNotFound - sum ? OBNotFound : sum + count;
            }
            if (sum != OBNotFound) {
                // Only reported: the index is still returned. If the unit's total is unknown it is
                // OBNotFound, which sum cannot reach here, so nothing is reported.
                if (sum >= pageCountForPresentationType(type))
                    RVU_ASSERT_FAILURE(method, "Asking for page index %lu out of bounds", ul(sum));
                return sum;
            }
        }
    }
    RVU_ASSERT_FAILURE(method, "Failed to find relative page index for absolute page index %lu", ul(absolute));
    return OBNotFound;
}

// Asks for the count first and loads only when it is unknown, so paginated nodes cost nothing
// extra. Otherwise the caller waits for loading and pagination to finish. The result can still be
// OBNotFound afterwards, and callers must check for it.
uint64_t HXNavigationUnit::loadedPageCount(HXModelContentNode* node, HXPresentationType* type) {
    uint64_t count = node->pageCountForPresentationType(type);
    if (count == OBNotFound) {
        node->startLoading();
        node->waitUntilFinishedLoadingAndPaginating();
        count = node->pageCountForPresentationType(type);
    }
    return count;
}

// Adds up the pages ahead of the node, loading those nodes as needed but not the node itself. With
// nodes of 4 and 6 pages, the second gives 4 with found set; a node outside the unit gives the
// full 10 with found clear. False means that a count stayed unknown, and sum is then only partial.
bool HXNavigationUnit::countBefore(const HXModelContentNode* node, HXPresentationType* type, uint64_t* sum,
                                   bool* found) const {
    *sum = 0;
    *found = false;
    for (const auto& each : _contentNodes) {
        if (each.get() == node) {
            *found = true;
            return true;
        }
        const uint64_t count = loadedPageCount(each.get(), type);
        // Once the sum is OBNotFound there is no room left, so every later count keeps it there.
        if (count == OBNotFound) return false;
        *sum = count >= OBNotFound - *sum ? OBNotFound : *sum + count;
    }
    return true;
}

// With nodes of 4 and 6 pages, unit page 5 is page 1 of the second node, and unit page 3 gives the
// unsigned form of -1. For a node outside the unit, 12 gives 2 and 7 gives OBNotFound.
uint64_t HXNavigationUnit::nodeRelativePageIndexInContentNode_forNavigationUnitRelativePageIndex_presentationType(
    const HXModelContentNode* node, uint64_t relative, HXPresentationType* type) const {
    uint64_t before = 0;
    bool found = false;
    if (!countBefore(node, type, &before, &found)) return OBNotFound;
    // For a node outside the unit, what remains after the whole unit, never a wrapped number.
    // Inside it the difference stands as it is: callers read an index before the node from it.
    if (!found && relative < before) return OBNotFound;
    return relative - before;
}

uint64_t HXNavigationUnit::navUnitRelativePageIndexForContentNode_forContentNodeRelativePageIndex_presentationType(
    const HXModelContentNode* node, uint64_t nodeRelative, HXPresentationType* type) const {
    uint64_t before = 0;
    bool found = false;
    if (!countBefore(node, type, &before, &found)) return OBNotFound;
    // For a node outside the unit the given index is ignored and the unit's total page count
    // returned, the position just past its last page.
    if (!found) return before;
    return before == OBNotFound || nodeRelative >= OBNotFound - before ? OBNotFound : before + nodeRelative;
}

// Walks the counts as they stand and loads nothing. A null type or an index past the last page
// gives none without a report.
Ref<HXModelPageInfo> HXNavigationUnit::pageInfoForRelativePageIndex_forPresentationType(uint64_t relative,
                                                                                       HXPresentationType* type) const {
    if (relative == OBNotFound) {
        RVU_ASSERT_FAILURE("-[HXNavigationUnit pageInfoForRelativePageIndex:forPresentationType:]",
                           "Finding page info for invalid relative page index (OBUNotFound).");
        return {};
    }
    if (!type) return {};
    uint64_t remaining = relative;
    for (const auto& node : _contentNodes) {
        const uint64_t count = node->pageCountForPresentationType(type);
        // A node with an unknown count ends the walk and is asked for the remaining index, since
        // it cannot be subtracted.
        if (count == OBNotFound || remaining < count) return node->pageInfoAtRelativeIndex(remaining, type);
        remaining -= count;
    }
    return {};
}

// In a unit of A, B and C, C gives B, while A and B give none, as does a node outside the unit.
Ref<HXModelContentNode> HXNavigationUnit::contentNodeBeforeNode(const HXModelContentNode* node) const {
    auto it = std::find_if(_contentNodes.begin(), _contentNodes.end(), [&](const auto& n) { return n.get() == node; });
    // Only from position 2 on: the unit's first two nodes have none before them here.
    const auto position = it - _contentNodes.begin();
    return it != _contentNodes.end() && position >= 2 ? *(it - 1) : Ref<HXModelContentNode>();
}

Ref<HXModelContentNode> HXNavigationUnit::contentNodeAfterNode(const HXModelContentNode* node) const {
    auto it = std::find_if(_contentNodes.begin(), _contentNodes.end(), [&](const auto& n) { return n.get() == node; });
    // The first test must come first: stepping past end would be invalid for a node that was not
    // found.
    return it != _contentNodes.end() && it + 1 != _contentNodes.end() ? *(it + 1) : Ref<HXModelContentNode>();
}

// Unlike pageInfoForRelativePageIndex, this loads each node on the way whose count is unknown, so
// it can take long for a late page.
Ref<HXModelContentNode> HXNavigationUnit::contentNodeForRelativePageIndex_forPresentationType(uint64_t relative,
                                                                                             HXPresentationType* type) const {
    if (relative == OBNotFound) {
        RVU_ASSERT_FAILURE("-[HXNavigationUnit contentNodeForRelativePageIndex:forPresentationType:]",
                           "Finding content node for invalid relative page index (OBUNotFound).");
        return {};
    }
    if (!type) return {};
    uint64_t remaining = relative;
    for (const auto& node : _contentNodes) {
        const uint64_t count = loadedPageCount(node.get(), type);
        // A count still unknown after loading makes this node the answer, as the walk cannot get
        // beyond it.
        if (count == OBNotFound || remaining < count) return node;
        remaining -= count;
    }
    return {};
}

// Tests each node's own absolute range, so no running sum is needed and pages that fall between
// the unit's nodes give none. Nodes without a known start are skipped.
Ref<HXModelContentNode> HXNavigationUnit::contentNodeForAbsolutePageIndex_forPresentationType(uint64_t absolute,
                                                                                             HXPresentationType* type) const {
    if (absolute == OBNotFound) {
        RVU_ASSERT_FAILURE("-[HXNavigationUnit contentNodeForAbsolutePageIndex:forPresentationType:]",
                           "Finding content node for invalid absolute page index (OBUNotFound).");
        return {};
    }
    for (const auto& node : _contentNodes) {
        const OBRange range = node->absolutePageRangeForPresentationType(type);
        // Subtracting the start, once it is known not to exceed absolute, avoids a sum of location
        // and length that could overflow.
        if (range.location != OBNotFound && range.location <= absolute && absolute - range.location < range.length)
            return node;
    }
    return {};
}

// Returns the neighbours of the range, not the nodes it covers: the node before the one holding
// its first page, and the first node that begins at or after its end. With four nodes of 5 pages,
// range {6, 3} starts in the second and ends before 9, so the first and third are returned. At the
// edges of the unit one or both are absent.
std::vector<Ref<HXModelContentNode>> HXNavigationUnit::contentNodesSurroundingRelativePageRange_forPresentationType(
    OBRange range, HXPresentationType* type) const {
    std::vector<Ref<HXModelContentNode>> taken;
    auto take = [&](const Ref<HXModelContentNode>& node) {
        if (std::find(taken.begin(), taken.end(), node) == taken.end()) taken.push_back(node);
    };
    const uint64_t start = range.location;
    const uint64_t end = start >= OBNotFound - range.length ? OBNotFound : start + range.length;
    uint64_t first = 0;  // the unit-relative index of node i's first page
    for (size_t i = 0; i < _contentNodes.size(); ++i) {
        const uint64_t count = _contentNodes[i]->pageCountForPresentationType(type);
        // An unknown count is OBNotFound and passes this test, so such a node is taken to hold the
        // start. The running index then becomes OBNotFound, which makes the next node count as
        // lying after the range.
        if (first <= start && start - first < count) {
            if (i > 0) take(_contentNodes[i - 1]);
        } else if (first >= end) {
            take(_contentNodes[i]);
            break;
        }
        first = count == OBNotFound || count >= OBNotFound - first ? OBNotFound : first + count;
    }
    return taken;
}

// Combines the first node's start with the total count, so it describes the unit's pages only when
// its nodes follow one another in the book. An empty unit has a count of 0 but no start and so
// gives OBInvalidRange.
OBRange HXNavigationUnit::absolutePageRangeForPresentationType(HXPresentationType* type) const {
    const uint64_t start = startPageAbsolutePageIndexForPresentationType(type);
    const uint64_t count = pageCountForPresentationType(type);
    return start == OBNotFound || count == OBNotFound ? OBInvalidRange : OBRange{start, count};
}

// One unknown count makes the whole total OBNotFound, so a partial sum is never mistaken for the
// full one. An empty unit gives 0.
uint64_t HXNavigationUnit::pageCountForPresentationType(HXPresentationType* type) const {
    uint64_t sum = 0;
    for (const auto& node : _contentNodes) {
        const uint64_t count = node->pageCountForPresentationType(type);
        if (count == OBNotFound || count >= OBNotFound - sum) return OBNotFound;
        sum += count;
    }
    return sum;
}

uint64_t HXNavigationUnit::startPageAbsolutePageIndexForPresentationType(HXPresentationType* type) const {
    if (_contentNodes.empty()) return OBNotFound;
    return _contentNodes.front()->absolutePageIndexForRelativePageIndex_forPresentationType(0, type);
}

// Only the methods listed here can be sent by selector; the remaining ones are for C++ callers.
void HXNavigationUnit::obRegister(OBRegistry& r) {
    r.def<HXNavigationUnit, RVPObject>("HXNavigationUnit")
        .exposed("contentNodes", &HXNavigationUnit::contentNodes)
        .exposed("containsContentNode:", &HXNavigationUnit::containsContentNode)
        .exposed("contentNodeForInfo:", &HXNavigationUnit::contentNodeForInfo)
        .exposed("absolutePageIndexForRelativePageIndex:forPresentationType:",
                 &HXNavigationUnit::absolutePageIndexForRelativePageIndex_forPresentationType)
        .exposed("relativePageIndexForAbsolutePageIndex:forPresentationType:",
                 &HXNavigationUnit::relativePageIndexForAbsolutePageIndex_forPresentationType)
        .exposed("pageInfoForRelativePageIndex:forPresentationType:",
                 &HXNavigationUnit::pageInfoForRelativePageIndex_forPresentationType)
        .exposed("contentNodeBeforeNode:", &HXNavigationUnit::contentNodeBeforeNode)
        .exposed("contentNodeAfterNode:", &HXNavigationUnit::contentNodeAfterNode)
        .exposed("contentNodeForRelativePageIndex:forPresentationType:",
                 &HXNavigationUnit::contentNodeForRelativePageIndex_forPresentationType)
        .exposed("contentNodeForAbsolutePageIndex:forPresentationType:",
                 &HXNavigationUnit::contentNodeForAbsolutePageIndex_forPresentationType)
        .exposed("absolutePageRangeForPresentationType:", &HXNavigationUnit::absolutePageRangeForPresentationType)
        .exposed("pageCountForPresentationType:", &HXNavigationUnit::pageCountForPresentationType)
        .exposed("startPageAbsolutePageIndexForPresentationType:",
                 &HXNavigationUnit::startPageAbsolutePageIndexForPresentationType);
}
