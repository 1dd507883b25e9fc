/*
 * Answers a tagged-format purchase service from a list of purchases fixed when the object is made.
 * Requests enter through answer(), which checks sign-in, picks a handler by path and wraps the
 * result as tagged containers. A client must log in first: login() issues a session number, and
 * the update, database, item and artwork handlers look it up before they answer. The configuration
 * and purchases are read without the lock because only make() writes them, while the sessions and
 * the two request logs change at run time and are guarded by _lock.
 */
#include "tools/store-fixture/SFXPurchaseHistory.h"

#include "platform/core/OBRuntime.h"
#include "platform/net/testing/OBTestHTTPRecorder.h"
#include "tools/store-fixture/SFXScenario.h"
#include "tools/store-fixture/SFXStore.h"
#include "tools/store-fixture/SFXTaggedWriter.h"

#include <algorithm>

OB_REGISTERS(SFXPurchaseHistory);

namespace {

using W = SFXTaggedWriter;

// Derived cloud ids start above the 32-bit range, so a client that cuts them to 32 bits ends up
// with a different id.
constexpr uint64_t kDefaultCloudIdBase = 5000000000;
// Travels in the "mstt" entry of a tagged "merr" body, not as the HTTP status.
constexpr uint32_t kBadSessionStatus = 400;

// A value that is not a string reads as empty, and listingItem() then leaves most such entries
// out.
std::string text(const OBValue& v) { return v.isString() ? v.string() : std::string(); }

// Fills in what a sparse entry lacks, so that a lone "storeId" is enough. With storeId 1001 the
// cloud id becomes 5000001001, the purchased token 1002 and the redownload parameters
// "salableAdamId=1001".
SFXPurchaseHistory::Purchase purchaseWithJSON(const OBValue& d) {
    SFXPurchaseHistory::Purchase p;
    p.storeId = d["storeId"].unsignedLongLongValue();
    p.cloudId = d["cloudId"].isNumber() ? d["cloudId"].unsignedLongLongValue() : kDefaultCloudIdBase + p.storeId;
    p.title = text(d["title"]);
    p.artist = text(d["artist"]);
    p.sortArtist = text(d["sortArtist"]);
    p.sortName = text(d["sortName"]);
    p.genre = text(d["genre"]);
    p.hidden = d["hidden"].boolValue();
    p.preorder = d["preorder"].boolValue();
    p.purchasedAt = d["purchasedAt"].doubleValue();
    p.expectedDate = d["expectedDate"].doubleValue();
    // The added 1 keeps a derived token from being 0, which listingItem() takes as no token. An
    // explicit 0 in the scenario is kept, and is the way to list a purchase without one.
    p.purchasedToken = d["purchasedToken"].isNumber() ? uint32_t(d["purchasedToken"].unsignedLongLongValue()) : uint32_t(p.cloudId % 100000 + 1);
    p.contentRating = uint8_t(d["contentRating"].unsignedLongLongValue());
    p.artworkToken = text(d["artworkToken"]);
    p.artworkURL = text(d["artworkURL"]);
    p.fullToken = text(d["fullToken"]);
    p.fullURL = text(d["fullURL"]);
    // Assigned only for a string, so that the member's default "epub" survives when the key is
    // missing.
    if (d["format"].isString()) p.format = d["format"].string();
    p.redownloadParams = d["redownloadParams"].isString() ? d["redownloadParams"].string() : "salableAdamId=" + std::to_string(p.storeId);
    p.version = text(d["version"]);
    p.displayVersion = text(d["displayVersion"]);
    return p;
}

}  // namespace

