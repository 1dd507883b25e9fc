// The read side of a content node: pages, storages, identifiers and display page numbers.

#include "HXModelContentNode.h"

#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelPageInfo.h"
#include "app/textbook/model/HXModelStorageAnchor.h"
#include "app/textbook/model/HXUtilities.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"

#include "platform/frameworks/rvutility/RVUAssertionHandler.h"

#include <algorithm>
#include <cctype>
#include <unordered_set>

namespace {

// Linear search by the type's name, so two type objects with the same name share one entry. The
// pointer returned points into the list and dangles once storeByName appends to it. It is null for
// a null type or an unknown name.
template <class T>
const T* findByName(const std::vector<std::pair<std::string, T>>& list, const HXPresentationType* type) {
    if (!type) return nullptr;
    for (const auto& [name, value] : list)
        if (name == type->name()) return &value;
    return nullptr;
}

// Overwrites the entry in place or appends a new one, so a name occurs at most once in the list.
// The type is dereferenced without a check: the setters return early on null before they get here.
template <class T>
void storeByName(std::vector<std::pair<std::string, T>>& list, const HXPresentationType* type, T value) {
    for (auto& [name, stored] : list)
        if (name == type->name()) {
            stored = value;
            return;
        }
    list.emplace_back(type->name(), value);
}

// a + b, saturating at the not-found index.
uint64_t saturatingAdd(uint64_t a, uint64_t b) { return a >= OBNotFound || b >= OBNotFound - a ? OBNotFound : a + b; }

}  // namespace

// Copies the references under the lock and hands them out after it is released. Callers can then
// run long walks over the bodies without holding _loadStateLock, and the references keep each body
// alive even if _bodies changes meanwhile.
std::vector<Ref<HXModelContentNodeBody>> HXModelContentNode::bodiesSnapshot() const {
    std::lock_guard hold(_loadStateLock);
    std::vector<Ref<HXModelContentNodeBody>> bodies;
    bodies.reserve(_bodies.size());
    for (const auto& entry : _bodies) bodies.push_back(entry.body);
    return bodies;
}

// The node's own controller is held weakly. When it was never set or is already gone, the document
// root's controller takes its place; the result is empty if there is neither.
Ref<OBObject> HXModelContentNode::effectivePaginationController() const {
    Ref<OBObject> controller = _reflowablePaginationController.lock();
    if (!controller)
        if (auto root = obCast<HXDocumentRoot>(documentRoot())) controller = root->reflowablePaginationController();
    return controller;
}

// Asks the controller by selector, since its type is only known as OBObject here. No controller,
// or one that lacks the selector, gives an empty result, which pageCountForPresentationType treats
// as an unknown count.
Ref<OBObject> HXModelContentNode::paginationResult() const {
    Ref<OBObject> controller = effectivePaginationController();
    static const OBSel resultSel = obSel("paginationResultForContentNode:");
    if (!controller || !obRespondsToSelector(controller.get(), resultSel)) return {};
    return obSend<Ref<OBObject>>(controller.get(), resultSel, const_cast<HXModelContentNode*>(this));
}

// Tries three sources in order: the stored count, the body's own count, then the pagination
// result. OBNotFound from one source means "unknown" and passes the question on to the next, while
// a stored 0 is a real answer and is returned.
uint64_t HXModelContentNode::pageCountForPresentationType(HXPresentationType* type) {
    if (!type) {
        RVU_ASSERT_FAILURE("-[HXModelContentNode pageCountForPresentationType:]", "Invalid parameter not satisfying: %s",
                           "presentationType != nil");
        return OBNotFound;
    }
    if (const uint64_t stored = storedPageCount(type); stored != OBNotFound) return stored;
    // A stale paginated body is about to be replaced: its count is not the node's.
    const bool stale = type->isPaginated() && paginatedBodyStale();
    // A stale body is skipped here, so the question goes straight to the pagination result. A body
    // that does not know its count falls through in the same way.
    if (Ref<HXModelContentNodeBody> body = stale ? nullptr : nodeBodyForPresentationType(type))
        if (const uint64_t count = body->pageCount(); count < OBNotFound) return count;
    static const OBSel pageCountSel = obSel("pageCount");
    Ref<OBObject> result = paginationResult();
    if (!result || !obRespondsToSelector(result.get(), pageCountSel)) return OBNotFound;
    // Any value above OBNotFound is cut down to it, so callers can test for an unknown count with
    // a plain equality.
    return std::min<uint64_t>(obSend<uint64_t>(result.get(), pageCountSel), OBNotFound);
}

