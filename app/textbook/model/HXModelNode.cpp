/*
 * Gives a textbook node its identity, its page counts and its place in the book's page numbering.
 * Counts are stored per presentation type under a lock, and each change moves a generation counter
 * shared by all nodes. Index conversions climb the parents and add up the pages that come before
 * the node; one unknown count on the way makes the result unknown. The document root's calls must
 * come in the order will be added, was added, will be removed, was removed: each checks the
 * current state and then runs an overridable enter method that sets the next.
 */
#include "HXModelNode.h"

#include <atomic>

#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContainerNode.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelLink.h"
#include "app/textbook/model/HXUtilities.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/core/OBUUID.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"

#include <functional>

OB_REGISTERS(HXModelNode);

// Each new node gets a fresh GUID, which setNodeGUID can replace. The GUID is 36 characters long
// and the braces make it 38.
HXModelNode::HXModelNode(std::string title, bool includeInTOC, RVPObjectContext* context)
    : RVPObject(context),
      // Braced, 38 characters: annotation records find their node by the first 38 characters of their storage UID.
      _nodeGUID("{" + OBUUID::UUID()->UUIDString() + "}"),
      _title(std::move(title)),
      _includeInTOC(includeInTOC),
      _paginatedPresentationType(HXPresentationType::paginatedPresentationTypeInContext(context)) {}

void HXModelNode::setState(HXModelNodeLifecycleState state) {
    willModify();
    _state = state;
}
// Equality and hash both rest on the GUID, so changing it on a node already held in a hashed
// container, or in a map keyed by GUID, leaves it filed under the old value.
void HXModelNode::setNodeGUID(std::string guid) {
    willModify();
    _nodeGUID = std::move(guid);
}
void HXModelNode::setTitle(std::string title) {
    willModify();
    _title = std::move(title);
}
void HXModelNode::setIncludeInTOC(bool include) {
    willModify();
    _includeInTOC = include;
}
// The weak reference is locked only for this call, so the pointer is good only while something
// else owns the parent. Once the parent is gone this is null and the node counts as a root.
HXModelContainerNode* HXModelNode::parent() const { return _parent.lock().get(); }
void HXModelNode::setParent(HXModelContainerNode* parent) {
    willModify();
    _parent = Weak<HXModelContainerNode>(parent);
}

// Two separate objects with the same GUID are equal. The cast turns null or an object of another
// class into null, which is unequal.
bool HXModelNode::isEqual(const OBObject* other) const {
    auto* node = dynamic_cast<const HXModelNode*>(other);
    return node && node->_nodeGUID == _nodeGUID;
}
// Must use the same field as isEqual, since equal nodes need equal hashes.
size_t HXModelNode::hash() const { return std::hash<std::string>{}(_nodeGUID); }

Ref<HXModelNode> HXModelNode::nextSibling() const {
    auto* p = parent();
    return p ? p->nodeAfterNode(this) : Ref<HXModelNode>();
}
Ref<HXModelNode> HXModelNode::previousSibling() const {
    auto* p = parent();
    return p ? p->nodeBeforeNode(this) : Ref<HXModelNode>();
}

// Reports the missing override and then answers "unknown", a value the index conversions below
// already handle.
uint64_t HXModelNode::pageCountForPresentationType(HXPresentationType*) {
    RVU_ASSERT_FAILURE("-[HXModelNode pageCountForPresentationType:]", "Subclasses must override");
    return OBNotFound;
}

uint64_t HXModelNode::storedPageCount(HXPresentationType* type) const {
    // Also needed for reading: a store on the pagination thread may append to the vector while it
    // is being walked.
    std::lock_guard guard(_pageCountsLock);
    // The pointer comparison settles the usual case without calling isEqual. A stored 0 is a real
    // count and differs from OBNotFound, which means nothing is stored.
    for (const auto& [key, count] : _pageCounts)
        if (key.get() == type || key->isEqual(type)) return count;
    return OBNotFound;
}

namespace {
std::atomic<uint64_t>& pageCountGenerationCounter() {
    // A static inside the function is set up on first use and thread-safely, so static
    // initializers elsewhere can already call it. It starts at 1, so a remembered 0 does not match
    // the first generation.
    static std::atomic<uint64_t> generation{1};
    return generation;
}
}  // namespace

uint64_t HXModelNode::pageCountGeneration() { return pageCountGenerationCounter().load(); }
// The add is atomic, so bumps from the pagination thread and the main thread are both counted.
void HXModelNode::notePageCountsChanged() { pageCountGenerationCounter().fetch_add(1); }

