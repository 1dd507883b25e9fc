/*
 * Builds and reads anchors that point at a character range in a storage, held by UID rather than
 * by pointer. The factories funnel into two private constructors, one for a content node and one
 * for a glossary entry, and a new anchor has no page until one is set. Page numbers are translated
 * on the way in and again on the way out, through the node's own conversion for its paginated
 * type. The storage is likewise looked up afresh on each request, so both answers follow the
 * node's present state. OBNotFound marks an unknown page or an overflowing location.
 */
#include "HXModelStorageAnchor.h"

#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXWPStorage.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"

OB_REGISTERS(HXModelStorageAnchor);

// An empty UID or an invalid range is accepted here without a report; the storage form below does
// its own check before it gets this far. The node may be null too, in which case page and storage
// lookups find nothing.
Ref<HXModelStorageAnchor> HXModelStorageAnchor::storageAnchorWithContentNode_storageUID_range(HXModelContentNode* node,
                                                                                             std::string storageUID,
                                                                                             OBRange range) {
    return adopt(new HXModelStorageAnchor(node, std::move(storageUID), range));
}

Ref<HXModelStorageAnchor> HXModelStorageAnchor::storageAnchorWithGlossaryEntry_storageUID_range(Ref<OBObject> entry,
                                                                                               std::string storageUID,
                                                                                               OBRange range) {
    return adopt(new HXModelStorageAnchor(std::move(entry), std::move(storageUID), range));
}

Ref<HXModelStorageAnchor> HXModelStorageAnchor::storageAnchorWithContentNode_storage_range(HXModelContentNode* node,
                                                                                          OBObject* storage, OBRange range) {
    // A null node and a node without an ID for the storage both end up as an empty UID, so one
    // test covers both before any anchor is made.
    std::string uid = node ? node->nodeUniqueIDForInfo(storage) : std::string();
    if (uid.empty()) {
        RVU_ASSERT_FAILURE("-[HXModelStorageAnchor initWithContentNode:storage:range:]", "invalid nil value for '%s'",
                           "storageUID");
        return {};
    }
    return storageAnchorWithContentNode_storageUID_range(node, std::move(uid), range);
}

// Works on any object by asking for two selectors at run time. A null location, or one lacking a
// selector, leaves the empty UID or OBInvalidRange in place, and the anchor is still made, unlike
// the storage form, which returns none.
Ref<HXModelStorageAnchor> HXModelStorageAnchor::storageAnchorWithContentNode_pageLocation(HXModelContentNode* node,
                                                                                         OBObject* pageLocation) {
    static const OBSel uidSel = obSel("storageUID"), rangeSel = obSel("range");
    std::string uid;
    OBRange range = OBInvalidRange;
    if (pageLocation && obRespondsToSelector(pageLocation, uidSel)) uid = obSend<std::string>(pageLocation, uidSel);
    if (pageLocation && obRespondsToSelector(pageLocation, rangeSel)) range = obSend<OBRange>(pageLocation, rangeSel);
    return storageAnchorWithContentNode_storageUID_range(node, std::move(uid), range);
}

// Converts at once, using the page counts of this moment, and keeps only the node-relative result.
// If 10 pages precede the node, absolute 12 is stored as 2. Without a node, or when given
// OBNotFound, any earlier page is cleared.
void HXModelStorageAnchor::setAbsolutePageIndex(uint64_t absolute) {
    Ref<HXModelContentNode> node = contentNode();
    _nodeRelativePageIndex = absolute != OBNotFound && node
                                 ? node->relativePageIndexForAbsolutePageIndex_forPresentationType(
                                       absolute, node->paginatedPresentationType())
                                 : OBNotFound;
}

// The inverse of setAbsolutePageIndex, worked out on every call, so the result can change between
// calls when earlier nodes gain or lose pages.
uint64_t HXModelStorageAnchor::absolutePageIndex() const {
    Ref<HXModelContentNode> node = contentNode();
    if (!node || _nodeRelativePageIndex == OBNotFound) return OBNotFound;
    return node->absolutePageIndexForRelativePageIndex_forPresentationType(_nodeRelativePageIndex,
                                                                          node->paginatedPresentationType());
}