// The answer is this node itself or nothing. With 3 pages, index 2 gives the node, while index 3
// is reported and gives an empty reference. An unknown count is reported as out of bounds too.
Ref<HXModelContentNode> HXModelContentNode::contentNodeForRelativePageIndex_forPresentationType(uint64_t index,
                                                                                               HXPresentationType* type) {
    const uint64_t count = pageCountForPresentationType(type);
    if (count != OBNotFound && index < count) return Ref<HXModelContentNode>(this);
    RVU_ASSERT_FAILURE("-[HXModelContentNode contentNodeForRelativePageIndex:forPresentationType:]",
                       "Relative page index out of bounds");
    return {};
}

// The vector belongs to the caller, but the page objects in it are shared with the body: a change
// to a page is seen by later readers. Without a body the vector is empty.
std::vector<Ref<HXModelPageInfo>> HXModelContentNode::pagesForPresentationType(HXPresentationType* type) {
    Ref<HXModelContentNodeBody> body = bodyForReadingForPresentationType(type);
    return body ? body->pages() : std::vector<Ref<HXModelPageInfo>>();
}

// An index past the end gives an empty reference and no report, unlike
// contentNodeForRelativePageIndex, so callers may probe with it.
Ref<HXModelPageInfo> HXModelContentNode::pageInfoAtRelativeIndex(uint64_t index, HXPresentationType* type) {
    const auto pages = pagesForPresentationType(type);
    return index < pages.size() ? pages[index] : Ref<HXModelPageInfo>();
}

Ref<OBObject> HXModelContentNode::pageAtRelativeIndex_forPresentationType(uint64_t index, HXPresentationType* type) {
    return pageInfoAtRelativeIndex(index, type);
}

uint64_t HXModelContentNode::relativeIndexOfPage_forPresentationType(const HXModelPageInfo* page, HXPresentationType* type) {
    Ref<HXModelContentNodeBody> body = bodyForReadingForPresentationType(type);
    return body ? body->relativeIndexOfPageInfo(page) : OBNotFound;
}

// Both ends of a page's range count as inside, and the first match in page order wins. With pages
// 0-10 and 10-20, location 10 therefore gives the first page and 11 the second. Character lookup
// in relativePageIndexForBodyCharacterIndex decides the same boundary the other way.
Ref<HXModelPageInfo> HXModelContentNode::pageInfoForStorageAnchor_forPresentationType(const HXModelStorageAnchor* anchor,
                                                                                      HXPresentationType* type) {
    if (!anchor) return {};
    const uint64_t location = anchor->range().location;
    for (const auto& page : pagesForPresentationType(type)) {
        const OBRange range = page->bodyStorageRange();
        // The start is compared before the subtraction, which would wrap around for a location
        // ahead of the page. Comparing the difference with the length also avoids adding location
        // and length, which could overflow. Pages without a known range are passed over.
        if (range.location != OBNotFound && range.location <= location && location - range.location <= range.length)
            return page;
    }
    return {};
}

