/*
 * Answers the HTTP requests of a store client from a scenario: a bag of addresses, sign-in,
 * purchases, download queues, lookups and the files themselves. A request enters at answer(),
 * which picks a branch by path; paths under "/store/" go on to storeAnswer(), which tries scripted
 * answers, then the specialised services, then the routes() table of member functions. The
 * handlers there run with _lock held, read the scenario, and change or append to in-memory records
 * that state() reports. make() loads the files and startOver() builds the mutable state, which
 * reset() rebuilds under the lock.
 */
#include "tools/store-fixture/SFXStore.h"

#include "tools/store-fixture/SFXApplicationThumbnail.h"
#include "tools/store-fixture/SFXScriptApplication.h"

#include "platform/core/OBData.h"
#include "platform/core/OBDigest.h"
#include "platform/core/OBError.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/tradewell/VSDownloadMetadata.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"

#include <libxml/entities.h>
#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>

OB_REGISTERS(SFXStore);

namespace {

// startOver() sets the counter back to this value, so download ids repeat from run to run: the
// first queued item gets "500000001", the next "500000002".
constexpr uint64_t kFirstTransaction = 500000001;
// Files are the operator's own, but a store of test files has no business holding more.
constexpr uintmax_t kMaximumFileBytes = uintmax_t(4) << 30;
// Shared by buy() and preorderCancel() for an item or preorder the scenario does not list.
constexpr std::string_view kUnknownItemFailure = "3004";
constexpr std::string_view kBadSignInFailure = "-5000";
// Sent both by signInNeeded(), before a route runs, and by the handlers that check the token
// themselves.
constexpr std::string_view kSignInRequiredFailure = "2034";

// Gives the file-local helpers and handlers a short name with a default status of 200; the
// encoding itself is in propertyListAnswer(), which is public to the class's users.
OBTestHTTPResponse plist(const OBValue& value, int status = 200) { return SFXStore::propertyListAnswer(value, status); }

}  // namespace

OBTestHTTPResponse SFXStore::propertyListAnswer(const OBValue& value, int status) {
    OBTestHTTPResponse r;
    r.status = status;
    r.contentType = "application/x-orivane-plist";
    // A value that cannot be written as an XML property list leaves the body empty; the status
    // stays as the caller gave it, so such a failure shows only as an empty answer.
    r.body = OBPropertyListSerialization::dataWithPropertyList_format_options_error(value, OBPropertyListXMLFormat_v1_0, 0, nullptr)
                 .value_or(OBData())
                 .toString();
    return r;
}

namespace {

// The refusal travels in the property list, not in the HTTP status: unless a caller passes another
// status, the client gets 200 and has to look at "failureType".
OBTestHTTPResponse failure(std::string_view failureType, std::string_view message, int status = 200) {
    return plist(OBDictionary{{"failureType", OBValue(failureType)}, {"customerMessage", OBValue(message)}}, status);
}

// Reads an id that may arrive as a number or as text, since form fields are text and property
// lists can hold either. Zero doubles as "absent": it is the result for other types, for text that
// does not begin with a digit and for a value too large for 64 bits. Text is read up to its first
// non-digit, so "42abc" gives 42.
uint64_t number(const OBValue& v) {
    if (v.isNumber()) return v.unsignedLongLongValue();
    if (!v.isString()) return 0;
    uint64_t out = 0;
    // The error code is not needed, because from_chars leaves out at 0 when nothing parses or the
    // value overflows.
    std::from_chars(v.string().data(), v.string().data() + v.string().size(), out);
    return out;
}

// "a=1&b=two" into the dictionary; "+" is a space in a form.
void addQuery(OBDictionary& out, std::string query) {
    // An empty query adds nothing, so callers can pass a missing query or field without checking.
    if (query.empty()) return;
    // This has to happen while the text is still percent-encoded: a literal plus sent as "%2B" is
    // not touched here, whereas after decoding it could not be told from a space.
    std::replace(query.begin(), query.end(), '+', ' ');
    // The fixed scheme and host only make the text a whole URL, so the URL class can split the
    // query. If it does not parse, out stays as it was; a name without a value is stored as empty
    // text.
    if (Ref<OBURL> url = OBURL::URLWithString("http://form/?" + query))
        for (const auto& item : url->queryItems()) out.set(item.name, OBValue(item.value.value_or("")));
}

// "bytes=A-B", "bytes=A-" or "bytes=-N" of a file of `size` bytes: [from, to], or none for a
// range the store does not honour (answered whole). `unsatisfiable` when it starts past the end.
struct ByteRange {
    // Both ends are inclusive, as in the Range header, so the length is to - from + 1.
    uint64_t from = 0, to = 0;
};
// There are three outcomes: a range, none with unsatisfiable untouched (send the whole file), and
// none with unsatisfiable set (answer 416). For a file of 1000 bytes, "bytes=200-" gives [200,
// 999], "bytes=-100" gives [900, 999], "bytes=0-4999" is cut to [0, 999], and "bytes=1000-" is
// unsatisfiable. The caller must initialise unsatisfiable to false, as it is only ever set to true
// here.
std::optional<ByteRange> byteRange(const std::string& header, uint64_t size, bool* unsatisfiable) {
    constexpr std::string_view prefix = "bytes=";
    // A comma means several ranges, which would need a multipart answer; such a request is treated
    // like one without a range.
    if (header.rfind(prefix, 0) != 0 || header.find(',') != std::string::npos) return std::nullopt;
    std::string_view bounds = std::string_view(header).substr(prefix.size());
    size_t dash = bounds.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    // Accepts a bound only if all of its characters are digits that fit 64 bits; an empty side
    // counts as not given, which is how the open forms "A-" and "-N" are recognised.
    auto parse = [](std::string_view digits, uint64_t* out) {
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), *out);
        return !digits.empty() && ec == std::errc() && end == digits.data() + digits.size();
    };
    uint64_t a = 0, b = 0;
    bool hasA = parse(bounds.substr(0, dash), &a), hasB = parse(bounds.substr(dash + 1), &b);
    if (!hasA && !hasB) return std::nullopt;
    if (!hasA) {  // the last b bytes
        // The comma expression sets the flag and then returns nullopt. Asking for the last 0 bytes
        // selects nothing, so it cannot be satisfied.
        if (b == 0) return *unsatisfiable = true, std::nullopt;
        // Asking for more than the file holds gives the whole file: with size 1000 and b 5000 the
        // start is 1000 - 1000 = 0.
        return ByteRange{size - std::min(b, size), size - 1};
    }
    // The last valid offset is size - 1, so a start equal to size is already past the end. In an
    // empty file no start is valid.
    if (a >= size) return *unsatisfiable = true, std::nullopt;
    // A reversed range such as "500-400" is malformed rather than unsatisfiable, so the file is
    // sent whole. The check comes after the one above, so "2000-5" on a file of 1000 bytes is
    // unsatisfiable instead.
    if (hasB && b < a) return std::nullopt;
    return ByteRange{a, hasB ? std::min(b, size - 1) : size - 1};
}

std::string contentTypeOfFile(const std::string& name) {
    // The length check asks for at least one character before the suffix, so a file named just
    // ".epub" is served as plain bytes.
    return name.size() > 5 && name.ends_with(".epub") ? "application/epub+zip" : "application/octet-stream";
}

}  // namespace

// Builds a ready store, or returns null with outError filled when any listed file cannot be read;
// there is no partly loaded store. The files are read fully into memory here, so later changes on
// disk do not reach the served bytes, their sizes or their digests.
Ref<SFXStore> SFXStore::make(Ref<SFXScenario> scenario, Ref<OBError>* outError) {
    Ref<SFXStore> store = adopt(new SFXStore());
    for (const auto& [name, path] : scenario->files) {
        std::error_code ec;
        auto size = std::filesystem::file_size(path, ec);
        std::ifstream in(path, std::ios::binary);
        // The size is tested before anything is read, so an oversized file is refused without
        // being loaded. The three causes, no size, too large and not openable, share one error.
        if (ec || size > kMaximumFileBytes || !in) {
            if (outError) *outError = OBError::make("SFXStoreErrorDomain", 1, std::string_view("cannot read " + path + " for " + name));
            return nullptr;
        }
        auto bytes = std::make_shared<std::string>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // The digest must be taken before the next line moves bytes into the map, after which the
        // local pointer is null.
        std::string md5 = OBDigest::digest(OBDigest::Algorithm::MD5, bytes->data(), bytes->size()).hexadecimalString();
        store->_files[name] = File{std::move(bytes), std::move(md5)};
    }
    // Moved only after the loop, which still reads scenario->files. The two steps below depend on
    // it: the purchase history is made from the stored scenario, and startOver() both reads the
    // scenario and resets that history, so it has to come last.
    store->_scenario = std::move(scenario);
    store->_purchaseHistory = SFXPurchaseHistory::make(store->_scenario->purchaseHistory, store->_scenario->items);
    store->startOver();
    return store;
}

