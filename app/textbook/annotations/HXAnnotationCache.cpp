/*
 * Holds one content node's annotations for fast lookup: highlights by storage UID and sorted by
 * start, bookmarks by page, and orphans apart. A change makes a new cache that shares the
 * untouched lists with the old one, so a reader of the old cache sees no change. Range queries go
 * through anyInRange, which depends on the sort order. A temporary highlight is listed among the
 * stored ones until another replaces it. Comparing two caches gives the text range in which their
 * highlights differ.
 */
#include "HXAnnotationCache.h"

#include "DXAnnotation+HXAdditions.h"

#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelPageInfo.h"
#include "platform/core/OBIndexSet.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"

#include <algorithm>

OB_REGISTERS(HXAnnotationCache);

namespace {

using List = HXAnnotationCache::List;

// Looks at the start alone; highlights with equal starts keep their order. anyInRange needs this
// order to stop early, and the comparison of two caches needs it to pair entries by position.
void sortByRange(List& list) {
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        return a->annotationStorageRange().location < b->annotationStorageRange().location;
    });
}

// Stable, so of two bookmarks on one page the earlier stays first and is the one a page lookup
// returns.
void sortByPage(List& list) {
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        return a->annotationAbsolutePhysicalPageIndex() < b->annotationAbsolutePhysicalPageIndex();
    });
}

// An equal entry is replaced where it stands. The new version may have another start or page, so
// callers that keep an order sort afterwards.
void replaceOrAppend(List& list, HXCachedAnnotation* annotation) {
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& a) { return a->isEqual(annotation); });
    if (it != list.end()) *it = Ref<HXCachedAnnotation>(annotation);
    else list.push_back(Ref<HXCachedAnnotation>(annotation));
}

// Takes out the first equal entry and leaves the list as it was when there is none. Removal
// doesn't disturb the sort order.
bool removeFirstEqual(List& list, HXCachedAnnotation* annotation) {
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& a) { return a->isEqual(annotation); });
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

// Null means no bookmarks at all; bookmarks that all lack a page give an empty set instead.
Ref<OBIndexSet> pageSetOf(const List& bookmarks) {
    if (bookmarks.empty()) return nullptr;
    Ref<OBIndexSet> pages = OBIndexSet::make();
    for (const auto& b : bookmarks)
        if (b->annotationAbsolutePhysicalPageIndex() != OBNotFound) pages->addIndex(b->annotationAbsolutePhysicalPageIndex());
    return pages;
}

// Ranges, styles and notes alike: the same highlight as far as drawing goes.
bool matches(const HXCachedAnnotation* a, const HXCachedAnnotation* b) {
    // Also covers two nulls; a null against a record falls through to false. UUIDs and dates are
    // not compared, so two separate records can match.
    if (a == b) return true;
    return a && b && a->annotationStorageRange() == b->annotationStorageRange() && a->annotationStyle() == b->annotationStyle() &&
           a->annotationNote() == b->annotationNote();
}

// For the page queries an empty note doesn't count, although the record still has one.
bool hasText(const std::optional<std::string>& note) { return note && !note->empty(); }

constexpr const char* kUpdateFailed = "failed to update annotation cache";

}  // namespace

// Sorts the input by kind into growing lists, then freezes each storage's list as a shared
// constant. Placeholders and annotations of type 0 fall through and are not kept.
Ref<HXAnnotationCache> HXAnnotationCache::makeWithAnnotations_contentNode_needsMigration(const List& annotations,
                                                                                       HXModelContentNode* node,
                                                                                       bool needsMigration) {
    Ref<HXAnnotationCache> cache = adopt(new HXAnnotationCache());
    std::map<std::string, List> groups;
    for (const auto& a : annotations) {
        if (!a) continue;
        // Tested before the kind, so a bookmark or highlight without a location ends up here and
        // in no other list. The update and removal methods test in the same order, or they would
        // search the wrong list.
        if (a->annotationIsOrphan()) cache->_orphans.push_back(a);
        else if (a->annotationIsBookmark()) cache->_bookmarks.push_back(a);
        else if (a->annotationType() == HXAnnotationKindHighlight) {
            groups[a->annotationStorageUID()].push_back(a);
            cache->_highlightCount++;
        }
    }
    for (auto& [uid, list] : groups) {
        // Must come before the list is frozen, since it can't be sorted in place afterwards.
        sortByRange(list);
        cache->_byStorage.emplace(uid, std::make_shared<const List>(std::move(list)));
    }
    sortByPage(cache->_bookmarks);
    cache->_bookmarkPages = pageSetOf(cache->_bookmarks);
    cache->_contentNode = Weak<HXModelContentNode>(node);
    cache->_needsMigration = needsMigration;
    return cache;
}

