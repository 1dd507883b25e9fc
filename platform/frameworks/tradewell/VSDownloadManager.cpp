/*
 * Keeps a client's copy of the daemon's download list and carries its requests. A new manager
 * registers from its private queue, handing the daemon an endpoint for news; the first message
 * there confirms the registration and triggers a full listing. Later news either patches single
 * downloads, removes some, or asks for the list again. News and answers are both handled on the
 * queue, while callers may read from any thread, so _lock guards the shared fields. It is released
 * before the message handler or observers run, which lets them call back into the manager.
 */
#include "platform/frameworks/tradewell/VSDownloadManager.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSStoreDaemonConnection.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreConnection.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"

#include <algorithm>

OB_REGISTERS(VSDownloadManager);

namespace {

OBArray identifierArray(const std::vector<int64_t>& identifiers) { return OBArray(identifiers.begin(), identifiers.end()); }

// The integers of an array of ids; other elements are skipped.
std::vector<int64_t> identifiersOf(const OBValue& array) {
    std::vector<int64_t> identifiers;
    if (!array.isArray()) return identifiers;
    for (const auto& element : array.array())
        if (element.isInteger()) identifiers.push_back(element.longLongValue());
    return identifiers;
}

// One record of a list: a bare id, or {"0": id, "1": properties, "2": external values, "3": diverted properties}.
struct Record {
    // 0 stands for no id, and readRecord() refuses such a record.
    int64_t identifier = 0;
    OBDictionary properties;
    OBValue external;
};

// Adds to the record's properties without clearing them, so callers pass a fresh Record for each
// element. False means the element has no usable id and must be skipped.
bool readRecord(const OBValue& element, Record& record) {
    if (element.isInteger()) {
        record.identifier = element.longLongValue();
        return record.identifier != 0;
    }
    if (!element.isDictionary() || !element["0"].isInteger()) return false;
    record.identifier = element["0"].longLongValue();
    // "3" is read after "1" and wins where both name a property: {"0": 7, "1": {a: 1}, "3": {a:
    // 2}} gives download 7 with a = 2.
    for (const char* key : {"1", "3"})
        if (element[key].isDictionary())
            for (const auto& [name, value] : element[key].dictionary()) record.properties.set(name, value);
    record.external = element["2"];
    return record.identifier != 0;
}

}  // namespace

Ref<VSDownloadManager> VSDownloadManager::initWithManagerOptions(VSDownloadManagerOptions* options) {
    Ref<VSDownloadManager> manager = adopt(new VSDownloadManager(Ref<VSDownloadManagerOptions>(options ? options : VSDownloadManagerOptions::make().get())));
    // Registration runs later on the queue, so the caller gets the manager without waiting for the
    // daemon. The weak reference means that a manager dropped before then is simply not
    // registered.
    obDispatchAsync(manager->_queue.get(), [weak = Weak<VSDownloadManager>(manager)] {
        if (auto self = weak.lock()) self->registerWithDaemon();
    });
    return manager;
}

VSDownloadManager::VSDownloadManager(Ref<VSDownloadManagerOptions> options)
    : _options(std::move(options)), _queue(obDispatchQueueCreate("com.orivane.tradewell.VSDownloadManager")) {}

VSDownloadManager::~VSDownloadManager() {
    Ref<VSWyreConnection> callback;
    {
        std::lock_guard guard(_lock);
        _invalidated = true;
        callback = std::move(_callback);
        // Clients may hold downloads longer than the manager lives; detaching turns their control
        // calls into no-ops.
        for (auto& download : _downloads) download->detachFromManager();
    }
    // The callback was moved out under the lock, so it can be cancelled here without holding it.
    if (callback) callback->cancel();
}

// --- registration -----------------------------------------------------------------------------

