#include "HXModelContainerNode.h"

#include "app/textbook/model/HXModelContentNode.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"

#include <algorithm>
#include <unordered_map>

OB_REGISTERS(HXModelContainerNode);

namespace {
struct Frame {
    HXModelContainerNode* container;
    size_t next;
};
}  // namespace

Ref<HXModelContainerNode> HXModelContainerNode::makeWithTitle_includeInTOC_context(std::string title,
                                                                                   bool includeInTOC,
                                                                                   RVPObjectContext* context) {
    return adopt(new HXModelContainerNode(std::move(title), includeInTOC, context));
}

void HXModelContainerNode::setChildren(std::vector<Ref<HXModelNode>> children) {
    willModify();
    _children = std::move(children);
}

void HXModelContainerNode::setPackageURL(Ref<OBURL> url) {
    willModify();
    _packageURL = std::move(url);
}

void HXModelContainerNode::addNode(const Ref<HXModelNode>& node) { insertNode_atIndex(node, _children.size()); }

void HXModelContainerNode::insertNode_atIndex(const Ref<HXModelNode>& node, uint64_t index) {
    if (!node) return;
    _children.insert(_children.begin() + std::min<uint64_t>(index, _children.size()), node);
    node->setParent(this);
}

void HXModelContainerNode::removeNodeAtIndex(uint64_t index) {
    if (index >= _children.size()) return;
    _children[index]->setParent(nullptr);
    _children.erase(_children.begin() + index);
}

uint64_t HXModelContainerNode::removeNode(HXModelNode* node) {
    const uint64_t index = indexOfNode(node);
    if (index == OBNotFound) return OBNotFound;
    _children[index]->setParent(nullptr);
    std::erase_if(_children, [&](const Ref<HXModelNode>& child) { return child->isEqual(node); });
    return index;
}

Ref<HXModelNode> HXModelContainerNode::nodeAtIndex(uint64_t index) const {
    return index < _children.size() ? _children[index] : Ref<HXModelNode>();
}

uint64_t HXModelContainerNode::indexOfNode(const HXModelNode* node) const {
    if (!node) return OBNotFound;
    for (size_t i = 0; i < _children.size(); ++i)
        if (_children[i]->isEqual(node)) return i;
    return OBNotFound;
}

Ref<HXModelNode> HXModelContainerNode::nodeAfterNode(const HXModelNode* node) const {
    const uint64_t index = indexOfNode(node);
    return index == OBNotFound ? Ref<HXModelNode>() : nodeAtIndex(index + 1);
}

Ref<HXModelNode> HXModelContainerNode::nodeBeforeNode(const HXModelNode* node) const {
    const uint64_t index = indexOfNode(node);
    return index == OBNotFound || index == 0 ? Ref<HXModelNode>() : nodeAtIndex(index - 1);
}

Ref<HXModelContentNode> HXModelContainerNode::contentNodeAfterContentNode(const HXModelNode* node) const {
    Ref<HXModelNode> next = nodeAfterNode(node);
    if (!next) return {};
    auto content = obCast<HXModelContentNode>(next);
    if (!content)
        RVU_ASSERT_FAILURE("-[HXModelContainerNode contentNodeAfterContentNode:]", "Expecting sibling to be a content node");
    return content;
}

namespace {
uint64_t addCounts(uint64_t a, uint64_t b) { return a == OBNotFound || b == OBNotFound || b >= OBNotFound - a ? OBNotFound : a + b; }
}  // namespace

std::unordered_map<const HXModelNode*, uint64_t> HXModelContainerNode::subtreeCounts(HXPresentationType* type) {
    // Every container's count in one pass after its children, with a stack of our own.
    std::unordered_map<const HXModelNode*, uint64_t> counts;
    std::vector<Frame> stack{{this, 0}};
    while (!stack.empty()) {
        Frame& top = stack.back();
        HXModelContainerNode* container = top.container;
        if (top.next >= container->_children.size()) {
            uint64_t total = 0;
            for (const auto& child : container->_children) total = addCounts(total, counts[child.get()]);
            counts[container] = total;
            stack.pop_back();
            continue;
        }
        HXModelNode* child = container->_children[top.next++].get();
        if (child->isContainer())
            stack.push_back({static_cast<HXModelContainerNode*>(child), 0});
        else
            counts[child] = child->pageCountForPresentationType(type);
    }
    return counts;
}