// The base goes into the addresses the store hands out, in the bag, the assets and the scripted
// answers, so it has to be set before the first request is answered.
void SFXStore::setBaseURL(std::string base) { _base = std::move(base); }

// May stay unset: withAddresses() then leaves "{tls-base}" in the text as it stands.
void SFXStore::setSecureBaseURL(std::string base) { _secureBase = std::move(base); }

// Maps the last part of a "/store/" path to its handler. Several keys share a handler, which then
// tells them apart by request.path. bag() advertises each key of this table, apart from four it
// excludes by name, so a route added here also shows up in the bag. The transparent comparator
// lets it be searched with string views.
const std::map<std::string, SFXStore::Route, std::less<>>& SFXStore::routes() {
    static const std::map<std::string, Route, std::less<>> table = {
        {"buyProduct", &SFXStore::buy},
        {"pendingApps", &SFXStore::queuePage},
        {"pendingBooks", &SFXStore::queuePage},
        {"pendingSongs", &SFXStore::queuePage},
        {"checkAppQueue", &SFXStore::queueCount},
        {"checkBookQueue", &SFXStore::queueCount},
        {"check-download-queue", &SFXStore::queueCount},
        {"automatic-downloads2", &SFXStore::automaticPage},
        {"songDownloadDone", &SFXStore::finish},
        {"cancel", &SFXStore::cancel},
        {"p2-check-pre-order-queue", &SFXStore::preorderCount},
        {"p2-pre-order-queue", &SFXStore::preorderLoad},
        {"p2-cancel-pre-order", &SFXStore::preorderCancel},
        {"authenticateAccount", &SFXStore::signIn},
        {"authenticateSrv", &SFXStore::signIn},
        {"family-info", &SFXStore::familyInfo},
        {"storeplatform-lookup-url", &SFXStore::platformLookup},
        {"storeplatform-lookup-url-unpersonalized", &SFXStore::platformLookup},
        {"nearby-apps", &SFXStore::nearbyApps},
        {"up-to-date-claim", &SFXStore::claim},
        {"bundle-owns-check", &SFXStore::ownsCheck},
        {"getAddCreditPassUrl", &SFXStore::addCreditPass},
        {"ask-to-buy", &SFXStore::askToBuy},
        {"logout", &SFXStore::logout},
        {"register-success", &SFXStore::registerPushToken},
        {"bandlet-metrics-api-endpoint", &SFXStore::bandletMetrics},
        {"update-password-settings", &SFXStore::updatePasswordSettings},
        {"push-notification-types", &SFXStore::pushNotificationType},
        {"enabled-media-types", &SFXStore::enabledMediaTypes},
        {"register-media-types", &SFXStore::registerMediaTypes},
        {"product-page", &SFXStore::productPage},
        {"kvs-getall", &SFXStore::keyValueSync},
        {"kvs-putall", &SFXStore::keyValueSync},
        {"p2-content-restore", &SFXStore::contentRestore},
        {"p2-podcast-restore", &SFXStore::podcastRestore},
        {"available-book-updates", &SFXStore::availableBookUpdates},
        {"view-book-update-params", &SFXStore::bookUpdateParameters},
        {"VIURLBagKeyPersonalizeOffers", &SFXStore::personalizeOffers},
    };
    return table;
}

// Names the download queue behind each queue route. The values must be the same words that
// queueOfItem() returns, since queuedItems() compares the two as text.
const std::map<std::string, std::string, std::less<>>& SFXStore::queueOfBagKey() {
    static const std::map<std::string, std::string, std::less<>> table = {
        {"pendingApps", "apps"},   {"pendingBooks", "books"},   {"pendingSongs", "media"},
        {"checkAppQueue", "apps"}, {"checkBookQueue", "books"}, {"check-download-queue", "media"},
    };
    return table;
}

// The branches are tried from top to bottom and the first match wins. Locking differs by branch:
// the updatable assets and the carrier page are locked here because reset() replaces those
// objects, while ping(), purchaseHistoryAnswer() and storeAnswer() take the lock themselves and
// must be called without it.
OBTestHTTPResponse SFXStore::answer(const OBTestHTTPRequest& request) {
    if (request.path == "/bag") return bag();
    if (request.path.rfind("/files/", 0) == 0) return file(request);
    if (request.path.rfind("/ping/", 0) == 0) return ping(request);
    if (request.path.rfind(SFXApplicationThumbnail::prefix, 0) == 0) return SFXApplicationThumbnail::answer(request);
    if (request.path.rfind(SFXScriptApplication::prefix, 0) == 0) return SFXScriptApplication::answer(request);
    if (request.path.rfind(SFXPurchaseHistoryPrefix, 0) == 0) return purchaseHistoryAnswer(request);
    if (SFXUpdatableAssets::servesPath(request.path)) {
        std::lock_guard g(_lock);
        return _updatableAssets->answer(request, _base);
    }
    if (request.path == SFXCarrierPagePath) {
        std::lock_guard g(_lock);
        return _subscriptions->carrierPage(request);
    }
    constexpr std::string_view store = "/store/";
    // What follows "/store/" is the key, taken whole: an extra slash or suffix makes it a
    // different key, which ends in 404 unless something serves it.
    if (request.path.rfind(store, 0) == 0) return storeAnswer(request.path.substr(store.size()), request);
    return OBTestHTTPResponse::text("not found", 404);
}

OBTestHTTPResponse SFXStore::purchaseHistoryAnswer(const OBTestHTTPRequest& request) {
    bool signedIn = false;
    {
        // Held only for the look at the known tokens and released before the history answers, so
        // the history is called without _lock.
        std::lock_guard g(_lock);
        signedIn = isSignedIn(request);
    }
    return _purchaseHistory->answer(request, signedIn);
}

OBTestHTTPResponse SFXStore::storeAnswer(const std::string& key, const OBTestHTTPRequest& request) {
    // Held until the answer is built, so the handlers called from here can use the records, queues
    // and tokens freely and must not lock again.
    std::lock_guard g(_lock);
    // First in line, so a scenario can replace the answer of any key, including those of the
    // services and keys without a route. A scripted key also skips the sign-in check below.
    if (auto scripted = _scenario->scripted.find(key); scripted != _scenario->scripted.end()) return plist(scripted->second);
    if (SFXSubscriptions::servesKey(key)) return _subscriptions->answer(key, request, parameters(request), _base);
    if (SFXInApp::servesKey(key)) {
        // Services that do not know SFXAccount get only the account's id, with 0 when the scenario
        // has no account.
        const SFXAccount* buyer = accountOfRequest(request);
        return _inApp->answer(key, request, parameters(request), SFXInApp::Context{_base, buyer ? buyer->dsid : 0});
    }
    if (SFXMediaSocial::servesKey(key)) return _mediaSocial->answer(key, request, parameters(request));
    if (SFXStoreExtras::servesKey(key)) {
        const SFXAccount* account = accountOfRequest(request);
        return _extras->answer(key, request, parameters(request), account ? account->dsid : 0);
    }
    if (SFXPlayActivity::servesKey(key)) return _playActivity->answer(request);
    if (SFXPreferenceService::servesKey(key)) return preferenceServiceAnswer(request);
    auto route = routes().find(key);
    if (route == routes().end()) return OBTestHTTPResponse::text("not found", 404);
    const SFXAccount* account = accountOfRequest(request);
    bool signedIn = request.header(SFXTokenHeader) && _knownTokens.count(*request.header(SFXTokenHeader));
    // Reached only by keys of the routes table. The check uses the token and not account, because
    // accountOfRequest() falls back to the first account even for a request without a known token.
    if (_scenario->signInRequired.count(key) && !signedIn) return signInNeeded(key);
    return (this->*route->second)(request, parameters(request), account);
}

// The account the daemon names in its DSID field, else the request's token's.
OBTestHTTPResponse SFXStore::preferenceServiceAnswer(const OBTestHTTPRequest& request) {
    // A missing header or one that does not start with a number gives 0, which the next test takes
    // as "not named".
    uint64_t dsid = std::strtoull(request.header(VSHTTPHeaderXOrivaneDSID).value_or("").c_str(), nullptr, 10);
    if (dsid == 0)
        if (const SFXAccount* account = accountOfRequest(request)) dsid = account->dsid;
    return _preferenceService->answer(request, dsid);
}