void VSDownloadManager::registerWithDaemon() {
    auto callback = VSWyreConnection::make();
    // The manager owns the callback and the callback owns its blocks, so strong references in
    // those blocks would form cycles and neither object would ever be freed.
    Weak<VSDownloadManager> weak(this);
    Weak<VSWyreConnection> weakCallback(callback);
    callback->setMessageBlock([weak, weakCallback](const Ref<VSWyreMessage>& message) {
        // The daemon holds back its next news of a kind until the last one is answered.
        if (auto reply = message->createReply())
            if (auto connection = weakCallback.lock()) connection->wyreConnection()->sendMessage(reply.get());
        // Checked after the reply has been sent, so the daemon gets its answer even when the
        // manager is already gone.
        auto self = weak.lock();
        if (!self) return;
        OBValue decoded = VSWyreCreateCFObjectFromWyreObject(message->dictionary());
        // The strong reference keeps the manager alive until this message has been applied. Going
        // through the queue keeps messages from being applied in the middle of a listing.
        obDispatchAsync(self->_queue.get(), [self, decoded] { self->applyDaemonMessage(decoded); });
    });
    callback->setDisconnectBlock([weak] {
        if (auto self = weak.lock()) obDispatchAsync(self->_queue.get(), [self] { self->daemonGone(); });
    });
    auto request = VSWyreMessage::make(VSWyreCreateMessageDictionary(VSDownloadManagerRegisterMessage));
    VSWyreDictionarySetObject(request.get(), "1", _options->copyKindsEncoding());
    request->setValue("2", OBValue(callback->createWyreEndpoint()));
    VSWyreDictionarySetObject(request.get(), "3", _options->copyWyreEncoding());
    {
        std::lock_guard guard(_lock);
        // A manager being torn down must not store a new callback, since nothing would cancel it
        // afterwards.
        if (_invalidated) return;
        _callback = callback;
        _registered = false;
        // Counted before the request goes out, so an attempt that gets no answer is already
        // included when daemonGone() looks at the total. The first message from the daemon sets it
        // back to 0.
        ++_unansweredRegistrations;
    }
    if (!VSStoreDaemonConnection::sharedConnection()->sendMessage(request.get()))
        VSDebugLog(1, "%@: Could not register download manager: the store daemon cannot be reached", std::string("VSDownloadManager"));
}

void VSDownloadManager::daemonGone() {
    // A daemon that took us and then went is started again by the next connection. One that went
    // before it answered may have been on its way out when we asked (an idle exit, a restart): asked
    // again a few times, then not until the manager is made anew, so a daemon that refuses us is not
    // asked in a loop.
    static constexpr int kMaxUnansweredRegistrations = 3;
    bool askAgain;
    {
        std::lock_guard guard(_lock);
        if (_invalidated) return;
        // With a daemon that never answers, the count is 1 after the first try. The first two
        // losses see 1 and 2 and ask again; the third sees 3 and stops, so three requests are sent
        // in all. A registration that had been accepted is always renewed.
        askAgain = _registered || _unansweredRegistrations < kMaxUnansweredRegistrations;
        if (_registered) _unansweredRegistrations = 0;
        _registered = false;
        _callback = nullptr;
    }
    // Called after the lock is released, because registerWithDaemon() takes it again.
    if (askAgain) registerWithDaemon();
}

bool VSDownloadManager::isRegistered() const {
    std::lock_guard guard(_lock);
    return _registered;
}

// --- the daemon's news ------------------------------------------------------------------------

void VSDownloadManager::setDaemonMessageHandler(std::function<void(const OBValue& message)> handler) {
    // Set on the queue, so the kept news reach the handler before any that come after.
    obDispatchAsync(_queue.get(), [weak = Weak<VSDownloadManager>(this), handler = std::move(handler)]() mutable {
        auto self = weak.lock();
        if (!self) return;
        // A copy is needed because the original is moved into the manager below, while the kept
        // messages are still to be delivered through it.
        std::function<void(const OBValue&)> current = handler;
        std::vector<OBValue> kept;
        {
            std::lock_guard guard(self->_lock);
            self->_messageHandler = std::move(handler);
            // Set even for an empty handler, which therefore ends the keeping of messages and
            // discards those kept so far.
            self->_handlerSet = true;
            kept.swap(self->_unhandledMessages);
        }
        // Runs without the lock, so the handler is free to call the manager's getters.
        if (current)
            for (const auto& message : kept) current(message);
    });
}

