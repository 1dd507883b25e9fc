/*
 * Keeps the known items in a map by davu id, read from the plist on first use and written back
 * after a lookup's answer is merged. An update hands ids to the plugged-in lookup; a good answer
 * goes through take, which merges, saves and posts, and then through noteOutsideSeries, which
 * remembers the ids that stayed unknown. One mutex guards the map, that memory and the lookup. The
 * private load and save expect it to be held already, while lookups, notifications and completions
 * run without it and may therefore call back into the manager.
 */
#include "FLSeriesManager.h"

#include "FLSeriesItem.h"

#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBProcessInfo.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(FLSeriesManager);

namespace {

// Series data is the store's answer: bounded so a damaged cache or answer cannot take all memory.
constexpr size_t kMaximumItems = 100000;

}  // namespace

Ref<FLSeriesManager> FLSeriesManager::sharedManager() {
    // Built once, on the first call, and leaked so that the manager lives until the process ends,
    // whatever its callers release.
    static FLSeriesManager* const shared =
        makeWithPath(OBProcessInfo::processInfo()->libraryDirectory() + "/FLLibrary/Series.plist").leak();
    return Ref<FLSeriesManager>(shared);
}

Ref<FLSeriesManager> FLSeriesManager::makeWithPath(std::string hostPath) {
    Ref<FLSeriesManager> manager = adopt(new FLSeriesManager(std::move(hostPath)));
    // Answers before it returns, so a caller's completion has already run when the update call
    // comes back. The error keeps the answer from being merged.
    manager->_lookup = [](const std::vector<std::string>&, std::function<void(const OBArray&, Ref<OBError>)> done) {
        done({}, OBError::make("FLSeriesManagerErrorDomain", 1, "No series lookup is available yet"));
    };
    return manager;
}

void FLSeriesManager::setLookup(Lookup lookup) {
    std::lock_guard<std::mutex> hold(_mutex);
    // An empty function is ignored, which keeps _lookup callable at all times: the update path
    // calls it without a check.
    if (lookup) _lookup = std::move(lookup);
}

void FLSeriesManager::load() {
    if (_loaded) return;
    // Set before reading, so a missing or unreadable file is not tried again on each call; the
    // manager then starts with an empty map.
    _loaded = true;
    OBValue stored = OBPropertyListSerialization::propertyListWithContentsOfFile(_path, 0, nullptr, nullptr);
    if (!stored.isArray()) return;
    for (const OBValue& d : stored.array())
        if (Ref<FLSeriesItem> item = FLSeriesItem::makeWithDictionary(d); item && _items.size() < kMaximumItems)
            _items[item->davuId()] = item;
}

void FLSeriesManager::save() {
    OBArray items;
    for (const auto& [id, item] : _items) items.push_back(item->dictionaryRepresentation());
    // Cuts the file name off the path: for "/a/FLLibrary/Series.plist" it creates "/a/FLLibrary",
    // so that the write has a directory to go to.
    OBFileManager::defaultManager()->createDirectoryAtPath(_path.substr(0, _path.rfind('/')), true);
    OBPropertyListSerialization::writePropertyList_toFile_format_error(OBValue(std::move(items)), _path,
                                                                      OBPropertyListBinaryFormat_v1_0, nullptr);
}