// A buy hears the need in its answer, as the store tells a buyer (the buy signs in and buys again);
// the queue routes refuse at the HTTP level.
OBTestHTTPResponse SFXStore::signInNeeded(const std::string& key) {
    // The sync service speaks its own statuses: -4 is its authentication error.
    if (key.rfind("kvs-", 0) == 0) return plist(OBDictionary{{"status", OBValue(int64_t(-4))}});
    return failure(kSignInRequiredFailure, "Sign in to the store to go on.", key == "buyProduct" ? 200 : 401);
}

const SFXAccount* SFXStore::accountOfRequest(const OBTestHTTPRequest& request) const {
    if (auto token = request.header(SFXTokenHeader); token && _knownTokens.count(*token)) {
        // Tokens handed out by buys are not in the scenario's accounts, so they are looked up in
        // their own map first. The membership test above comes before it because logout() removes
        // a token from _knownTokens but leaves it in this map.
        if (auto issued = _issuedTokens.find(*token); issued != _issuedTokens.end()) return _scenario->accountWithDSID(issued->second);
        for (const auto& a : _scenario->accounts)
            if (a.token == *token) return &a;
    }
    return _scenario->accounts.empty() ? nullptr : &_scenario->accounts.front();
}

// Merges the query and the body into one dictionary, so handlers need not care how a parameter was
// sent. The query goes in first; a body field of the same name replaces it.
OBDictionary SFXStore::parameters(const OBTestHTTPRequest& request) {
    OBDictionary out;
    addQuery(out, request.query);
    if (request.body.empty()) return out;
    std::string type = request.header("Content-Type").value_or("");
    // Only the start is compared, because the header may go on with a charset.
    if (type.rfind("application/x-www-form-urlencoded", 0) == 0) {
        addQuery(out, request.body);
        return out;
    }
    OBData body = OBData::fromString(request.body);
    OBValue decoded = OBPropertyListSerialization::propertyListWithData_options_format_error(body, 0, nullptr, nullptr);
    // The body is tried as a property list first, whatever its declared type, and as JSON only
    // when that does not give a dictionary.
    if (!decoded.isDictionary()) decoded = OBJSONSerialization::JSONObjectWithData_options_error(body, 0, nullptr);
    for (const auto& [key, value] : decoded.dictionary()) out.set(key, value);
    return out;
}

// --- The bag ---------------------------------------------------------------------------

OBTestHTTPResponse SFXStore::bag() const {
    OBDictionary bag{{"storefront", OBValue(_scenario->storefront)}, {"bag-expiry", OBValue(int64_t(3600))}};
    // The four excluded routes reach the client by other ways: "cancel" in each queued item's
    // cancel address, "automatic-downloads2" and "register-media-types" in the dictionary below,
    // and "register-success" inside "push-notifications".
    for (const auto& [key, route] : routes())
        if (key != "cancel" && key != "automatic-downloads2" && key != "register-media-types" && key != "register-success")
            bag.set(key, OBValue(storeURL(key)));
    bag.set("automatic-downloads2", OBValue(OBDictionary{{"downloads-url", OBValue(storeURL("automatic-downloads2"))},
                                                         {"register-media-types", OBValue(storeURL("register-media-types"))}}));
    // Replaces the plain address the loop above stored under this key with a dictionary that holds
    // it.
    bag.set("push-notification-types", OBValue(OBDictionary{{"add-push-notification-type-url", OBValue(storeURL("push-notification-types"))}}));
    // Must follow the "automatic-downloads2" entry above, because it reads that dictionary back
    // and extends it.
    addAutomaticDownloadConfigurations(bag);
    addPushNotificationsBagValue(bag);
    addContentRestoreConfiguration(bag);
    _subscriptions->addBagValues(bag, [this](std::string_view key) { return storeURL(key); });
    _inApp->addBagValues(bag, [this](std::string_view key) { return storeURL(key); });
    _mediaSocial->addBagValues(bag, [this](std::string_view key) { return storeURL(key); });
    _extras->addBagValues(bag, [this](std::string_view key) { return storeURL(key); });
    _playActivity->addBagValues(bag, [this](std::string_view key) { return storeURL(key); });
    _updatableAssets->addBagValues(bag, _base);
    _preferenceService->addBagValues(bag, [this](std::string_view key) { return storeURL(key); });
    // Puts each scripted key in the bag at its "/store/" address, replacing any value set so far;
    // storeAnswer() answers that address from the scenario before anything else.
    for (const auto& [key, answer] : _scenario->scripted) bag.set(key, OBValue(storeURL(key)));
    SFXScriptApplication::addBagValues(bag, _base);
    addStoreFrontBagValues(bag);
    bag.set("purchase-vlap", OBValue(_purchaseHistory->bagValue(_base)));
    // Like a real store's bag, it vouches for its own hosts, so store requests to them carry the store's fields.
    bag.set("trustedDomains", OBValue(OBArray{OBValue("127.0.0.1"), OBValue("localhost")}));
    OBTestHTTPResponse r = plist(OBValue(std::move(bag)));
    r.contentType = "text/xml; charset=utf-8";
    return r;
}

// --- Items ------------------------------------------------------------------------------

std::string SFXStore::queueOfItem(const SFXItem& item) const {
    if (item.kind == VSDownloadKindEBook) return "books";
    if (item.kind == VSDownloadKindSoftwareApplication) return "apps";
    return "media";
}

// One MD5 per chunk, so a client can check a download piece by piece. With 25 bytes and a
// chunkSize of 10 the loop hashes offsets 0 to 9, 10 to 19 and 20 to 24; the min keeps the last
// chunk inside the data. The step is chunkSize, which has to be above zero. An item whose file is
// not held gets an empty list.
OBArray SFXStore::chunkDigests(const SFXItem& item) const {
    OBArray hashes;
    auto f = _files.find(item.file);
    if (f == _files.end()) return hashes;
    const std::string& bytes = *f->second.bytes;
    const size_t chunk = size_t(item.chunkSize);
    for (size_t at = 0; at < bytes.size(); at += chunk)
        hashes.emplace_back(OBDigest::digest(OBDigest::Algorithm::MD5, bytes.data() + at, std::min(chunk, bytes.size() - at)).hexadecimalString());
    return hashes;
}

OBValue SFXStore::assetDictionary(const SFXItem& item) const {
    auto f = _files.find(item.file);
    // An item may name a file the store does not hold. Its asset is still described, with size 0,
    // no chunk hashes and no MD5, and its address then answers 404.
    uint64_t size = f == _files.end() ? 0 : f->second.bytes->size();
    OBDictionary asset{
        {std::string(VSDownloadMetadataKeyURL), OBValue(_base + "/files/" + item.file)},
        {std::string(VSDownloadMetadataKeyAssetFileSize), OBValue(size)},
        {std::string(VSDownloadMetadataKeyFileExtension), OBValue(item.extension)},
        {std::string(VSDownloadMetadataKeyDownloadKey), OBValue("download-key-" + std::to_string(item.itemId))},
        {std::string(VSDownloadMetadataKeyIsZipStreamable), OBValue(int64_t(item.extension == "epub" ? 1 : 0))},
        {std::string(VSDownloadMetadataKeyHashChunks),
         OBValue(OBDictionary{{std::string(VSDownloadMetadataKeyHashChunkSize), OBValue(item.chunkSize)},
                              {std::string(VSDownloadMetadataKeyHashChunkHashes), OBValue(chunkDigests(item))}})},
    };
    if (f != _files.end()) asset.set(std::string(VSDownloadMetadataKeyMD5), OBValue(f->second.md5));
    return OBValue(std::move(asset));
}

OBDictionary SFXStore::itemDictionary(const SFXItem& item, const std::string& transactionId) const {
    OBDictionary d{
        {std::string(VSDownloadMetadataKeyItemIdentifier), OBValue(item.itemId)},
        {std::string(VSDownloadMetadataKeyKind), OBValue(item.kind)},
        {std::string(VSDownloadMetadataKeyTitle), OBValue(item.title)},
        {std::string(VSDownloadMetadataKeyArtistName), OBValue(item.artist)},
        {std::string(VSDownloadMetadataKeyFileExtension), OBValue(item.extension)},
        {std::string(VSDownloadMetadataKeyStoreFrontID), OBValue(_scenario->storefront)},
        {std::string(VSDownloadMetadataKeyAssets), OBValue(OBArray{assetDictionary(item)})},
    };
    // An empty id marks an item that is not in a queue, as in automaticPage(). Only queued items
    // carry the transaction id, the queue flag and the address that takes them off again, whose
    // "download-id" is what cancel() reads.
    if (!transactionId.empty()) {
        d.set(std::string(VSDownloadMetadataKeyTransactionIdentifier), OBValue(transactionId));
        d.set(std::string(VSDownloadMetadataKeyCancelDownloadURL), OBValue(storeURL("cancel") + "?download-id=" + transactionId));
        d.set(std::string(VSDownloadMetadataKeyIsInStoreQueue), OBValue(true));
    }
    // Applied after the built-in fields, so the scenario's metadata can override any of them as
    // well as add new ones.
    for (const auto& [key, value] : item.metadata) d.set(key, value);
    SFXApplicationThumbnail::addToItemDictionary(d, _base, item.itemId);
    return d;
}

