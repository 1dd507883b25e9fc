/*
 * Gives the app one shared library object that opens the store on demand and passes reads and
 * removals to it. Most work starts with store(), which takes the lock itself; the lock is a plain
 * mutex, so store() must not be called while it is held. Changes reach the app in two ways: a
 * counted registration that reposts the system-wide notification, and a walk through the change
 * log from an anchor.
 */
#include "OBMediaLibrary.h"

#include "platform/core/OBError.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/media/OBMediaItem.h"
#include "platform/system/PSNotifyCenter.h"

#include <charconv>

OB_REGISTERS(OBMediaLibrary);

OBMediaLibrary* OBMediaLibrary::defaultMediaLibrary() {
    // Leaked on purpose of lifetime: the notification block captures the bare pointer.
    static OBMediaLibrary* library = adopt(new OBMediaLibrary).leak();
    return library;
}

Ref<OBMediaLibraryStore> OBMediaLibrary::store() {
    std::lock_guard g(_lock);
    const std::string folder = OBMediaLibraryStore::defaultFolder();
    // Opens again when the device root has moved or the file on disk is no longer the one opened.
    // A failed open leaves null here, so the next call tries again.
    if (!_store || folder != _storeFolder || _store->isReplaced()) {
        _store = OBMediaLibraryStore::openInFolder(folder, nullptr);
        _storeFolder = folder;
    }
    return _store;
}

uint64_t OBMediaLibrary::filterMediaTypes() const {
    std::lock_guard g(_lock);
    return _filter;
}

void OBMediaLibrary::setFilterMediaTypes(uint64_t mediaTypes) {
    std::lock_guard g(_lock);
    _filter = mediaTypes;
}

void OBMediaLibrary::beginGeneratingLibraryChangeNotifications() {
    std::lock_guard g(_lock);
    // Calls nest: only the first begin registers, and only the end that matches it cancels.
    if (_generating++ > 0) return;
    PSNotifyCenter::shared()->registerDispatch(OBMediaLibraryChangedNotifyName, &_notifyToken, obDispatchGetMainQueue(), [this](int) {
        OBNotificationCenter::defaultCenter()->postNotificationName_object(OBMediaLibraryDidChangeNotification, this);
    });
}

void OBMediaLibrary::endGeneratingLibraryChangeNotifications() {
    std::lock_guard g(_lock);
    // An end without a begin is ignored, so the count stays at 0 or above.
    if (_generating == 0 || --_generating > 0) return;
    PSNotifyCenter::shared()->cancel(_notifyToken);
    _notifyToken = -1;
}

std::string OBMediaLibrary::syncValidity() {
    Ref<OBMediaLibraryStore> s = store();
    return s ? s->syncValidity() : std::string();
}

std::string OBMediaLibrary::currentAnchor() {
    Ref<OBMediaLibraryStore> s = store();
    return std::to_string(s ? s->revision() : 0);
}

std::string OBMediaLibrary::enumerateEntityChangesAfterAnchor(
    std::string_view anchor, const std::function<void(const OBMediaLibraryEntityChange&, bool* stop)>& block) {
    Ref<OBMediaLibraryStore> s = store();
    if (!s) return std::string(anchor);
    int64_t after = 0;
    auto [end, ec] = std::from_chars(anchor.data(), anchor.data() + anchor.size(), after);
    const int64_t current = s->revision();
    // With revision 40, the anchors "", "12x", "-3" and "55" all start from 0, while "12" is taken
    // as it is.
    if (ec != std::errc() || end != anchor.data() + anchor.size() || after < 0 || after > current) after = 0;
    std::string latest = std::to_string(after);
    bool stop = false;
    for (const auto& c : s->changesAfter(after)) {
        latest = std::to_string(c.revision);
        block({c.kind, c.persistentID, c.deleted, c.mediaTypes, latest}, &stop);
        if (stop) break;
    }
    return stop ? latest : std::to_string(std::max(after, current));
}

bool OBMediaLibrary::removeItems(const std::vector<Ref<OBMediaItem>>& items, Ref<OBError>* error) {
    Ref<OBMediaLibraryStore> s = store();
    if (!s) {
        if (error) *error = OBError::make(std::string(OBMediaLibraryErrorDomain), 6, "the media library cannot be opened");
        return false;
    }
    std::vector<int64_t> pids;
    for (const auto& i : items)
        if (i) pids.push_back(i->persistentID());
    return s->removeItems(pids, error);
}

void OBMediaLibrary::obRegister(OBRegistry& r) {
    r.def<OBMediaLibrary, OBObject>("OBMediaLibrary")
        .factory(nullptr)
        .classMethod("defaultMediaLibrary", &OBMediaLibrary::defaultMediaLibrary)
        .exposed("beginGeneratingLibraryChangeNotifications", &OBMediaLibrary::beginGeneratingLibraryChangeNotifications)
        .exposed("endGeneratingLibraryChangeNotifications", &OBMediaLibrary::endGeneratingLibraryChangeNotifications)
        .exposed("syncValidity", &OBMediaLibrary::syncValidity);
}
