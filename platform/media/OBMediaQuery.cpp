/*
 * Runs a media-library query against the default library's store and, on request, splits the
 * answer into albums. items() first merges the query's media types with the library-wide filter,
 * then hands the property filters and the merged types to the store; collections() makes one pass
 * over what items() returns. The switch that turns the library-wide filter off is shared by the
 * whole process and is read on each call of items() that finds a store.
 */
#include "OBMediaQuery.h"

#include "platform/core/OBRuntime.h"
#include "platform/media/OBMediaLibrary.h"

#include <atomic>

OB_REGISTERS(OBMediaQuery);
OB_REGISTERS(OBMediaItemCollection);

namespace {
std::atomic<bool> filteringDisabled{false};
}

Ref<OBMediaItemCollection> OBMediaItemCollection::make(std::vector<Ref<OBMediaItem>> items) {
    return adopt(new OBMediaItemCollection(std::move(items)));
}

void OBMediaItemCollection::obRegister(OBRegistry& r) {
    r.def<OBMediaItemCollection, OBObject>("OBMediaItemCollection")
        .factory(nullptr)
        .exposed("items", &OBMediaItemCollection::items)
        .exposed("representativeItem", &OBMediaItemCollection::representativeItem);
}

Ref<OBMediaQuery> OBMediaQuery::make() { return adopt(new OBMediaQuery); }

Ref<OBMediaQuery> OBMediaQuery::audiobooksQuery() {
    Ref<OBMediaQuery> q = make();
    q->_mediaTypes = OBMediaTypeAudioBook;
    q->_grouping = OBMediaGroupingAlbum;
    return q;
}

void OBMediaQuery::setFilteringDisabled(bool disabled) { filteringDisabled = disabled; }
bool OBMediaQuery::isFilteringDisabled() { return filteringDisabled; }

bool OBMediaQuery::addFilterPredicate(const std::string& property, std::vector<OBValue> values) {
    if (!OBMediaLibraryStore::isFilterableProperty(property) || values.empty()) return false;
    _filters.push_back({property, std::move(values)});
    return true;
}

std::vector<Ref<OBMediaItem>> OBMediaQuery::items(Ref<OBError>* error) const {
    OBMediaLibrary* library = OBMediaLibrary::defaultMediaLibrary();
    Ref<OBMediaLibraryStore> store = library->store();
    if (!store) return {};
    uint64_t types = _mediaTypes;
    const uint64_t filter = filteringDisabled ? 0 : library->filterMediaTypes();
    // A mask of 0 sets no restriction, so the other one stands alone: types 0 with filter 4 give
    // 4, and 6 with 4 also give 4.
    if (filter) types = types ? (types & filter) : filter;
    // Here 0 means that the two masks share no bit, as with 4 and 1. Passed on, it would look the
    // same as a query that restricts no types.
    if ((_mediaTypes || filter) && types == 0) return {};
    std::vector<Ref<OBMediaItem>> found;
    for (auto& record : store->items(_filters, types, error)) found.push_back(OBMediaItem::make(std::move(record)));
    return found;
}

// Only neighbours are compared, so an album forms one collection only if its items arrive
// together: albums 7, 7, 9 give two collections, but 7, 9, 7 give three. With title grouping each
// item gets a collection of its own.
std::vector<Ref<OBMediaItemCollection>> OBMediaQuery::collections(Ref<OBError>* error) const {
    std::vector<Ref<OBMediaItemCollection>> groups;
    std::vector<Ref<OBMediaItem>> current;
    for (auto& item : items(error)) {
        const bool sameGroup = !current.empty() && (_grouping == OBMediaGroupingAlbum
                                                        ? current.back()->albumPersistentID() == item->albumPersistentID()
                                                        : false);
        if (!current.empty() && !sameGroup) groups.push_back(OBMediaItemCollection::make(std::exchange(current, {})));
        current.push_back(item);
    }
    if (!current.empty()) groups.push_back(OBMediaItemCollection::make(std::move(current)));
    return groups;
}

void OBMediaQuery::obRegister(OBRegistry& r) {
    r.def<OBMediaQuery, OBObject>("OBMediaQuery")
        .classMethod("audiobooksQuery", &OBMediaQuery::audiobooksQuery)
        .exposed("groupingType", &OBMediaQuery::groupingType);
}