// --- Buying and the queues --------------------------------------------------------------

void SFXStore::queueItem(uint64_t dsid, const SFXItem& item) {
    std::string transaction = std::to_string(_nextTransaction++);
    _queue.push_back(Queued{dsid, queueOfItem(item), item.itemId, transaction});
}

OBTestHTTPResponse SFXStore::buy(const OBTestHTTPRequest& request, const OBDictionary& p, const SFXAccount* account) {
    // The item as the request names it: "product", or "salableAdamId" of the buy parameters.
    OBDictionary buyParameters;
    // "product" can be a plain id or a whole string of buy parameters in form style, so it is also
    // split as a query.
    addQuery(buyParameters, p["product"].stringValue());
    uint64_t itemId = 0;
    // The first source that yields a nonzero id wins. For a "product" of
    // "salableAdamId=42&price=0", the text itself reads as 0 because it starts with a letter, no
    // inner "product" exists, and the last source gives 42.
    for (const OBValue& named : {p["product"], buyParameters["product"], p["salableAdamId"], buyParameters["salableAdamId"]})
        if (!itemId) itemId = number(named);
    const SFXItem* item = _scenario->itemWithId(itemId);
    if (!item || !account) {
        // Refused buys are recorded too; this return comes before the scripted answers are looked
        // at, so it uses none of them up.
        recordBuy(request, p, account, itemId, false);
        return failure(kUnknownItemFailure, "This item is not available.");
    }
    OBDictionary reply;
    // A reference, so the increment below is kept between requests. The count is per item and not
    // per account: buyers of the same item share one sequence of scripted answers.
    size_t& used = _buyAnswersUsed[itemId];
    // Each buy uses the next scripted answer, and once they run out the item is bought plainly.
    // With two answers, a dialog and then a dictionary of extra fields, the first buy gets the
    // dialog, the second buys with those fields, and the third buys without them.
    if (used < item->buyAnswers.size()) {
        OBValue scripted = scriptedBuyAnswer(item->buyAnswers[used++], *account);
        // A failure, a dialog or a delayed goto is the whole answer: nothing is bought.
        if (!scripted["failureType"].isNull() || !scripted["dialog"].isNull() || !scripted["DelayedGoto"].isNull()) {
            recordBuy(request, p, account, itemId, false);
            return plist(scripted);
        }
        // Any other scripted answer becomes the base of a real purchase: its fields are kept,
        // apart from "items" and "dsPersonId", which are set below.
        reply = scripted.dictionary();
    }
    recordBuy(request, p, account, itemId, true);
    queueItem(account->dsid, *item);
    // The entry queueItem() just appended; its transaction id has to be the same in the purchase
    // record, in the reply and in the queue for a later finish or cancel to match.
    const Queued& q = _queue.back();
    _purchases.emplace_back(OBDictionary{{"dsid", OBValue(q.dsid)}, {"itemId", OBValue(q.itemId)}, {"download-id", OBValue(q.transactionId)}});
    reply.set("items", OBValue(OBArray{OBValue(itemDictionary(*item, q.transactionId))}));
    reply.set("dsPersonId", OBValue(account->dsid));
    return plist(OBValue(std::move(reply)));
}

// Every buy that reached the route, bought or not: what it sent and for whom.
void SFXStore::recordBuy(const OBTestHTTPRequest& request, const OBDictionary& p, const SFXAccount* account, uint64_t itemId, bool bought) {
    _buys.emplace_back(OBDictionary{{"itemId", OBValue(itemId)},
                                    {"bought", OBValue(bought)},
                                    {"dsid", OBValue(account ? account->dsid : 0)},
                                    {"account", OBValue(account ? account->orivaneId : std::string())},
                                    {"guid", p["guid"]},
                                    {"body", OBValue(p)},
                                    {"tokenType", OBValue(request.header(SFXTokenTypeHeader).value_or(""))}});
}

// A scenario writes "set-auth-token" as true to ask for a fresh token; it is replaced by the
// dictionary from newAuthToken(). Any other value, false included, is passed on as written.
// Calling this has a side effect, as the new token counts as signed in at once.
OBValue SFXStore::scriptedBuyAnswer(const OBValue& scripted, const SFXAccount& account) {
    OBValue answer = withAddresses(scripted);
    if (answer["set-auth-token"].isBool() && answer["set-auth-token"].boolValue()) {
        OBDictionary filled = answer.dictionary();
        filled.set("set-auth-token", OBValue(newAuthToken(account)));
        answer = OBValue(std::move(filled));
    }
    return answer;
}

// "{base}" and "{tls-base}" in any text of the answer become the store's addresses, so a
// scenario can name the pings and the HTTPS pages this store serves.
OBValue SFXStore::withAddresses(const OBValue& value) const {
    // Works on a copy and descends through arrays and dictionaries, so a mark is found at any
    // depth. Dictionary keys are copied unchanged, and numbers, booleans and other values are
    // returned as they are.
    if (value.isString()) {
        std::string text = value.string();
        // Without an HTTPS listener "{tls-base}" stays as it is: no address is better than a wrong one.
        for (const auto& [mark, base] : {std::pair<std::string_view, const std::string&>{"{base}", _base}, {"{tls-base}", _secureBase}})
            for (size_t at; !base.empty() && (at = text.find(mark)) != std::string::npos;) text.replace(at, mark.size(), base);
        return OBValue(std::move(text));
    }
    if (value.isArray()) {
        OBArray out;
        for (const auto& e : value.array()) out.push_back(withAddresses(e));
        return OBValue(std::move(out));
    }
    if (value.isDictionary()) {
        OBDictionary out;
        for (const auto& [k, e] : value.dictionary()) out.set(k, withAddresses(e));
        return OBValue(std::move(out));
    }
    return value;
}

// A new token for the account, known from now on like one from a sign-in.
OBDictionary SFXStore::newAuthToken(const SFXAccount& account) {
    // The count has to be read before the insertion below. For account 7 the first token is
    // "issued-token-7-1", and the next one, for account 9, is "issued-token-9-2". Numbers do not
    // repeat, as logout() leaves this map alone and only startOver() empties it.
    std::string token = "issued-token-" + std::to_string(account.dsid) + "-" + std::to_string(_issuedTokens.size() + 1);
    _issuedTokens[token] = account.dsid;
    _knownTokens.insert(token);
    return OBDictionary{{"dsid", OBValue(account.dsid)}, {"token", OBValue(token)}};
}

// The addresses a buy answer hands out to be hit once ("duAnonymousPings"): any method, recorded.
OBTestHTTPResponse SFXStore::ping(const OBTestHTTPRequest& request) {
    // Taken here because answer() calls this directly and not through storeAnswer(), which would
    // already hold the lock.
    std::lock_guard g(_lock);
    _pings.emplace_back(OBDictionary{{"method", OBValue(request.method)}, {"path", OBValue(request.path)}, {"query", OBValue(request.query)}});
    return OBTestHTTPResponse::text("", 200);
}

// Returns one account's downloads in one queue, in the order they were queued, limited to item ids
// from start to end inclusive. Callers pass 0 and UINT64_MAX for all of them. Entries whose item
// the scenario does not list are left out, so the result can be shorter than the queue.
OBArray SFXStore::queuedItems(uint64_t dsid, const std::string& queue, uint64_t start, uint64_t end) const {
    OBArray items;
    for (const auto& q : _queue)
        // A range of one transaction id is a refresh of that one download.
        if (q.dsid == dsid && q.queue == queue && ((q.itemId >= start && q.itemId <= end) || (start == end && q.transactionId == std::to_string(start))))
            if (const SFXItem* item = _scenario->itemWithId(q.itemId)) items.emplace_back(itemDictionary(*item, q.transactionId));
    return items;
}

OBTestHTTPResponse SFXStore::queueCount(const OBTestHTTPRequest& request, const OBDictionary&, const SFXAccount* account) {
    // Dropping the 7 characters of "/store/" leaves the bag key. The result of find is used
    // unchecked, so each route that leads to this handler or to queuePage() must also have an
    // entry in queueOfBagKey().
    const std::string& queue = queueOfBagKey().find(request.path.substr(7))->second;
    uint64_t dsid = account ? account->dsid : 0;
    // Counts the built items rather than the raw entries, so the number agrees with what
    // queuePage() would deliver.
    int64_t count = int64_t(queuedItems(dsid, queue, 0, UINT64_MAX).size());
    return plist(OBDictionary{{"download-queue-item-count", OBValue(count)}, {"dsPersonId", OBValue(dsid)}});
}