uint64_t HXModelContainerNode::pageCountForPresentationType(HXPresentationType* type) {
    return subtreeCounts(type)[this];
}

std::pair<Ref<HXModelNode>, uint64_t> HXModelContainerNode::leafForRelativeIndex(uint64_t index,
                                                                                 HXPresentationType* type,
                                                                                 const char* method) {
    if (index == OBNotFound) {
        RVU_ASSERT_FAILURE(method, "Invalid index.");
        return {};
    }
    auto counts = subtreeCounts(type);
    HXModelContainerNode* container = this;
    for (;;) {
        HXModelNode* holder = nullptr;
        for (const auto& child : container->_children) {
            const uint64_t c = counts[child.get()];
            if (c == OBNotFound) return {};
            if (index < c) {
                holder = child.get();
                break;
            }
            index -= c;
        }
        if (!holder) return {};
        if (!holder->isContainer()) return {Ref<HXModelNode>(holder), index};
        container = static_cast<HXModelContainerNode*>(holder);
    }
}

Ref<OBObject> HXModelContainerNode::pageAtRelativeIndex_forPresentationType(uint64_t index, HXPresentationType* type) {
    auto [leaf, within] = leafForRelativeIndex(index, type, "-[HXModelContainerNode pageAtRelativeIndex:forPresentationType:]");
    return leaf ? leaf->pageAtRelativeIndex_forPresentationType(within, type) : Ref<OBObject>();
}

Ref<HXModelContentNode> HXModelContainerNode::contentNodeForRelativePageIndex_forPresentationType(
    uint64_t index, HXPresentationType* type) {
    auto [leaf, within] =
        leafForRelativeIndex(index, type, "-[HXModelContainerNode contentNodeForRelativePageIndex:forPresentationType:]");
    return leaf ? leaf->contentNodeForRelativePageIndex_forPresentationType(within, type) : Ref<HXModelContentNode>();
}

void HXModelContainerNode::addMappingFromGUIDToNodeToDictionary(std::map<std::string, Ref<HXModelNode>>& map) {
    enumerateSubtreeUsingBlock([&](HXModelNode* node, uint64_t, bool*) { map[node->nodeGUID()] = Ref<HXModelNode>(node); });
}

bool HXModelContainerNode::enumerateSubtreeUsingBlock(const std::function<void(HXModelNode*, uint64_t, bool*)>& block) {
    bool stop = false;
    block(this, 0, &stop);
    if (stop) return true;
    std::vector<Frame> stack{{this, 0}};
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next >= top.container->_children.size()) {
            stack.pop_back();
            continue;
        }
        const uint64_t index = top.next++;
        Ref<HXModelNode> child = top.container->_children[index];  // held: the block may change the tree
        if (child->isContainer()) {
            block(child.get(), 0, &stop);
            if (stop) return true;
            stack.push_back({static_cast<HXModelContainerNode*>(child.get()), 0});
        } else {
            block(child.get(), index, &stop);
            if (stop) return true;
        }
    }
    return false;
}

std::string HXModelContainerNode::description() const {
    std::string children = "(";
    for (size_t i = 0; i < _children.size(); ++i) children += (i ? ", " : "") + _children[i]->nodeGUID();
    children += ")";
    return obStringWithFormat("<%s* %p pages = %s>", obClassNameOf(this).c_str(), this, children.c_str());
}

void HXModelContainerNode::obRegister(OBRegistry& r) {
    r.def<HXModelContainerNode, HXModelNode>("HXModelContainerNode")
        .ivar("_children", &HXModelContainerNode::_children)
        .exposed("count", &HXModelContainerNode::count)
        .exposed("orivanePubRelativePath", &HXModelContainerNode::orivanePubRelativePath);
}
