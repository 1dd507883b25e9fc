#pragma once
// The run of content nodes a reader meets as one chapter: the document view
// shows one unit at a time. It converts between absolute, unit-relative and
// node-relative page indexes and finds the node or page for an index. Its node
// list is fixed when it is made, so reads take no lock.

#include "app/textbook/model/HXModelContentNode.h"
#include "platform/core/OBRange.h"
#include "platform/frameworks/rvreading/persistence/RVPObject.h"

#include <vector>

class HXModelPageInfo;
class OBRegistry;

class HXNavigationUnit : public RVPObject {
public:
    // "navigationUnitWithContext:andModelNode:": the content nodes with a body under the node,
    // depth first in child order; none when there are none.
    static Ref<HXNavigationUnit> navigationUnitWithContext_andModelNode(RVPObjectContext* context, HXModelNode* node);
    static Ref<HXNavigationUnit> emptyNavigationUnitWithContext(RVPObjectContext* context);
    // "initWithContext:contentNodes:"
    static Ref<HXNavigationUnit> makeWithContext_contentNodes(RVPObjectContext* context,
                                                             std::vector<Ref<HXModelContentNode>> nodes);

    std::vector<Ref<HXModelContentNode>> contentNodes() const { return _contentNodes; }
    const std::vector<Ref<HXModelContentNode>>& nodes() const noexcept { return _contentNodes; }
    bool containsContentNode(const HXModelContentNode* node) const;
    // The first loaded node whose body holds the info; nodes not loaded are skipped, never loaded.
    Ref<HXModelContentNode> contentNodeForInfo(const OBObject* info) const;

    uint64_t absolutePageIndexForRelativePageIndex_forPresentationType(uint64_t relative, HXPresentationType* type) const;
    uint64_t relativePageIndexForAbsolutePageIndex_forPresentationType(uint64_t absolute, HXPresentationType* type) const;
    // These two load and wait for a node before the given one whose count is unknown.
    uint64_t nodeRelativePageIndexInContentNode_forNavigationUnitRelativePageIndex_presentationType(
        const HXModelContentNode* node, uint64_t relative, HXPresentationType* type) const;
    uint64_t navUnitRelativePageIndexForContentNode_forContentNodeRelativePageIndex_presentationType(
        const HXModelContentNode* node, uint64_t nodeRelative, HXPresentationType* type) const;
    Ref<HXModelPageInfo> pageInfoForRelativePageIndex_forPresentationType(uint64_t relative, HXPresentationType* type) const;
    Ref<HXModelContentNode> contentNodeBeforeNode(const HXModelContentNode* node) const;
    Ref<HXModelContentNode> contentNodeAfterNode(const HXModelContentNode* node) const;
    // Loads and waits for a node on the way whose count is unknown.
    Ref<HXModelContentNode> contentNodeForRelativePageIndex_forPresentationType(uint64_t relative,
                                                                               HXPresentationType* type) const;
    Ref<HXModelContentNode> contentNodeForAbsolutePageIndex_forPresentationType(uint64_t absolute,
                                                                               HXPresentationType* type) const;
    // The nodes just outside the range, for preloading.
    std::vector<Ref<HXModelContentNode>> contentNodesSurroundingRelativePageRange_forPresentationType(
        OBRange range, HXPresentationType* type) const;
    OBRange absolutePageRangeForPresentationType(HXPresentationType* type) const;
    // The sum of the nodes' counts; the not-found index as soon as one is unknown.
    uint64_t pageCountForPresentationType(HXPresentationType* type) const;
    uint64_t startPageAbsolutePageIndexForPresentationType(HXPresentationType* type) const;

    static void obRegister(OBRegistry&);

private:
    HXNavigationUnit(RVPObjectContext* context, std::vector<Ref<HXModelContentNode>> nodes)
        : RVPObject(context), _contentNodes(std::move(nodes)) {}
    // The node's count, loading and waiting for it once when unknown.
    static uint64_t loadedPageCount(HXModelContentNode* node, HXPresentationType* type);
    // Sum of the counts of the nodes before `node` (all nodes when it is absent); false when one stays unknown.
    bool countBefore(const HXModelContentNode* node, HXPresentationType* type, uint64_t* sum, bool* found) const;

    std::vector<Ref<HXModelContentNode>> _contentNodes;
};