void VSDownloadManager::applyDaemonMessage(const OBValue& message) {
    if (!message.isDictionary()) return;
    static constexpr size_t kMaxUnhandledMessages = 64;
    std::function<void(const OBValue&)> handler;
    {
        std::lock_guard guard(_lock);
        handler = _messageHandler;
        if (!_handlerSet) {
            // Until a handler is set, the newest 64 messages are kept: the 65th pushes out the
            // first.
            if (_unhandledMessages.size() == kMaxUnhandledMessages) _unhandledMessages.erase(_unhandledMessages.begin());
            _unhandledMessages.push_back(message);
        }
    }
    // The handler sees the message before the list is updated, so downloads() called from it still
    // shows the earlier state.
    if (handler) handler(message);
    if (!message.dictionary().contains("0")) {
        // The first message on a new endpoint: the daemon has taken the registration.
        {
            std::lock_guard guard(_lock);
            _registered = true;
            _unansweredRegistrations = 0;
        }
        // The manager starts with an empty list, and this fetch fills it. After a renewed
        // registration it also replaces whatever was listed before the daemon went.
        reloadDownloads();
        return;
    }
    switch (message["0"].longLongValue()) {
    case VSDownloadManagerDownloadsChangedMessage: reloadDownloads(); break;
    case VSDownloadManagerStatesChangedMessage: applyStateChange(message); break;
    case VSDownloadManagerDownloadsRemovedMessage: removeDownloads(message["1"]); break;
    case VSDownloadManagerKindsUsingNetworkMessage: {
        std::vector<std::string> kinds;
        if (message["1"].isArray())
            for (const auto& kind : message["1"].array())
                if (kind.isString()) kinds.push_back(kind.string());
        // The new kinds replace the old ones whole, so a message whose "1" is no array leaves the
        // list empty. The lock is taken once the list is built, to hold it briefly.
        std::lock_guard guard(_lock);
        _kindsUsingNetwork = std::move(kinds);
        break;
    }
    default: break;
    }
}

void VSDownloadManager::applyStateChange(const OBValue& message) {
    std::vector<int64_t> identifiers = identifiersOf(message["1"]);
    // Values can be applied directly when there is exactly one id, as they carry no id of their
    // own. Several ids, or one without values, lead to a new request below.
    if (identifiers.size() == 1 && (message.dictionary().contains("2") || message.dictionary().contains("3"))) {
        Ref<VSDownload> download = downloadWithIdentifier(identifiers[0]);
        // A download that is not listed is ignored here; new ones enter through a full listing.
        if (!download) return;
        // Mind the order: in this message "3" holds the properties and "2" the external values,
        // while in a list record the main properties are under "1".
        download->mergeProperties(message["3"], message["2"]);
        tellObservers([&](VSDownloadManagerObserver* o) { o->downloadManager_downloadStatesDidChange(this, {download}); });
        return;
    }
    if (identifiers.empty()) return;
    // Without values: the daemon lists those downloads again.
    Weak<VSDownloadManager> weak(this);
    send(VSDownloadManagerGetDownloadsMessage, {{"1", false}, {"2", identifierArray(identifiers)}},
         [weak](const Ref<VSWyreMessage>& reply, const Ref<OBError>&) {
             auto self = weak.lock();
             if (!self || !reply) return;
             // The answer covers just the downloads asked for, so it is merged. Treated as a full
             // list, an answer with 6 alone would drop 5 and 7 from a list of 5, 6, 7.
             self->listed(VSWyreDictionaryCopyObjectWithClass(reply.get(), "0", "OBArray"), false);
         });
}

void VSDownloadManager::removeDownloads(const OBValue& identifiers) {
    std::vector<int64_t> removed = identifiersOf(identifiers);
    bool changed = false;
    {
        std::lock_guard guard(_lock);
        for (int64_t identifier : removed) {
            auto found = _byIdentifier.find(identifier);
            // Ids that are unknown or repeated are passed over, and observers hear nothing if none
            // was listed.
            if (found == _byIdentifier.end()) continue;
            found->second->detachFromManager();
            // Has to come before the map entry is erased, since found->second is the value being
            // searched for.
            _downloads.erase(std::remove(_downloads.begin(), _downloads.end(), found->second), _downloads.end());
            _byIdentifier.erase(found);
            changed = true;
        }
    }
    if (changed) tellObservers([&](VSDownloadManagerObserver* o) { o->downloadManagerDownloadsDidChange(this); });
}