// Merges one successful answer. "asked" holds the ids the lookup was given; only those can be
// removed, since an answer says nothing about other books it leaves out.
void FLSeriesManager::take(const OBArray& items, const std::vector<std::string>& asked) {
    OBArray changed, added, removed, updated;
    {
        std::lock_guard<std::mutex> hold(_mutex);
        // Must come before the merge: otherwise stored books would be reported as added, and save
        // would overwrite the file with this answer alone.
        load();
        std::set<std::string> answered;
        for (const OBValue& d : items) {
            Ref<FLSeriesItem> item = FLSeriesItem::makeWithDictionary(d);
            // At the limit new ids are turned away, but a known one is still refreshed because
            // replacing it does not grow the map.
            if (!item || (_items.size() >= kMaximumItems && !_items.count(item->davuId()))) continue;
            // The old item has to be compared before it is replaced below. An item whose buy
            // parameters alone differ is replaced without being listed as updated.
            auto known = _items.find(item->davuId());
            if (known == _items.end()) added.push_back(OBValue(item->davuId()));
            else if (known->second->dictionaryRepresentation() != item->dictionaryRepresentation()) updated.push_back(OBValue(item->davuId()));
            answered.insert(item->davuId());
            _items[item->davuId()] = item;
            // Lists every accepted item, even one equal to what was known, so the file is also
            // written after an answer that repeats known data.
            changed.push_back(OBValue(item->davuId()));
        }
        // What the store was asked for and no longer answers has left its series.
        for (const std::string& id : asked)
            if (!answered.count(id) && _items.erase(id)) removed.push_back(OBValue(id));
        if (!changed.empty() || !removed.empty()) save();
    }
    // Posted after the lock is released: the mutex is not recursive, so an observer that calls the
    // manager on this thread would otherwise deadlock.
    if (!changed.empty())
        OBNotificationCenter::defaultCenter()->postNotificationName_object_userInfo(FLSeriesManagerDidChangeNotification, this,
                                                                                   {{"davuIds", OBValue(changed)}});
    postUpdates(std::move(added), std::move(removed), std::move(updated));
}

void FLSeriesManager::postUpdates(OBArray added, OBArray removed, OBArray updated) {
    // An answer that repeats what is known leaves all three lists empty and posts nothing here.
    if (added.empty() && removed.empty() && updated.empty()) return;
    OBDictionary info;
    if (!added.empty()) info.set(std::string(FLSeriesManagerUpdatesSeriesNotificationUserInfoDavuIDsAddedKey), OBValue(std::move(added)));
    if (!removed.empty()) info.set(std::string(FLSeriesManagerUpdatesSeriesNotificationUserInfoDavuIDsRemovedKey), OBValue(std::move(removed)));
    if (!updated.empty()) info.set(std::string(FLSeriesManagerUpdatesSeriesNotificationUserInfoDavuIDsUpdatedKey), OBValue(std::move(updated)));
    OBNotificationCenter::defaultCenter()->postNotificationName_object_userInfo(FLSeriesManagerUpdatesSeriesNotificationName, this, info);
}

std::vector<std::string> FLSeriesManager::allSeriesItemDavuIds() {
    std::lock_guard<std::mutex> hold(_mutex);
    load();
    std::vector<std::string> ids;
    // The map is ordered by text, so the ids come out as "10" before "9".
    for (const auto& [id, item] : _items)
        if (!item->isContainer()) ids.push_back(id);
    return ids;
}

std::vector<std::string> FLSeriesManager::allSeriesContainerIds() {
    std::lock_guard<std::mutex> hold(_mutex);
    load();
    std::vector<std::string> ids;
    for (const auto& [id, item] : _items)
        if (item->isContainer()) ids.push_back(id);
    return ids;
}

Ref<FLSeriesItem> FLSeriesManager::seriesContainerWithSeriesId(const std::string& seriesId) {
    std::lock_guard<std::mutex> hold(_mutex);
    load();
    // A container without a "seriesId" of its own is found by its davu id: {"davuId": "S",
    // "isContainer": true} answers for "S". If several match, the first in id order wins.
    for (const auto& [id, item] : _items)
        if (item->isContainer() && (item->seriesId() == seriesId || id == seriesId)) return item;
    return nullptr;
}

Ref<FLSeriesItem> FLSeriesManager::seriesItemWithDavuId(const std::string& davuId) {
    std::lock_guard<std::mutex> hold(_mutex);
    load();
    auto it = _items.find(davuId);
    return it == _items.end() ? nullptr : it->second;
}

// Takes no lock itself, because the two lookups it calls each take it and the mutex is not
// recursive. For books 10 and 11 of series S the result is 10, S, 11.
std::vector<Ref<FLSeriesItem>> FLSeriesManager::allSeriesItemsForDavuIDs(const std::vector<std::string>& davuIds) {
    std::vector<Ref<FLSeriesItem>> items;
    std::set<std::string> seen;
    auto add = [&](Ref<FLSeriesItem> item) {
        if (item && seen.insert(item->davuId()).second) items.push_back(std::move(item));
    };
    for (const auto& id : davuIds) {
        Ref<FLSeriesItem> item = seriesItemWithDavuId(id);
        add(item);
        if (item && !item->isContainer() && !item->seriesId().empty()) add(seriesContainerWithSeriesId(item->seriesId()));
    }
    return items;
}

