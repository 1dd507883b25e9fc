#pragma once
// The annotations of one content node at one moment: highlights by storage UID
// sorted by position, bookmarks sorted by page, orphans apart, and the
// temporary annotation (a selection being highlighted, stored nowhere).
// Immutable and safe to read from any thread: every change yields a new cache,
// which shares every group it does not change.

#include "HXCachedAnnotation.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

class OBIndexSet;

class HXAnnotationCache : public OBObject {
public:
    using List = std::vector<Ref<HXCachedAnnotation>>;
    using SharedList = std::shared_ptr<const List>;
    using ByStorage = std::map<std::string, SharedList>;

    // "initWithAnnotations:contentNode:needsMigration:": any list, grouped and sorted.
    static Ref<HXAnnotationCache> makeWithAnnotations_contentNode_needsMigration(const List& annotations,
                                                                                HXModelContentNode* node, bool needsMigration);
    static Ref<HXAnnotationCache> makeWithAnnotations_contentNode(const List& annotations, HXModelContentNode* node) {
        return makeWithAnnotations_contentNode_needsMigration(annotations, node, false);
    }
    // "initWithAnnotationsByStorage:bookmarkAnnotations:orphanedAnnotations:needsMigration:temporaryAnnotation:contentNode:":
    // prepared parts, taken as they are.
    static Ref<HXAnnotationCache> makeWithParts(ByStorage byStorage, List bookmarks, List orphans, bool needsMigration,
                                                Ref<HXCachedAnnotation> temporary, HXModelContentNode* node);

    // The storage's list; null for none (an emptied storage keeps an empty list).
    SharedList annotationsForStorageUID(const std::string& storageUID) const;
    // By the UID the cache's node gives the storage.
    SharedList annotationsForStorage(OBObject* storage) const;
    List annotationsForStorage_range(OBObject* storage, OBRange range) const;
    HXCachedAnnotation* annotationWithUUID(const std::string& uuid) const;
    HXCachedAnnotation* bookmarkForAbsolutePhysicalPageIndex(uint64_t index) const;
    bool hasAnnotationWithNoteInAbsolutePhysicalPageIndex(uint64_t index) const;
    // A page info's body storage range.
    bool hasAnnotationWithNoteOnPageInfo(OBObject* pageInfo) const;
    List highlightAnnotations() const;
    List highlightAnnotationsSortedByRange() const;
    void enumerateAnnotationsWithBlock(const std::function<void(HXCachedAnnotation*)>& block) const;
    // Each annotation of the storage that intersects the range, in order, stopping at the range's end.
    void enumerateAnnotationsForStorage_range_withBlock(OBObject* storage, OBRange range,
                                                        const std::function<void(HXCachedAnnotation*)>& block) const;
    bool checkIfOneOrMoreAnnotationsForStorage_range_passesTest(OBObject* storage, OBRange range,
                                                                const std::function<bool(HXCachedAnnotation*)>& test) const;
    bool storage_hasAnnotationWithNoteInRange(OBObject* storage, OBRange range) const;
    bool storage_hasAnnotationInRange(OBObject* storage, OBRange range) const;
    bool storage_hasAnnotationStrictlyContainingRange(OBObject* storage, OBRange range) const;
    bool storage_hasAnnotationWithExactRange(OBObject* storage, OBRange range) const;
    bool storage_hasAnnotationThatMatchesStyle_inRange(OBObject* storage, int32_t style, OBRange range) const;
    bool storage_containsSomeUnhighlightedTextInRange(OBObject* storage, OBRange range) const;

    Ref<HXModelContentNode> contentNode() const { return _contentNode.lock(); }
    const ByStorage& annotationsByStorage() const noexcept { return _byStorage; }
    bool needsMigration() const noexcept { return _needsMigration; }
    uint64_t numberOfHighlightAnnotations() const noexcept { return _highlightCount; }
    uint64_t numberOfBookmarkAnnotations() const noexcept { return _bookmarks.size(); }
    uint64_t numberOfOrphanedAnnotations() const noexcept { return _orphans.size(); }
    HXCachedAnnotation* temporaryAnnotation() const noexcept { return _temporary.get(); }
    const List& bookmarkAnnotations() const noexcept { return _bookmarks; }
    const List& orphanedAnnotations() const noexcept { return _orphans; }
    // None without bookmarks.
    const Ref<OBIndexSet>& bookmarkAbsolutePhysicalPageIndexSet() const noexcept { return _bookmarkPages; }
    std::string description() const override;

    // Derived caches; null (reported) for a placeholder or a highlight without storage UID.
    Ref<HXAnnotationCache> newAnnotationCacheWithUpdatedAnnotation(HXCachedAnnotation* annotation) const;
    Ref<HXAnnotationCache> newAnnotationCacheWithRemovedAnnotation(HXCachedAnnotation* annotation) const;
    // The receiver itself for its own temporary annotation.
    Ref<HXAnnotationCache> newAnnotationCacheWithTemporaryAnnotation(HXCachedAnnotation* temporary) const;
    // The range of the storage over which the two caches' lists differ; OBInvalidRange when they do not.
    OBRange differenceRangeWithCache_storageUID(const HXAnnotationCache* other, const std::string& storageUID) const;

    // Non-underlines before underlines, each by creation date.
    static List annotationsOrderedForVisualStacking(List annotations);
    // By page, storage UID, range location, range length.
    static List sortAnnotationsByPageStorageRange(List annotations);

    static void obRegister(OBRegistry&);

private:
    HXAnnotationCache() = default;
    Ref<HXAnnotationCache> derived(ByStorage byStorage, List bookmarks, List orphans, Ref<HXCachedAnnotation> temporary) const;
    static bool removeFromStorage(ByStorage& byStorage, HXCachedAnnotation* annotation);
    static void updateInStorage(ByStorage& byStorage, HXCachedAnnotation* annotation);
    bool anyInRange(OBObject* storage, OBRange range, const std::function<bool(HXCachedAnnotation*)>& test) const;

    Weak<HXModelContentNode> _contentNode;
    ByStorage _byStorage;
    List _bookmarks, _orphans;
    Ref<HXCachedAnnotation> _temporary;
    Ref<OBIndexSet> _bookmarkPages;
    uint64_t _highlightCount = 0;
    bool _needsMigration = false;
    mutable std::once_flag _byUUIDOnce;
    mutable std::unordered_map<std::string, HXCachedAnnotation*> _byUUID;
};
