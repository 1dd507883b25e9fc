#pragma once
// The app's view of the media library: a library-wide media-type filter, the
// did-change notification (posted on the main queue once asked for), the sync
// validity and the entity changes after an anchor, and removal of items.
// Anchors are revisions as decimal strings; "0" is before everything.

#include "platform/core/OBObject.h"
#include "platform/media/OBMediaLibraryStore.h"

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class OBError;
class OBMediaItem;

inline constexpr std::string_view OBMediaLibraryDidChangeNotification = "OBMediaLibraryDidChangeNotification";

// One change of the log, with the anchor that follows it.
struct OBMediaLibraryEntityChange {
    int64_t kind = OBMediaLibraryEntityItem;
    int64_t persistentID = 0;
    bool deleted = false;
    uint64_t mediaTypes = 0;
    std::string anchor;
};

class OBMediaLibrary : public OBObject {
public:
    static OBMediaLibrary* defaultMediaLibrary();

    // The store of the current device root (opened again when the root changes); null when it cannot be opened.
    Ref<OBMediaLibraryStore> store();

    uint64_t filterMediaTypes() const;
    // Queries that do not turn filtering off see only these query media types (0: all).
    void setFilterMediaTypes(uint64_t mediaTypes);

    void beginGeneratingLibraryChangeNotifications();
    void endGeneratingLibraryChangeNotifications();

    std::string syncValidity();
    std::string currentAnchor();
    // Calls the block for each change after the anchor, in order; answers the latest anchor. An anchor
    // that is no revision of this library (or one ahead of it, from a replaced store) starts from "0".
    std::string enumerateEntityChangesAfterAnchor(std::string_view anchor,
                                                  const std::function<void(const OBMediaLibraryEntityChange&, bool* stop)>& block);

    // NO when any delete failed; then nothing was removed.
    bool removeItems(const std::vector<Ref<OBMediaItem>>& items, Ref<OBError>* error = nullptr);

    static void obRegister(OBRegistry&);

private:
    OBMediaLibrary() = default;
    mutable std::mutex _lock;
    Ref<OBMediaLibraryStore> _store;
    std::string _storeFolder;
    uint64_t _filter = 0;
    int _notifyToken = -1;
    int _generating = 0;
};
