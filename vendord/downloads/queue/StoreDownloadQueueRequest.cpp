/*
 * Maps download kinds to the store's queues and queues to the bag keys that list and count them,
 * and gives a request its copy, equality and hash. Two constant tables hold the whole mapping:
 * kind to queue, and queue to key pair. A name outside them gives no queue, no kinds or no key
 * instead of an error.
 */
#include "vendord/downloads/queue/StoreDownloadQueueRequest.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"

#include <functional>
#include <map>

OB_REGISTERS(StoreDownloadQueueRequest);

namespace {
// Built once, on first use, and only read after that. The transparent std::less<> lets find take a
// string_view without building a string first.
const std::map<std::string, std::string, std::less<>>& queueOfKind() {
    static const std::map<std::string, std::string, std::less<>> table = [] {
        std::map<std::string, std::string, std::less<>> t{{std::string(VSDownloadKindSoftwareApplication), "apps"},
                                                          {std::string(VSDownloadKindEBook), "books"}};
        for (std::string_view kind : {VSDownloadKindAudiobook, VSDownloadKindCoachedAudio, VSDownloadKindMovie, VSDownloadKindMusic,
                                      VSDownloadKindMusicVideo, VSDownloadKindPodcast, VSDownloadKindRingtone,
                                      VSDownloadKindTelevisionEpisode, VSDownloadKindTone, VSDownloadKindVideoPodcast})
            t.emplace(std::string(kind), "media");
        return t;
    }();
    return table;
}

struct QueueKeys {
    const char* contents;
    const char* count;
};
// The pointer leads into a static table, so it stays valid after the call; it is null for an
// unknown queue, which both key getters turn into none.
const QueueKeys* keysOfQueue(std::string_view queue) {
    static const std::map<std::string, QueueKeys, std::less<>> keys{{"apps", {"pendingApps", "checkAppQueue"}},
                                                                     {"books", {"pendingBooks", "checkBookQueue"}},
                                                                     {"media", {"pendingSongs", "check-download-queue"}}};
    auto found = keys.find(queue);
    return found == keys.end() ? nullptr : &found->second;
}
}  // namespace

std::optional<std::string> StoreQueueNameForDownloadKind(std::string_view kind) {
    auto found = queueOfKind().find(kind);
    if (found == queueOfKind().end()) return std::nullopt;
    return found->second;
}

// Reads the kind table backwards, so the kinds come out in the map's sorted order.
std::vector<std::string> StoreDownloadKindsForQueueName(std::string_view queueName) {
    std::vector<std::string> kinds;
    for (const auto& [kind, queue] : queueOfKind())
        if (queue == queueName) kinds.push_back(kind);
    return kinds;
}

// Copies field by field: a field added to the class must be added here too, or copies lose it.
Ref<StoreDownloadQueueRequest> StoreDownloadQueueRequest::copy() const {
    Ref<StoreDownloadQueueRequest> copied = make();
    copied->_accountIdentifier = _accountIdentifier;
    copied->_cancelsDuplicateDownloads = _cancelsDuplicateDownloads;
    copied->_purchaseIdentifier = _purchaseIdentifier;
    copied->_queueIdentifier = _queueIdentifier;
    copied->_reason = _reason;
    return copied;
}

std::optional<std::string> StoreDownloadQueueRequest::queueContentsURLBagKey() const {
    const QueueKeys* keys = keysOfQueue(_queueIdentifier);
    return keys ? std::optional<std::string>(keys->contents) : std::nullopt;
}

std::optional<std::string> StoreDownloadQueueRequest::queueCountURLBagKey() const {
    const QueueKeys* keys = keysOfQueue(_queueIdentifier);
    return keys ? std::optional<std::string>(keys->count) : std::nullopt;
}

// Ends in queue and account, such as ": books / 5", or ": books / (null)" without an account.
std::string StoreDownloadQueueRequest::description() const {
    return OBObject::description() + ": " + _queueIdentifier + " / " +
           (_accountIdentifier ? std::to_string(*_accountIdentifier) : std::string("(null)"));
}

// The queue alone is enough, because equal requests have equal queues. Requests that differ only
// in purchase or account share a hash and are told apart by isEqual.
size_t StoreDownloadQueueRequest::hash() const { return std::hash<std::string>{}(_queueIdentifier); }

// Null or an object of another class fails the cast and is unequal. Two requests without an
// account can be equal, but no account differs from account 0.
bool StoreDownloadQueueRequest::isEqual(const OBObject* other) const {
    auto request = dynamic_cast<const StoreDownloadQueueRequest*>(other);
    return request && request->_purchaseIdentifier == _purchaseIdentifier && request->_accountIdentifier == _accountIdentifier &&
           request->_queueIdentifier == _queueIdentifier;
}

void StoreDownloadQueueRequest::obRegister(OBRegistry& r) {
    r.def<StoreDownloadQueueRequest, OBObject>("StoreDownloadQueueRequest")
        .exposed("purchaseIdentifier", &StoreDownloadQueueRequest::purchaseIdentifier)
        .exposed("cancelsDuplicateDownloads", &StoreDownloadQueueRequest::cancelsDuplicateDownloads);
}