// The insert context is ignored. A null page, or a type with no body, leaves everything as it was.
void HXModelContentNode::addPageInfo_insertContext_forPresentationType(const Ref<HXModelPageInfo>& page, OBObject*,
                                                                       HXPresentationType* type) {
    Ref<HXModelContentNodeBody> body = bodyForReadingForPresentationType(type);
    if (!page || !body) return;
    Ref<RVKDocumentRoot> root = documentRoot();
    // Decided once, before anything changes, so the willBeAdded and wasAdded calls come as a pair
    // or not at all. They are sent only when this node is itself in a document.
    const bool added = state() == HXModelNodeLifecycleStateAdded && root;
    if (added) page->willBeAddedToDocumentRoot(root.get());
    body->addPageInfo(page);
    page->setParent(this);
    // The stored count wins over the body's in pageCountForPresentationType, so it has to be
    // refreshed after the page is in the body; otherwise readers would go on getting the count
    // from before. It is also done before wasAddedToDocumentRoot, so the page is told once the
    // count is up to date.
    setPageCount_forPresentationType(body->pageCount(), type);
    if (added) page->wasAddedToDocumentRoot(root.get());
}

// Uses half-open ranges: a page holds its start index but not its end. With pages 0-10, 10-20 and
// 20-30, index 10 gives page 1. For 29 the search looks at page 1, moves low to 2 and returns 2.
uint64_t HXModelContentNode::relativePageIndexForBodyCharacterIndex(uint64_t characterIndex) {
    const auto pages = pagesForPresentationType(paginatedPresentationType());
    // A single page takes every index, even one past its end, without a look at its start and end.
    if (pages.size() == 1) return 0;
    // Pages are in text order: a binary search over their start and end indexes.
    size_t low = 0, high = pages.size();
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        const HXModelPageInfo& page = *pages[middle];
        if (characterIndex < page.pageStartCharIndex())
            high = middle;
        else if (characterIndex < page.pageEndCharIndex())
            return middle;
        else
            low = middle + 1;
    }
    // Reached when no page holds the index. Index 0 still means the first page, even when there
    // are no pages at all.
    if (characterIndex == 0) return 0;
    // The end of the text lies in no half-open range, so it is given to the last page: with a last
    // page of 20-30, 30 gives that page and 31 gives OBNotFound.
    if (!pages.empty() && characterIndex == pages.back()->pageEndCharIndex()) return pages.size() - 1;
    return OBNotFound;
}

// The character index matters only when the info is one of this node's body storages. For other
// infos the page is looked up from the info itself and the index is ignored. Both paths use the
// paginated presentation.
uint64_t HXModelContentNode::relativePageIndexForCharacterIndex_forInfo(uint64_t characterIndex, OBObject* info) {
    if (!info) return OBNotFound;
    if (dynamic_cast<HXWPStorage*>(info) && isBodyStorage(info)) return relativePageIndexForBodyCharacterIndex(characterIndex);
    return relativePageIndexForInfo_forPresentationType(info, paginatedPresentationType());
}

// An unloaded node is reported, but the call still goes on to ask for the body. The enumerator
// walks the body's object tree and lets through only the text storages.
Ref<RVKDocumentModelEnumerator> HXModelContentNode::storagesForPresentationType(HXPresentationType* type) {
    if (!isLoaded())
        RVU_ASSERT_FAILURE("-[HXModelContentNode storagesForPresentationType:]",
                           "Requesting storages from unloaded content node titled '%@'", title());
    Ref<HXModelContentNodeBody> body = bodyForReadingForPresentationType(type);
    return RVKDocumentModelEnumerator::makeWithRootModelObject_filter(
        body, [](OBObject* object) { return dynamic_cast<RVWPStorage*>(object) != nullptr; });
}

std::vector<Ref<OBObject>> HXModelContentNode::storagesForAllPresentationTypes() {
    willRead();
    std::vector<Ref<OBObject>> storages;
    // A storage reachable from more than one body is listed once, at its first place in the walk.
    // The set holds bare pointers, which stay valid because the result vector keeps a reference to
    // each storage entered here.
    std::unordered_set<const OBObject*> seen;
    for (const auto& body : bodiesSnapshot()) {
        auto walk = RVKDocumentModelEnumerator::makeWithRootModelObject_filter(
            body, [](OBObject* object) { return dynamic_cast<RVWPStorage*>(object) != nullptr; });
        while (Ref<OBObject> storage = walk->nextObject())
            if (seen.insert(storage.get()).second) storages.push_back(std::move(storage));
    }
    return storages;
}

