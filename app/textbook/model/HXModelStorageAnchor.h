#pragma once
// A character range in one text storage of a content node (or of a glossary
// entry), named by the storage's node-unique ID. It remembers its page as a
// node-relative index in the paginated presentation, so a re-paginated book
// still finds the same page of the same node.

#include "app/textbook/model/HXModelNavigableAnchor.h"
#include "platform/core/OBRange.h"

#include <string>

class HXWPStorage;

class HXModelStorageAnchor : public HXModelNavigableAnchor {
public:
    // "initWithContentNode:storageUID:range:"
    static Ref<HXModelStorageAnchor> storageAnchorWithContentNode_storageUID_range(HXModelContentNode* node,
                                                                                  std::string storageUID, OBRange range);
    // "initWithGlossaryEntry:storageUID:range:"
    static Ref<HXModelStorageAnchor> storageAnchorWithGlossaryEntry_storageUID_range(Ref<OBObject> entry,
                                                                                    std::string storageUID, OBRange range);
    // "initWithContentNode:storage:range:": none (reported) when the node has no ID for the storage.
    static Ref<HXModelStorageAnchor> storageAnchorWithContentNode_storage_range(HXModelContentNode* node,
                                                                               OBObject* storage, OBRange range);
    // "initWithContentNode:pageLocation:": the location's "storageUID" and "range".
    static Ref<HXModelStorageAnchor> storageAnchorWithContentNode_pageLocation(HXModelContentNode* node,
                                                                              OBObject* pageLocation);

    const std::string& storageUID() const noexcept { return _storageUID; }
    void setStorageUID(std::string uid) { _storageUID = std::move(uid); }
    OBRange range() const noexcept { return _range; }
    void setRange(OBRange range) { _range = range; }
    uint64_t nodeRelativePageIndex() const noexcept { return _nodeRelativePageIndex; }
    void setNodeRelativePageIndex(uint64_t index) { _nodeRelativePageIndex = index; }
    void setAbsolutePageIndex(uint64_t absolute);
    uint64_t absolutePageIndex() const;
    // The node's text storage with the anchor's UID in the paginated presentation; none otherwise.
    Ref<HXWPStorage> storage() const;
    // A new anchor of the same node and storage, moved on by the offset.
    Ref<HXModelStorageAnchor> anchorMovedBy(uint64_t offset) const;
    std::string description() const override;

    static void obRegister(OBRegistry&);

private:
    HXModelStorageAnchor(HXModelContentNode* node, std::string uid, OBRange range)
        : HXModelNavigableAnchor(node), _storageUID(std::move(uid)), _range(range) {}
    HXModelStorageAnchor(Ref<OBObject> entry, std::string uid, OBRange range)
        : HXModelNavigableAnchor(std::move(entry)), _storageUID(std::move(uid)), _range(range) {}

    std::string _storageUID;
    OBRange _range;
    uint64_t _nodeRelativePageIndex = OBNotFound;
};
