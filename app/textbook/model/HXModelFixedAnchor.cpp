/*
 * Makes anchors that point at one element by its id, and registers the class under
 * HXModelBoundAnchor with its id field and getter.
 */
#include "HXModelFixedAnchor.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(HXModelFixedAnchor);

Ref<HXModelFixedAnchor> HXModelFixedAnchor::makeWithContentNode_elementId(HXModelContentNode* node, std::string elementId) {
    return adopt(new HXModelFixedAnchor(node, std::move(elementId)));
}

void HXModelFixedAnchor::obRegister(OBRegistry& r) {
    r.def<HXModelFixedAnchor, HXModelBoundAnchor>("HXModelFixedAnchor")
        .ivar("_elementId", &HXModelFixedAnchor::_elementId)
        .exposed("elementId", &HXModelFixedAnchor::elementId);
}
