/*
 * Keeps an ordered list of child nodes and answers page counts and page lookups for the tree below
 * it. Counting stores a total in the containers it walks, tagged with the current generation. A
 * lookup counts first, then goes down from container to container, subtracting the counts of the
 * children it passes, and hands the remaining index to a leaf. Edits to the child list end with
 * notePageCountsChanged, so that totals stored earlier are no longer used. Counting and
 * enumeration walk with a stack of their own instead of recursion.
 */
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
// A position in a tree walk: the container being visited and the index of the child to take next.
// The container is finished once next reaches its number of children.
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
    // Called while the old list is still in place; the page counts are marked as changed after the
    // new one is in.
    willModify();
    _children = std::move(children);
    notePageCountsChanged();
}

void HXModelContainerNode::setPackageURL(Ref<OBURL> url) {
    willModify();
    _packageURL = std::move(url);
}

void HXModelContainerNode::addNode(const Ref<HXModelNode>& node) { insertNode_atIndex(node, _children.size()); }

void HXModelContainerNode::insertNode_atIndex(const Ref<HXModelNode>& node, uint64_t index) {
    if (!node) return;
    // An index past the end appends: with 3 children, index 10 inserts at 3.
    _children.insert(_children.begin() + std::min<uint64_t>(index, _children.size()), node);
    node->setParent(this);
    notePageCountsChanged();
}

void HXModelContainerNode::removeNodeAtIndex(uint64_t index) {
    if (index >= _children.size()) return;
    // The parent link is cleared first because the erase may drop the last reference to the child.
    _children[index]->setParent(nullptr);
    _children.erase(_children.begin() + index);
    notePageCountsChanged();
}

// Erases every child equal to the node, so more than one may go. Returns the index found before
// the erase, or OBNotFound with nothing changed.
uint64_t HXModelContainerNode::removeNode(HXModelNode* node) {
    const uint64_t index = indexOfNode(node);
    if (index == OBNotFound) return OBNotFound;
    _children[index]->setParent(nullptr);
    std::erase_if(_children, [&](const Ref<HXModelNode>& child) { return child->isEqual(node); });
    notePageCountsChanged();
    return index;
}

Ref<HXModelNode> HXModelContainerNode::nodeAtIndex(uint64_t index) const {
    return index < _children.size() ? _children[index] : Ref<HXModelNode>();
}

// The same object wins over an earlier child that merely equals it; without the first pass the
// earlier one would be returned.
uint64_t HXModelContainerNode::indexOfNode(const HXModelNode* node) const {
    if (!node) return OBNotFound;
    // The very node first: equal GUIDs are the rarer case and cost a string compare each.
    for (size_t i = 0; i < _children.size(); ++i)
        if (_children[i].get() == node) return i;
    for (size_t i = 0; i < _children.size(); ++i)
        if (_children[i]->isEqual(node)) return i;
    return OBNotFound;
}

Ref<HXModelNode> HXModelContainerNode::nodeAfterNode(const HXModelNode* node) const {
    const uint64_t index = indexOfNode(node);
    // After the last child, index + 1 is out of range and nodeAtIndex gives an empty reference.
    return index == OBNotFound ? Ref<HXModelNode>() : nodeAtIndex(index + 1);
}

Ref<HXModelNode> HXModelContainerNode::nodeBeforeNode(const HXModelNode* node) const {
    const uint64_t index = indexOfNode(node);
    // Index 0 is tested first, since subtracting 1 from it would wrap around.
    return index == OBNotFound || index == 0 ? Ref<HXModelNode>() : nodeAtIndex(index - 1);
}

Ref<HXModelContentNode> HXModelContainerNode::contentNodeAfterContentNode(const HXModelNode* node) const {
    Ref<HXModelNode> next = nodeAfterNode(node);
    if (!next) return {};
    // A next sibling of another kind is reported and gives an empty result; having no next sibling
    // is not reported.
    auto content = obCast<HXModelContentNode>(next);
    if (!content)
        RVU_ASSERT_FAILURE("-[HXModelContainerNode contentNodeAfterContentNode:]", "Expecting sibling to be a content node");
    return content;
}

namespace {
// OBNotFound means an unknown count and makes the sum unknown too. A sum that would reach or pass
// it is also unknown: OBNotFound - 5 plus 4 is still a count, plus 5 is not.
uint64_t addCounts(uint64_t a, uint64_t b) { return a == OBNotFound || b == OBNotFound || b >= OBNotFound - a ? OBNotFound : a + b; }
}  // namespace

// A hit needs the same generation and the same type name. On a miss the count is left untouched.
bool HXModelContainerNode::cachedCount(HXPresentationType* type, uint64_t generation, uint64_t* count) const {
    std::lock_guard hold(_countCacheLock);
    for (const auto& entry : _countCache)
        if (entry.generation == generation && entry.name == type->name()) {
            *count = entry.count;
            return true;
        }
    return false;
}

void HXModelContainerNode::storeCount(HXPresentationType* type, uint64_t generation, uint64_t count) {
    std::lock_guard hold(_countCacheLock);
    // An entry of the same name is overwritten whatever its generation, so the cache holds one
    // entry per type name and does not grow with each change.
    for (auto& entry : _countCache)
        if (entry.name == type->name()) {
            entry = {type->name(), generation, count};
            return;
        }
    _countCache.push_back({type->name(), generation, count});
}

