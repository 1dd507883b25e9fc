/*
 * Turns a page index counted within one content node into an index counted over the whole tree.
 * The anchor keeps the relative index and its presentation, and works out the absolute one on each
 * call, so it follows later changes in the page counts.
 */
#include "HXModelPageAnchor.h"

#include "app/textbook/model/HXModelContentNode.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"

OB_REGISTERS(HXModelPageAnchor);

Ref<HXModelPageAnchor> HXModelPageAnchor::makeWithContentNode_relativePageIndex_presentationType(
    HXModelContentNode* node, uint64_t relativePageIndex, Ref<HXPresentationType> type) {
    return adopt(new HXModelPageAnchor(node, relativePageIndex, std::move(type)));
}

// With 5 pages ahead of the node, relative index 1 gives 6. An unsuitable presentation is
// reported, but the calculation still goes on.
uint64_t HXModelPageAnchor::absolutePageIndex() const {
    if (!_presentationType || !_presentationType->isPaginated())
        RVU_ASSERT_FAILURE("-[HXModelPageAnchor absolutePageIndex]",
                           "absolute page index will likely be wrong in a non-paginated presentation type");
    Ref<HXModelContentNode> node = contentNode();
    // Without a node there is nothing to count from, so the answer is OBNotFound.
    if (!node) return OBNotFound;
    return node->absolutePageIndexForRelativePageIndex_forPresentationType(_relativePageIndex, _presentationType.get());
}

void HXModelPageAnchor::obRegister(OBRegistry& r) {
    r.def<HXModelPageAnchor, HXModelNavigableAnchor>("HXModelPageAnchor")
        .exposed("relativePageIndex", &HXModelPageAnchor::relativePageIndex)
        .exposed("presentationType", &HXModelPageAnchor::presentationType)
        .exposed("absolutePageIndex", &HXModelPageAnchor::absolutePageIndex);
}
