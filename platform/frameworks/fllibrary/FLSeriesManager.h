#pragma once
// The book series the library knows: for store ids ("davu ids") of books and
// series, the series items and containers, kept across launches in a binary
// plist. What a series holds comes from a lookup, which the app's store side
// plugs in (the store's series lookup); until then the default lookup answers
// an error, so nothing is ever reported as looked up when it was not. Books a
// lookup found in no series are not asked again by `updateSeriesWithDavuIds`
// for the rest of the process.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class FLSeriesItem;
class OBError;
class OBRegistry;

// Posted (any thread) after the known series changed; user info "davuIds".
inline constexpr std::string_view FLSeriesManagerDidChangeNotification = "FLSeriesManagerDidChangeNotification";
// Posted (the lookup's thread) when a lookup added, removed or changed items: under each key an array of
// davu ids, present only when not empty. A removed id is one a lookup was asked for and no longer answers.
inline constexpr std::string_view FLSeriesManagerUpdatesSeriesNotificationName = "FLSeriesManagerUpdatesSeriesNotificationName";
inline constexpr std::string_view FLSeriesManagerUpdatesSeriesNotificationUserInfoDavuIDsAddedKey =
    "FLSeriesManagerUpdatesSeriesNotificationUserInfoDavuIDsAddedKey";
inline constexpr std::string_view FLSeriesManagerUpdatesSeriesNotificationUserInfoDavuIDsRemovedKey =
    "FLSeriesManagerUpdatesSeriesNotificationUserInfoDavuIDsRemovedKey";
inline constexpr std::string_view FLSeriesManagerUpdatesSeriesNotificationUserInfoDavuIDsUpdatedKey =
    "FLSeriesManagerUpdatesSeriesNotificationUserInfoDavuIDsUpdatedKey";

class FLSeriesManager : public OBObject {
public:
    // Given store ids, answers the item dictionaries (FLSeriesItem's form) of
    // those books and of the series they belong to, or an error.
    using Lookup = std::function<void(const std::vector<std::string>& davuIds,
                                      std::function<void(const OBArray& items, Ref<OBError> error)> done)>;

    static Ref<FLSeriesManager> sharedManager();
    static Ref<FLSeriesManager> makeWithPath(std::string hostPath);

    void setLookup(Lookup lookup);

    std::vector<std::string> allSeriesItemDavuIds();
    std::vector<std::string> allSeriesContainerIds();
    Ref<FLSeriesItem> seriesContainerWithSeriesId(const std::string& seriesId);
    Ref<FLSeriesItem> seriesItemWithDavuId(const std::string& davuId);
    // The items of the ids and the containers of their series, each once, in the order of the ids.
    std::vector<Ref<FLSeriesItem>> allSeriesItemsForDavuIDs(const std::vector<std::string>& davuIds);
    std::vector<Ref<FLSeriesItem>> itemsOfSeriesId(const std::string& seriesId);

    void updateSeriesWithDavuIds(const std::vector<std::string>& davuIds);
    void updateSeriesDavuIds_completion(const std::vector<std::string>& davuIds, std::function<void(Ref<OBError>)> completion);
    // Looks the series up again, even when it is known.
    void updateAndRecheckDavuID(const std::string& davuId);
    // The buy parameters of a series book's current offer: the book is looked up again (an offer may have
    // changed since the last lookup), then the handler has the item's "buyParams" (empty when the store
    // gave none) or the lookup's error, where the lookup answers.
    void fetchBuyParametersForSeriesItemWithDavuId_completionHandler(const std::string& davuId,
                                                                     std::function<void(const std::string& buyParameters, Ref<OBError> error)> handler);

    static void obRegister(OBRegistry&);

private:
    explicit FLSeriesManager(std::string path) : _path(std::move(path)) {}
    void load();
    void save();
    void take(const OBArray& items, const std::vector<std::string>& asked);
    void postUpdates(OBArray added, OBArray removed, OBArray updated);
    void noteOutsideSeries(const std::vector<std::string>& asked);

    std::string _path;
    std::mutex _mutex;
    bool _loaded = false;
    std::map<std::string, Ref<FLSeriesItem>> _items;  // by davu id (containers by their series id)
    std::set<std::string> _outsideSeries;  // asked and answered as in no series, this process
    Lookup _lookup;
};