void VSDownloadManager::reloadDownloads() {
    Weak<VSDownloadManager> weak(this);
    // "4": the records may come in parts, decoded here while the daemon reads the rest.
    send(VSDownloadManagerGetDownloadsMessage, {{"1", false}, {"4", true}}, [weak](const Ref<VSWyreMessage>& reply, const Ref<OBError>& error) {
        auto self = weak.lock();
        if (!self) return;
        OBValue records = reply ? VSWyreDictionaryCopyObjectWithClass(reply.get(), "0", "OBArray") : OBValue();
        // Null covers both a missing reply and a "0" of the wrong class. The list held so far
        // stays as it was; an empty array is a valid answer and does clear it.
        if (records.isNull()) {
            VSDebugLog(1, "%@: Could not list downloads: %@", std::string("VSDownloadManager"),
                       error ? error->description() : std::string("the answer has no list"));
            return;
        }
        self->listed(records, true);
    });
}

void VSDownloadManager::listed(const OBValue& records, bool replacing) {
    if (!records.isArray()) return;
    if (replacing) replaceDownloads(records);
    else mergeRecords(records);
}

void VSDownloadManager::replaceDownloads(const OBValue& records) {
    std::vector<Ref<VSDownload>> listed;
    std::map<int64_t, Ref<VSDownload>> byIdentifier;
    {
        std::lock_guard guard(_lock);
        for (const auto& element : records.array()) {
            Record record;
            // The first record of an id wins: records 5, 6, 5 give the list 5, 6, and the third
            // record's values are not merged.
            if (!readRecord(element, record) || byIdentifier.count(record.identifier)) continue;
            auto found = _byIdentifier.find(record.identifier);
            // A download that is already known keeps its object, so references held by clients go
            // on receiving news, and properties absent from the new record keep their old values.
            Ref<VSDownload> download = found != _byIdentifier.end() ? found->second : VSDownload::initWithPersistentIdentifier(record.identifier, this);
            download->mergeProperties(OBValue(record.properties), record.external);
            byIdentifier[record.identifier] = download;
            listed.push_back(download);
        }
        // Downloads missing from the new list are detached while the old map still exists; the
        // assignments below overwrite it.
        for (auto& [identifier, download] : _byIdentifier)
            if (!byIdentifier.count(identifier)) download->detachFromManager();
        _downloads = std::move(listed);
        _byIdentifier = std::move(byIdentifier);
    }
    // Sent after every full listing, even when the same downloads came back.
    tellObservers([&](VSDownloadManagerObserver* o) { o->downloadManagerDownloadsDidChange(this); });
}

void VSDownloadManager::mergeRecords(const OBValue& records) {
    std::vector<Ref<VSDownload>> changed;
    for (const auto& element : records.array()) {
        Record record;
        if (!readRecord(element, record)) continue;
        // Takes and releases the lock itself, so this loop must not hold it. Records of downloads
        // no longer listed are dropped, which covers one removed while the request was under way.
        Ref<VSDownload> download = downloadWithIdentifier(record.identifier);
        if (!download) continue;
        download->mergeProperties(OBValue(record.properties), record.external);
        changed.push_back(download);
    }
    // One call carries the downloads that were updated, instead of one call per record.
    if (!changed.empty()) tellObservers([&](VSDownloadManagerObserver* o) { o->downloadManager_downloadStatesDidChange(this, changed); });
}

// --- observers --------------------------------------------------------------------------------

void VSDownloadManager::addObserver(OBObject* observer) {
    // An object without the observer interface is ignored silently, which lets tellObservers() use
    // its cast without a null check.
    if (!dynamic_cast<VSDownloadManagerObserver*>(observer)) return;
    std::lock_guard guard(_lock);
    // Held weakly, so observing does not keep an object alive. An object added twice is told
    // twice.
    _observers.emplace_back(observer);
}

// Removes every entry of the observer, including repeated ones, and clears out entries whose
// objects have died.
void VSDownloadManager::removeObserver(OBObject* observer) {
    std::lock_guard guard(_lock);
    _observers.erase(std::remove_if(_observers.begin(), _observers.end(),
                                    [observer](const Weak<OBObject>& held) {
                                        auto alive = held.lock();
                                        return !alive || alive.get() == observer;
                                    }),
                     _observers.end());
}

void VSDownloadManager::tellObservers(const std::function<void(VSDownloadManagerObserver*)>& tell) {
    // Strong references are gathered under the lock and used after it, so an observer can neither
    // die during its call nor deadlock by calling the manager. One that is removed meanwhile may
    // still get this round.
    std::vector<Ref<OBObject>> observers;
    {
        std::lock_guard guard(_lock);
        for (const auto& held : _observers)
            if (auto alive = held.lock()) observers.push_back(alive);
    }
    for (auto& observer : observers) tell(dynamic_cast<VSDownloadManagerObserver*>(observer.get()));
}

