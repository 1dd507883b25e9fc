#include "vendord/playactivity/PlayActivityFeedFlushOperation.h"

#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/frameworks/storefw/VIDevice.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/storefw/VIURLBag.h"
#include "platform/frameworks/tradewell/VSAccountStore.h"
#include "platform/frameworks/storefw/VIProtocolDataProvider.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "platform/frameworks/tradewell/VSVPlayActivityFeedSerialization.h"
#include "platform/frameworks/tradewell/VSWebURL.h"
#include "vendord/playactivity/PlayActivityFeedDataProvider.h"

#include <cassert>
#include <map>

OB_REGISTERS(PlayActivityFeedFlushOperation);

namespace {
Ref<OBError> flushError(int64_t code, OBDictionary userInfo = {}) {
    return OBError::make(std::string(PlayActivityFeedFlushOperationErrorDomain), code, std::move(userInfo));
}

std::string accountList(const std::map<uint64_t, VSVPlayActivityController::Events>& groups) {
    std::string list = "(";
    for (const auto& [account, events] : groups) list += (list.size() > 1 ? ", " : "") + std::to_string(account);
    return list + ")";
}
}  // namespace

Ref<PlayActivityFeedFlushOperation> PlayActivityFeedFlushOperation::initWithPlayActivityController(VSVPlayActivityController* controller) {
    assert(controller != nullptr && "playActivityController != nil");
    Ref<PlayActivityFeedFlushOperation> operation = adopt(new PlayActivityFeedFlushOperation());
    operation->_playActivityController = Ref<VSVPlayActivityController>(controller);
    operation->_accessQueue = obDispatchQueueCreate("com.orivane.vendord.PlayActivityFeedFlushOperation.accessQueue", OBDispatchQueueConcurrent);
    return operation;
}

Ref<OBError> PlayActivityFeedFlushOperation::responseError() const {
    Ref<OBError> error;
    obDispatchSync(_accessQueue.get(), [&] { error = _responseError; });
    // One cancelled before it ran never got to finish.
    if (!error && isCancelled()) error = flushError(PlayActivityFeedFlushOperationErrorCancelled);
    return error;
}

void PlayActivityFeedFlushOperation::_finishOperationWithError(Ref<OBError> error) {
    if (isCancelled()) error = flushError(PlayActivityFeedFlushOperationErrorCancelled);
    VSDebugLog(2, "[PlayActivityFeedFlushOperation] Finishing operation with error: %@", error ? error->description() : std::string("(null)"));
    obDispatchBarrierSync(_accessQueue.get(), [&] { _responseError = error; });
    setError(error);
    setSuccess(!error);
}

void PlayActivityFeedFlushOperation::run() {
    if (!_playActivityController || isCancelled()) return _finishOperationWithError(nullptr);
    Ref<OBError> bagError;
    Ref<VIURLBag> bag = loadedURLBagWithContext_returningError(VSURLBagContext::contextWithBagType(0).get(), &bagError);
    if (!bag) {
        OBDictionary info;
        if (bagError) info.set("NSUnderlyingError", OBValue(bagError));
        return _finishOperationWithError(flushError(PlayActivityFeedFlushOperationErrorBagLoad, std::move(info)));
    }
    if (isCancelled()) return _finishOperationWithError(nullptr);
    Ref<OBURL> url = VSWebURLWithValue(bag->valueForKey(PlayActivityFeedURLBagKey));
    VSDebugLog(2, "[PlayActivityFeedFlushOperation] Flushing play activity feed to URL: %@", url ? url->absoluteString() : std::string("(null)"));
    if (!url) return _finishOperationWithError(flushError(PlayActivityFeedFlushOperationErrorNoFeedURL));
    if (isCancelled()) return _finishOperationWithError(nullptr);

    Events events;
    uint64_t token = 0;
    Ref<OBError> acquireError;
    Ref<OBDispatchSemaphore> acquired = OBDispatchSemaphore::make(0);
    _playActivityController->acquirePendingPlayActivityEventsForEndpointIdentifier_withCompletionHandler(
        std::string(VSVPlayActivityControllerEndpointIdentifierChimro), [&](const Events& e, uint64_t t, const Ref<OBError>& error) {
            events = e;
            token = t;
            acquireError = error;
            acquired->signal();
        });
    acquired->wait(OBDispatchTimeForever);
    VSDebugLog(2, "[PlayActivityFeedFlushOperation] Flushing %td events...", int64_t(events.size()));
    if (isCancelled() || acquireError) {
        completeBatch(events, token, 1, true);
        return _finishOperationWithError(acquireError);
    }
    if (events.empty()) {
        completeBatch(events, token, 0, true);
        return _finishOperationWithError(nullptr);
    }
    std::map<uint64_t, Events> groups;
    for (const auto& event : events) groups[event->storeAccountID].push_back(event);
    VSDebugLog(2, "[PlayActivityFeedFlushOperation] Sending events for store account IDs: %@", accountList(groups));

    bool logBody = OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain))->boolForKey("PlayActivityFeedFlushLogRequestBody");
    Ref<VSVPlayActivityFeedSerialization> serialization = VSVPlayActivityFeedSerialization::make();
    std::string suffix = bag->valueForKey(PlayActivityStoreFrontSuffixBagKey).isString() ? bag->valueForKey(PlayActivityStoreFrontSuffixBagKey).string() : "";
    size_t index = 0;
    for (const auto& [account, group] : groups) {
        Ref<VSAccountStore> store = VSAccountStore::defaultStore();
        Ref<VSAccount> known = store ? store->accountWithUniqueIdentifier(int64_t(account)) : nullptr;
        std::string storeFront = known ? known->storeFrontIdentifier() : std::string();
        serialization->setCurrentStoreFrontID(storeFront.empty() ? std::nullopt : std::optional<std::string>(storeFront + suffix));
        int64_t result = sendEvents(account, group, url->absoluteString(), serialization.get(), logBody);
        completeBatch(group, token, result, ++index == groups.size());
    }
    _finishOperationWithError(nullptr);
}

