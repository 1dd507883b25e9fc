/*
 * Finds store addresses and product profiles for store identifiers. A store address is sought in
 * the data source, then among the cached profiles, then built from the URL bag if the data source
 * allows it, and last through a lookup that the caller waits for. Lookups take their address from
 * the bag and keep the profiles they find. One lock guards both the profiles and the lists of
 * waiting completions, and completions are called after it is released.
 */
#include "platform/frameworks/vxcommoncore/DXUserPublishing.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/frameworks/tradewell/VSURLBag.h"
#include "platform/frameworks/vxcommoncore/DXUserPublishingLookupOperation.h"
#include "platform/frameworks/tradewell/VSWebURL.h"
#include "platform/frameworks/vxcommoncore/DXUserPublishingDataSource.h"

#include <algorithm>
#include <set>

OB_REGISTERS(DXUserPublishing);

namespace {

Ref<OBError> publishingError(DXUserPublishingError code, std::string_view what) {
    return OBError::make(std::string(DXUserPublishingErrorDomain), code, {{"OBLocalizedDescription", OBValue(std::string(what))}});
}

// The selector and the method called by answer must name the same message, as nothing else ties
// them together. The source stays locked during the call, and its URL goes through
// VSWebURLWithString before it is returned.
template <class Answer>
Ref<OBURL> askDataSource(OBObject* dataSource, std::string_view selector, Answer answer) {
    OBWeakDelegate<DXUserPublishingDataSource> source(dataSource);
    auto held = source.lock();
    if (!held || !obRespondsToSelector(dataSource, obSel(selector))) return nullptr;
    Ref<OBURL> url = answer(held.view);
    return url ? VSWebURLWithString(url->absoluteString()) : nullptr;
}

}  // namespace

// The instance is leaked on purpose, so the raw pointer stays valid until the process ends. C++
// makes the static's initialisation safe against several threads calling first.
DXUserPublishing* DXUserPublishing::sharedInstance() {
    static DXUserPublishing* shared = [] {
        Ref<DXUserPublishing> p = makeWithURLBag(VSURLBag::URLBagForContext(nullptr));
        return p.leak();
    }();
    return shared;
}

DXUserPublishing::DXUserPublishing(Ref<VSURLBag> bag) : _bag(std::move(bag)) {}

DXUserPublishing::~DXUserPublishing() = default;

Ref<DXUserPublishing> DXUserPublishing::makeWithURLBag(Ref<VSURLBag> bag) { return adopt(new DXUserPublishing(std::move(bag))); }

// Accepts 1 to 20 ASCII digits that are not all zero: "42" and "007" pass, while "000", "4a" and
// the empty string do not.
bool DXUserPublishing::isStoreIdentifier(std::string_view storeId) {
    if (storeId.empty() || storeId.size() > 20) return false;
    for (char c : storeId)
        if (c < '0' || c > '9') return false;
    return storeId.find_first_not_of('0') != std::string_view::npos;
}

// The reference is copied under the lock, so the profile stays alive even if the cache entry is
// replaced afterwards.
Ref<DXUserPublishingProductProfile> DXUserPublishing::cachedProductProfileForStoreId(const std::string& storeId) const {
    std::lock_guard g(_lock);
    auto it = _profiles.find(storeId);
    return it == _profiles.end() ? nullptr : it->second;
}

void DXUserPublishing::productProfileForStoreId_completion(const std::string& storeId, ProfileCompletion completion) {
    OBDispatchQueue* global = obDispatchGetGlobalQueue();
    if (!isStoreIdentifier(storeId)) {
        Ref<OBError> error = publishingError(DXUserPublishingErrorInvalidStoreId, "Not a store identifier.");
        // Refusals and cached answers are also delivered through the queue, never from inside this
        // call.
        obDispatchAsync(global, [completion, error] { completion(nullptr, error); });
        return;
    }
    {
        // Looking in the cache and joining the waiting list happen under one lock. In a gap
        // between them a lookup could finish, and this caller would start a second one.
        std::lock_guard g(_lock);
        if (auto it = _profiles.find(storeId); it != _profiles.end()) {
            Ref<DXUserPublishingProductProfile> profile = it->second;
            obDispatchAsync(global, [completion, profile] { completion(profile, nullptr); });
            return;
        }
        auto& waiting = _waiting[storeId];
        waiting.push_back(std::move(completion));
        // The first caller for "42" makes the list one long and goes on to start the lookup; a
        // second makes it two and leaves. finishLookup then answers both.
        if (waiting.size() > 1) return;  // one lookup answers everyone waiting
    }
    Ref<DXUserPublishing> keep(this);
    // The lock is already released here, because the block ends in finishLookup, which takes it
    // again.
    _bag->loadValueForKey_completionBlock(std::string(kDXUserPublishingLookupURLKey),
                                          [keep, storeId](const OBValue& value, const Ref<OBError>& error) {
                                              Ref<OBURL> url = VSWebURLWithValue(value);
                                              // Failure must go through finishLookup too.
                                              // Otherwise the waiting list would stay, and later
                                              // callers would join a lookup that never ends.
                                              if (!url)
                                                  return keep->finishLookup(
                                                      storeId, nullptr,
                                                      error ? error : publishingError(DXUserPublishingErrorNoLookupURL, "The bag names no lookup address."));
                                              keep->lookUp(storeId, url->absoluteString());
                                          });
}