// --- reading the list -------------------------------------------------------------------------

std::vector<Ref<VSDownload>> VSDownloadManager::downloads() const {
    std::lock_guard guard(_lock);
    // The vector is a copy that later listings do not alter, but the downloads in it are shared
    // and keep changing.
    return _downloads;
}

Ref<VSDownload> VSDownloadManager::downloadWithIdentifier(int64_t identifier) const {
    std::lock_guard guard(_lock);
    auto found = _byIdentifier.find(identifier);
    return found == _byIdentifier.end() ? nullptr : found->second;
}

std::vector<std::string> VSDownloadManager::downloadKindsUsingNetwork() const {
    std::lock_guard guard(_lock);
    return _kindsUsingNetwork;
}

// --- requests ---------------------------------------------------------------------------------

void VSDownloadManager::send(int64_t number, OBDictionary arguments,
                             std::function<void(const Ref<VSWyreMessage>&, const Ref<OBError>&)> block) {
    auto request = VSWyreMessage::make(VSWyreCreateMessageDictionary(number));
    for (const auto& [key, value] : arguments) VSWyreDictionarySetObject(request.get(), key, value);
    // Passing the queue makes the answer's block run where the daemon's news is applied, so the
    // two do not overlap.
    VSStoreDaemonConnection::sharedConnection()->sendMessage_timeout_queue_replyBlock(request.get(), _timeout, _queue.get(), std::move(block));
}

// Requests whose answer is "0": true, or false with the reason under "1" (a code or an error).
VSDownloadManager::ReplyCompletion VSDownloadManager::withoutReply(Completion completion) {
    // Adapts a plain completion to the form that also takes the reply. A null completion is
    // handled here, because the wrapper itself is never empty.
    return [completion](const OBValue&, const Ref<OBError>& error) {
        if (completion) completion(error);
    };
}

void VSDownloadManager::sendExpectingTrue(int64_t number, OBDictionary arguments, ReplyCompletion completion) {
    send(number, std::move(arguments), [number, completion](const Ref<VSWyreMessage>& reply, const Ref<OBError>& error) {
        Ref<OBError> failure = error;
        // The reply is read only when there is no error, since a failed request may come without
        // one.
        if (!failure) {
            OBValue result = reply->valueForKey("0");
            if (!result.isBool()) {
                // With no boolean under "0", a reason is looked for under "2"; if none is there,
                // the reply is reported as malformed.
                failure = VSStoreDaemonConnection::errorInReply(reply.get(), "2");
                if (!failure) failure = VSStoreDaemonConnection::malformedReplyError("message " + std::to_string(number));
            } else if (!result.boolValue()) {
                failure = VSStoreDaemonConnection::errorInReply(reply.get(), "1");
                // A refusal without a reason still gets an error, because completions take a null
                // error to mean success.
                if (!failure) failure = VSError(VSErrorUnknown);
            }
        }
        // A reply that did arrive is handed over even when the request was refused, so the caller
        // can read its other fields.
        if (completion) completion(reply ? VSWyreCreateCFObjectFromWyreObject(reply->dictionary()) : OBValue(), failure);
    });
}

void VSDownloadManager::addDownloads_beforeDownload_afterDownload_completionBlock(const OBArray& downloads, int64_t before, int64_t after,
                                                                                  Completion completion) {
    addDownloads_beforeDownload_afterDownload_replyBlock(downloads, before, after, withoutReply(std::move(completion)));
}

void VSDownloadManager::addDownloads_beforeDownload_afterDownload_replyBlock(const OBArray& downloads, int64_t before, int64_t after,
                                                                             ReplyCompletion completion) {
    sendExpectingTrue(VSDownloadManagerInsertMessage, {{"1", before}, {"2", after}, {"3", downloads}}, std::move(completion));
}

void VSDownloadManager::finishDownloads_completionBlock(const std::vector<int64_t>& identifiers, Completion completion) {
    sendExpectingTrue(VSDownloadManagerFinishMessage, {{"1", identifierArray(identifiers)}}, withoutReply(std::move(completion)));
}

