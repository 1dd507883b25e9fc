#pragma once
// A page of a content node in one presentation, by its node-relative index.

#include "app/textbook/model/HXModelNavigableAnchor.h"
#include "app/textbook/model/HXPresentationType.h"

class HXModelPageAnchor : public HXModelNavigableAnchor {
public:
    // "initWithContentNode:relativePageIndex:presentationType:"
    static Ref<HXModelPageAnchor> makeWithContentNode_relativePageIndex_presentationType(HXModelContentNode* node,
                                                                                        uint64_t relativePageIndex,
                                                                                        Ref<HXPresentationType> type);
    uint64_t relativePageIndex() const noexcept { return _relativePageIndex; }
    const Ref<HXPresentationType>& presentationType() const noexcept { return _presentationType; }
    // The node's absolute index of the page; outside the paginated presentation it is reported as likely wrong.
    uint64_t absolutePageIndex() const;

    static void obRegister(OBRegistry&);

private:
    HXModelPageAnchor(HXModelContentNode* node, uint64_t index, Ref<HXPresentationType> type)
        : HXModelNavigableAnchor(node), _relativePageIndex(index), _presentationType(std::move(type)) {}

    uint64_t _relativePageIndex;
    Ref<HXPresentationType> _presentationType;
};