Ref<HXWPStorage> HXModelStorageAnchor::storage() const {
    Ref<HXModelContentNode> node = contentNode();
    if (!node) return {};
    // The lookup may yield some other kind of info under this UID; the cast turns that into none.
    return obCast<HXWPStorage>(node->infoForNodeUniqueID_forPresentationType(_storageUID, node->paginatedPresentationType()));
}

// Only the location moves: {3, 4} moved by 10 becomes {13, 4}. The page index is not carried over,
// since the new location may lie on another page; callers that need it must set it on the result.
Ref<HXModelStorageAnchor> HXModelStorageAnchor::anchorMovedBy(uint64_t offset) const {
    // Compared by subtraction so that the sum is never formed when it would reach OBNotFound. A
    // location that is already OBNotFound stays so.
    const uint64_t location = _range.location >= OBNotFound - offset ? OBNotFound : _range.location + offset;
    return storageAnchorWithContentNode_storageUID_range(contentNode().get(), _storageUID, {location, _range.length});
}

std::string HXModelStorageAnchor::description() const {
    std::string glossary;
    if (const Ref<OBObject>& entry = glossaryEntry()) {
        static const OBSel termSel = obSel("normalizedTerm");
        // The entry is held as a plain OBObject, so the term is asked for by selector, and an
        // entry that does not answer is shown with an empty term.
        const std::string term = obRespondsToSelector(entry.get(), termSel) ? obSend<std::string>(entry.get(), termSel) : "";
        glossary = obStringWithFormat("glossary:'%@'; ", term);
    }
    const uint64_t page = absolutePageIndex();
    const std::string pageText = page == OBNotFound ? "?" : obStringWithFormat("%lu", static_cast<unsigned long>(page));
    return obStringWithFormat("anchor<%@pgi=%@; %@ @(%lu,%lu)>", glossary, pageText, _storageUID,
                              static_cast<unsigned long>(_range.location), static_cast<unsigned long>(_range.length));
}

// The strings are the selectors that callers send, so they must stay as they are even if the C++
// methods are renamed.
void HXModelStorageAnchor::obRegister(OBRegistry& r) {
    r.def<HXModelStorageAnchor, HXModelNavigableAnchor>("HXModelStorageAnchor")
        .ivar("_storageUID", &HXModelStorageAnchor::_storageUID)
        .ivar("_nodeRelativePageIndex", &HXModelStorageAnchor::_nodeRelativePageIndex)
        .exposed("storageUID", &HXModelStorageAnchor::storageUID)
        .exposed("setStorageUID:", &HXModelStorageAnchor::setStorageUID)
        .exposed("range", &HXModelStorageAnchor::range)
        .exposed("setRange:", &HXModelStorageAnchor::setRange)
        .exposed("nodeRelativePageIndex", &HXModelStorageAnchor::nodeRelativePageIndex)
        .exposed("setNodeRelativePageIndex:", &HXModelStorageAnchor::setNodeRelativePageIndex)
        .exposed("absolutePageIndex", &HXModelStorageAnchor::absolutePageIndex)
        .exposed("setAbsolutePageIndex:", &HXModelStorageAnchor::setAbsolutePageIndex)
        .exposed("storage", &HXModelStorageAnchor::storage)
        .classMethod("storageAnchorWithContentNode:storageUID:range:",
                     &HXModelStorageAnchor::storageAnchorWithContentNode_storageUID_range)
        .classMethod("storageAnchorWithContentNode:storage:range:",
                     &HXModelStorageAnchor::storageAnchorWithContentNode_storage_range)
        .classMethod("storageAnchorWithContentNode:pageLocation:",
                     &HXModelStorageAnchor::storageAnchorWithContentNode_pageLocation)
        .classMethod("storageAnchorWithGlossaryEntry:storageUID:range:",
                     &HXModelStorageAnchor::storageAnchorWithGlossaryEntry_storageUID_range);
}
