/*
 * Lists the items in the chosen containers by reading their document folders and sync records,
 * then repeats this on a main-queue timer and posts the differences. startQuery does the first
 * gather itself and starts the timer chain; each update matches fresh attributes to the existing
 * items by path. No lock guards the results or the state, so the query belongs on the main thread,
 * where its updates run.
 */
#include "PSMetadataQuery.h"

#include "PSSkyvaultFiles.h"
#include "PSSkyvaultSyncEngine.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBDispatchQueue.h"

#include <algorithm>

OB_REGISTERS(PSMetadataQuery);

namespace {

// 50 of 200 bytes gives 25.0. An empty file counts as complete, which also avoids dividing by
// zero.
double percent(int64_t done, int64_t size) { return size > 0 ? 100.0 * double(done) / double(size) : 100.0; }

// The attributes of one item from its file (or placeholder) and its sync record.
OBDictionary itemAttributes(const std::string& path, const std::string& name, bool local, int64_t size,
                            const OBDictionary& record) {
    // The phase sets the transfer attributes, while the local argument alone sets the downloading
    // status. A phase that matches none of the four tested here adds no percentage and no error.
    const std::string phase = record[PSSkyvaultPhaseKey].string();
    const int64_t done = record[PSSkyvaultProgressKey].longLongValue();
    const bool uploading = phase == PSSkyvaultPhaseUploading;
    const bool downloading = phase == PSSkyvaultPhaseDownloading;
    OBDictionary a{{std::string(PSMetadataItemURLKey), OBValue(OBURL::fileURLWithPath(path))},
                   {std::string(PSMetadataItemPathKey), path},
                   {std::string(PSMetadataItemFSNameKey), name},
                   {std::string(PSMetadataItemFSSizeKey), size},
                   {std::string(PSMetadataUbiquitousItemDownloadingStatusKey),
                    local ? PSMetadataUbiquitousItemDownloadingStatusCurrent : PSMetadataUbiquitousItemDownloadingStatusNotDownloaded},
                   {std::string(PSMetadataUbiquitousItemIsDownloadingKey), downloading},
                   {std::string(PSMetadataUbiquitousItemIsUploadedKey), phase == PSSkyvaultPhaseSynced},
                   {std::string(PSMetadataUbiquitousItemIsUploadingKey), uploading},
                   {std::string(PSMetadataUbiquitousItemHasUnresolvedConflictsKey), false}};
    if (downloading) a.set(std::string(PSMetadataUbiquitousItemPercentDownloadedKey), percent(done, size));
    if (uploading) a.set(std::string(PSMetadataUbiquitousItemPercentUploadedKey), percent(done, size));
    // A synced item reports 100 without looking at the recorded progress.
    if (phase == PSSkyvaultPhaseSynced) a.set(std::string(PSMetadataUbiquitousItemPercentUploadedKey), 100.0);
    if (phase == PSSkyvaultPhaseFailed)
        a.set(std::string(PSMetadataUbiquitousItemUploadingErrorKey),
              OBValue(OBError::make(std::string(OBCocoaErrorDomain), record[PSSkyvaultErrorCodeKey].longLongValue(),
                                    "the item could not be uploaded")));
    return a;
}

OBArray arrayOf(const std::vector<Ref<PSMetadataItem>>& items) {
    OBArray a;
    for (const auto& item : items) a.emplace_back(item);
    return a;
}

}  // namespace

Ref<PSMetadataQuery> PSMetadataQuery::make(PSSkyvaultSyncEngine* engine) {
    return adopt(new PSMetadataQuery(engine ? engine : PSSkyvaultSyncEngine::sharedEngine()));
}