bool VSDownloadManager::canCancelDownload(VSDownload* download) const {
    if (!download) return false;
    OBValue canCancel = download->valueForProperty(VSDownloadPropertyCanCancel);
    // A download with no such property counts as cancellable, so it takes an explicit false or a
    // finished phase to rule it out.
    return !VSDownloadPhaseIsFinishedPhase(download->phase()) && (canCancel.isNull() || canCancel.boolValue());
}

void VSDownloadManager::cancelDownloads_completionBlock(const std::vector<Ref<VSDownload>>& downloads, Completion completion) {
    std::vector<int64_t> identifiers;
    for (const auto& download : downloads)
        if (download) identifiers.push_back(download->persistentIdentifier());
    // The local list is not touched here; it changes when the daemon sends news or a new listing.
    sendExpectingTrue(VSDownloadManagerCancelMessage, {{"1", identifierArray(identifiers)}}, withoutReply(std::move(completion)));
}

void VSDownloadManager::moveDownload_beforeDownload_afterDownload_completionBlock(VSDownload* download, int64_t before, int64_t after,
                                                                                  Completion completion) {
    // A null download goes out as id 0, the value that readRecord() never accepts for a real one,
    // and the daemon's answer decides the outcome.
    int64_t identifier = download ? download->persistentIdentifier() : 0;
    sendExpectingTrue(VSDownloadManagerMoveMessage, {{"1", identifier}, {"2", before}, {"3", after}}, withoutReply(std::move(completion)));
}

void VSDownloadManager::prioritizeDownload_aboveDownload_completionBlock(VSDownload* download, int64_t above, Completion completion) {
    int64_t identifier = download ? download->persistentIdentifier() : 0;
    sendExpectingTrue(VSDownloadManagerPrioritizeMessage, {{"1", identifier}, {"2", above}}, withoutReply(std::move(completion)));
}

void VSDownloadManager::removePersistedStateForIdentifier(const std::string& persistenceIdentifier) {
    auto request = VSWyreMessage::make(VSWyreCreateMessageDictionary(VSDownloadManagerRemovePersistenceIDMessage));
    request->setValue("1", persistenceIdentifier);
    // Sent without a reply block, so the caller learns nothing of the result.
    VSStoreDaemonConnection::sharedConnection()->sendMessage(request.get());
}

void VSDownloadManager::controlDownloads(int64_t number, const std::vector<int64_t>& identifiers, Completion completion) {
    OBDictionary arguments{{"1", identifierArray(identifiers)}};
    // Of the control messages, pause alone carries a second argument; the others send just the
    // ids.
    if (number == VSDownloadManagerPauseMessage) arguments.set("2", false);
    sendExpectingTrue(number, std::move(arguments), withoutReply(std::move(completion)));
}

void VSDownloadManager::getValuesForProperties_external_ofDownload_completionBlock(const std::vector<std::string>& names, bool external,
                                                                                   int64_t identifier, ValuesCompletion completion) {
    // The flag picks the message number here and the expected class of the answer below: an array
    // for external values, a dictionary for properties.
    int64_t number = external ? VSDownloadManagerGetExternalPropertiesMessage : VSDownloadManagerGetPropertiesMessage;
    send(number, {{"1", identifier}, {"2", OBArray(names.begin(), names.end())}},
         [external, number, completion](const Ref<VSWyreMessage>& reply, const Ref<OBError>& error) {
             if (!completion) return;
             // Must come before the reply is used, as there may be none when the request failed.
             if (error) return completion(OBValue(), error);
             OBValue values = VSWyreDictionaryCopyObjectWithClass(reply.get(), "0", external ? "OBArray" : "OBDictionary");
             // No values: the download is not there or not this client's to read.
             if (values.isNull() && !reply->dictionary().dictionary().contains("0")) return completion(OBValue(), VSError(VSErrorUnknown));
             // Here "0" is present but of the wrong class, which is reported apart from a missing
             // one.
             if (values.isNull()) return completion(OBValue(), VSStoreDaemonConnection::malformedReplyError("message " + std::to_string(number)));
             completion(values, nullptr);
         });
}

void VSDownloadManager::obRegister(OBRegistry& r) {
    r.def<VSDownloadManager, OBObject>("VSDownloadManager")
        .exposed("reloadDownloads", &VSDownloadManager::reloadDownloads)
        .exposed("isRegistered", &VSDownloadManager::isRegistered);
}
