#pragma once
// What the purchase-history cache store and the artwork cache ask of the
// purchase-history client (TolanoVLAPClient): contexts and the visible-items
// fetch request on the cache, and the reset of its polite timers when the
// cache is truncated. The client implements this and makes itself the shared
// provider when it is made; until then nothing is registered and callers treat
// the client as absent.

#include "platform/core/OBObject.h"

#include <string_view>

class OBFetchRequest;
class OBManagedObjectContext;

// Exported by the client, each equal to its own name.
inline constexpr std::string_view kTolanoVLAPClientLastSuccessfulFullUpdateDateDictionary =
    "kTolanoVLAPClientLastSuccessfulFullUpdateDateDictionary";
// Posted after each save of the cache (object: the saved context; the save's details).
inline constexpr std::string_view kTolanoVLAPClientMOCDidSaveNotification = "kTolanoVLAPClientMOCDidSaveNotification";
// Posted by the artwork cache after a download pass met an HTTP 403 (object: the cache).
inline constexpr std::string_view kTolanoArtworkDidTimebombNotification = "kTolanoArtworkDidTimebombNotification";

class TolanoVLAPClientServices {
public:
    virtual ~TolanoVLAPClientServices() = default;

    // A new confinement context on the cache; the caller owns it.
    virtual Ref<OBManagedObjectContext> newManagedObjectContext() = 0;
    // The cache's fetch request of the signed-in account's visible items, a new
    // one on every call: callers narrow it to what they fetch.
    virtual Ref<OBFetchRequest> itemsFetchRequest() = 0;
    // Forgets every account's last full update; whether that was saved.
    virtual bool resetPoliteTimers() = 0;

    // The client, or null before one registered. The provider is held, never owned.
    static TolanoVLAPClientServices* sharedClient();
    static void setSharedClient(TolanoVLAPClientServices* client);
};