OBTestHTTPResponse SFXStore::queuePage(const OBTestHTTPRequest& request, const OBDictionary& p, const SFXAccount* account) {
    const std::string& queue = queueOfBagKey().find(request.path.substr(7))->second;
    uint64_t dsid = account ? account->dsid : 0;
    uint64_t start = number(p[SFXLoadMoreStartIDParameter]), end = number(p[SFXLoadMoreEndIDParameter]);
    // A missing or unreadable bound reads as 0, so a range applies only when start is at least 1
    // and not above end; otherwise the whole queue is meant.
    bool bounded = start >= 1 && start <= end;
    OBArray items = queuedItems(dsid, queue, bounded ? start : 0, bounded ? end : UINT64_MAX);
    OBDictionary reply{{"dsPersonId", OBValue(dsid)}};
    const size_t page = size_t(_scenario->pageSize);
    // Only the first, unbounded request is paged; a request for a range gets everything in it,
    // without another "more". A pageSize of 0 turns paging off.
    if (!bounded && page > 0 && items.size() > page) {
        // The rest, announced as ranges of item ids a page each.
        OBArray more;
        // With a page of 2 and queued item ids 11 to 15, the reply carries 11 and 12 and announces
        // 13 to 14 and 15 to 15. The min stops the last range at the final item.
        for (size_t at = page; at < items.size(); at += page) {
            size_t last = std::min(at + page, items.size()) - 1;
            more.emplace_back(OBDictionary{
                {std::string(SFXLoadMoreStartKey), OBValue(items[at][VSDownloadMetadataKeyItemIdentifier].unsignedLongLongValue())},
                {std::string(SFXLoadMoreEndKey), OBValue(items[last][VSDownloadMetadataKeyItemIdentifier].unsignedLongLongValue())}});
        }
        // Cut only now, since the ranges above are read from the items this drops.
        items.resize(page);
        reply.set("more", OBValue(std::move(more)));
    }
    reply.set("items", OBValue(std::move(items)));
    return plist(OBValue(std::move(reply)));
}

OBTestHTTPResponse SFXStore::automaticPage(const OBTestHTTPRequest&, const OBDictionary&, const SFXAccount* account) {
    OBArray items;
    for (uint64_t id : _scenario->automatic)
        if (const SFXItem* item = _scenario->itemWithId(id)) items.emplace_back(itemDictionary(*item, {}));
    return plist(OBDictionary{{"items", OBValue(std::move(items))}, {"dsPersonId", OBValue(account ? account->dsid : 0)}});
}

// Removes the first match only and says whether there was one. The finish and cancel handlers
// record that result instead of failing, so a repeated report is answered normally and shows up
// with "dequeued" false.
bool SFXStore::dequeue(const std::function<bool(const Queued&)>& matches) {
    auto it = std::find_if(_queue.begin(), _queue.end(), matches);
    if (it == _queue.end()) return false;
    _queue.erase(it);
    return true;
}

// Finish and cancel reports take their download off the queue.
OBTestHTTPResponse SFXStore::finish(const OBTestHTTPRequest&, const OBDictionary& p, const SFXAccount*) {
    uint64_t itemId = number(p["songId"]);
    std::string transaction = p["download-id"].stringValue();
    // Both the item and the transaction must agree; a report with the right transaction but
    // another item leaves the queue as it is.
    bool dequeued = dequeue([&](const Queued& q) { return q.itemId == itemId && q.transactionId == transaction; });
    _finished.emplace_back(OBDictionary{{"songId", OBValue(itemId)}, {"download-id", OBValue(transaction)}, {"dequeued", OBValue(dequeued)}});
    return plist(OBDictionary{});
}

OBTestHTTPResponse SFXStore::cancel(const OBTestHTTPRequest&, const OBDictionary& p, const SFXAccount*) {
    std::string transaction = p["download-id"].stringValue();
    // The transaction id alone is enough here, because the cancel address in itemDictionary()
    // carries nothing else.
    bool dequeued = dequeue([&](const Queued& q) { return q.transactionId == transaction; });
    _cancelled.emplace_back(OBDictionary{{"download-id", OBValue(transaction)}, {"dequeued", OBValue(dequeued)}});
    return plist(OBDictionary{});
}

// --- Preorders --------------------------------------------------------------------------

OBTestHTTPResponse SFXStore::preorderCount(const OBTestHTTPRequest&, const OBDictionary&, const SFXAccount* account) {
    // The account test sits inside the predicate, so without an account the count is 0.
    int64_t count = std::count_if(_preorders.begin(), _preorders.end(), [&](const SFXPreorder& p) { return account && p.dsid == account->dsid; });
    return plist(OBDictionary{{"pre-order-queue-count", OBValue(count)}});
}

OBTestHTTPResponse SFXStore::preorderLoad(const OBTestHTTPRequest&, const OBDictionary&, const SFXAccount* account) {
    OBArray items;
    for (const auto& p : _preorders) {
        // Without an account no preorder belongs to the caller, and the list is empty.
        if (!account || p.dsid != account->dsid) continue;
        OBDictionary d{{std::string(VSDownloadMetadataKeyItemIdentifier), OBValue(p.itemId)},
                       {std::string(VSDownloadMetadataKeyPreOrderIdentifier), OBValue(p.preorderId)},
                       {std::string(VSDownloadMetadataKeyTitle), OBValue(p.title)},
                       {std::string(VSDownloadMetadataKeyKind), OBValue(std::string(VSDownloadKindEBook))}};
        items.emplace_back(std::move(d));
    }
    return plist(OBDictionary{{"items", OBValue(std::move(items))}});
}

OBTestHTTPResponse SFXStore::preorderCancel(const OBTestHTTPRequest&, const OBDictionary& p, const SFXAccount* account) {
    uint64_t id = number(p["id"]);
    // A preorder of another account is treated like one that does not exist.
    auto it = std::find_if(_preorders.begin(), _preorders.end(), [&](const SFXPreorder& o) { return o.preorderId == id && account && o.dsid == account->dsid; });
    if (it == _preorders.end()) return failure(kUnknownItemFailure, "There is no such preorder.");
    // Lets a scenario script a refusal: the preorder stays in the list and nothing is recorded as
    // cancelled.
    if (!it->cancelFailureType.empty()) return failure(it->cancelFailureType, "The preorder cannot be cancelled.");
    // Recorded before the erase, which invalidates the iterator this reads from.
    _cancelledPreorders.emplace_back(OBDictionary{{"dsid", OBValue(it->dsid)}, {"preorderId", OBValue(id)}});
    _preorders.erase(it);
    return plist(OBDictionary{});
}

// --- Signing in -------------------------------------------------------------------------

OBTestHTTPResponse SFXStore::signIn(const OBTestHTTPRequest& request, const OBDictionary& p, const SFXAccount*) {
    // The two sign-in routes share this handler and differ in the field that holds the name:
    // "accountName" for authenticateSrv, "orivaneId" for the other.
    bool headless = request.path.ends_with("authenticateSrv");
    std::string name = p[headless ? "accountName" : "orivaneId"].stringValue();
    std::string password = p["password"].stringValue();
    const SFXAccount* account = nullptr;
    for (const auto& a : _scenario->accounts)
        if (a.orivaneId == name && a.password == password && !password.empty()) account = &a;
    // Each attempt is recorded before the outcome is returned, so failures are visible in state()
    // too; the password is not part of the record.
    _signIns.emplace_back(OBDictionary{{"account", OBValue(name)}, {"succeeded", OBValue(account != nullptr)}});
    if (!account) return failure(kBadSignInFailure, "The account name or password is incorrect.");
    // From here on requests with this token count as signed in. The token is the fixed one from
    // the scenario, so a second sign-in adds nothing to the set.
    _knownTokens.insert(account->token);
    return signInAnswer(*account);
}

// A sign-in's answer: the account, its token, whether it may opt in to biometric purchases
// ("m-allowed"), and the storefront it shops in, set through its header.
OBTestHTTPResponse SFXStore::signInAnswer(const SFXAccount& account) const {
    return plist(OBDictionary{{"dsPersonId", OBValue(account.dsid)},
                              {"token", OBValue(account.token)},
                              {"m-allowed", OBValue(true)},
                              {"accountInfo", OBValue(OBDictionary{{"orivaneId", OBValue(account.orivaneId)},
                                                                   {"dsPersonId", OBValue(account.dsid)}})}})
        .header("X-Set-Melodex-Store-Front", _scenario->storefront);
}

// --- Account requests -------------------------------------------------------------------

