#include "HXModelContentNode.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(HXModelContentNode);

Ref<HXModelContentNode> HXModelContentNode::makeWithTitle_includeInTOC_context(std::string title, bool includeInTOC,
                                                                               RVPObjectContext* context) {
    return adopt(new HXModelContentNode(std::move(title), includeInTOC, context));
}

void HXModelContentNode::setOrivanePubRelativePath(std::string path) {
    willModify();
    _entryPath = std::move(path);
}

Ref<HXModelContentNode> HXModelContentNode::contentNodeForRelativePageIndex_forPresentationType(uint64_t index,
                                                                                               HXPresentationType* type) {
    const uint64_t count = pageCountForPresentationType(type);
    return count != OBNotFound && index < count ? Ref<HXModelContentNode>(this) : Ref<HXModelContentNode>();
}

std::string HXModelContentNode::pageNumberStringForAbsolutePageIndex_presentationType(uint64_t absolute,
                                                                                     HXPresentationType* type) {
    // Display numbers come with the node's pages; until then the tree's rule.
    return defaultPageNumberString(absolute, type);
}

void HXModelContentNode::obRegister(OBRegistry& r) {
    r.def<HXModelContentNode, HXModelNode>("HXModelContentNode")
        .exposed("orivanePubRelativePath", &HXModelContentNode::orivanePubRelativePath);
}