// Each setting is assigned only when its key has the expected type; otherwise the default in the
// class declaration stands.
Ref<SFXPurchaseHistory> SFXPurchaseHistory::make(const OBDictionary& c, const std::vector<SFXItem>& storeItems) {
    Ref<SFXPurchaseHistory> h = adopt(new SFXPurchaseHistory());
    if (c["revision"].isNumber()) h->_revision = uint32_t(c["revision"].unsignedLongLongValue());
    if (c["databaseId"].isNumber()) h->_databaseId = c["databaseId"].unsignedLongLongValue();
    if (c["pollingSeconds"].isNumber()) h->_pollingSeconds = c["pollingSeconds"].doubleValue();
    if (c["forcedRefreshMinutes"].isNumber()) h->_forcedRefreshMinutes = c["forcedRefreshMinutes"].doubleValue();
    if (c["updateOnAppFocus"].isNumber()) h->_updateOnAppFocus = c["updateOnAppFocus"].boolValue();
    if (c["signInRequired"].isNumber()) h->_signInRequired = c["signInRequired"].boolValue();
    h->_bag = c["bag"].dictionary();
    // An empty "items" array counts as given and leaves the account without purchases. Only a
    // missing or non-array value falls back to the store's items.
    if (c["items"].isArray()) {
        for (const OBValue& item : c["items"].array()) h->_purchases.push_back(purchaseWithJSON(item));
    } else {
        // Goes through purchaseWithJSON() so that store items get the same derived cloud id, token
        // and redownload parameters as scripted ones.
        for (const SFXItem& item : storeItems)
            h->_purchases.push_back(purchaseWithJSON(OBValue(OBDictionary{{"storeId", OBValue(item.itemId)},
                                                                          {"title", OBValue(item.title)},
                                                                          {"artist", OBValue(item.artist)}})));
    }
    // These are cloud ids and are not matched against the purchases, so an id may be reported
    // deleted without ever having been listed.
    for (const OBValue& id : c["deleted"].array()) h->_deleted.push_back(id.unsignedLongLongValue());
    return h;
}

OBDictionary SFXPurchaseHistory::bagValue(const std::string& base) const {
    // The prefix brings its own leading slash, so the base must come without a trailing one.
    OBDictionary bag{{"base-url", OBValue(base + std::string(SFXPurchaseHistoryPrefix))},
                     {"update-polling-frequency-seconds", OBValue(_pollingSeconds)},
                     {"forced-refresh-frequency-minutes", OBValue(_forcedRefreshMinutes)},
                     {"update-on-app-focus-enabled", OBValue(_updateOnAppFocus)},
                     {"database-id", OBValue(_databaseId)}};
    // Set after the computed values, so a scenario entry under the same key wins, "base-url"
    // included.
    for (const auto& [key, value] : _bag) bag.set(key, value);
    return bag;
}

OBTestHTTPResponse SFXPurchaseHistory::tagged(std::string body) {
    OBTestHTTPResponse r = OBTestHTTPResponse::text(std::move(body));
    r.contentType = "application/x-vlmp-tagged";
    return r;
}

OBTestHTTPResponse SFXPurchaseHistory::statusAnswer(uint32_t status, uint32_t reconnectInterval) {
    return tagged(W::container("merr", {W::u32("mstt", status), W::u32("aeRC", reconnectInterval)}));
}

// Sign-in is checked before the route, so an unknown path without sign-in gives 401 and not 404.
// The path must begin with the prefix, whose length is cut off without a comparison:
// "/vlap/databases/4/items" leaves "databases/4/items".
OBTestHTTPResponse SFXPurchaseHistory::answer(const OBTestHTTPRequest& request, bool signedIn) {
    if (_signInRequired && !signedIn) return OBTestHTTPResponse::text("sign in to the store", 401);
    const std::string route = request.path.substr(SFXPurchaseHistoryPrefix.size());
    const std::string database = "databases/" + std::to_string(_databaseId);
    if (route == "server-info") return serverInfo();
    if (route == "login") return login();
    if (route == "update") return update(request);
    if (route == "databases") return databases(request);
    // The id is part of the compared text, so with database 4 a request for "databases/5/items"
    // falls through to the 404.
    if (route == database + "/items") return items(request);
    if (route == database + "/extra_data/cloud-artwork-info") return artworkInfo(request);
    return OBTestHTTPResponse::text("not found", 404);
}

OBTestHTTPResponse SFXPurchaseHistory::serverInfo() const {
    return tagged(W::container("msrv", {W::u32("mstt", 200), W::u32("mpro", 0x20000), W::u32("apro", 0x30000),
                                        W::string("minm", "Purchase history"), W::u8("mslr", 1), W::u32("msdc", 1)}));
}

// Session numbers count up from 24301 (0x5EED). A new login does not end earlier sessions; they
// stay known until reset().
OBTestHTTPResponse SFXPurchaseHistory::login() {
    std::lock_guard g(_lock);
    int32_t session = _nextSession++;
    _sessions.insert(session);
    return tagged(W::container("mlog", {W::u32("mstt", 200), W::u32("mlid", uint32_t(session))}));
}