int64_t PlayActivityFeedFlushOperation::sendEvents(uint64_t account, const Events& events, const std::string& url,
                                                   VSVPlayActivityFeedSerialization* serialization, bool logBody) {
    OBArray entries;
    for (const auto& event : events)
        if (OBValue entry = serialization->propertyListObjectWithPlayActivityEvent(event.get()); !entry.isNull()) entries.push_back(std::move(entry));
    if (entries.empty()) return 0;
    if (isCancelled()) return 1;
    OBDictionary body{{std::string(VSVPlayActivityFeedSerializationPlayEventsDictionaryKeyEvents), OBValue(std::move(entries))}};

    Ref<VSURLRequestProperties> properties = VSURLRequestProperties::make();
    properties->setURL(url);
    properties->setHTTPMethod("POST");
    properties->setMelodexStoreRequest(true);
    properties->setAllowedRetryCount(0);
    std::string guid = VIDevice::currentDevice()->guid();
    if (!guid.empty()) properties->setValue_forHTTPHeaderField(guid, "X-Guid");
    properties->setValue_forHTTPHeaderField(std::to_string(account), std::string(VSHTTPHeaderXOrivaneDSID));
    Ref<VSAccountStore> store = VSAccountStore::defaultStore();
    Ref<VSAccount> known = store ? store->accountWithUniqueIdentifier(int64_t(account)) : nullptr;
    if (known && !known->secureToken().empty()) properties->setValue_forHTTPHeaderField(known->secureToken(), std::string(VSHTTPHeaderXToken));
    if (serialization->currentStoreFrontID()) properties->setValue_forHTTPHeaderField(*serialization->currentStoreFrontID(), "X-Orivane-Store-Front");

    OBDictionary overrides;
    for (const std::string& field : VSVPlayActivityFeedSerialization::defaultOverrideHTTPHeaderFields())
        if (std::string value = properties->valueForHTTPHeaderField(field); !value.empty()) overrides.set(field, value);
    if (!overrides.empty()) body.set(std::string(VSVPlayActivityFeedSerializationPlayEventsDictionaryKeyOverrideHeaders), OBValue(std::move(overrides)));
    std::optional<OBData> serialized =
        OBPropertyListSerialization::dataWithPropertyList_format_options_error(OBValue(body), OBPropertyListBinaryFormat_v1_0, 0, nullptr);
    if (!serialized) return 1;
    if (serialized->length() > 0) serialized = serialized->gzipDeflated();
    properties->setHTTPBody(OBValue(*serialized));
    properties->setValue_forHTTPHeaderField("gzip", "Content-Encoding");
    properties->setValue_forHTTPHeaderField("application/x-orivane-plist", "Content-Type");

    if (logBody)
        VSDebugLog(2, "[PlayActivityFeedFlushOperation] Sending request for account ID %@ with request body: %@", std::to_string(account),
                   OBValue(body).description());
    else
        VSDebugLog(2, "[PlayActivityFeedFlushOperation] Sending request for account ID: %@", std::to_string(account));
    Ref<VIStoreURLOperation> operation = VIStoreURLOperation::initWithRequestProperties(properties.get());
    operation->setURLIsTrusted(true);  // the bag's own address
    operation->setDataProvider(PlayActivityFeedDataProvider::make().get());
    operation->setAuthenticationContext(
        OBValue(OBDictionary{{std::string(kVIAuthenticationContextRequiredUniqueIdentifierKey), int64_t(account)}}));
    operation->setDelegate(this);
    bool sent = runSubOperation(operation.get());
    operation->setDelegate(nullptr);
    Ref<OBHTTPURLResponse> response = operation->response();
    OBValue output = operation->output();
    bool delivered = sent && response && response->statusCode() >= 200 && response->statusCode() <= 299 &&
                     (output.isNull() || output.isDictionary());
    return delivered ? 0 : 1;
}

void PlayActivityFeedFlushOperation::completeBatch(const Events& events, uint64_t token, int64_t result, bool last) {
    Ref<OBDispatchSemaphore> done = OBDispatchSemaphore::make(0);
    _playActivityController->completePendingPlayActivityEvents_forSessionToken_withResult_completionHandler(
        events, token, result, [&](const Ref<OBError>& error) {
            // An empty acquisition has no session to complete.
            if (error && !events.empty())
                VSDebugLog(2, "[PlayActivityFeedFlushOperation] Completing pending play events failed with error: %@ for session token: %llu flushResult: %zd",
                           error->description(), token, result);
            done->signal();
        });
    done->wait(OBDispatchTimeForever);
    if (result == 0) _anyDelivered = true;
    if (!last || !_anyDelivered) return;
    Ref<OBDispatchSemaphore> removed = OBDispatchSemaphore::make(0);
    _playActivityController->removeFlushedPlayActivityEventsWithCompletionHandler([&](const Ref<OBError>& error) {
        if (error) VSDebugLog(2, "[PlayActivityFeedFlushOperation] Removing flushed play events failed with error: %@", error->description());
        removed->signal();
    });
    removed->wait(OBDispatchTimeForever);
}

void PlayActivityFeedFlushOperation::obRegister(OBRegistry& r) {
    r.def<PlayActivityFeedFlushOperation, VIOperation>("PlayActivityFeedFlushOperation");
}