// The books come in the order of their ids, not of their sequence numbers.
std::vector<Ref<FLSeriesItem>> FLSeriesManager::itemsOfSeriesId(const std::string& seriesId) {
    std::lock_guard<std::mutex> hold(_mutex);
    load();
    std::vector<Ref<FLSeriesItem>> items;
    for (const auto& [id, item] : _items)
        if (!item->isContainer() && item->seriesId() == seriesId) items.push_back(item);
    return items;
}

void FLSeriesManager::updateSeriesDavuIds_completion(const std::vector<std::string>& davuIds,
                                                     std::function<void(Ref<OBError>)> completion) {
    Lookup lookup;
    {
        std::lock_guard<std::mutex> hold(_mutex);
        // Copied so that it can be called without the lock. A lookup that answers at once reaches
        // take, which needs the mutex, and setLookup may replace _lookup while this one is still
        // running.
        lookup = _lookup;
    }
    // A pending lookup does not keep the manager alive. If the manager is gone when the answer
    // comes, nothing is merged, but the completion is still called.
    Weak<FLSeriesManager> weak(this);
    lookup(davuIds, [weak, davuIds, completion](const OBArray& items, Ref<OBError> error) {
        if (Ref<FLSeriesManager> self = weak.lock(); self && !error) {
            // This order matters: noteOutsideSeries counts an id as outside when it is not in the
            // map, so the answer has to be merged first. After an error neither step runs, and the
            // ids can be asked for again.
            self->take(items, davuIds);
            self->noteOutsideSeries(davuIds);
        }
        if (completion) completion(error);
    });
}

// An id that take has just removed is noted here as well, so from then on only a recheck or
// another direct update asks for it.
void FLSeriesManager::noteOutsideSeries(const std::vector<std::string>& asked) {
    std::lock_guard<std::mutex> hold(_mutex);
    for (const auto& id : asked)
        if (!_items.count(id) && _outsideSeries.size() < kMaximumItems) _outsideSeries.insert(id);
}

void FLSeriesManager::updateSeriesWithDavuIds(const std::vector<std::string>& davuIds) {
    std::vector<std::string> unknown;
    {
        std::lock_guard<std::mutex> hold(_mutex);
        load();
        for (const auto& id : davuIds)
            if (!_items.count(id) && !_outsideSeries.count(id)) unknown.push_back(id);
    }
    // Called outside the block above, since the callee takes the mutex itself.
    if (!unknown.empty()) updateSeriesDavuIds_completion(unknown, nullptr);
}

void FLSeriesManager::updateAndRecheckDavuID(const std::string& davuId) {
    // Goes past both the known items and _outsideSeries, so the lookup is asked in either case.
    if (!davuId.empty()) updateSeriesDavuIds_completion({davuId}, nullptr);
}

void FLSeriesManager::fetchBuyParametersForSeriesItemWithDavuId_completionHandler(
    const std::string& davuId, std::function<void(const std::string&, Ref<OBError>)> handler) {
    if (!handler) return;
    // Here the handler runs before the method returns, and no lookup is made.
    if (davuId.empty()) return handler({}, OBError::make("FLSeriesManagerErrorDomain", 2, "No store identifier to look up"));
    Weak<FLSeriesManager> weak(this);
    updateSeriesDavuIds_completion({davuId}, [weak, davuId, handler](Ref<OBError> error) {
        Ref<FLSeriesManager> self = weak.lock();
        // The completion runs after take, so this reads the item just merged. After an error no
        // item is read, so an older offer is not passed off as current.
        Ref<FLSeriesItem> item = self && !error ? self->seriesItemWithDavuId(davuId) : nullptr;
        handler(item && !item->isContainer() ? item->buyParameters() : std::string(), error);
    });
}

void FLSeriesManager::obRegister(OBRegistry& r) {
    r.def<FLSeriesManager, OBObject>("FLSeriesManager")
        .classMethod("sharedManager", &FLSeriesManager::sharedManager)
        .exposed("allSeriesItemDavuIds", &FLSeriesManager::allSeriesItemDavuIds)
        .exposed("allSeriesContainerIds", &FLSeriesManager::allSeriesContainerIds)
        .exposed("updateAndRecheckDavuID:", &FLSeriesManager::updateAndRecheckDavuID);
}