// Looks for the session number in the request parameters when no container is named, else in the
// "mlid" entry of that container in the body. It takes _lock itself, and the mutex is not
// recursive, so a caller must not hold it.
bool SFXPurchaseHistory::knowsSession(const OBTestHTTPRequest& request, std::string_view container) const {
    int64_t session = 0;
    if (container.empty()) {
        session = SFXStore::parameters(request)["session-id"].longLongValue();
    } else {
        bool found = false;
        std::string_view body = W::find(request.body, container, &found);
        session = int32_t(W::number(W::find(body, "mlid")));
        // A body without the named container is refused here, before the lookup.
        if (!found) return false;
    }
    std::lock_guard g(_lock);
    return _sessions.count(int32_t(session)) > 0;
}

// Answers at once with the configured revision. The revision the client sends is not read, so
// nothing waits for a change.
OBTestHTTPResponse SFXPurchaseHistory::update(const OBTestHTTPRequest& request) const {
    if (!knowsSession(request, {})) return statusAnswer(kBadSessionStatus, 0);
    return tagged(W::container("mupd", {W::u32("mstt", 200), W::u32("musr", _revision)}));
}

OBTestHTTPResponse SFXPurchaseHistory::databases(const OBTestHTTPRequest& request) const {
    if (!knowsSession(request, {})) return statusAnswer(kBadSessionStatus, 0);
    // The item count covers the whole list, hidden items and preorders included. It can exceed
    // what items() returns: with one plain, one hidden and one preordered purchase it says 3,
    // while a request without parameters lists 1.
    std::string database = W::container("mlit", {W::u64("miid", _databaseId), W::string("minm", "Purchases"),
                                                 W::u32("mimc", uint32_t(_purchases.size()))});
    return tagged(W::container("avdb", {W::u32("mstt", 200), W::u8("muty", 0), W::u32("mtco", 1), W::u32("mrco", 1),
                                        W::container("mlcl", {database})}));
}

// Builds one "mlit" by joining encoded entries. Optional values that are empty or zero are left
// out rather than sent empty, so a client sees a missing entry. The full artwork token and URL are
// not included; artworkInfo() hands them out.
std::string SFXPurchaseHistory::listingItem(const Purchase& p) {
    std::string e = W::u64("miid", p.cloudId) + W::string("minm", p.title) + W::u64("aeSI", p.storeId) +
                    W::u8("mikd", 2) + W::u8("ascr", p.contentRating) + W::u8("mihi", p.hidden ? 1 : 0);
    if (p.purchasedToken) e += W::u32("aeto", p.purchasedToken);
    if (!p.artist.empty()) e += W::string("asar", p.artist);
    if (!p.sortArtist.empty()) e += W::string("assa", p.sortArtist);
    if (!p.sortName.empty()) e += W::string("assn", p.sortName);
    if (!p.genre.empty()) e += W::string("asgn", p.genre);
    // The conversion drops fractions of a second.
    if (p.purchasedAt > 0) e += W::u32("asdp", uint32_t(p.purchasedAt));
    // An expected date is sent only for a preorder, even if another purchase has one configured.
    if (p.preorder && p.expectedDate > 0) e += W::u32("ajEd", uint32_t(p.expectedDate));
    if (!p.artworkToken.empty()) e += W::string("aeCT", p.artworkToken);
    if (!p.artworkURL.empty()) e += W::string("aeCa", p.artworkURL);
    e += W::container("aefl", {W::container("aeif", {W::string("asfm", p.format), W::string("aeRp", p.redownloadParams)})});
    if (!p.version.empty()) e += W::pair("com.orivane.melodex.publication-version", p.version);
    if (!p.displayVersion.empty()) e += W::pair("com.orivane.melodex.display-publication-version", p.displayVersion);
    return W::containerOf("mlit", e);
}