uint64_t HXModelContainerNode::pageCountForPresentationType(HXPresentationType* type) {
    if (!type) return OBNotFound;
    // Counts are kept per container until any count or child list of the tree changes. A walk
    // after a change counts every container below once, after its children, with a stack of its
    // own, and skips the containers whose counts are still good.
    const uint64_t generation = pageCountGeneration();
    // The generation is read once, before the walk. If it moves on meanwhile, the totals are
    // stored under the older number and later calls pass them over.
    uint64_t total = 0;
    if (cachedCount(type, generation, &total)) return total;
    // Each entry pairs a position with the sum so far. For children of 3 pages, a container of 2
    // and 4, and 1 page, the sum reaches 3, the inner container is pushed and finishes with 6, and
    // the outer sum goes on to 9 and 10.
    std::vector<std::pair<Frame, uint64_t>> stack{{{this, 0}, 0}};
    while (!stack.empty()) {
        auto& [top, sum] = stack.back();
        HXModelContainerNode* container = top.container;
        if (top.next >= container->_children.size()) {
            // Copied because pop_back destroys the entry that sum refers to.
            const uint64_t finished = sum;
            // An unknown total is stored as well, so it is not worked out again within this
            // generation.
            container->storeCount(type, generation, finished);
            stack.pop_back();
            if (stack.empty()) return finished;
            stack.back().second = addCounts(stack.back().second, finished);
            continue;
        }
        // The position moves on before the child is handled, so the walk resumes at the next child
        // once a nested container is popped. The push_back below may relocate the entries, so top
        // and sum must not be used after it.
        HXModelNode* child = container->_children[top.next++].get();
        uint64_t known = 0;
        if (!child->isContainer())
            sum = addCounts(sum, child->pageCountForPresentationType(type));
        else if (static_cast<HXModelContainerNode*>(child)->cachedCount(type, generation, &known))
            sum = addCounts(sum, known);
        else
            stack.push_back({{static_cast<HXModelContainerNode*>(child), 0}, 0});
    }
    return OBNotFound;
}

// Finds the leaf that holds a page and the page's index within that leaf. With children of 3 pages
// and a container of 2 and 4, index 7 becomes 4 after the first child; inside the container it
// becomes 2 after the first leaf, so the answer is the second leaf and 2.
std::pair<Ref<HXModelNode>, uint64_t> HXModelContainerNode::leafForRelativeIndex(uint64_t index,
                                                                                 HXPresentationType* type,
                                                                                 const char* method) {
    if (index == OBNotFound) {
        RVU_ASSERT_FAILURE(method, "Invalid index.");
        return {};
    }
    pageCountForPresentationType(type);  // every container's count, once
    HXModelContainerNode* container = this;
    for (;;) {
        HXModelNode* holder = nullptr;
        for (const auto& child : container->_children) {
            const uint64_t c = child->pageCountForPresentationType(type);
            // Past a child of unknown count there is no telling where later pages start, so the
            // search gives up.
            if (c == OBNotFound) return {};
            if (index < c) {
                holder = child.get();
                break;
            }
            index -= c;
        }
        // The index lies past the last page; the result is empty, with no report.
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
    // This container is included. If a GUID occurs twice, or is already in the map, the node
    // visited last wins.
    enumerateSubtreeUsingBlock([&](HXModelNode* node, uint64_t, bool*) { map[node->nodeGUID()] = Ref<HXModelNode>(node); });
}

// Visits a container before its children, in list order. The block receives a leaf's index within
// its parent, but 0 for a container. Setting the flag ends the walk at once and makes the result
// true.
bool HXModelContainerNode::enumerateSubtreeUsingBlock(const std::function<void(HXModelNode*, uint64_t, bool*)>& block) {
    bool stop = false;
    block(this, 0, &stop);
    if (stop) return true;
    std::vector<Frame> stack{{this, 0}};
    while (!stack.empty()) {
        Frame& top = stack.back();
        // The size is read afresh each round, as the block may have added or removed children.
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
    // Names the direct children, not the whole subtree: GUIDs a and b give (a, b).
    for (size_t i = 0; i < _children.size(); ++i) children += (i ? ", " : "") + _children[i]->nodeGUID();
    children += ")";
    return obStringWithFormat("<%s* %p pages = %s>", obClassNameOf(this).c_str(), this, children.c_str());
}

void HXModelContainerNode::obRegister(OBRegistry& r) {
    r.def<HXModelContainerNode, HXModelNode>("HXModelContainerNode")
        .ivar("_children", &HXModelContainerNode::_children)
        .exposed("count", &HXModelContainerNode::count)
        .function("indexOfNode:", +[](OBObject* self, OBSel, OBObject* node) {
            // An object that is not a node becomes null in the cast, and indexOfNode answers null
            // with OBNotFound.
            return static_cast<HXModelContainerNode*>(self)->indexOfNode(dynamic_cast<HXModelNode*>(node));
        })
        .exposed("orivanePubRelativePath", &HXModelContainerNode::orivanePubRelativePath);
}