// A null type is ignored. The generation moves even when the same count is stored again.
void HXModelNode::setPageCount_forPresentationType(uint64_t count, HXPresentationType* type) {
    if (!type) return;
    storePageCount(count, type);
    // Bumped after the store, so a reader that sees the new generation reads the new count.
    notePageCountsChanged();
}

// Keeps one entry per type, equal types counting as one: an existing entry is overwritten in place
// and a new type is appended. The lock is released on return, before the caller bumps the
// generation.
void HXModelNode::storePageCount(uint64_t count, HXPresentationType* type) {
    std::lock_guard guard(_pageCountsLock);
    for (auto& [key, stored] : _pageCounts)
        if (key->isEqual(type)) {
            stored = count;
            return;
        }
    if (_pageCounts.empty()) _pageCounts.reserve(2);
    _pageCounts.emplace_back(Ref<HXPresentationType>(type), count);
}

Ref<OBObject> HXModelNode::pageAtRelativeIndex_forPresentationType(uint64_t, HXPresentationType*) {
    RVU_ASSERT_FAILURE("-[HXModelNode pageAtRelativeIndex:forPresentationType:]", "Subclasses must override");
    return {};
}

Ref<HXModelContentNode> HXModelNode::contentNodeForRelativePageIndex_forPresentationType(uint64_t,
                                                                                        HXPresentationType*) {
    RVU_ASSERT_FAILURE("-[HXModelNode contentNodeForRelativePageIndex:forPresentationType:]",
                       "Subclasses must override");
    return {};
}

// Adds the pages of all earlier siblings at each level up to the root. For a node after siblings
// of 3 and 4 pages, in a chapter that follows one of 10, the result is 3 + 4 + 10 = 17. The root
// itself gets 0.
uint64_t HXModelNode::precedingPageCountForPresentationType(HXPresentationType* type) {
    uint64_t total = 0;
    // The condition fetches the parent and ends the loop at the node that has none; p then becomes
    // the node for the next level.
    for (HXModelNode* node = this; HXModelContainerNode* p = node->parent(); node = p) {
        const uint64_t index = p->indexOfNode(node);
        // The second bound keeps the loop inside the child list should the index lie beyond it.
        for (uint64_t i = 0; i < index && i < p->count(); ++i) {
            const uint64_t c = p->children()[i]->pageCountForPresentationType(type);
            // The total stays below OBNotFound, so the subtraction cannot wrap, and a sum that
            // would reach that marker is given up as unknown.
            if (c == OBNotFound || c >= OBNotFound - total) return OBNotFound;
            total += c;
        }
    }
    return total;
}

// An unknown own count gives OBInvalidRange. If only the start is unknown, the location is
// OBNotFound while the length is still the node's count, so check the location before using it.
OBRange HXModelNode::absolutePageRangeForPresentationType(HXPresentationType* type) {
    const uint64_t own = pageCountForPresentationType(type);
    if (own == OBNotFound) return OBInvalidRange;
    return {precedingPageCountForPresentationType(type), own};
}

uint64_t HXModelNode::relativePageIndexForAbsolutePageIndex_forPresentationType(uint64_t absolute,
                                                                               HXPresentationType* type) {
    // The root's numbering is the book's, so the index is returned as it came, OBNotFound
    // included.
    if (isRoot()) return absolute;
    if (absolute == OBNotFound) return OBNotFound;
    // An unknown start, or an index before it, has no relative index: never a wrapped number.
    const uint64_t preceding = precedingPageCountForPresentationType(type);
    if (preceding == OBNotFound || absolute < preceding) return OBNotFound;
    // With 17 pages before the node, absolute index 20 becomes 3. The node's own page count is not
    // consulted, so an index past its last page still gets a number.
    return absolute - preceding;
}

uint64_t HXModelNode::relativePageIndexForAbsolutePageIndex(uint64_t absolute) {
    return relativePageIndexForAbsolutePageIndex_forPresentationType(absolute, _paginatedPresentationType.get());
}

// The reverse conversion: with 17 pages before the node, relative index 3 becomes 20. The index is
// not checked against the node's own count.
uint64_t HXModelNode::absolutePageIndexForRelativePageIndex_forPresentationType(uint64_t relative,
                                                                               HXPresentationType* type) {
    if (relative == OBNotFound) return OBNotFound;
    const uint64_t preceding = precedingPageCountForPresentationType(type);
    // The second test keeps the sum below OBNotFound, so a valid result cannot be mistaken for the
    // marker.
    if (preceding == OBNotFound || relative >= OBNotFound - preceding) return OBNotFound;
    return preceding + relative;
}