// Takes the lists as they are and doesn't sort them, so callers must pass each storage's list
// sorted by start and the bookmarks by page.
Ref<HXAnnotationCache> HXAnnotationCache::makeWithParts(ByStorage byStorage, List bookmarks, List orphans, bool needsMigration,
                                                        Ref<HXCachedAnnotation> temporary, HXModelContentNode* node) {
    Ref<HXAnnotationCache> cache = adopt(new HXAnnotationCache());
    // Counted before the map is moved away on the next line. A temporary highlight listed under a
    // storage is part of the count.
    for (const auto& [uid, list] : byStorage) cache->_highlightCount += list ? list->size() : 0;
    cache->_byStorage = std::move(byStorage);
    cache->_bookmarks = std::move(bookmarks);
    cache->_orphans = std::move(orphans);
    cache->_bookmarkPages = pageSetOf(cache->_bookmarks);
    cache->_temporary = std::move(temporary);
    cache->_needsMigration = needsMigration;
    cache->_contentNode = Weak<HXModelContentNode>(node);
    return cache;
}

// Null for an empty or unknown UID; after removals a known UID can also have an empty list. The
// shared pointer keeps the list alive for a caller that outlives the cache.
HXAnnotationCache::SharedList HXAnnotationCache::annotationsForStorageUID(const std::string& storageUID) const {
    if (storageUID.empty()) return nullptr;
    auto it = _byStorage.find(storageUID);
    return it == _byStorage.end() ? nullptr : it->second;
}

HXAnnotationCache::SharedList HXAnnotationCache::annotationsForStorage(OBObject* storage) const {
    // The node is held weakly. Once it is gone, a storage can't be turned into its UID and queries
    // by storage find nothing.
    Ref<HXModelContentNode> node = contentNode();
    if (!node || !storage) return nullptr;
    return annotationsForStorageUID(node->annotationIDForInfo(storage));
}

List HXAnnotationCache::annotationsForStorage_range(OBObject* storage, OBRange range) const {
    List found;
    enumerateAnnotationsForStorage_range_withBlock(storage, range, [&](HXCachedAnnotation* a) { found.push_back(Ref<HXCachedAnnotation>(a)); });
    return found;
}

// The result is owned by the cache's lists, so a caller that outlives the cache must take its own
// reference.
HXCachedAnnotation* HXAnnotationCache::annotationWithUUID(const std::string& uuid) const {
    if (uuid.empty()) return nullptr;
    // The index is built at the first lookup, once even if several threads ask together. It needs
    // no refresh because a change to the annotations yields another cache with its own index.
    std::call_once(_byUUIDOnce, [&] {
        // A later group wins for an equal UUID: storages, then bookmarks, then orphans.
        for (const auto& [uid, list] : _byStorage)
            if (list)
                for (const auto& a : *list) _byUUID[a->annotationUuid()] = a.get();
        for (const auto& a : _bookmarks) _byUUID[a->annotationUuid()] = a.get();
        for (const auto& a : _orphans) _byUUID[a->annotationUuid()] = a.get();
    });
    auto it = _byUUID.find(uuid);
    return it == _byUUID.end() ? nullptr : it->second;
}

// Returns the first match, so with two bookmarks on a page the one listed earlier wins.
HXCachedAnnotation* HXAnnotationCache::bookmarkForAbsolutePhysicalPageIndex(uint64_t index) const {
    for (const auto& b : _bookmarks)
        if (b->annotationAbsolutePhysicalPageIndex() == index) return b.get();
    return nullptr;
}

// Goes by the page recorded in each highlight and walks all storages, as the lists are not sorted
// by page.
bool HXAnnotationCache::hasAnnotationWithNoteInAbsolutePhysicalPageIndex(uint64_t index) const {
    for (const auto& [uid, list] : _byStorage)
        if (list)
            for (const auto& a : *list)
                if (a->annotationAbsolutePhysicalPageIndex() == index && hasText(a->annotationNote())) return true;
    return false;
}