// The token's account signs out: its token is forgotten. Every logout is recorded, also one the store
// cannot place (its account is then 0).
OBTestHTTPResponse SFXStore::logout(const OBTestHTTPRequest& request, const OBDictionary& p, const SFXAccount* account) {
    // Read before the token is erased, since both the record and the erase depend on it. It also
    // guards the header access below, which is valid only when a token was sent.
    bool signedIn = isSignedIn(request);
    _logouts.emplace_back(OBDictionary{{"dsid", OBValue(signedIn && account ? account->dsid : uint64_t(0))}, {"guid", p["guid"]}});
    if (signedIn) _knownTokens.erase(*request.header(SFXTokenHeader));
    return plist(OBValue(OBDictionary{}));
}

// "settings" {"free", "paid"}, each "always", "sometimes" or "never", for the token's account.
OBTestHTTPResponse SFXStore::updatePasswordSettings(const OBTestHTTPRequest& request, const OBDictionary& p, const SFXAccount* account) {
    // Both checks are needed, as account may be the fallback account of a request that carries no
    // known token.
    if (!isSignedIn(request) || !account) return failure(kSignInRequiredFailure, "Sign in to the store to go on.");
    static const std::set<std::string> known = {"always", "sometimes", "never"};
    const OBValue& settings = p["settings"];
    // Both settings have to be valid before anything is recorded, so a request with one good and
    // one bad value changes nothing. This refusal uses the "chimroDocType" form and not a
    // "failureType".
    for (const char* key : {"free", "paid"})
        if (!settings[key].isString() || !known.count(settings[key].string()))
            return plist(OBValue(OBDictionary{{"chimroDocType", OBValue("failure")}, {"customerMessage", OBValue("The password settings are not valid.")}}));
    _passwordSettings.emplace_back(OBDictionary{{"dsid", OBValue(account->dsid)}, {"free", settings["free"]}, {"paid", settings["paid"]}});
    return plist(OBValue(OBDictionary{{"chimroDocType", OBValue("success")}}));
}

// A change of the account's push notification types ("notification-type", "put-parameters"), recorded.
OBTestHTTPResponse SFXStore::pushNotificationType(const OBTestHTTPRequest& request, const OBDictionary& p, const SFXAccount* account) {
    // A request without a known token is still recorded, under account 0 rather than under the
    // fallback account.
    _pushNotificationTypes.emplace_back(OBDictionary{{"dsid", OBValue(isSignedIn(request) && account ? account->dsid : uint64_t(0))},
                                                     {"notification-type", p["notification-type"]},
                                                     {"put-parameters", p["put-parameters"]}});
    return plist(OBValue(OBDictionary{}));
}

// The push environment the store uses and where the device posts its token: the scenario's services'
// "pushNotifications" {"environment"} ("production" without one), or none at all for false.
void SFXStore::addPushNotificationsBagValue(OBDictionary& bag) const {
    const OBValue& push = _scenario->services["pushNotifications"];
    // Only an explicit false removes the entry; when the scenario says nothing about push, the bag
    // still gets one with the default environment.
    if (push.isBool() && !push.boolValue()) return;
    std::string environment = push["environment"].isString() ? push["environment"].string() : std::string("production");
    OBDictionary value{{"environment", OBValue(environment)}, {"register-success", OBValue(storeURL("register-success"))}};
    if (OBArray sounds = soundFilesBagValue(push["soundFiles"]); !sounds.empty()) value.set("sound-files", OBValue(std::move(sounds)));
    bag.set("push-notifications", OBValue(std::move(value)));
}

// The alert sounds a push may name: "soundFiles" lists names of the scenario's files, each served under
// "/files/".
OBArray SFXStore::soundFilesBagValue(const OBValue& names) const {
    OBArray sounds;
    for (const auto& name : names.array())
        if (name.isString() && _files.count(name.string()))
            sounds.push_back(OBValue(OBDictionary{{"name", name}, {"url", OBValue(_base + "/files/" + name.string())}}));
    return sounds;
}

// A wrist-device metrics event the daemon reports, recorded as it came (its "name" and "dsid" among the rest).
OBTestHTTPResponse SFXStore::bandletMetrics(const OBTestHTTPRequest& request, const OBDictionary& p, const SFXAccount*) {
    if (request.method != "POST") return OBTestHTTPResponse::text("not allowed", 405);
    _bandletMetrics.push_back(OBValue(p));
    return plist(OBValue(OBDictionary{}));
}

// A device's push token post, recorded with the account of its token: the environment, the token's length and
// digest (never the token itself, which stands for the device), the device's name, serial number and GUID.
OBTestHTTPResponse SFXStore::registerPushToken(const OBTestHTTPRequest& request, const OBDictionary& p, const SFXAccount* account) {
    const OBData& token = p["token"].data();
    // Built from a pointer and a length because the name arrives as raw data, which need not end
    // in a zero byte.
    std::string name(reinterpret_cast<const char*>(p["device-name-data"].data().bytes()), p["device-name-data"].data().size());
    _pushTokens.emplace_back(OBDictionary{{"dsid", OBValue(isSignedIn(request) && account ? account->dsid : uint64_t(0))},
                                          {"environment", p["environment"]},
                                          {"tokenLength", OBValue(int64_t(token.size()))},
                                          {"tokenDigest", OBValue(OBDigest::digest(OBDigest::Algorithm::MD5, token.bytes(), token.size()).hexadecimalString())},
                                          {"deviceName", OBValue(name)},
                                          {"serialNumber", p["serial-number"]},
                                          {"guid", p["guid"]}});
    return plist(OBValue(OBDictionary{{"status", OBValue(int64_t(0))}}));
}

// The kinds the signed-in account has switched on for automatic downloads (the latest registration's, else the
// scenario's "enabledMediaKinds").
OBTestHTTPResponse SFXStore::enabledMediaTypes(const OBTestHTTPRequest& request, const OBDictionary&, const SFXAccount*) {
    if (!isSignedIn(request)) return failure(kSignInRequiredFailure, "Sign in to the store to go on.");
    // The latest registration counts whichever account made it. An empty registration counts as
    // well: the answer is then an empty list, not the scenario's default.
    const OBValue kinds = _registeredMediaTypes.empty() ? _scenario->services["enabledMediaKinds"] : _registeredMediaTypes.back()["media-types"];
    return plist(OBValue(OBDictionary{{"enabled-media-kinds", kinds.isArray() ? kinds : OBValue(OBArray{})}}));
}

// A registration of the account's automatic kinds ("media-types", none when absent): recorded, and what
// "enabled-media-types" answers from then on.
OBTestHTTPResponse SFXStore::registerMediaTypes(const OBTestHTTPRequest& request, const OBDictionary& p, const SFXAccount* account) {
    // Stored as an array in every case, so enabledMediaTypes() can hand the latest entry back
    // directly.
    OBValue kinds = p["media-types"].isArray() ? p["media-types"] : OBValue(OBArray{});
    _registeredMediaTypes.emplace_back(OBDictionary{{"dsid", OBValue(isSignedIn(request) && account ? account->dsid : uint64_t(0))},
                                                    {"media-types", kinds}, {"guid", p["guid"]}});
    return plist(OBValue(OBDictionary{{"status", OBValue(int64_t(0))}}));
}

// The kinds the store allows for automatic downloads (the scenario's "automaticDownloadKinds"), as one configuration.
void SFXStore::addAutomaticDownloadConfigurations(OBDictionary& bag) const {
    const OBValue& kinds = _scenario->services["automaticDownloadKinds"];
    if (!kinds.isArray()) return;
    // Starts from the entry bag() has already stored, so the download and registration addresses
    // are kept next to the new configurations.
    OBDictionary automatic = bag["automatic-downloads2"].isDictionary() ? bag["automatic-downloads2"].dictionary() : OBDictionary{};
    automatic.set("configurations", OBValue(OBArray{OBValue(OBDictionary{{"media-types", kinds}})}));
    bag.set("automatic-downloads2", OBValue(std::move(automatic)));
}

// --- Family, lookups, claims, ownership, passes -------------------------------------------

namespace {

// For the lookup routes, whose answers are JSON rather than property lists. A value that cannot be
// encoded gives an empty body.
OBTestHTTPResponse jsonAnswer(const OBValue& value) {
    return OBTestHTTPResponse::json(OBJSONSerialization::dataWithJSONObject_options_error(value, 0, nullptr).value_or(OBData()).toString());
}

// Splits a list and drops its empty parts: "1,,2," gives "1" and "2". A value that is not text
// gives an empty list.
std::vector<std::string> commaSeparated(const OBValue& value) {
    std::vector<std::string> parts;
    std::string text = value.isString() ? value.string() : std::string();
    for (size_t from = 0; from < text.size();) {
        // Without a further comma, find returns npos and the min turns that into the end of the
        // text; from then moves past the end and the loop stops.
        size_t comma = std::min(text.find(',', from), text.size());
        if (comma > from) parts.push_back(text.substr(from, comma - from));
        from = comma + 1;
    }
    return parts;
}

}  // namespace

