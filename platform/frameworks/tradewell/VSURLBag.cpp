/*
 * Keeps one bag per cache key for the process and fills it from the daemon on demand. The first
 * request for a value on an unloaded bag starts the load, and requests made while it runs queue in
 * _waiting; loaded() takes the reply, stores it and answers the queue. _lock guards the
 * dictionary, the store front, the queue and the loading flag, and is released before messages are
 * sent, the notification is posted or blocks run.
 */
#include "platform/frameworks/tradewell/VSURLBag.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSStoreDaemonConnection.h"
#include "platform/frameworks/tradewell/VSWebURL.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"

#include <map>

OB_REGISTERS(VSURLBag);

namespace {
constexpr int64_t kLoadURLBagMessage = 25;
constexpr int64_t kInvalidateURLBagMessage = 49;
}  // namespace

Ref<VSURLBag> VSURLBag::URLBagForContext(VSURLBagContext* context) {
    // The map is allocated once and never freed, so its bags live as long as the process. The
    // first context seen for a key is the one the bag keeps and sends.
    static std::mutex lock;
    static auto* bags = new std::map<std::string, Ref<VSURLBag>>();
    Ref<VSURLBagContext> used(context ? context : VSURLBagContext::contextWithBagType(0).get());
    std::lock_guard guard(lock);
    auto& bag = (*bags)[used->cacheKey()];
    if (!bag) bag = adopt(new VSURLBag(used));
    return bag;
}

void VSURLBag::loadValueForKey_completionBlock(std::string key, ValueBlock block) {
    OBValue value;
    bool start = false;
    {
        std::lock_guard guard(_lock);
        if (_dictionary.isNull()) {
            _waiting.push_back({std::move(key), std::move(block)});
            // Only a caller that finds no load running starts one: of two early requests, the
            // first sets start and the second just queues.
            start = !_loading;
            _loading = true;
        } else {
            value = _dictionary[key];
        }
    }
    // A loaded bag answers through a global queue, so the block does not run inside the caller's
    // own call.
    if (start) load();
    else if (block) obDispatchAsync(obDispatchGetGlobalQueue(), [block, value] { block(value, nullptr); });
}

void VSURLBag::load() {
    auto request = VSWyreMessage::make(VSWyreCreateMessageDictionary(kLoadURLBagMessage));
    VSWyreDictionarySetObject(request.get(), "1", _context->copyWyreEncoding());
    // The reply block holds a reference, so the bag outlives the request.
    Ref<VSURLBag> self(this);
    VSStoreDaemonConnection::sharedConnection()->sendMessage_timeout_queue_replyBlock(
        request.get(), _timeout, nullptr, [self](const Ref<VSWyreMessage>& reply, const Ref<OBError>& error) { self->loaded(reply, error); });
}

void VSURLBag::loaded(const Ref<VSWyreMessage>& reply, const Ref<OBError>& error) {
    Ref<OBError> failure = error;
    OBValue dictionary = reply ? VSWyreDictionaryCopyObjectWithClass(reply.get(), "0", "OBDictionary") : OBValue();
    // An error the daemon sent under "2" comes first; only a reply with neither a dictionary nor
    // an error counts as malformed.
    if (!failure && dictionary.isNull())
        failure = VSStoreDaemonConnection::errorInReply(reply.get(), "2");
    if (!failure && dictionary.isNull()) failure = VSStoreDaemonConnection::malformedReplyError("the bag load");
    std::vector<Waiting> waiting;
    {
        std::lock_guard guard(_lock);
        _loading = false;
        // Taking the queue out under the lock lets the blocks run without it; a block that asks
        // the bag again would otherwise deadlock on the non-recursive mutex.
        waiting.swap(_waiting);
        if (!failure) {
            _dictionary = dictionary;
            OBValue front = VSWyreDictionaryCopyObjectWithClass(reply.get(), "3", "OBString");
            _storeFront = front.isString() ? front.string() : std::string();
        }
    }
    // Observers hear of the load before the waiting blocks run, and can already read the new
    // values.
    if (!failure) OBNotificationCenter::defaultCenter()->postNotificationName_object(VIURLBagDidLoadNotification, this);
    for (auto& each : waiting)
        if (each.block) each.block(failure ? OBValue() : dictionary[each.key], failure);
}

OBValue VSURLBag::valueForKey(std::string_view key) const {
    std::lock_guard guard(_lock);
    return _dictionary.isNull() ? OBValue() : _dictionary[std::string(key)];
}

Ref<OBURL> VSURLBag::urlForKey(std::string_view key) const { return VSWebURLWithValue(valueForKey(key)); }

bool VSURLBag::isLoaded() const {
    std::lock_guard guard(_lock);
    return !_dictionary.isNull();
}

std::string VSURLBag::storeFrontIdentifier() const {
    std::lock_guard guard(_lock);
    return _storeFront;
}

void VSURLBag::invalidate() {
    {
        std::lock_guard guard(_lock);
        _dictionary = OBValue();
        _storeFront.clear();
    }
    auto request = VSWyreMessage::make(VSWyreCreateMessageDictionary(kInvalidateURLBagMessage));
    VSWyreDictionarySetObject(request.get(), "1", _context->copyWyreEncoding());
    VSStoreDaemonConnection::sharedConnection()->sendMessage(request.get());
}

void VSURLBag::obRegister(OBRegistry& r) {
    r.def<VSURLBag, OBObject>("VSURLBag")
        .classMethod("URLBagForContext:", &VSURLBag::URLBagForContext)
        .exposed("loadValueForKey:completionBlock:", &VSURLBag::loadValueForKey_completionBlock)
        .exposed("valueForKey:", &VSURLBag::valueForKey)
        .exposed("urlForKey:", &VSURLBag::urlForKey)
        .exposed("invalidate", &VSURLBag::invalidate);
}