bool HXAnnotationCache::hasAnnotationWithNoteOnPageInfo(OBObject* pageInfo) const {
    auto* page = dynamic_cast<HXModelPageInfo*>(pageInfo);
    // An object that isn't a page info gets the invalid range too, so both cases are reported and
    // answered alike.
    const OBRange range = page ? page->bodyStorageRange() : OBInvalidRange;
    if (range == OBInvalidRange) {
        RVU_ASSERT_FAILURE("-[HXAnnotationCache hasAnnotationWithNoteOnPageInfo:]", "Invalid range.");
        return false;
    }
    for (const auto& [uid, list] : _byStorage)
        if (list)
            for (const auto& a : *list)
                if (hxRangesIntersect(a->annotationStorageRange(), range) && hasText(a->annotationNote())) return true;
    return false;
}

List HXAnnotationCache::highlightAnnotations() const {
    List all;
    // The count was taken from these same lists, so the copy needs no second allocation.
    all.reserve(_highlightCount);
    for (const auto& [uid, list] : _byStorage)
        if (list) all.insert(all.end(), list->begin(), list->end());
    return all;
}

// Starts are compared across storages as plain numbers: starts 5 and 20 in one storage and 10 in
// another come out as 5, 10, 20.
List HXAnnotationCache::highlightAnnotationsSortedByRange() const {
    List all = highlightAnnotations();
    sortByRange(all);
    return all;
}

void HXAnnotationCache::enumerateAnnotationsWithBlock(const std::function<void(HXCachedAnnotation*)>& block) const {
    if (!block) return;
    for (const auto& [uid, list] : _byStorage)
        if (list)
            for (const auto& a : *list) block(a.get());
}

// The one walk behind the range queries for a storage. It offers each highlight that shares a
// character with the range to the test, in order of start, and stops at the first true. An empty
// range therefore never reaches the test.
bool HXAnnotationCache::anyInRange(OBObject* storage, OBRange range, const std::function<bool(HXCachedAnnotation*)>& test) const {
    SharedList list = annotationsForStorage(storage);
    if (!list || !test) return false;
    const uint64_t end = hxSaturatingRangeEnd(range);
    // For the range {10, 5} the end is 15. A highlight {2, 2} is passed over, {8, 4} is tested,
    // and one starting at 15 ends the walk. Entries before the range are skipped one by one
    // because the sort says nothing about their ends: a long early highlight may still reach in.
    for (const auto& a : *list) {
        if (a->annotationStorageRange().location >= end) break;  // sorted: nothing later reaches the range
        if (hxRangesIntersect(a->annotationStorageRange(), range) && test(a.get())) return true;
    }
    return false;
}

void HXAnnotationCache::enumerateAnnotationsForStorage_range_withBlock(OBObject* storage, OBRange range,
                                                                       const std::function<void(HXCachedAnnotation*)>& block) const {
    // Checked here because the lambda below is never empty itself, and calling an empty block
    // inside it would throw.
    if (!block) return;
    anyInRange(storage, range, [&](HXCachedAnnotation* a) {
        block(a);
        // False keeps the walk going, so the block sees all highlights in the range.
        return false;
    });
}

bool HXAnnotationCache::checkIfOneOrMoreAnnotationsForStorage_range_passesTest(
    OBObject* storage, OBRange range, const std::function<bool(HXCachedAnnotation*)>& test) const {
    return anyInRange(storage, range, test);
}

bool HXAnnotationCache::storage_hasAnnotationWithNoteInRange(OBObject* storage, OBRange range) const {
    // An empty note counts here, unlike in the two page queries, which want text.
    return anyInRange(storage, range, [](HXCachedAnnotation* a) { return a->annotationNote().has_value(); });
}

bool HXAnnotationCache::storage_hasAnnotationInRange(OBObject* storage, OBRange range) const {
    return anyInRange(storage, range, [](HXCachedAnnotation*) { return true; });
}

// Strictly means larger on at least one side: {0, 10} strictly contains {0, 5}, but {0, 5} doesn't
// strictly contain itself.
bool HXAnnotationCache::storage_hasAnnotationStrictlyContainingRange(OBObject* storage, OBRange range) const {
    return anyInRange(storage, range, [&](HXCachedAnnotation* a) {
        return hxRangeContainsRange(a->annotationStorageRange(), range) && a->annotationStorageRange() != range;
    });
}

// Start and length must both be equal. An empty range finds nothing, even against an equally empty
// highlight, since the walk wants a shared character.
bool HXAnnotationCache::storage_hasAnnotationWithExactRange(OBObject* storage, OBRange range) const {
    return anyInRange(storage, range, [&](HXCachedAnnotation* a) { return a->annotationStorageRange() == range; });
}

