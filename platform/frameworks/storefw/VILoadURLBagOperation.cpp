/*
 * Gets a context's URL bag from the shared cache, from a load already under way, or by loading it.
 * The first run() for a cache key registers a LoadInFlight, calls _loadBag() and publishes the
 * outcome; runs that arrive meanwhile wait on its condition and take the same bag or error. All
 * paths end in _finishWithBag_error(). gInFlightLock guards the map and is not held during the
 * load, so other contexts go on.
 */
#include "platform/frameworks/storefw/VILoadURLBagOperation.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBCondition.h"
#include "platform/net/OBURLSessionConfiguration.h"
#include "platform/net/OBHTTPURLResponse.h"
#include "platform/net/OBMutableURLRequest.h"
#include "platform/net/OBURLError.h"
#include "platform/net/OBURLSession.h"

#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/storefw/VINetworkObserver.h"
#include "platform/frameworks/storefw/VIStoreURLLoad.h"
#include "platform/frameworks/storefw/VIURLBag.h"
#include "platform/frameworks/storefw/VIURLBagCache.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSURLBag.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"
#include "platform/frameworks/tradewell/VSURLBagType.h"

#include <cerrno>
#include <map>
#include <memory>
#include <mutex>

OB_REGISTERS(VILoadURLBagOperation);

namespace {

// The bag document: a property list, else JSON.
OBValue parseBag(const OBData& body) {
    // The error of this first attempt is dropped, since a JSON document is expected to fail here.
    OBValue bag = OBPropertyListSerialization::propertyListWithData_options_format_error(body, 0, nullptr, nullptr);
    if (!bag.isDictionary()) bag = OBJSONSerialization::JSONObjectWithData_options_error(body, 0, nullptr);
    return bag.isDictionary() ? bag : OBValue();
}

// Fetches the document at the URL with the header fields; fills *error on failure.
std::optional<OBData> fetchBagDocument(const std::string& url, const OBDictionary& headers, Ref<OBError>* error);

// A load of one bag context under way: later loads of the context wait for it and share its answer.
struct LoadInFlight {
    Ref<OBCondition> done = OBCondition::make();
    bool finished = false;  // under done's lock
    // Written by the loading run before it sets finished, and read by waiters only after they have
    // seen it set.
    Ref<VIURLBag> bag;
    Ref<OBError> error;
};

std::mutex gInFlightLock;
std::map<std::string, std::shared_ptr<LoadInFlight>>& loadsInFlight() {
    // Allocated once and never deleted, so operations still running while the process exits do not
    // meet a destroyed map.
    static auto* loads = new std::map<std::string, std::shared_ptr<LoadInFlight>>;
    return *loads;
}

}  // namespace

Ref<VILoadURLBagOperation> VILoadURLBagOperation::initWithBagContext(VSURLBagContext* context) {
    Ref<VILoadURLBagOperation> operation = adopt(new VILoadURLBagOperation());
    // A null context becomes one of bag type 0, so run() can use _context unchecked.
    operation->_context = context ? Ref<VSURLBagContext>(context) : VSURLBagContext::contextWithBagType(0);
    return operation;
}

Ref<VIURLBag> VILoadURLBagOperation::URLBag() const {
    std::lock_guard lock(_bagLock);
    return _bag;
}

std::string VILoadURLBagOperation::URLBagURLStringForBagType(int64_t bagType) {
    auto defaults = OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain));
    defaults->synchronize();
    return defaults->objectForKey(VSURLBagURLPreferenceKeyForBagType(bagType)).string();
}

void VILoadURLBagOperation::run() {
    const std::string key = _context->cacheKey();
    std::shared_ptr<LoadInFlight> load;
    bool first = false;
    Ref<VIURLBag> cached;
    {
        // Under the lock the cache and the loads under way are seen together: a load's bag is cached
        // before it leaves the map, so a load of the context is never started twice at once.
        std::lock_guard lock(gInFlightLock);
        cached = VIURLBagCache::sharedCache()->URLBagForContext(_context.get());
        if (!cached) {
            // operator[] inserts an empty pointer for an unknown key; that null marks this run as
            // the one that loads. The slot is filled before the lock is released, so the next run
            // finds it.
            std::shared_ptr<LoadInFlight>& slot = loadsInFlight()[key];
            first = !slot;
            if (first) slot = std::make_shared<LoadInFlight>();
            load = slot;
        }
    }
    if (cached) return _finishWithBag_error(cached, nullptr);
    if (!first) {
        load->done->lock();
        while (!load->finished) load->done->wait();
        // The waiter's shared pointer keeps the entry alive after the loader has erased it from
        // the map.
        load->done->unlock();
        return _finishWithBag_error(load->bag, load->error);
    }
    Ref<OBError> error;
    Ref<VIURLBag> bag = _loadBag(&error);
    {
        // _loadBag() has cached a good bag by now. After a failure nothing is cached, so a run
        // that comes after this erase starts a new load instead of getting the old error.
        std::lock_guard lock(gInFlightLock);
        loadsInFlight().erase(key);
    }
    load->done->lock();
    load->bag = bag;
    load->error = error;
    load->finished = true;
    load->done->signal();
    load->done->unlock();
    // Only the loading run gets here; cached and waiting runs returned above, so they do not post
    // again.
    if (bag) {
        // What follows the bag's settings (the explicit-content preference) hears of each load.
        OBNotificationCenter::defaultCenter()->postNotificationName_object(VIURLBagDidLoadNotification, bag.get());
    }
    _finishWithBag_error(bag, error);
}

