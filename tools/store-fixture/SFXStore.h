#pragma once
// The loopback store's answers and what it remembers: sign-ins, purchases, the
// download queues per account, finish and cancel reports, preorders, and the
// files it serves by byte range. Every answer is a property list whose item
// dictionaries use Tradewell's download metadata keys; the bag points every
// key at this store.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/net/testing/OBTestHTTPResponder.h"
#include "tools/store-fixture/SFXKeyValueStore.h"
#include "tools/store-fixture/SFXPurchaseHistory.h"
#include "tools/store-fixture/SFXScenario.h"
#include "tools/store-fixture/SFXInApp.h"
#include "tools/store-fixture/SFXMediaSocial.h"
#include "tools/store-fixture/SFXStoreExtras.h"
#include "tools/store-fixture/SFXPlayActivity.h"
#include "tools/store-fixture/SFXUpdatableAssets.h"
#include "tools/store-fixture/SFXPreferenceService.h"
#include "tools/store-fixture/SFXSubscriptions.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class OBError;
class OBRegistry;

// The header a signed-in request carries its token in.
inline constexpr std::string_view SFXTokenHeader = "VSHTTPHeaderXToken";
// Its kind ("M", "P"), recorded with each buy.
inline constexpr std::string_view SFXTokenTypeHeader = "VSHTTPHeaderXTokenType";
// The page bounds of a queue load, and the keys of a "more" range: the store framework's load-more
// words (`kVILoadMoreStartIDParameter`, `kVILoadMoreEndIDParameter`), which its reader and the queue's
// pages use for both.
inline constexpr std::string_view SFXLoadMoreStartIDParameter = "startId";
inline constexpr std::string_view SFXLoadMoreEndIDParameter = "endId";
inline constexpr std::string_view SFXLoadMoreStartKey = "startId";
inline constexpr std::string_view SFXLoadMoreEndKey = "endId";

class SFXStore : public OBObject {
public:
    // Reads every file of the scenario (its chunk digests are made once); null with the error
    // when one cannot be read.
    static Ref<SFXStore> make(Ref<SFXScenario> scenario, Ref<OBError>* outError);

    // "http://127.0.0.1:<port>", the start of every URL the store hands out.
    void setBaseURL(std::string base);
    const std::string& baseURL() const noexcept { return _base; }
    // "https://127.0.0.1:<port>" of the TLS listener, when there is one.
    void setSecureBaseURL(std::string base);

    // The answer to one request; a path the store does not serve answers 404.
    OBTestHTTPResponse answer(const OBTestHTTPRequest& request);
    // Everything the store remembers, for `GET /_fixture/state`.
    OBDictionary state() const;
    // Back to the scenario as it started.
    void reset();
    // Publishes a client's updatable-asset manifest ({"client", "version"}); false when it has none of that version.
    bool publishUpdatableAssets(const OBValue& request);

    // A request's parameters: its query, then its body (a form, a property list or JSON object).
    static OBDictionary parameters(const OBTestHTTPRequest& request);
    // A property list answer, as every store route gives one.
    static OBTestHTTPResponse propertyListAnswer(const OBValue& value, int status = 200);

    static void obRegister(OBRegistry&);

private:
    struct File {
        std::shared_ptr<const std::string> bytes;
        std::string md5;
    };
    struct Queued {
        uint64_t dsid = 0;
        std::string queue;
        uint64_t itemId = 0;
        std::string transactionId;
    };
    using Route = OBTestHTTPResponse (SFXStore::*)(const OBTestHTTPRequest&, const OBDictionary&, const SFXAccount*);

    SFXStore() = default;
    static const std::map<std::string, Route, std::less<>>& routes();
    static const std::map<std::string, std::string, std::less<>>& queueOfBagKey();