// Lists the purchases the query admits, together with all deleted ids, and logs what the client
// sent. A request with an unknown session returns before the log, so the recorded requests are the
// accepted ones.
OBTestHTTPResponse SFXPurchaseHistory::items(const OBTestHTTPRequest& request) {
    if (!knowsSession(request, "adsr")) return statusAnswer(kBadSessionStatus, 0);
    std::string_view body = W::find(request.body, "adsr");
    std::string_view pairs = W::find(body, "aetl");
    OBArray clientIDs;
    // Each entry is a four-byte code, a four-byte length and that many bytes of content. An entry
    // with 16 bytes of content takes 24 in all, so the next one starts 24 bytes on. The code
    // itself is not compared here.
    for (std::string_view rest = pairs; rest.size() >= 8;) {
        uint64_t length = W::number(rest.substr(4, 4));
        // A length beyond the remaining bytes ends the walk and keeps the ids read so far. Without
        // this check the substr() that steps to the next entry would throw. The subtraction cannot
        // wrap, since the loop requires at least 8 bytes.
        if (length > rest.size() - 8) break;
        clientIDs.emplace_back(W::number(W::find(rest.substr(8, size_t(length)), "mild")));
        rest = rest.substr(8 + size_t(length));
    }
    // Preorders and hidden items only when asked for, as the service answers.
    const bool preorders = request.query.find("includePreorders=1") != std::string::npos;
    const bool hidden = request.query.find("includeHiddenItems=1") != std::string::npos;
    std::string listing;
    uint32_t count = 0;
    for (const Purchase& p : _purchases) {
        // A purchase that is both hidden and a preorder needs both parameters to be listed.
        if ((p.preorder && !preorders) || (p.hidden && !hidden)) continue;
        listing += listingItem(p);
        ++count;
    }
    std::string deleted;
    for (uint64_t id : _deleted) deleted += W::u64("mild", id);
    {
        // Held only while the log grows. knowsSession() has already released the same mutex by
        // this point.
        std::lock_guard g(_lock);
        _itemsRequests.emplace_back(OBDictionary{{"bodyLength", OBValue(uint64_t(request.body.size()))},
                                                 {"tokenPairs", OBValue(uint64_t(W::count(pairs, "aeti")))},
                                                 {"clientIDs", OBValue(std::move(clientIDs))}});
    }
    // Both counts are the number listed, since the whole result goes out in one answer.
    return tagged(W::container("adbs", {W::u32("mstt", 200), W::u8("muty", 0), W::u32("mtco", count), W::u32("mrco", count),
                                        W::u32("musr", _revision), W::containerOf("mlcl", listing), W::containerOf("mudl", deleted)}));
}

OBTestHTTPResponse SFXPurchaseHistory::artworkInfo(const OBTestHTTPRequest& request) {
    if (!knowsSession(request, "aeBA")) return statusAnswer(kBadSessionStatus, 0);
    std::string_view ids = W::find(W::find(request.body, "aeBA"), "mida");
    std::string listing;
    OBArray asked;
    // Steps in fixed 16-byte entries: code, length, then an 8-byte cloud id. A shorter remainder
    // is ignored, so 40 bytes yield two ids.
    for (std::string_view rest = ids; rest.size() >= 16; rest = rest.substr(16)) {
        uint64_t cloudId = W::number(rest.substr(8, 8));
        asked.emplace_back(cloudId);
        auto p = std::find_if(_purchases.begin(), _purchases.end(), [&](const Purchase& x) { return x.cloudId == cloudId; });
        // An unknown id, or a purchase without a full token, is left out of the answer but still
        // appears in the recorded request.
        if (p == _purchases.end() || p->fullToken.empty()) continue;
        listing += W::container("mlit", {W::u64("miid", cloudId), W::pair("full-token", p->fullToken), W::pair("full-url", p->fullURL)});
    }
    {
        std::lock_guard g(_lock);
        _artworkRequests.emplace_back(std::move(asked));
    }
    return tagged(W::container("aeBR", {W::u32("mstt", 200), W::containerOf("mlcl", listing)}));
}

OBDictionary SFXPurchaseHistory::state() const {
    std::lock_guard g(_lock);
    // "logins" is the number of sessions issued since the last reset.
    return OBDictionary{{"revision", OBValue(_revision)},
                        {"logins", OBValue(uint64_t(_sessions.size()))},
                        {"itemsRequests", OBValue(_itemsRequests)},
                        {"artworkRequests", OBValue(_artworkRequests)}};
}

// Sessions from before the reset are refused afterwards, so clients must log in again. The session
// counter is not wound back, which keeps a new login from being given an old client's number. The
// purchases and the revision stay as configured.
void SFXPurchaseHistory::reset() {
    std::lock_guard g(_lock);
    _sessions.clear();
    _itemsRequests = OBArray();
    _artworkRequests = OBArray();
}

void SFXPurchaseHistory::obRegister(OBRegistry& r) { r.def<SFXPurchaseHistory, OBObject>("SFXPurchaseHistory").factory(nullptr); }