// Shared by the single and the batch lookup, so both send the bag's storefront and the same caller
// name.
Ref<DXUserPublishingLookupOperation> DXUserPublishing::lookupOperation(std::vector<std::string> storeIds, const std::string& lookupURL) const {
    OBDictionary bag{{"storefront", OBValue(_bag->storeFrontIdentifier())}};
    Ref<DXUserPublishingLookupOperation> op = DXUserPublishingLookupOperation::make(VSVPlatformContext::initWithBagDictionary(bag), lookupURL);
    op->setItemIdentifiers(std::move(storeIds));
    op->setCaller("Folians");
    return op;
}

void DXUserPublishing::lookUp(const std::string& storeId, const std::string& lookupURL) {
    Ref<DXUserPublishingLookupOperation> op = lookupOperation({storeId}, lookupURL);
    Ref<DXUserPublishing> keep(this);
    // A response without a usable entry for this identifier leaves the profile null. The error
    // passed on is then the operation's own or, if there is none, the unknown product error.
    op->setResponseBlock([keep, storeId](const Ref<VSLookupResponse>& response, const Ref<OBError>& error) {
        Ref<DXUserPublishingProductProfile> profile;
        if (response) {
            OBValue results = response->valueForProperty("results");
            profile = DXUserPublishingProductProfile::makeWithLookupResult(storeId, results[storeId]);
        }
        keep->finishLookup(storeId, profile,
                           profile ? nullptr : error ? error : publishingError(DXUserPublishingErrorUnknownProduct, "The store knows no such product."));
    });
    op->runHere();  // on the bag's global queue: the wait holds no other work up
}

// Gives std::nullopt when the lookup address is missing or a batch gets no response. Otherwise the
// map holds what was found; invalid and unknown identifiers are simply absent. These lookups do
// not join the waiting lists of the single ones.
void DXUserPublishing::productProfilesForStoreIDs_completion(const std::vector<std::string>& storeIds, ProfilesCompletion completion) {
    auto answer = std::make_shared<Profiles>();
    std::vector<std::string> wanted;
    {
        std::lock_guard g(_lock);
        // The set drops duplicates, so each identifier is asked for once.
        for (const std::string& storeId : std::set<std::string>(storeIds.begin(), storeIds.end())) {
            if (!isStoreIdentifier(storeId)) continue;
            if (auto it = _profiles.find(storeId); it != _profiles.end()) (*answer)[storeId] = it->second;
            else wanted.push_back(storeId);
        }
    }
    if (wanted.empty()) {
        obDispatchAsync(obDispatchGetGlobalQueue(), [completion, answer] { completion(std::move(*answer)); });
        return;
    }
    Ref<DXUserPublishing> keep(this);
    _bag->loadValueForKey_completionBlock(std::string(kDXUserPublishingLookupURLKey), [keep, wanted, answer, completion](const OBValue& value, const Ref<OBError>&) {
        Ref<OBURL> url = VSWebURLWithValue(value);
        if (!url) return completion(std::nullopt);
        // The lookup goes out in slices of at most kDXUserPublishingLookupBatch. Were that 50, 120
        // identifiers would go as 50, 50 and 20, with std::min keeping the last slice inside the
        // vector.
        for (size_t at = 0; at < wanted.size(); at += kDXUserPublishingLookupBatch) {
            const std::vector<std::string> batch(wanted.begin() + ptrdiff_t(at),
                                                 wanted.begin() + ptrdiff_t(std::min(wanted.size(), at + kDXUserPublishingLookupBatch)));
            // One failed batch gives up the whole answer, but profiles from earlier batches stay
            // in the cache.
            if (!keep->lookUpBatch(batch, url->absoluteString(), *answer)) return completion(std::nullopt);
        }
        completion(std::move(*answer));
    });
}

// True means that a response came, even if it held none of the products; false means there was no
// response.
bool DXUserPublishing::lookUpBatch(const std::vector<std::string>& storeIds, const std::string& lookupURL, Profiles& answer) {
    Ref<DXUserPublishingLookupOperation> op = lookupOperation(storeIds, lookupURL);
    bool answered = false;
    Profiles found;
    // The block captures locals by reference, so it must have run by the time runHere returns.
    op->setResponseBlock([&](const Ref<VSLookupResponse>& response, const Ref<OBError>&) {
        if (!response) return;
        answered = true;
        OBValue results = response->valueForProperty("results");
        for (const std::string& storeId : storeIds)
            if (auto profile = DXUserPublishingProductProfile::makeWithLookupResult(storeId, results[storeId])) found[storeId] = profile;
    });
    op->runHere();
    // Profiles are gathered in found first, so the lock is held only for the merge and not during
    // the lookup.
    std::lock_guard g(_lock);
    for (const auto& [storeId, profile] : found) _profiles[storeId] = answer[storeId] = profile;
    return answered;
}