// The strict test that goes with accountOfRequest(): true only for a token that a sign-in or a buy
// has made known and no logout has removed. A token that is merely listed in the scenario does not
// count.
bool SFXStore::isSignedIn(const OBTestHTTPRequest& request) const {
    auto token = request.header(SFXTokenHeader);
    return token && _knownTokens.count(*token);
}

OBTestHTTPResponse SFXStore::familyInfo(const OBTestHTTPRequest&, const OBDictionary& p, const SFXAccount*) {
    const OBValue& family = _scenario->services["family"];
    OBArray members, names;
    // A family given by the scenario is used as it stands; otherwise each account becomes a member
    // who shares purchases.
    if (family["members"].isArray()) {
        members = family["members"].array();
    } else {
        for (const auto& a : _scenario->accounts)
            members.emplace_back(OBDictionary{{"MelodexPreferredDsid", OBValue(a.dsid)},
                                              {"firstName", OBValue(a.orivaneId.substr(0, a.orivaneId.find('@')))},
                                              {"sharingPurchases", OBValue(true)}});
    }
    if (family["melodexAccountNames"].isArray()) names = family["melodexAccountNames"].array();
    else for (const auto& a : _scenario->accounts) names.emplace_back(a.orivaneId);
    OBDictionary answer{{"family", OBValue(OBDictionary{{"members", OBValue(members)}})}};
    // Account names are sent only to a request that asks for them with the text "true".
    if (p["fetchAccountNames"].stringValue() == "true") answer.set("melodexAccountNames", OBValue(names));
    return plist(OBValue(std::move(answer)));
}

// Builds the results keyed by the ids as they were asked for. Each id is tried as an item, then as
// a series; one that is neither is left out, so the client sees an unknown id by its absence.
OBDictionary SFXStore::lookupResults(const OBDictionary& p) const {
    OBDictionary results;
    for (const auto& id : commaSeparated(p["id"]))
        if (const SFXItem* item = _scenario->itemWithId(number(OBValue(id)))) {
            OBDictionary result{{"id", OBValue(id)}, {"name", OBValue(item->title)}, {"kind", OBValue(item->kind)}};
            addProductAddresses(result, *item);
            // Set only when the scenario gives the value, so the client can tell an absent field
            // from a false or empty one.
            if (item->metadata.contains("isExplicit")) result.set("isExplicit", item->metadata["isExplicit"]);
            if (item->metadata.contains("sampleDownloadURL")) result.set("sampleDownloadURL", item->metadata["sampleDownloadURL"]);
            addSeriesFields(result, *item);
            addItemOffer(result, *item);
            results.set(id, OBValue(std::move(result)));
        } else if (std::optional<OBDictionary> series = seriesResult(id)) {
            results.set(id, OBValue(std::move(*series)));
        }
    return results;
}

// Personalized when the request carries a known token; the unpersonalized route never is.
OBTestHTTPResponse SFXStore::platformLookup(const OBTestHTTPRequest& request, const OBDictionary& p, const SFXAccount* account) {
    bool unpersonalized = request.path.ends_with("-unpersonalized");
    // Decided by the token, so the fallback account of a request without one does not make the
    // lookup personalized, and its id is not sent.
    bool authenticated = !unpersonalized && isSignedIn(request);
    OBDictionary answer{{"isAuthenticated", OBValue(authenticated)}, {"results", OBValue(lookupResults(p))}};
    if (authenticated && account) answer.set("dsid", OBValue(account->dsid));
    if (unpersonalized) answer.set("storeFront", OBValue(request.header("VSHTTPHeaderStoreFront").value_or("")));
    return jsonAnswer(OBValue(std::move(answer)));
}

OBTestHTTPResponse SFXStore::nearbyApps(const OBTestHTTPRequest&, const OBDictionary& p, const SFXAccount*) {
    OBArray results;
    // Lists every item of the scenario, whatever the place asked for; the location fields are
    // echoed below so that a test can see what the client sent.
    for (const auto& item : _scenario->items)
        results.emplace_back(OBDictionary{{"id", OBValue(std::to_string(item.itemId))}, {"name", OBValue(item.title)}});
    OBDictionary answer{{"results", OBValue(results)}};
    for (const char* key : {"latitude", "longitude", "poiId", "poiProviderId", "poiProviderUrl"})
        if (!p[key].isNull()) answer.set(key, p[key]);
    return jsonAnswer(OBValue(std::move(answer)));
}

// "claimRedirects": N sign-in dialogs sending the claim on to "?hop=K", or a list of the URLs they name.
OBTestHTTPResponse SFXStore::claim(const OBTestHTTPRequest& request, const OBDictionary& p, const SFXAccount* account) {
    const OBValue& redirects = _scenario->services["claimRedirects"];
    uint64_t hop = number(p["hop"]);
    uint64_t hops = redirects.isArray() ? redirects.array().size() : number(redirects);
    // With "claimRedirects" 2, a claim without "hop" counts as 0 and is sent to "?hop=1", that one
    // to "?hop=2", and hop 2 is no longer below 2, so the claim is answered. With a list, the same
    // comparison keeps the index inside the array, and the listed URL itself decides which hop
    // comes next.
    if (hop < hops) {
        std::string next = redirects.isArray() ? redirects.array()[hop].stringValue()
                                               : storeURL("up-to-date-claim") + "?hop=" + std::to_string(hop + 1);
        OBDictionary button{{"title", OBValue("Continue")}, {"actionType", OBValue(int64_t(1))}, {"urlType", OBValue(int64_t(1))},
                            {"subtarget", OBValue("account.upToDateClaim")}, {"parameter", OBValue(next)}, {"default", OBValue(true)}};
        return plist(OBValue(OBDictionary{{"dialog", OBValue(OBDictionary{{"kind", OBValue("authenticate")},
                                                                           {"message", OBValue("Sign in to claim.")},
                                                                           {"buttons", OBValue(OBArray{OBValue(button)})}})}}));
    }
    // The final answer reports the hop, the method and the ids it received, so a test can check
    // that they survived the redirects.
    OBDictionary answer{{"status", OBValue(int64_t(0))}, {"hop", OBValue(hop)}, {"method", OBValue(request.method)}};
    for (const char* key : {"dsid", "salableAdamIds", "bundleIds"})
        if (!p[key].isNull()) answer.set(key, p[key]);
    // The token's account, or 0 when the token is not known; without any account in the scenario
    // the field is left out.
    if (account) answer.set("accountOfToken", OBValue(isSignedIn(request) ? account->dsid : uint64_t(0)));
    answer.set("duAnonymousPings", OBValue(OBArray{OBValue(storeURL("ping") + "?claim=1")}));
    return plist(OBValue(std::move(answer)));
}

OBTestHTTPResponse SFXStore::ownsCheck(const OBTestHTTPRequest&, const OBDictionary& p, const SFXAccount*) {
    std::set<std::string> owned;
    if (_scenario->services["owned"].isArray())
        for (const auto& bundle : _scenario->services["owned"].array()) owned.insert(bundle.stringValue());
    OBDictionary answer;
    // Each bundle id asked for gets an explicit true or false, so an id that is not owned is still
    // present in the answer.
    for (const auto& bundle : commaSeparated(p["bids"])) answer.set(bundle, OBValue(owned.count(bundle) > 0));
    return plist(OBValue(OBDictionary{{"ownsCheck", OBValue(std::move(answer))}, {"guid", p["guid"]}}));
}

OBTestHTTPResponse SFXStore::addCreditPass(const OBTestHTTPRequest&, const OBDictionary&, const SFXAccount* account) {
    OBTestHTTPResponse r;
    r.contentType = "application/vnd.orivane.pass";
    const OBValue& pass = _scenario->services["pass"];
    // The scenario's own pass text, or a made-up one that names the account, for example
    // "fixture-pass-7" for account 7.
    r.body = pass.isString() ? pass.string() : "fixture-pass-" + std::to_string(account ? account->dsid : 0);
    return r;
}

OBTestHTTPResponse SFXStore::askToBuy(const OBTestHTTPRequest& request, const OBDictionary& p, const SFXAccount*) {
    if (request.method != "POST") return OBTestHTTPResponse::text("not allowed", 405);
    // The request id is derived from the item, "ask-42" for item 42, so it is predictable; the
    // request is not stored and its status is always pending.
    return plist(OBValue(OBDictionary{{"requestId", OBValue("ask-" + p["itemId"].stringValue())}, {"status", OBValue("pending")}}));
}