// Bodies can be looked up in the paginating and loaded states; any other state is reported. A load
// already under way is then waited for, but a node whose load has not begun is left alone. The
// state is read again at the end because the wait may have changed it.
bool HXModelContentNode::waitForBodiesOfLookup(const char* method, const char* message) {
    const HXContentNodeLoadState state = loadState();
    if (state != HXContentNodeLoadStatePaginating && state != HXContentNodeLoadStateLoaded) {
        RVU_ASSERT_FAILURE(method, "%s", message);
        if (state == HXContentNodeLoadStateLoading || state == HXContentNodeLoadStateLoadingWithWaiter) willReadJustLoad();
    }
    const HXContentNodeLoadState now = loadState();
    return now == HXContentNodeLoadStatePaginating || now == HXContentNodeLoadStateLoaded;
}

// Compares by object identity over the bodies of all presentation types. It does not start a load:
// for a node not yet loading it reports the call and finds no match.
bool HXModelContentNode::isBodyStorage(const OBObject* storage) {
    if (!storage) return false;
    waitForBodiesOfLookup("-[HXModelContentNode isBodyStorage:]",
                          "Asking about an info from unloaded node. Where did the info even come from?");
    const auto bodies = bodiesSnapshot();
    return std::any_of(bodies.begin(), bodies.end(), [&](const auto& body) { return body->bodyStorage().get() == storage; });
}

bool HXModelContentNode::hasBodyStorageUID(const std::string& uid) {
    willReadJustLoad();
    // A storage without an ID yields an empty string, which would equal an empty uid. The
    // emptiness test on the match keeps that from counting as a hit.
    for (const auto& body : bodiesSnapshot())
        if (Ref<HXWPStorage> storage = body->bodyStorage(); storage && body->nodeUniqueIDForInfo(storage.get()) == uid)
            return !uid.empty();
    return false;
}

// An info belongs to the node when at least one of its bodies has a non-empty unique ID for it.
bool HXModelContentNode::containsInfo(const OBObject* info) {
    if (!info) return false;
    waitForBodiesOfLookup("-[HXModelContentNode containsInfo:]",
                          "Asking for id from unloaded node. Where did the info even come from?");
    const auto bodies = bodiesSnapshot();
    return std::any_of(bodies.begin(), bodies.end(), [&](const auto& body) { return !body->nodeUniqueIDForInfo(info).empty(); });
}

std::string HXModelContentNode::nodeUniqueIDForInfo(OBObject* info) {
    if (!info) return {};
    // Loads (without paginating) when needed, as the text storage's annotation source relies on.
    willReadJustLoad();
    const HXContentNodeLoadState now = loadState();
    // A load that did not succeed returns quietly with an empty ID. The report further down is
    // thus kept for a node that has its bodies but does not know the info.
    if (now != HXContentNodeLoadStatePaginating && now != HXContentNodeLoadStateLoaded) return {};
    // Bodies are asked in their stored order and the first non-empty ID wins.
    for (const auto& body : bodiesSnapshot())
        if (std::string id = body->nodeUniqueIDForInfo(info); !id.empty()) return id;
    RVU_ASSERT_FAILURE("-[HXModelContentNode nodeUniqueIDForInfo:]", "Couldn't find unique ID for info: %@", info);
    return {};
}

Ref<OBObject> HXModelContentNode::expandableInfoForWidgetInfo_forPresentationType(const OBObject* widgetInfo,
                                                                                 HXPresentationType* type) {
    Ref<HXModelContentNodeBody> body = bodyForReadingForPresentationType(type);
    return body ? body->expandableInfoForWidgetInfo(widgetInfo) : nullptr;
}