// A single highlight of the style has to cover the whole range. {0, 5} and {5, 5} together don't
// answer for {0, 10}.
bool HXAnnotationCache::storage_hasAnnotationThatMatchesStyle_inRange(OBObject* storage, int32_t style, OBRange range) const {
    return anyInRange(storage, range, [&](HXCachedAnnotation* a) {
        return hxRangeContainsRange(a->annotationStorageRange(), range) && a->annotationStyle() == style;
    });
}

bool HXAnnotationCache::storage_containsSomeUnhighlightedTextInRange(OBObject* storage, OBRange range) const {
    // One union from the smallest start to the largest end: a gap between highlights does not count.
    std::optional<OBRange> covered;
    enumerateAnnotationsForStorage_range_withBlock(storage, range, [&](HXCachedAnnotation* a) {
        covered = covered ? hxRangeUnion(*covered, a->annotationStorageRange()) : a->annotationStorageRange();
    });
    // The part of the range that the union covers must be the whole range. For {0, 10} a single
    // highlight {2, 4} covers just {2, 4}, so the answer is true; with no highlight the covered
    // part is {0, 0} and a non-empty range answers true as well.
    const OBRange inside = covered ? OBIntersectionRange(range, *covered) : OBRange{0, 0};
    return inside != range;
}

std::string HXAnnotationCache::description() const {
    std::string storages;
    for (const auto& [uid, list] : _byStorage) storages += (storages.empty() ? "" : ", ") + uid + "=" + std::to_string(list ? list->size() : 0);
    return "<HXAnnotationCache=" + obStringWithFormat("%p", static_cast<const void*>(this)) + " annotationsByStorage={" + storages + "}>";
}

// Carries the migration flag and the node over to the new cache. The map is copied, but its
// entries are shared pointers, so storages that didn't change keep the same list object.
Ref<HXAnnotationCache> HXAnnotationCache::derived(ByStorage byStorage, List bookmarks, List orphans,
                                                  Ref<HXCachedAnnotation> temporary) const {
    Ref<HXModelContentNode> node = contentNode();
    return makeWithParts(std::move(byStorage), std::move(bookmarks), std::move(orphans), _needsMigration, std::move(temporary), node.get());
}

// Copies the list, changes the copy and puts it in the map, because the old list may still be in
// use by other caches. The storage is found by the annotation's current UID alone; a version
// listed under another UID is not touched.
void HXAnnotationCache::updateInStorage(ByStorage& byStorage, HXCachedAnnotation* annotation) {
    auto it = byStorage.find(annotation->annotationStorageUID());
    // A storage without a list yet starts with an empty one, so its first highlight needs no
    // special case.
    List list = it != byStorage.end() && it->second ? *it->second : List{};
    replaceOrAppend(list, annotation);
    sortByRange(list);
    byStorage[annotation->annotationStorageUID()] = std::make_shared<const List>(std::move(list));
}

bool HXAnnotationCache::removeFromStorage(ByStorage& byStorage, HXCachedAnnotation* annotation) {
    auto it = byStorage.find(annotation->annotationStorageUID());
    List list = it != byStorage.end() && it->second ? *it->second : List{};
    const bool found = removeFirstEqual(list, annotation);
    // The list is put back even when nothing was found or nothing is left, so the UID stays in the
    // map with a possibly empty list.
    byStorage[annotation->annotationStorageUID()] = std::make_shared<const List>(std::move(list));
    return found;
}

// A highlight goes in its storage's list; a placeholder, or a record without storage UID, in none (reported).
static bool fitsAStorageList(const char* method, HXCachedAnnotation* a) {
    // A placeholder is reported twice, by this message and by the general one below; a missing
    // storage UID gives just the general one.
    if (a->annotationIsPlaceholder()) RVU_ASSERT_FAILURE(method, "annotation cache doesn't support placeholder annotations");
    if (!a->annotationIsPlaceholder() && !a->annotationStorageUID().empty()) return true;
    RVU_ASSERT_FAILURE(method, kUpdateFailed);
    return false;
}