// --- Files ------------------------------------------------------------------------------

// Only the files the store was given, by their exact names; ranges as a resuming download asks.
OBTestHTTPResponse SFXStore::file(const OBTestHTTPRequest& request) const {
    if (request.method != "GET" && request.method != "HEAD") return OBTestHTTPResponse::text("not allowed", 405);
    // The rest of the path after the 7 characters of "/files/" is a key of _files and is not used
    // as a path on disk, so only names listed in the scenario can match.
    auto f = _files.find(request.path.substr(7));
    if (f == _files.end()) return OBTestHTTPResponse::text("not found", 404);
    const std::string& bytes = *f->second.bytes;
    OBTestHTTPResponse r;
    r.contentType = contentTypeOfFile(f->first);
    r.header("Accept-Ranges", "bytes");
    bool unsatisfiable = false;
    std::optional<ByteRange> range = byteRange(request.header("Range").value_or(""), bytes.size(), &unsatisfiable);
    if (unsatisfiable) {
        r.status = 416;
        // A 416 answer has no range to report, so the header gives a star and the full size, from
        // which the client can correct its request.
        r.header("Content-Range", "bytes */" + std::to_string(bytes.size()));
        return r;
    }
    // This covers a missing Range header as well as one byteRange() does not honour; both get the
    // whole file with the default status.
    if (!range) {
        r.body = bytes;
        return r;
    }
    r.status = 206;
    r.header("Content-Range", "bytes " + std::to_string(range->from) + "-" + std::to_string(range->to) + "/" + std::to_string(bytes.size()));
    // The end is inclusive, hence the plus one: bytes 200 to 299 are 100 bytes.
    r.body = bytes.substr(range->from, range->to - range->from + 1);
    return r;
}

// --- State ------------------------------------------------------------------------------

void SFXStore::startOver() {
    _subscriptions = SFXSubscriptions::make(_scenario->services["subscription"].dictionary());
    _inApp = SFXInApp::make(_scenario->services["inApp"].dictionary());
    _mediaSocial = SFXMediaSocial::make(_scenario->services["mediaSocial"].dictionary());
    _extras = SFXStoreExtras::make(_scenario->services);
    _playActivity = SFXPlayActivity::make(_scenario->services["playActivity"].dictionary());
    _updatableAssets = SFXUpdatableAssets::make(_scenario->services["updatableAssets"].dictionary());
    _preferenceService = SFXPreferenceService::make(_scenario->services["preferenceService"].dictionary());
    _knownTokens.clear();
    _queue.clear();
    _buyAnswersUsed.clear();
    _purchases.clear();
    _finished.clear();
    _cancelled.clear();
    _cancelledPreorders.clear();
    _signIns.clear();
    _issuedTokens.clear();
    _buys.clear();
    _pings.clear();
    _logouts.clear();
    _passwordSettings.clear();
    _pushNotificationTypes.clear();
    _pushTokens.clear();
    _bandletMetrics.clear();
    _registeredMediaTypes.clear();
    // Has to be set before the scenario's queue is filled below, so that the initial downloads get
    // the first ids and later buys continue from there.
    _nextTransaction = kFirstTransaction;
    _keyValues->reset();
    _purchaseHistory->reset();
    // A copy, so cancelling a preorder does not change the scenario and the next reset brings it
    // back.
    _preorders = _scenario->preorders;
    for (const auto& q : _scenario->queued)
        if (const SFXItem* item = _scenario->itemWithId(q.itemId)) queueItem(q.dsid, *item);
}

bool SFXStore::publishUpdatableAssets(const OBValue& request) {
    std::lock_guard g(_lock);
    return _updatableAssets->publish(request);
}

void SFXStore::reset() {
    std::lock_guard g(_lock);
    startOver();
}

// Takes a snapshot under the lock, so its parts belong to the same moment. The queue and the
// preorders are what is left now; the other lists are histories that only grow until the next
// reset.
OBDictionary SFXStore::state() const {
    std::lock_guard g(_lock);
    OBArray queue, preorders;
    for (const auto& q : _queue)
        queue.emplace_back(OBDictionary{{"dsid", OBValue(q.dsid)}, {"queue", OBValue(q.queue)}, {"itemId", OBValue(q.itemId)}, {"download-id", OBValue(q.transactionId)}});
    for (const auto& p : _preorders)
        preorders.emplace_back(OBDictionary{{"dsid", OBValue(p.dsid)}, {"itemId", OBValue(p.itemId)}, {"preorderId", OBValue(p.preorderId)}});
    return OBDictionary{{"queue", OBValue(std::move(queue))},         {"purchases", OBValue(_purchases)},
                        {"finished", OBValue(_finished)},             {"cancelled", OBValue(_cancelled)},
                        {"preorders", OBValue(std::move(preorders))}, {"cancelledPreorders", OBValue(_cancelledPreorders)},
                        {"signIns", OBValue(_signIns)},               {"signedIn", OBValue(int64_t(_knownTokens.size()))},
                        {"buys", OBValue(_buys)},                     {"pings", OBValue(_pings)},
                        {"logouts", OBValue(_logouts)},               {"passwordSettings", OBValue(_passwordSettings)},
                        {"pushNotificationTypes", OBValue(_pushNotificationTypes)}, {"pushTokens", OBValue(_pushTokens)}, {"bandletMetrics", OBValue(_bandletMetrics)}, {"registeredMediaTypes", OBValue(_registeredMediaTypes)},
                        {"keyValues", OBValue(_keyValues->state())},
                        {"purchaseHistory", OBValue(_purchaseHistory->state())},
                        {"subscriptions", OBValue(_subscriptions->state())},
                        {"inApp", OBValue(_inApp->state())},
                        {"mediaSocial", OBValue(_mediaSocial->state())},
                        {"extras", OBValue(_extras->state())},
                        {"playActivity", OBValue(_playActivity->state())},
                        {"updatableAssets", OBValue(_updatableAssets->state())},
                        {"preferenceService", OBValue(_preferenceService->state())}};
}

OBTestHTTPResponse SFXStore::keyValueSync(const OBTestHTTPRequest& request, const OBDictionary& p, const SFXAccount* account) {
    uint64_t dsid = account ? account->dsid : 0;
    // One handler serves both sync routes, and the end of the path decides between writing and
    // reading. Values are kept per account id, with 0 when the scenario has no account.
    bool set = request.path.ends_with("/kvs-putall");
    return plist(OBValue(set ? _keyValues->set(p, dsid) : _keyValues->get(p, dsid)));
}

void SFXStore::obRegister(OBRegistry& r) { r.def<SFXStore, OBObject>("SFXStore").factory(nullptr); }

void SFXStore::addProductAddresses(OBDictionary& result, const SFXItem& item) const {
    // The artwork is a file name of the scenario, served by file(); the page address leads to
    // productPage(), which reads the same "id".
    result.set("artwork", OBValue(_base + "/files/" + item.artwork));
    result.set("url", OBValue(storeURL("product-page") + "?id=" + std::to_string(item.itemId)));
}

namespace {
// Text as XML character data and attribute values (libxml2's own escaping).
std::string escapedXML(const std::string& text) {
    // libxml2 allocates the result, so it has to be copied and then released with xmlFree, not
    // with delete or free. A null result is turned into empty text.
    xmlChar* encoded = xmlEncodeSpecialChars(nullptr, BAD_CAST text.c_str());
    std::string out = encoded ? reinterpret_cast<const char*>(encoded) : "";
    xmlFree(encoded);
    return out;
}
}  // namespace

// "id": the item; a page naming its title and artist, or 404 for an unknown item.
OBTestHTTPResponse SFXStore::productPage(const OBTestHTTPRequest&, const OBDictionary& p, const SFXAccount*) {
    // A missing or unreadable "id" is looked up as 0, like any other id, and ends in the 404
    // unless the scenario has an item with that id.
    const SFXItem* item = _scenario->itemWithId(number(p["id"]));
    if (!item) return OBTestHTTPResponse::text("not found", 404);
    // Titles and artists are free text: an unescaped "&" or "<" in one would leave the page
    // malformed XML, which an XML parser rejects as a whole.
    std::string title = escapedXML(item->title), artist = escapedXML(item->artist);
    std::string page = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>" +
                       title + "</title></head><body><h1 id=\"title\">" + title + "</h1><p id=\"artist\">" + artist +
                       "</p><p id=\"item\">" + std::to_string(item->itemId) + "</p></body></html>\n";
    OBTestHTTPResponse answer = OBTestHTTPResponse::text(page, 200);
    // Replaces the type that text() sets, so that the client treats the page as XHTML.
    answer.contentType = "application/xhtml+xml; charset=utf-8";
    return answer;
}