    OBTestHTTPResponse storeAnswer(const std::string& key, const OBTestHTTPRequest& request);
    // The purchase-history service's routes, under "/vlap/".
    OBTestHTTPResponse purchaseHistoryAnswer(const OBTestHTTPRequest& request);
    OBTestHTTPResponse bag() const;
    OBTestHTTPResponse file(const OBTestHTTPRequest& request) const;
    OBTestHTTPResponse buy(const OBTestHTTPRequest&, const OBDictionary& p, const SFXAccount* account);
    OBTestHTTPResponse queueCount(const OBTestHTTPRequest&, const OBDictionary& p, const SFXAccount* account);
    OBTestHTTPResponse queuePage(const OBTestHTTPRequest&, const OBDictionary& p, const SFXAccount* account);
    OBTestHTTPResponse automaticPage(const OBTestHTTPRequest&, const OBDictionary& p, const SFXAccount* account);
    OBTestHTTPResponse finish(const OBTestHTTPRequest&, const OBDictionary& p, const SFXAccount* account);
    OBTestHTTPResponse cancel(const OBTestHTTPRequest&, const OBDictionary& p, const SFXAccount* account);
    OBTestHTTPResponse preorderCount(const OBTestHTTPRequest&, const OBDictionary& p, const SFXAccount* account);
    OBTestHTTPResponse preorderLoad(const OBTestHTTPRequest&, const OBDictionary& p, const SFXAccount* account);
    OBTestHTTPResponse preorderCancel(const OBTestHTTPRequest&, const OBDictionary& p, const SFXAccount* account);
    OBTestHTTPResponse signIn(const OBTestHTTPRequest&, const OBDictionary& p, const SFXAccount* account);
    OBTestHTTPResponse signInAnswer(const SFXAccount& account) const;
    OBTestHTTPResponse ping(const OBTestHTTPRequest& request);

    // A scripted buy answer as it goes out: the addresses filled in, a "set-auth-token" of true made
    // a new token of the account.
    OBValue scriptedBuyAnswer(const OBValue& scripted, const SFXAccount& account);
    OBValue withAddresses(const OBValue& value) const;
    OBDictionary newAuthToken(const SFXAccount& account);
    void recordBuy(const OBTestHTTPRequest& request, const OBDictionary& p, const SFXAccount* account, uint64_t itemId, bool bought);
    // The side services: family, lookups, nearby applications, claims, ownership, passes, ask to buy.
    OBTestHTTPResponse familyInfo(const OBTestHTTPRequest&, const OBDictionary& p, const SFXAccount* account);
    OBTestHTTPResponse platformLookup(const OBTestHTTPRequest&, const OBDictionary& p, const SFXAccount* account);
    OBTestHTTPResponse nearbyApps(const OBTestHTTPRequest&, const OBDictionary& p, const SFXAccount* account);
    OBTestHTTPResponse claim(const OBTestHTTPRequest&, const OBDictionary& p, const SFXAccount* account);
    OBTestHTTPResponse ownsCheck(const OBTestHTTPRequest&, const OBDictionary& p, const SFXAccount* account);
    OBTestHTTPResponse addCreditPass(const OBTestHTTPRequest&, const OBDictionary& p, const SFXAccount* account);
    OBTestHTTPResponse askToBuy(const OBTestHTTPRequest&, const OBDictionary& p, const SFXAccount* account);
    bool isSignedIn(const OBTestHTTPRequest& request) const;
    // The account requests: sign-out, password settings, push notification types.
    OBTestHTTPResponse logout(const OBTestHTTPRequest& request, const OBDictionary& p, const SFXAccount* account);
    OBTestHTTPResponse registerPushToken(const OBTestHTTPRequest& request, const OBDictionary& p, const SFXAccount* account);
    OBTestHTTPResponse bandletMetrics(const OBTestHTTPRequest& request, const OBDictionary& p, const SFXAccount* account);
    // The bag's "push-notifications", unless the scenario's services say "pushNotifications": false.
    void addPushNotificationsBagValue(OBDictionary& bag) const;
    OBArray soundFilesBagValue(const OBValue& names) const;
    OBTestHTTPResponse updatePasswordSettings(const OBTestHTTPRequest& request, const OBDictionary& p, const SFXAccount* account);
    OBTestHTTPResponse pushNotificationType(const OBTestHTTPRequest& request, const OBDictionary& p, const SFXAccount* account);
    OBTestHTTPResponse enabledMediaTypes(const OBTestHTTPRequest& request, const OBDictionary& p, const SFXAccount* account);
    OBTestHTTPResponse registerMediaTypes(const OBTestHTTPRequest& request, const OBDictionary& p, const SFXAccount* account);
    void addAutomaticDownloadConfigurations(OBDictionary& bag) const;
    OBDictionary lookupResults(const OBDictionary& p) const;
    // A lookup result's cover template and store page; the page itself, a small XHTML document.
    void addProductAddresses(OBDictionary& result, const SFXItem& item) const;
    OBTestHTTPResponse productPage(const OBTestHTTPRequest&, const OBDictionary& p, const SFXAccount* account);
    // "p2-content-restore": the restore of purchases after a device restore (SFXContentRestore.cpp).
    OBTestHTTPResponse contentRestore(const OBTestHTTPRequest&, const OBDictionary& p, const SFXAccount* account);
    void addContentRestoreConfiguration(OBDictionary& bag) const;
    // "p2-podcast-restore": one podcast episode restored a request (SFXPodcastRestore.cpp).
    OBTestHTTPResponse podcastRestore(const OBTestHTTPRequest&, const OBDictionary& p, const SFXAccount* account);
    // The book app's store front: its tabs, welcome page and store link patterns (SFXStoreFront.cpp).
    void addStoreFrontBagValues(OBDictionary& bag) const;
    // "available-book-updates" and "view-book-update-params" (SFXBookUpdates.cpp).
    OBTestHTTPResponse availableBookUpdates(const OBTestHTTPRequest&, const OBDictionary& p, const SFXAccount* account);
    OBTestHTTPResponse bookUpdateParameters(const OBTestHTTPRequest&, const OBDictionary& p, const SFXAccount* account);
    // Book series in the lookup: an item's place in its series and its offer; a series itself (SFXSeries.cpp).
    void addSeriesFields(OBDictionary& result, const SFXItem& item) const;
    void addItemOffer(OBDictionary& result, const SFXItem& item) const;
    std::optional<OBDictionary> seriesResult(const std::string& seriesId) const;
    // "VIURLBagKeyPersonalizeOffers": the offers of items for the request's account (SFXPersonalizeOffers.cpp).
    OBTestHTTPResponse personalizeOffers(const OBTestHTTPRequest&, const OBDictionary& p, const SFXAccount* account);
    bool hasBought(uint64_t dsid, uint64_t itemId) const;
    // "kvs-getall" and "kvs-putall", for the request's account.
    OBTestHTTPResponse keyValueSync(const OBTestHTTPRequest&, const OBDictionary& p, const SFXAccount* account);

