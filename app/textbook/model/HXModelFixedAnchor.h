/*
 * Pairs a content node, passed on to the base class, with an element id. The id is fixed at
 * construction, and nothing here checks that such an element exists.
 */
#pragma once
// An element of a content document, by its id attribute.

#include "app/textbook/model/HXModelBoundAnchor.h"

#include <string>

class HXModelFixedAnchor : public HXModelBoundAnchor {
public:
    // "initWithContentNode:elementId:"
    static Ref<HXModelFixedAnchor> makeWithContentNode_elementId(HXModelContentNode* node, std::string elementId);
    const std::string& elementId() const noexcept { return _elementId; }

    static void obRegister(OBRegistry&);

private:
    HXModelFixedAnchor(HXModelContentNode* node, std::string elementId)
        : HXModelBoundAnchor(node), _elementId(std::move(elementId)) {}
    std::string _elementId;
};