// Adds the annotation or replaces the equal one, in the list its kind calls for. It returns null
// for a null or unfit annotation, so the caller must check before it drops the cache it has.
Ref<HXAnnotationCache> HXAnnotationCache::newAnnotationCacheWithUpdatedAnnotation(HXCachedAnnotation* a) const {
    static const char* method = "-[HXAnnotationCache newAnnotationCacheWithUpdatedAnnotation:]";
    if (!a) return nullptr;
    if (a->annotationIsOrphan()) {
        List orphans = _orphans;
        // Orphans are kept in order of arrival and are not sorted.
        replaceOrAppend(orphans, a);
        return derived(_byStorage, _bookmarks, std::move(orphans), _temporary);
    }
    if (a->annotationIsBookmark()) {
        List bookmarks = _bookmarks;
        replaceOrAppend(bookmarks, a);
        // The updated bookmark may have moved to another page, and a new one was appended at the
        // end.
        sortByPage(bookmarks);
        return derived(_byStorage, std::move(bookmarks), _orphans, _temporary);
    }
    if (!fitsAStorageList(method, a)) return nullptr;
    ByStorage byStorage = _byStorage;
    updateInStorage(byStorage, a);
    return derived(std::move(byStorage), _bookmarks, _orphans, _temporary);
}

// The annotation to remove need not be the same object, as entries are found by isEqual, but its
// kind and storage UID must lead to the list it is in. When it isn't there, that is reported and
// the result is a new cache with the same annotations.
Ref<HXAnnotationCache> HXAnnotationCache::newAnnotationCacheWithRemovedAnnotation(HXCachedAnnotation* a) const {
    static const char* method = "-[HXAnnotationCache newAnnotationCacheWithRemovedAnnotation:]";
    if (!a) return nullptr;
    if (a->annotationIsOrphan()) {
        List orphans = _orphans;
        if (!removeFirstEqual(orphans, a)) RVU_ASSERT_FAILURE(method, "orphan annotation not found");
        return derived(_byStorage, _bookmarks, std::move(orphans), _temporary);
    }
    if (a->annotationIsBookmark()) {
        List bookmarks = _bookmarks;
        if (!removeFirstEqual(bookmarks, a)) RVU_ASSERT_FAILURE(method, "annotation not found");
        sortByPage(bookmarks);
        return derived(_byStorage, std::move(bookmarks), _orphans, _temporary);
    }
    if (!fitsAStorageList(method, a)) return nullptr;
    ByStorage byStorage = _byStorage;
    if (!removeFromStorage(byStorage, a)) {
        // The first report names the record, the second gives the message the bookmark case uses
        // too.
        RVU_ASSERT_FAILURE(method, "could not find annotation for removal: %@", a->description());
        RVU_ASSERT_FAILURE(method, "annotation not found");
    }
    return derived(std::move(byStorage), _bookmarks, _orphans, _temporary);
}

// Swaps the temporary highlight for another, or takes it away when given null. The kind isn't
// checked, so type 0, which the first factory would leave out, can be listed here.
Ref<HXAnnotationCache> HXAnnotationCache::newAnnotationCacheWithTemporaryAnnotation(HXCachedAnnotation* temporary) const {
    // Nothing would change, so the cache itself is returned, also for null when there is no
    // temporary one. The cast only satisfies Ref; nothing is modified.
    if (temporary == _temporary.get()) return Ref<HXAnnotationCache>(const_cast<HXAnnotationCache*>(this));
    ByStorage byStorage = _byStorage;
    // The former one goes first, or both would be listed when the new one isn't equal to it.
    if (_temporary && !_temporary->annotationStorageUID().empty()) removeFromStorage(byStorage, _temporary.get());
    // A temporary annotation without a storage UID is kept but listed nowhere.
    if (temporary && !temporary->annotationStorageUID().empty()) updateInStorage(byStorage, temporary);
    return derived(std::move(byStorage), _bookmarks, _orphans, Ref<HXCachedAnnotation>(temporary));
}