void VILoadURLBagOperation::_finishWithBag_error(const Ref<VIURLBag>& bag, const Ref<OBError>& error) {
    // A null bag is what marks failure; the general error stands in when no cause was given.
    if (!bag) return setError(error ? error : VSError(VSErrorUnknown, "The URL bag could not be loaded."));
    {
        // Stored before success is set, so whoever sees the success finds the bag in URLBag().
        std::lock_guard lock(_bagLock);
        _bag = bag;
    }
    setSuccess(true);
}

Ref<VIURLBag> VILoadURLBagOperation::_loadBag(Ref<OBError>* outError) {
    std::string url = URLBagURLStringForBagType(_context->bagType());
    if (url.empty()) {
        *outError = VSError(VSErrorUnknown, "No URL bag address is set for this bag type.");
        return nullptr;
    }
    Ref<OBError> error;
    // Begin and end must stay paired: an early return between them would leave the network counted
    // as in use.
    VINetworkObserver::sharedObserver()->beginUsingNetwork();
    std::optional<OBData> body = fetchBagDocument(url, _context->allHTTPHeaderFields(), &error);
    VINetworkObserver::sharedObserver()->endUsingNetwork();
    if (!body) {
        *outError = error ? error : VSError(VSErrorUnknown, "The URL bag could not be loaded.");
        return nullptr;
    }
    OBValue dictionary = parseBag(*body);
    if (dictionary.isNull()) {
        *outError = VSError(VSErrorUnknown, "The URL bag is not a dictionary.");
        return nullptr;
    }
    Ref<VIURLBag> bag = VIURLBag::makeWithDictionary(dictionary.dictionary());
    // Must happen before returning, because run() takes the load out of the map next and relies on
    // the cache to answer later runs.
    VIURLBagCache::sharedCache()->setURLBag_forContext(bag.get(), _context.get());
    // A bag that names no item kinds leaves the device's present ones untouched.
    if (!bag->availableStorefrontItemKinds().isNull()) VSDevice::currentDevice()->setAvailableItemKinds(bag->availableStorefrontItemKinds());
    return bag;
}

void VILoadURLBagOperation::obRegister(OBRegistry& r) {
    r.def<VILoadURLBagOperation, VIOperation>("VILoadURLBagOperation").exposed("URLBag", &VILoadURLBagOperation::URLBag);
}

namespace {

Ref<OBError> bagTooLargeError() {
    // The shift turns bytes into MiB: 4194304 >> 20 is 4.
    return VSError(VSErrorUnknown, "The URL bag is larger than " + std::to_string(VILoadURLBagOperation::kMaximumBagBytes >> 20) + " MiB.");
}

std::optional<OBData> fetchBagDocument(const std::string& url, const OBDictionary& headers, Ref<OBError>* error) {
    if (url.starts_with("file://")) {
        Ref<OBError> readError;
        auto data = OBData::dataWithContentsOfRegularFile(url.substr(7), VILoadURLBagOperation::kMaximumBagBytes, &readError);
        // The reader's size refusal shows as EFBIG in the underlying error; it is reported with
        // the same text as an oversized web reply.
        Ref<OBError> cause = readError ? readError->underlyingError() : nullptr;
        if (!data && error) *error = cause && cause->code() == EFBIG ? bagTooLargeError() : readError;
        return data;
    }
    Ref<OBURL> address = OBURL::URLWithString(url);
    if (!address || (address->scheme() != "http" && address->scheme() != "https")) {
        if (error) *error = VSError(VSErrorUnknown, "The URL bag address is not a web address.");
        return std::nullopt;
    }
    Ref<OBMutableURLRequest> request = OBMutableURLRequest::requestWithURL(address);
    request->setAllHTTPHeaderFields(headers);
    // The body is taken as it arrives, up to the bound: a longer one ends the load there.
    Ref<VIStoreURLLoad> load = VIStoreURLLoad::make(nullptr, VILoadURLBagOperation::kMaximumBagBytes);
    Ref<OBURLSession> session = OBURLSession::sessionWithConfiguration_delegate_delegateQueue(
        OBURLSessionConfiguration::ephemeralSessionConfiguration(), load.get(), nullptr);
    session->dataTaskWithRequest(request)->resume();
    // The operation runs on a worker of its queue, so waiting here holds no other work up.
    load->waitUntilDone();
    session->finishTasksAndInvalidate();
    VIStoreURLLoad::Result result = load->result();
    // Without a response the status is 0, which the range check below treats as a failure.
    int64_t status = result.response ? result.response->statusCode() : 0;
    Ref<OBError> failure = result.error;
    // A load error wins over the status, which is looked at only when the transfer itself went
    // well: a complete 404 reply fails by its status, and its body is not used.
    if (failure && failure->domain() == OBURLErrorDomain && failure->code() == OBURLErrorDataLengthExceedsMaximum) failure = bagTooLargeError();
    else if (!failure && (status < 200 || status >= 300)) failure = VSError(VSErrorUnknown, "The URL bag server answered " + std::to_string(status) + ".");
    if (failure) {
        if (error) *error = failure;
        return std::nullopt;
    }
    return std::move(result.body);
}

}  // namespace
