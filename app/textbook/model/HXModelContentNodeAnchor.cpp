/*
 * Builds an anchor from a content node alone, returning none for a null node, and registers that
 * factory with the runtime under its selector as a kind of navigable anchor.
 */
#include "HXModelContentNodeAnchor.h"

#include "app/textbook/model/HXModelContentNode.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(HXModelContentNodeAnchor);

Ref<HXModelContentNodeAnchor> HXModelContentNodeAnchor::contentNodeAnchorWithContentNode(HXModelContentNode* node) {
    return node ? adopt(new HXModelContentNodeAnchor(node)) : nullptr;
}

void HXModelContentNodeAnchor::obRegister(OBRegistry& r) {
    r.def<HXModelContentNodeAnchor, HXModelNavigableAnchor>("HXModelContentNodeAnchor")
        .classMethod("contentNodeAnchorWithContentNode:", &HXModelContentNodeAnchor::contentNodeAnchorWithContentNode);
}