// Goes in two steps through one body: from the widget to its expandable info, then from that to
// its place in the text. OBNotFound comes back if there is no body or no such info.
uint64_t HXModelContentNode::bodyCharIndexForGutterDrawableForWidgetInfo_forPresentationType(const OBObject* widgetInfo,
                                                                                            HXPresentationType* type) {
    Ref<HXModelContentNodeBody> body = bodyForReadingForPresentationType(type);
    if (!body) return OBNotFound;
    Ref<OBObject> drawable = body->expandableInfoForWidgetInfo(widgetInfo);
    return drawable ? body->bodyCharIndexOfGutterDrawable(drawable.get()) : OBNotFound;
}

void HXModelContentNode::setNodeUniqueID_forInfo_presentationType(const std::string& uid, const Ref<OBObject>& info,
                                                                  HXPresentationType* type) {
    if (Ref<HXModelContentNodeBody> body = bodyForReadingForPresentationType(type)) body->setNodeUniqueID_forInfo(uid, info);
}

std::string HXModelContentNode::legacyBookmarkIDForInfo(OBObject* info) {
    return legacyBookmarkIDForInfoID_contentNodeID(nodeUniqueIDForInfo(info), nodeGUID());
}

// The content node ID only decides whether there is a result and is not part of it: "x" with an
// empty node ID gives an empty string, otherwise the info ID comes back unchanged.
std::string HXModelContentNode::legacyBookmarkIDForInfoID_contentNodeID(const std::string& infoID,
                                                                        const std::string& contentNodeID) {
    return infoID.empty() || contentNodeID.empty() ? std::string() : infoID;
}

// --- display page numbers ---

int64_t HXModelContentNode::displayStartingPageNumberForPresentationType(HXPresentationType* type) const {
    const int64_t* stored = findByName(_displayStartingPageNumbers, type);
    // The number is cut to 32 bits and widened again. This bounds the start, which the sums of
    // start and page index below depend on to stay within 64 bits.
    return stored ? int64_t(int32_t(*stored)) : int64_t(OBNotFound);
}

void HXModelContentNode::setDisplayStartingPageNumber_presentationType(int64_t number, HXPresentationType* type) {
    if (!type) return;
    willModify();
    storeByName(_displayStartingPageNumbers, type, number);
}

// Format 0 is the answer for a type whose format was never set.
int32_t HXModelContentNode::displayStartingPageFormatForPresentationType(HXPresentationType* type) const {
    const int32_t* stored = findByName(_displayStartingPageFormats, type);
    return stored ? *stored : 0;
}

void HXModelContentNode::setDisplayStartingPageFormat_presentationType(int32_t format, HXPresentationType* type) {
    if (!type) return;
    willModify();
    storeByName(_displayStartingPageFormats, type, format);
}

// The label is the starting number plus the page's index within this node, written in the node's
// format. With a start of 1, an upper roman format and relative index 2, the value is 3 and the
// label "III". Without a start, or for a page outside the node, the default label is used.
std::string HXModelContentNode::pageNumberStringForAbsolutePageIndex_presentationType(uint64_t absolute,
                                                                                     HXPresentationType* type) {
    const int64_t start = displayStartingPageNumberForPresentationType(type);
    const uint64_t relative = relativePageIndexForAbsolutePageIndex_forPresentationType(absolute, type);
    if (start == int64_t(OBNotFound) || relative == OBNotFound) return defaultPageNumberString(absolute, type);
    // The start was read as 32 bits, so only a relative index this large could overflow.
    const int64_t value = relative > uint64_t(INT64_MAX - INT32_MAX) ? int64_t(OBNotFound) : start + int64_t(relative);
    return HXDisplayPageNumberString(value, displayStartingPageFormatForPresentationType(type));
}