uint64_t HXModelNode::absolutePageIndexForRelativePageIndex(uint64_t relative) {
    return absolutePageIndexForRelativePageIndex_forPresentationType(relative, _paginatedPresentationType.get());
}

void HXModelNode::addMappingFromGUIDToNodeToDictionary(std::map<std::string, Ref<HXModelNode>>& map) {
    // A later node with the same GUID replaces the earlier one in the map.
    map[_nodeGUID] = Ref<HXModelNode>(this);
}

// Links to the document that holds the node's first content. With document id "0/0/0" and relative
// path "OPS/c.xhtml" the path is "/0/0/0/OPS/c.xhtml". A node with no document root gets no link.
Ref<HXModelLink> HXModelNode::modelLinkWithFragment(const std::string* fragment) {
    auto root = obCast<HXDocumentRoot>(documentRoot());
    if (!root) return {};
    std::string path = "/" + root->orivanePubDocId();
    HXModelNode* first = this;
    // Goes down through the first child at each level until it meets a leaf; an empty container
    // ends it with null. The static_cast relies on isContainer being true only for
    // HXModelContainerNode objects.
    while (first && first->isContainer()) {
        auto* c = static_cast<HXModelContainerNode*>(first);
        first = c->count() ? c->children()[0].get() : nullptr;
    }
    // Without a content node the path stays at the document id, so the link names the package as a
    // whole.
    if (first && dynamic_cast<HXModelContentNode*>(first)) path += "/" + first->orivanePubRelativePath();
    return HXModelLink::makeWithPath_fragment_context(path, fragment, root->context());
}

std::string HXModelNode::pageNumberStringForAbsolutePageIndex_presentationType(uint64_t absolute,
                                                                              HXPresentationType* type) {
    return defaultPageNumberString(absolute, type);
}

// Looks for the content node that holds the page and lets it name the page, since it may override
// the numbering. Otherwise the number is the absolute index plus one.
std::string HXModelNode::defaultPageNumberString(uint64_t absolute, HXPresentationType* type) {
    const uint64_t relative = relativePageIndexForAbsolutePageIndex_forPresentationType(absolute, type);
    if (relative != OBNotFound) {
        auto node = contentNodeForRelativePageIndex_forPresentationType(relative, type);
        // The test against this stops a content node that finds itself from calling back here
        // without end. The absolute index is passed on, not the relative one, because the other
        // node does its own conversion.
        if (node && node.get() != this) return node->pageNumberStringForAbsolutePageIndex_presentationType(absolute, type);
    }
    if (absolute == OBNotFound) return HXLocalizedString("-");
    // Indexes start at 0 and printed pages at 1, so index 0 reads "1".
    return obStringWithFormat("%lu", static_cast<unsigned long>(absolute + 1));
}

// A step that may start from just one state passes it twice. After a false result the caller skips
// its enter method, so the state stays as it was.
bool HXModelNode::step(HXModelNodeLifecycleState from1, HXModelNodeLifecycleState from2, const char* method,
                       const char* message) {
    if (_state == from1 || _state == from2) return true;
    RVU_ASSERT_FAILURE(method, "%s", message);
    return false;
}

// A removed node may be added again, so Removed is accepted besides Initial. A root that is not an
// HXDocumentRoot becomes null in the cast and is reported by enterState.
void HXModelNode::willBeAddedToDocumentRoot(RVKDocumentRoot* root) {
    if (step(HXModelNodeLifecycleStateInitial, HXModelNodeLifecycleStateRemoved,
             "-[HXModelNode willBeAddedToDocumentRoot:context:]", "Invalid DOLC state transition willBeAddedToDocument"))
        enterAddingState(dynamic_cast<HXDocumentRoot*>(root));
}
void HXModelNode::wasAddedToDocumentRoot(RVKDocumentRoot* root) {
    if (step(HXModelNodeLifecycleStateAdding, HXModelNodeLifecycleStateAdding,
             "-[HXModelNode wasAddedToDocumentRoot:context:]", "Invalid DOLC state transition wasAddedToDocument"))
        enterAddedState(dynamic_cast<HXDocumentRoot*>(root));
}
void HXModelNode::willBeRemovedFromDocumentRoot(RVKDocumentRoot* root) {
    if (step(HXModelNodeLifecycleStateAdded, HXModelNodeLifecycleStateAdded,
             "-[HXModelNode willBeRemovedFromDocumentRoot:]", "Invalid DOLC state transition willBeRemovedFromDocument"))
        enterRemovingState(dynamic_cast<HXDocumentRoot*>(root));
}
void HXModelNode::wasRemovedFromDocumentRoot(RVKDocumentRoot* root) {
    if (step(HXModelNodeLifecycleStateRemoving, HXModelNodeLifecycleStateRemoving,
             "-[HXModelNode wasRemovedFromDocumentRoot:]", "Invalid DOLC state transition wasRemovedFromDocument"))
        enterRemovedState(dynamic_cast<HXDocumentRoot*>(root));
}

