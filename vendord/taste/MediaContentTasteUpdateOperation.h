#pragma once
// One exchange with the preference service: local changes posted, else the
// full list fetched unless the account's cached answer is younger than the
// bag's sync interval. The answer's ETag is the revision and goes back as
// "If-Match" / "If-None-Match"; a 304 keeps the cached bytes. The cache is
// one file per account under Library/Caches/com.orivane.vendord/MediaContentTaste.

#include "platform/core/OBData.h"
#include "platform/core/OBError.h"
#include "platform/frameworks/storefw/VIOperation.h"
#include "platform/frameworks/tradewell/VSVMediaContentTasteItemUpdate.h"
#include "platform/frameworks/tradewell/VSVMediaContentTasteUpdateResponse.h"

#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

class OBObject;
class OBRegistry;

inline constexpr std::string_view MediaContentTasteSyncURLBagKey = "preference-service-sync-url";
inline constexpr std::string_view MediaContentTasteSyncPeriodBagKey = "preference-service-scheduled-sync-period-in-minutes";
inline constexpr std::string_view MediaContentTasteResponseTimeKey = "_MediaContentTasteUpdateResponseTimeIntervalSinceReferenceDate";
inline constexpr std::string_view MediaContentTasteNonMediaItemsDatabaseProperty = "NonMediaItemStoreVeskIds";
// Parameters of one liked-state query.
inline constexpr size_t MediaContentTasteLikedStateBatchSize = 250;
// Answers past this are refused rather than cached.
inline constexpr size_t MediaContentTasteMaximumResponseLength = 16 * 1024 * 1024;

class MediaContentTasteUpdateOperation : public VIOperation {
public:
    using Updates = std::vector<VSVMediaContentTasteItemUpdate>;
    // The cached answer of one account: the response's status and headers, its bytes and the exchange's time.
    struct CachedResponse {
        int64_t statusCode = 200;
        OBDictionary headers;
        OBData data;
        std::optional<double> time;
    };

    static Ref<MediaContentTasteUpdateOperation> make() { return adopt(new MediaContentTasteUpdateOperation()); }

    Updates contentTasteItemUpdates() const;
    void setContentTasteItemUpdates(Updates updates);
    bool shouldInvalidateLocalCache() const;
    void setShouldInvalidateLocalCache(bool invalidate);
    Ref<VSVMediaContentTasteUpdateResponse> response() const;

    static void removeAllCachedResponses();
    static std::string _mediaContentTasteCacheDirectoryPath();
    static std::string _mediaContentTasteSyncURLResponseCacheFilePathForAccount(int64_t account);
    static std::optional<CachedResponse> _cachedMediaContentSyncURLResponseForAccount(int64_t account);
    static void _storeCachedMediaContentSyncURLResponse_forAccount(const std::optional<CachedResponse>& response, int64_t account);
    static std::string _ETagValueWithHeaders(const OBDictionary& headers);
    static int64_t _revisionIDForHeaders(const OBDictionary& headers);
    // The encoded changes (none without changes).
    static std::optional<OBData> _getDataForContentTasteItemUpdates(const Updates& updates);
    static Ref<VSVMediaContentTasteUpdateResponse> _responseWithResponseData_expirationDate_revisionID_isCachedResponse(
        const std::optional<OBData>& data, double expirationDate, uint64_t revisionID, bool cached);

    // The liked states into the media library: store items (tracks, albums through their representative
    // track; those missing imported, those the import cannot make remembered and never tried again),
    // playlists (those missing added), and one library entity.
    static void _saveVeskIdLikedStatesToLibrary(const std::map<int64_t, int64_t>& states);
    static void _savePlaylistGlobalIdLikedStatesToLibrary(const std::map<std::string, int64_t>& states);
    static void _setLikedState_forEntity(int64_t state, OBObject* entity);

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    MediaContentTasteUpdateOperation() = default;
    // A POST the service accepted without its list: the changes merged into the cached list.
    Ref<VSVMediaContentTasteUpdateResponse> mergedResponse(const Updates& included, const std::optional<CachedResponse>& cached,
                                                           double expiration, uint64_t revision, OBData* data) const;
    void finish(Ref<VSVMediaContentTasteUpdateResponse> response, Ref<OBError> error);
    // The answer's items, then the included changes, as liked states of the media library.
    static void saveLikedStates(const VSVMediaContentTasteUpdateResponse& response, const Updates& included);

    mutable std::mutex _lock;
    Updates _contentTasteItemUpdates;
    bool _shouldInvalidateLocalCache = false;
    Ref<VSVMediaContentTasteUpdateResponse> _response;
};
