/*
 * Stores an anchor's target, either a content node held weakly or a glossary entry held strongly.
 * Each factory fills one of the two and leaves the other empty.
 */
#include "HXModelBoundAnchor.h"

#include "app/textbook/model/HXModelContentNode.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(HXModelBoundAnchor);

HXModelBoundAnchor::HXModelBoundAnchor(HXModelContentNode* node) : _contentNode(node) {}

Ref<HXModelBoundAnchor> HXModelBoundAnchor::makeWithContentNode(HXModelContentNode* node) {
    return adopt(new HXModelBoundAnchor(node));
}

Ref<HXModelBoundAnchor> HXModelBoundAnchor::makeWithGlossaryEntry(Ref<OBObject> entry) {
    return adopt(new HXModelBoundAnchor(std::move(entry)));
}

// Empty for a glossary anchor, and also once the node has been destroyed.
Ref<HXModelContentNode> HXModelBoundAnchor::contentNode() const { return _contentNode.lock(); }

// Leaves any glossary entry as it was.
void HXModelBoundAnchor::setContentNode(HXModelContentNode* node) { _contentNode = Weak<HXModelContentNode>(node); }

void HXModelBoundAnchor::obRegister(OBRegistry& r) {
    r.def<HXModelBoundAnchor, OBObject>("HXModelBoundAnchor")
        .exposed("contentNode", &HXModelBoundAnchor::contentNode)
        .exposed("setContentNode:", &HXModelBoundAnchor::setContentNode)
        .exposed("glossaryEntry", &HXModelBoundAnchor::glossaryEntry);
}