// Turns the scopes into container identifiers. A scope may be the documents scope, meaning every
// container on the device, a path, or a bare identifier.
std::vector<std::string> PSMetadataQuery::scopeIdentifiers() const {
    PSSkyvaultDevice* device = _engine->device();
    std::vector<std::string> ids;
    for (const auto& scope : _scopes) {
        if (scope == PSMetadataQueryUbiquitousDocumentsScope) {
            for (auto& id : device->containerIdentifiers()) ids.push_back(id);
            continue;
        }
        std::string id;
        // locateItem works on item paths, so a made-up item "x" is added to find the container.
        // The first try takes the scope as a container folder, the second as its documents folder.
        if (device->locateItem(scope + "/Documents/x", &id, nullptr) || device->locateItem(scope + "/x", &id, nullptr))
            ids.push_back(id);
        else if (PSSkyvaultDevice::isSafeItemName(scope))
            ids.push_back(scope);
    }
    // unique drops only neighbouring duplicates, so the sort must come first: b, a, b becomes a,
    // b, and no container is gathered twice.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

std::map<std::string, OBDictionary> PSMetadataQuery::gather() const {
    std::map<std::string, OBDictionary> found;
    // With the container unavailable the result is empty, so a running query reports its items as
    // removed at the next update.
    if (!_engine->isContainerAvailable()) return found;
    PSSkyvaultDevice* device = _engine->device();
    const std::string suffix = "." + std::string(PSSkyvaultPlaceholderExtension);
    for (const auto& id : scopeIdentifiers()) {
        const std::string docs = device->documentsPath(id);
        // The record file is read once per container, and each item's record is then looked up by
        // name.
        const OBDictionary state = PSSkyvaultFiles::readDictionary(device->statePath(id));
        for (const auto& entry : OBFileManager::defaultManager()->contentsOfDirectoryAtPath(docs)) {
            // The entry must be longer than the suffix, or the item's name would be empty.
            const bool isPlaceholder = entry.size() > suffix.size() && entry.ends_with(suffix);
            const std::string name = isPlaceholder ? entry.substr(0, entry.size() - suffix.size()) : entry;
            if (!PSSkyvaultDevice::isSafeItemName(name)) continue;
            const std::string path = docs + "/" + name;
            auto size = PSSkyvaultFiles::regularFileSize(path);
            const bool local = size.has_value();
            if (isPlaceholder && local) continue;  // the file itself is listed
            if (isPlaceholder) {
                // A placeholder's own length says nothing about the item, so the size comes from
                // the information stored inside it. One that cannot be read is skipped.
                auto info = PSSkyvaultFiles::readItemInfo(docs + "/" + entry);
                if (!info) continue;
                size = info->size;
            }
            // An entry that is not a regular file, such as a folder, has no size and is left out.
            if (!size) continue;
            // Keyed by the item's path even for a placeholder, so an item keeps its identity when
            // its file arrives.
            found[path] = itemAttributes(path, name, local, *size, state[name].dictionary());
        }
    }
    return found;
}

// The first gather runs inside this call, so both gathering notifications are posted before it
// returns. A query already started returns false and is left as it is.
bool PSMetadataQuery::startQuery() {
    if (_started) return false;
    _started = true;
    _gathering = true;
    // Marks older timers as stale. Start, stop and start again takes the count from 0 to 3; a
    // timer from the first start carries 1 and ends without an update.
    ++_generation;
    post(PSMetadataQueryDidStartGatheringNotification);
    _results.clear();
    for (auto& [path, attributes] : gather()) _results.push_back(PSMetadataItem::make(std::move(attributes)));
    _gathering = false;
    post(PSMetadataQueryDidFinishGatheringNotification);
    scheduleUpdate();
    return true;
}

void PSMetadataQuery::stopQuery() {
    // The results are kept, so they can still be read after the query stops.
    _started = false;
    ++_generation;
}

void PSMetadataQuery::enableUpdates() {
    // Disabling is counted, so only the call that brings the count to zero updates, at once and
    // not at the next tick. Surplus calls change nothing.
    if (_disabled > 0 && --_disabled == 0 && _started) update();
}

Ref<PSMetadataItem> PSMetadataQuery::resultAtIndex(size_t index) const {
    return index < _results.size() ? _results[index] : nullptr;
}

void PSMetadataQuery::scheduleUpdate() {
    // A weak reference lets the query go away while a timer is pending; the block then finds
    // nothing and the chain ends.
    Weak<PSMetadataQuery> weak(this);
    const uint64_t generation = _generation;
    obDispatchAfterSeconds(_interval, obDispatchGetMainQueue(), [weak, generation] {
        Ref<PSMetadataQuery> self = weak.lock();
        if (!self || !self->_started || self->_generation != generation) return;
        self->update();
        // The next tick is set after the update, so a slow gather cannot pile up timers. While
        // updates are disabled the chain goes on, with update returning early.
        self->scheduleUpdate();
    });
}

void PSMetadataQuery::update() {
    if (!_started || _disabled > 0) return;
    auto found = gather();
    std::vector<Ref<PSMetadataItem>> kept, added, changed, removed;
    // With results A and B and a gather of B and C, A is removed, B keeps its object, C is added,
    // and the new list is B, C.
    for (const auto& item : _results) {
        auto it = found.find(item->path());
        if (it == found.end()) {
            removed.push_back(item);
            continue;
        }
        if (item->updateAttributes(std::move(it->second))) changed.push_back(item);
        kept.push_back(item);
        // Erasing each match leaves only new items in the map for the next loop.
        found.erase(it);
    }
    for (auto& [path, attributes] : found) {
        added.push_back(PSMetadataItem::make(std::move(attributes)));
        kept.push_back(added.back());
    }
    // The list is replaced before the post, so observers of the notification read the new results.
    _results = std::move(kept);
    // Nothing is posted when nothing differs, so an idle folder causes no notifications.
    if (added.empty() && changed.empty() && removed.empty()) return;
    post(PSMetadataQueryDidUpdateNotification, {{std::string(PSMetadataQueryUpdateAddedItemsKey), arrayOf(added)},
                                                {std::string(PSMetadataQueryUpdateChangedItemsKey), arrayOf(changed)},
                                                {std::string(PSMetadataQueryUpdateRemovedItemsKey), arrayOf(removed)}});
}

void PSMetadataQuery::post(std::string_view name, OBDictionary userInfo) {
    OBNotificationCenter::defaultCenter()->postNotificationName_object_userInfo(name, this, std::move(userInfo));
}

void PSMetadataQuery::obRegister(OBRegistry& r) {
    r.def<PSMetadataQuery, OBObject>("PSMetadataQuery")
        .exposed("startQuery", &PSMetadataQuery::startQuery)
        .exposed("stopQuery", &PSMetadataQuery::stopQuery)
        .exposed("resultCount", &PSMetadataQuery::resultCount)
        .exposed("isStarted", &PSMetadataQuery::isStarted)
        .exposed("isGathering", &PSMetadataQuery::isGathering);
}