// Ends a single lookup for everyone waiting on it. Only a profile is cached, so after an error the
// next request looks the product up again.
void DXUserPublishing::finishLookup(const std::string& storeId, const Ref<DXUserPublishingProductProfile>& profile,
                                    const Ref<OBError>& error) {
    std::vector<ProfileCompletion> waiting;
    {
        std::lock_guard g(_lock);
        if (profile) _profiles[storeId] = profile;
        waiting = std::move(_waiting[storeId]);
        // Removing the entry makes the next caller's list start at one again, which is what starts
        // a new lookup.
        _waiting.erase(storeId);
    }
    // Called without the lock, since a completion may ask this object for another profile.
    for (auto& completion : waiting) completion(profile, error);
}

Ref<OBURL> DXUserPublishing::productPageURL(const std::string& storeId) const {
    Ref<OBURL> page = _bag->urlForKey(kDXUserPublishingProductPageURLKey);
    if (!page) return nullptr;
    std::string address = page->absoluteString();
    // An address without a query gains "?id=42", one that already has a query "&id=42". The
    // identifier is not percent-encoded; the caller has checked that it is digits only.
    address += (address.find('?') == std::string::npos ? "?id=" : "&id=") + storeId;
    return VSWebURLWithString(address);
}

Ref<OBURL> DXUserPublishing::storeURLForStoreId_dataSource(const std::string& storeId, OBObject* dataSource) {
    if (Ref<OBURL> given = askDataSource(dataSource, "userPublishing:storeURLForStoreId:", [&](DXUserPublishingDataSource* s) {
            return s->userPublishing_storeURLForStoreId(this, storeId);
        }))
        return given;
    // The check comes after the data source was asked, so a source can answer for identifiers that
    // are not store numbers.
    if (!isStoreIdentifier(storeId)) return nullptr;
    // A cached profile settles the matter, even when it has no store address.
    if (Ref<DXUserPublishingProductProfile> known = cachedProductProfileForStoreId(storeId)) return known->storeURL();
    OBWeakDelegate<DXUserPublishingDataSource> source(dataSource);
    auto held = source.lock();
    bool local = held && obRespondsToSelector(dataSource, obSel("userPublishing:isLocalGenerationEnabledForStoreId:")) &&
                 held->userPublishing_isLocalGenerationEnabledForStoreId(this, storeId);
    // Without a loaded bag there is no page address to build on yet, so the lookup below is used
    // instead.
    if (local && _bag->isLoaded()) return productPageURL(storeId);

    struct Wait {
        std::mutex lock;
        Ref<OBURL> url;
    };
    // Shared with the completion, which may run after the wait has timed out and this method has
    // returned; plain locals would be gone by then.
    auto wait = std::make_shared<Wait>();
    Ref<OBDispatchSemaphore> done = OBDispatchSemaphore::make(0);
    productProfileForStoreId_completion(storeId, [wait, done](const Ref<DXUserPublishingProductProfile>& profile, const Ref<OBError>&) {
        {
            std::lock_guard g(wait->lock);
            if (profile) wait->url = profile->storeURL();
        }
        done->signal();
    });
    // Blocks the calling thread for at most _lookupTimeout seconds. After a timeout the result is
    // null, but the lookup carries on and can still fill the cache for the next call.
    done->wait(obDispatchTimeAfterSeconds(_lookupTimeout));
    // The lock is needed even after the wait, as a late completion may be writing the URL at this
    // moment.
    std::lock_guard g(wait->lock);
    return wait->url;
}

// Only the data source can give a short address; there is no cache or lookup behind it, so without
// an answer the result is null.
Ref<OBURL> DXUserPublishing::storeShortURLForStoreId_dataSource(const std::string& storeId, OBObject* dataSource) {
    return askDataSource(dataSource, "userPublishing:storeShortURLForStoreId:", [&](DXUserPublishingDataSource* s) {
        return s->userPublishing_storeShortURLForStoreId(this, storeId);
    });
}

void DXUserPublishing::obRegister(OBRegistry& r) {
    r.def<DXUserPublishing, OBObject>("DXUserPublishing")
        .classMethod("sharedInstance", +[]() -> Ref<OBObject> { return Ref<OBObject>(DXUserPublishing::sharedInstance()); })
        .exposed("storeURLForStoreId:dataSource:", &DXUserPublishing::storeURLForStoreId_dataSource)
        .exposed("storeShortURLForStoreId:dataSource:", &DXUserPublishing::storeShortURLForStoreId_dataSource);
    // These names must equal the selectors asked for above, since a data source is called only for
    // messages the runtime finds under them.
    r.protocol("DXUserPublishingDataSource")
        .optional<Ref<OBURL>(DXUserPublishing*, const std::string&)>("userPublishing:storeURLForStoreId:")
        .optional<Ref<OBURL>(DXUserPublishing*, const std::string&)>("userPublishing:storeShortURLForStoreId:")
        .optional<bool(DXUserPublishing*, const std::string&)>("userPublishing:isLocalGenerationEnabledForStoreId:");
}