// The state moves on even when the root is null; otherwise the next lifecycle call would be
// refused as well. The result tells whether there was a root.
bool HXModelNode::enterState(HXDocumentRoot* root, HXModelNodeLifecycleState state, const char* method) {
    if (!root) RVU_ASSERT_FAILURE(method, "invalid nil value for '%s'", "documentRoot");
    setState(state);
    return root != nullptr;
}
// This base version is what advances the state, so an override in a subclass has to call it, or
// the following step is reported as invalid. The same holds for the other three enter methods.
void HXModelNode::enterAddingState(HXDocumentRoot* root) {
    enterState(root, HXModelNodeLifecycleStateAdding, "-[HXModelNode enterAddingState:]");
}
void HXModelNode::enterAddedState(HXDocumentRoot* root) {
    enterState(root, HXModelNodeLifecycleStateAdded, "-[HXModelNode enterAddedState:]");
}
void HXModelNode::enterRemovingState(HXDocumentRoot* root) {
    enterState(root, HXModelNodeLifecycleStateRemoving, "-[HXModelNode enterRemovingState:]");
}
void HXModelNode::enterRemovedState(HXDocumentRoot* root) {
    enterState(root, HXModelNodeLifecycleStateRemoved, "-[HXModelNode enterRemovedState:]");
}

// Makes the node's accessors and its four lifecycle calls reachable by name. The parent, the page
// counts and the presentation type are not registered as ivars.
void HXModelNode::obRegister(OBRegistry& r) {
    r.def<HXModelNode, RVPObject>("HXModelNode")
        .adopts("RVKDocumentObject")
        .ivar("_state", &HXModelNode::_state)
        .ivar("_nodeGUID", &HXModelNode::_nodeGUID)
        .ivar("_title", &HXModelNode::_title)
        .ivar("_includeInTOC", &HXModelNode::_includeInTOC)
        .exposed("nodeGUID", &HXModelNode::nodeGUID)
        .exposed("objGUID", &HXModelNode::objGUID)
        .exposed("title", &HXModelNode::title)
        .exposed("includeInTOC", &HXModelNode::includeInTOC)
        .exposed("isRoot", &HXModelNode::isRoot)
        // Read by name by the accessibility layer.
        .function("parent", +[](OBObject* self, OBSel) -> OBObject* { return static_cast<HXModelNode*>(self)->parent(); })
        .function("contentNodeForRelativePageIndex:forPresentationType:",
                  +[](OBObject* self, OBSel, uint64_t index, OBObject* type) -> Ref<OBObject> {
                      // The type arrives as a plain object; one of another class is passed on as
                      // null. The call is virtual, so the subclass's version answers.
                      return static_cast<HXModelNode*>(self)->contentNodeForRelativePageIndex_forPresentationType(
                          index, dynamic_cast<HXPresentationType*>(type));
                  })
        .function("absolutePageRangeForPresentationType:", +[](OBObject* self, OBSel, OBObject* type) {
            return static_cast<HXModelNode*>(self)->absolutePageRangeForPresentationType(dynamic_cast<HXPresentationType*>(type));
        })
        .exposed("willBeAddedToDocumentRoot:", &HXModelNode::willBeAddedToDocumentRoot)
        .exposed("wasAddedToDocumentRoot:", &HXModelNode::wasAddedToDocumentRoot)
        .exposed("willBeRemovedFromDocumentRoot:", &HXModelNode::willBeRemovedFromDocumentRoot)
        .exposed("wasRemovedFromDocumentRoot:", &HXModelNode::wasRemovedFromDocumentRoot);
}