    // The answer of a route that wants a sign-in, to a request without a known token.
    static OBTestHTTPResponse signInNeeded(const std::string& key);
    OBTestHTTPResponse preferenceServiceAnswer(const OBTestHTTPRequest& request);
    // The account of the request's token; else the scenario's first (for routes that want none).
    const SFXAccount* accountOfRequest(const OBTestHTTPRequest& request) const;
    std::string queueOfItem(const SFXItem& item) const;
    std::string storeURL(std::string_view key) const { return _base + "/store/" + std::string(key); }
    OBDictionary itemDictionary(const SFXItem& item, const std::string& transactionId) const;
    OBValue assetDictionary(const SFXItem& item) const;
    OBArray chunkDigests(const SFXItem& item) const;
    OBArray queuedItems(uint64_t dsid, const std::string& queue, uint64_t start, uint64_t end) const;
    void queueItem(uint64_t dsid, const SFXItem& item);
    // Takes the first matching download off the queue; false when none matched.
    bool dequeue(const std::function<bool(const Queued&)>& matches);
    void startOver();

    Ref<SFXScenario> _scenario;
    std::map<std::string, File> _files;
    std::string _base;
    std::string _secureBase;

    mutable std::mutex _lock;
    std::set<std::string> _knownTokens;
    std::vector<Queued> _queue;
    std::vector<SFXPreorder> _preorders;
    std::map<uint64_t, size_t> _buyAnswersUsed;
    std::map<std::string, uint64_t> _issuedTokens;  // tokens a buy answer handed out -> their account
    OBArray _purchases, _finished, _cancelled, _cancelledPreorders, _signIns;
    OBArray _buys, _pings;
    OBArray _logouts, _passwordSettings, _pushNotificationTypes, _registeredMediaTypes, _pushTokens, _bandletMetrics;
    uint64_t _nextTransaction = 0;
    Ref<SFXKeyValueStore> _keyValues = SFXKeyValueStore::make();
    Ref<SFXSubscriptions> _subscriptions;
    Ref<SFXInApp> _inApp;
    Ref<SFXMediaSocial> _mediaSocial;
    Ref<SFXStoreExtras> _extras;
    Ref<SFXPlayActivity> _playActivity;
    Ref<SFXUpdatableAssets> _updatableAssets;
    Ref<SFXPreferenceService> _preferenceService;
    Ref<SFXPurchaseHistory> _purchaseHistory;
};