// Meant to be called node by node in page order with the same map and array, as each page is
// inserted at its absolute index. Labels are put in lower case for both containers, so a lookup in
// the map must use lower case too.
void HXModelContentNode::accumulateDisplayPageNumbersIntoAbsolutePageIndexMap_AndDisplayPageNumberArray(
    DisplayPageNumberMap& map, std::vector<std::optional<std::string>>& array) {
    HXPresentationType* type = paginatedPresentationType();
    const uint64_t count = pageCountForPresentationType(type);
    const uint64_t first = precedingPageCountForPresentationType(type);
    const int64_t start = displayStartingPageNumberForPresentationType(type);
    // Neither container is touched when the node has no pages, or when its count, position or
    // starting number is unknown.
    if (count == OBNotFound || count == 0 || first == OBNotFound || start == int64_t(OBNotFound)) return;
    const int32_t format = displayStartingPageFormatForPresentationType(type);
    for (uint64_t relative = 0; relative < count; ++relative) {
        const uint64_t absolute = saturatingAdd(first, relative);
        if (absolute == OBNotFound) return;
        // The index is capped at INT32_MAX, so the sum with a 32-bit start cannot overflow 64
        // bits.
        std::string label = HXDisplayPageNumberString(start + int64_t(std::min<uint64_t>(relative, INT32_MAX)), format);
        std::transform(label.begin(), label.end(), label.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        // An index equal to the array's size is fine and appends. Only a larger one would put the
        // insert position past the end, which is undefined behaviour for a vector.
        if (absolute > array.size()) {
            // The caller's array should hold one entry for every earlier page; a label cannot go past its end.
            RVU_ASSERT_FAILURE("-[HXModelContentNode accumulateDisplayPageNumbersIntoAbsolutePageIndexMap:"
                               "AndDisplayPageNumberArray:]",
                               "display page number array too short for page %lu", static_cast<unsigned long>(absolute));
            continue;
        }
        // A page without a label still takes a slot, as an empty optional, so that array positions
        // go on matching absolute page indexes. It gets no map entry.
        std::optional<std::string> entry;
        if (!label.empty()) {
            // The map uses the label before it is moved into the entry. Several pages may share a
            // label, so each key holds a list of indexes.
            map[label].push_back(absolute);
            entry = std::move(label);
        }
        array.insert(array.begin() + long(absolute), std::move(entry));
    }
}

// The table shares _loadStateLock with the bodies. A second call for the same fragment replaces
// the index; willModify runs before the lock is taken.
void HXModelContentNode::setAbsolutePhysicalPageIndex_forFragment(uint64_t index, const std::string& fragment) {
    willModify();
    std::lock_guard hold(_loadStateLock);
    _fragmentPhysicalPageIndexes[fragment] = index;
}

// The first argument is ignored; the fragment alone is the key. An unknown fragment gives
// OBNotFound.
uint64_t HXModelContentNode::absolutePhysicalPageIndex_forFragment(uint64_t, const std::string& fragment) const {
    std::lock_guard hold(_loadStateLock);
    auto it = _fragmentPhysicalPageIndexes.find(fragment);
    return it == _fragmentPhysicalPageIndexes.end() ? OBNotFound : it->second;
}

void HXModelContentNode::setGlossaryTermExists(bool exists) {
    willModify();
    _glossaryTermExists = exists;
}

std::string HXModelContentNode::description() const {
    HXPresentationType* type = paginatedPresentationType();
    const int64_t start = displayStartingPageNumberForPresentationType(type);
    // Only the stored count is read, so describing a node does not question its body or the
    // pagination.
    const uint64_t count = storedPageCount(type);
    // The last page is inclusive: a start of 1 with 3 pages gives 3.
    const uint64_t last = start == int64_t(OBNotFound) || count == OBNotFound ? OBNotFound : uint64_t(start) + count - 1;
    std::string presentations;
    {
        std::lock_guard hold(_loadStateLock);
        // Reads _bodies directly because the presentation type's name is needed, and
        // bodiesSnapshot leaves the types out.
        for (const auto& entry : _bodies)
            presentations += (presentations.empty() ? "" : ", ") + entry.type->name() + " = " + entry.body->description();
    }
    return obStringWithFormat("<%@* %p title=%@ pp. %lu-%lu presentations = {%@}>", obClassNameOf(this),
                              static_cast<const void*>(this), title(), static_cast<unsigned long>(start),
                              static_cast<unsigned long>(last), presentations);
}
