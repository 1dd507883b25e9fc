#pragma once
// The loopback store's purchase-history service under "<base>/vlap/", in the
// tagged format ("application/x-vlmp-tagged"): "server-info", "login" (a new
// session id), "update" (the scenario's revision), "databases" (one database),
// "databases/ID/items" (every purchase, preorder and hidden item, and the
// deleted cloud ids) and "databases/ID/extra_data/cloud-artwork-info". The bag
// names it under "purchase-vlap". Without a known store token every route
// answers 401, unless the scenario says the service wants no sign-in.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/net/testing/OBTestHTTPResponder.h"

#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class OBRegistry;
struct OBTestHTTPRequest;
struct SFXItem;

inline constexpr std::string_view SFXPurchaseHistoryPrefix = "/vlap/";

class SFXPurchaseHistory : public OBObject {
public:
    struct Purchase {
        uint64_t storeId = 0;
        uint64_t cloudId = 0;
        std::string title, artist, sortArtist, sortName, genre;
        bool hidden = false;
        bool preorder = false;
        double purchasedAt = 0;    // seconds since 1970; 0: none
        double expectedDate = 0;   // a preorder's
        uint32_t purchasedToken = 0;
        uint8_t contentRating = 0;
        std::string artworkToken, artworkURL;  // in the listing
        std::string fullToken, fullURL;        // in the artwork information
        std::string format = "epub";
        std::string redownloadParams;
        std::string version, displayVersion;
    };

    // The scenario's "purchaseHistory" (README.md); without "items", one purchase per store item.
    static Ref<SFXPurchaseHistory> make(const OBDictionary& configuration, const std::vector<SFXItem>& storeItems);

    // The bag's "purchase-vlap" for the store at `base`.
    OBDictionary bagValue(const std::string& base) const;
    // The answer to a request under "/vlap/".
    OBTestHTTPResponse answer(const OBTestHTTPRequest& request, bool signedIn);
    // A tagged error answer of the service (a 952 with its reconnect interval, say), status 200.
    static OBTestHTTPResponse statusAnswer(uint32_t status, uint32_t reconnectInterval);
    // {"revision", "logins", "itemsRequests": [{"bodyLength", "tokenPairs", "clientIDs"}], "artworkRequests": [cloud ids]}.
    OBDictionary state() const;
    void reset();

    static void obRegister(OBRegistry&);

private:
    SFXPurchaseHistory() = default;
    static OBTestHTTPResponse tagged(std::string body);
    static std::string listingItem(const Purchase& p);
    OBTestHTTPResponse serverInfo() const;
    OBTestHTTPResponse login();
    OBTestHTTPResponse update(const OBTestHTTPRequest& request) const;
    OBTestHTTPResponse databases(const OBTestHTTPRequest& request) const;
    OBTestHTTPResponse items(const OBTestHTTPRequest& request);
    OBTestHTTPResponse artworkInfo(const OBTestHTTPRequest& request);
    bool knowsSession(const OBTestHTTPRequest& request, std::string_view taggedSessionContainer) const;

    OBDictionary _bag;
    bool _signInRequired = true;
    uint32_t _revision = 1;
    uint64_t _databaseId = 1;
    double _pollingSeconds = 300;
    double _forcedRefreshMinutes = 1440;
    bool _updateOnAppFocus = true;
    std::vector<Purchase> _purchases;
    std::vector<uint64_t> _deleted;

    mutable std::mutex _lock;
    std::set<int32_t> _sessions;
    int32_t _nextSession = 0x5EED;
    OBArray _itemsRequests, _artworkRequests;
};