// Gives the range to redraw in one storage when going from one cache to the other, or
// OBInvalidRange when the highlights match. It scans from the front to the first pair that
// differs, then from the back to the last. With {0, 5}, {10, 5}, {20, 5} against the same list but
// {10, 8} in the middle, both scans stop at index 1 and the result is {10, 8}.
OBRange HXAnnotationCache::differenceRangeWithCache_storageUID(const HXAnnotationCache* other, const std::string& storageUID) const {
    // Stands in for a missing list, and is static so that the references below have an object to
    // bind to.
    static const List none;
    SharedList mine = annotationsForStorageUID(storageUID);
    SharedList theirs = other ? other->annotationsForStorageUID(storageUID) : nullptr;
    const List& a = mine ? *mine : none;
    const List& b = theirs ? *theirs : none;
    const size_t na = a.size(), nb = b.size();
    size_t i = 0;
    while (i < na && i < nb && matches(a[i].get(), b[i].get())) ++i;
    // One list is the start of the other. Equal lengths mean no difference; otherwise the extra
    // entries are what changed. If the longer list goes on with {10, 5} and {30, 5}, the union
    // runs from 10 to 35, so {10, 25}.
    if (i == na || i == nb) {
        if (na == nb) return OBInvalidRange;
        const List& longer = na > nb ? a : b;
        return hxRangeUnion(longer[i]->annotationStorageRange(), longer.back()->annotationStorageRange());
    }
    const size_t first = i;
    OBRange out = hxRangeUnion(a[first]->annotationStorageRange(), b[first]->annotationStorageRange());
    // The last pair that differs, scanning from both ends; none when the scan reaches an index 0.
    size_t ia = na - 1, ib = nb - 1;
    // Both lists have entries here because i stopped short of either end, so the two last indexes
    // don't wrap.
    while (true) {
        if (!matches(a[ia].get(), b[ib].get())) {
            // An entry at first is already in the union. With lists of unequal length an index can
            // pass below first: {0, 2}, {10, 2}, {20, 2} against the same with {5, 2} inserted
            // starts as {5, 7}, then the back scan stops at {0, 2} against {5, 2} and widens it to
            // {0, 12}.
            if (ia != first) out = hxRangeUnion(out, a[ia]->annotationStorageRange());
            if (ib != first) out = hxRangeUnion(out, b[ib]->annotationStorageRange());
            break;
        }
        // Tested before the decrement, since an unsigned index would wrap below 0.
        if (ia == 0 || ib == 0) break;
        --ia;
        --ib;
    }
    return out;
}

// Puts underlines after all other styles and the older before the newer within each group. The
// list is taken by value, so the caller's order stays as it was.
List HXAnnotationCache::annotationsOrderedForVisualStacking(List annotations) {
    std::stable_sort(annotations.begin(), annotations.end(), [](const auto& a, const auto& b) {
        if (a->annotationIsUnderline() != b->annotationIsUnderline()) return !a->annotationIsUnderline();
        return a->annotationCreationDate() < b->annotationCreationDate();
    });
    return annotations;
}

List HXAnnotationCache::sortAnnotationsByPageStorageRange(List annotations) {
    std::stable_sort(annotations.begin(), annotations.end(), [](const auto& a, const auto& b) {
        // Each key decides only when those before it are equal: page, storage UID, start, length.
        // The UID comes before the start because positions in different storages can't be
        // compared.
        if (a->annotationAbsolutePhysicalPageIndex() != b->annotationAbsolutePhysicalPageIndex())
            return a->annotationAbsolutePhysicalPageIndex() < b->annotationAbsolutePhysicalPageIndex();
        if (a->annotationStorageUID() != b->annotationStorageUID()) return a->annotationStorageUID() < b->annotationStorageUID();
        if (a->annotationStorageRange().location != b->annotationStorageRange().location)
            return a->annotationStorageRange().location < b->annotationStorageRange().location;
        return a->annotationStorageRange().length < b->annotationStorageRange().length;
    });
    return annotations;
}

// Makes the counts and the selection queries callable by selector. Callers use the strings, so a
// renamed C++ method must keep its string here.
void HXAnnotationCache::obRegister(OBRegistry& r) {
    using C = HXAnnotationCache;
    r.def<C, OBObject>("HXAnnotationCache")
        .exposed("numberOfHighlightAnnotations", &C::numberOfHighlightAnnotations)
        .exposed("numberOfBookmarkAnnotations", &C::numberOfBookmarkAnnotations)
        .exposed("numberOfOrphanedAnnotations", &C::numberOfOrphanedAnnotations)
        .exposed("needsMigration", &C::needsMigration)
        // The text editor asks what the selection holds by name.
        .exposed("storage:hasAnnotationWithNoteInRange:", &C::storage_hasAnnotationWithNoteInRange)
        .exposed("storage:hasAnnotationInRange:", &C::storage_hasAnnotationInRange)
        .exposed("storage:hasAnnotationStrictlyContainingRange:", &C::storage_hasAnnotationStrictlyContainingRange)
        .exposed("storage:hasAnnotationWithExactRange:", &C::storage_hasAnnotationWithExactRange)
        .exposed("storage:hasAnnotationThatMatchesStyle:inRange:", &C::storage_hasAnnotationThatMatchesStyle_inRange)
        .exposed("storage:containsSomeUnhighlightedTextInRange:", &C::storage_containsSomeUnhighlightedTextInRange);
}
