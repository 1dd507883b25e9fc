#include "app/textbook/widgets/scene/SNScene+HXAdditions.h"

#include "platform/core/OBAssertion.h"
#include "platform/scene/SNNode.h"
#include "platform/scene/SNScene.h"

#include <algorithm>

Ref<SNNode> hx_p_groupNodes(SNScene*, const std::vector<Ref<SNNode>>& nodes) {
    SNNode* parent = nodes.empty() || !nodes.front() ? nullptr : nodes.front()->parentNode();
    const bool shared = parent && std::all_of(nodes.begin(), nodes.end(), [&](const Ref<SNNode>& n) { return n && n->parentNode() == parent; });
    if (!shared) {
        OBAssertionHandler::reportFormat("-[SNScene(HXAdditions) p_groupNodes:]", "Classes/Widgets/Scene/OrbixScene_HXAdditions", 33,
                                         "Given nodes do not all have the same parent");
        return nullptr;
    }
    Ref<SNNode> group = SNNode::node();
    parent->addChildNode(group.get());
    for (const Ref<SNNode>& n : nodes) {
        Ref<SNNode> keep = n;
        keep->removeFromParentNode();
        group->addChildNode(keep.get());
    }
    return group;
}
