/*
 * Keeps each application's on-demand download as one entry, keyed by bundle identifier, in a
 * property list under the device root. Edits go through editDownload, which changes the file and
 * then posts one change notification. The notification doesn't say which application changed, so
 * listeners read the file again: progress objects call their handler, and the service looks
 * through its waiting start replies. Replies run on the service's own queue.
 */
#include "platform/system/PSOnDemandResourcesService.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/system/PSApplicationRecord.h"
#include "platform/system/PSLockedPropertyList.h"
#include "platform/system/PSNotifyCenter.h"

#include <algorithm>

OB_REGISTERS(PSOnDemandResourcesService);
OB_REGISTERS(PSOnDemandResourcesProgress);

namespace {

std::string downloadsPath() { return OBDeviceRoot::hostPath("/var/mobile/Library/OnDemandResources/Downloads.plist"); }

OBDispatchQueue* replyQueue() {
    static OBDispatchQueue* queue = obDispatchQueueCreate(std::string(PSOnDemandResourcesServiceName)).leak();
    return queue;
}

void answer(PSOnDemandResourcesService::Reply reply, Ref<OBError> error) {
    // Capturing the Ref keeps the error alive until the queued block runs; a null error means
    // success, and an empty reply is skipped.
    if (reply) obDispatchAsync(replyQueue(), [reply, error] { reply(error.get()); });
}

Ref<OBError> problem(PSOnDemandResourcesError code, const std::string& description) {
    return OBError::make(std::string(PSOnDemandResourcesErrorDomain), code, description);
}

// Edits one application's download; false when it has none (and `create` is off).
bool editDownload(const std::string& bundleIdentifier, bool create, const std::function<void(OBDictionary&)>& edit) {
    bool found = false;
    PSLockedPropertyList::update(downloadsPath(), [&](OBDictionary& downloads) {
        found = create || downloads[bundleIdentifier].isDictionary();
        if (!found) return false;
        OBDictionary entry = downloads[bundleIdentifier].dictionary();
        edit(entry);
        downloads.set(bundleIdentifier, std::move(entry));
        return true;
    });
    // Posted after the update has returned, so an observer that reads the file at once finds the
    // new entry.
    if (found) PSNotifyCenter::shared()->post(PSOnDemandResourcesDidChangeNotification);
    return found;
}

}  // namespace

Ref<PSOnDemandResourcesProgress> PSOnDemandResourcesProgress::progressForBundleIdentifier(std::string bundleIdentifier) {
    return adopt(new PSOnDemandResourcesProgress(std::move(bundleIdentifier)));
}

OBDictionary PSOnDemandResourcesProgress::entry() const {
    // Reads the file on every call and keeps nothing, so two getters called in a row may see
    // different moments of the download.
    return PSOnDemandResourcesService::downloadForBundleIdentifier(_bundleIdentifier);
}

double PSOnDemandResourcesProgress::fractionCompleted() const { return entry()["Fraction"].doubleValue(); }
bool PSOnDemandResourcesProgress::isFinished() const { return entry()["Finished"].boolValue(); }
bool PSOnDemandResourcesProgress::isPaused() const { return entry()["Paused"].boolValue(); }
bool PSOnDemandResourcesProgress::isCancelled() const { return entry()["Cancelled"].boolValue(); }

void PSOnDemandResourcesProgress::setChangeHandler(std::function<void(PSOnDemandResourcesProgress*)> handler) {
    std::lock_guard<std::mutex> hold(_lock);
    _handler = std::move(handler);
    // A nonzero token means the registration exists, and later calls only swap the handler.
    if (_token) return;
    static OBDispatchQueue* queue = obDispatchQueueCreate("com.orivane.duduzovaz.progress").leak();
    // A strong reference here would keep the progress alive through its own registration, and the
    // destructor that cancels it would never run.
    Weak<PSOnDemandResourcesProgress> weak(this);
    PSNotifyCenter::shared()->registerDispatch(PSOnDemandResourcesDidChangeNotification, &_token, queue, [weak](int) {
        auto strong = weak.lock();
        if (!strong) return;
        std::function<void(PSOnDemandResourcesProgress*)> handler;
        {
            std::lock_guard<std::mutex> hold(strong->_lock);
            // The handler is copied under the lock and called after it is released, so it may call
            // setChangeHandler itself without deadlocking on the mutex.
            handler = strong->_handler;
        }
        if (handler) handler(strong.get());
    });
}

PSOnDemandResourcesProgress::~PSOnDemandResourcesProgress() {
    if (_token) PSNotifyCenter::shared()->cancel(_token);
}

PSOnDemandResourcesService* PSOnDemandResourcesService::sharedService() {
    static PSOnDemandResourcesService* const shared = new PSOnDemandResourcesService();  // its first reference is never let go
    return shared;
}

Ref<PSOnDemandResourcesProgress> PSOnDemandResourcesService::applicationDownloadInitiated(
    const std::string& bundleIdentifier, const std::string& storeItemIdentifier, const std::string& bundleVersion,
    const std::string& variantIdentifier, bool isBeta, const std::string& externalVersion, const std::string& manifestURL,
    int64_t reason, Reply reply) {
    // Only these three are required; the other values are stored as given, even when empty. A
    // refused call writes no entry and posts nothing.
    if (!PSApplicationRecord::isPlainIdentifier(bundleIdentifier) || storeItemIdentifier.empty() || externalVersion.empty()) {
        answer(reply, problem(PSOnDemandResourcesErrorMissingParameters, "An identifier or the version is missing"));
        return nullptr;
    }
    editDownload(bundleIdentifier, true, [&](OBDictionary& entry) {
        // Replaces the whole entry, so a repeated start also wipes the Paused and Cancelled flags
        // and the fraction of the earlier download.
        entry = OBDictionary{{"StoreItemIdentifier", storeItemIdentifier}, {"BundleVersion", bundleVersion},
                             {"VariantIdentifier", variantIdentifier},     {"IsBeta", isBeta},
                             {"ExternalVersion", externalVersion},         {"ManifestURL", manifestURL},
                             {"Reason", reason},                           {"Fraction", 0.0},
                             {"Finished", false}};
    });
    // The entry has to be written first: answerEndedStarts takes a missing entry for an ended
    // download and would answer this reply at once.
    addPendingStart(bundleIdentifier, std::move(reply));
    return PSOnDemandResourcesProgress::progressForBundleIdentifier(bundleIdentifier);
}

void PSOnDemandResourcesService::addPendingStart(const std::string& bundleIdentifier, Reply reply) {
    if (!reply) return;
    {
        std::lock_guard<std::mutex> hold(_lock);
        _pendingStarts[bundleIdentifier].push_back(std::move(reply));
        // One registration serves all waiting starts and is kept from then on. Capturing the bare
        // this relies on the shared service never being destroyed.
        if (!_token)
            PSNotifyCenter::shared()->registerDispatch(PSOnDemandResourcesDidChangeNotification, &_token, replyQueue(),
                                                       [this](int) { answerEndedStarts(); });
    }
    // The download may have ended before the watch began.
    obDispatchAsync(replyQueue(), [this] { answerEndedStarts(); });
}

void PSOnDemandResourcesService::answerEndedStarts() {
    // Ended replies are gathered under the lock and called after it, since a reply may start
    // another download, and addPendingStart takes the same lock.
    std::vector<Reply> ended;
    {
        std::lock_guard<std::mutex> hold(_lock);
        for (auto it = _pendingStarts.begin(); it != _pendingStarts.end();) {
            OBDictionary entry = downloadForBundleIdentifier(it->first);
            // A missing entry counts as ended, as does a cancelled one. All three cases answer
            // with a null error, so the caller has to read the progress to tell a cancel from a
            // finish.
            if (entry.empty() || entry["Finished"].boolValue() || entry["Cancelled"].boolValue()) {
                for (auto& reply : it->second) ended.push_back(std::move(reply));
                it = _pendingStarts.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& reply : ended) reply(nullptr);
}

void PSOnDemandResourcesService::setFlag(const std::string& bundleIdentifier, std::string_view key, bool value,
                                         Reply reply) {
    bool found = editDownload(bundleIdentifier, false, [&](OBDictionary& entry) { entry.set(std::string(key), value); });
    answer(reply, found ? nullptr : problem(PSOnDemandResourcesErrorNoDownload, "No on-demand download of the application"));
}

void PSOnDemandResourcesService::pauseDownloadForBundleIdentifier(const std::string& bundleIdentifier, Reply reply) {
    setFlag(bundleIdentifier, "Paused", true, std::move(reply));
}

void PSOnDemandResourcesService::resumeDownloadForBundleIdentifier(const std::string& bundleIdentifier, Reply reply) {
    setFlag(bundleIdentifier, "Paused", false, std::move(reply));
}

void PSOnDemandResourcesService::cancelDownloadForBundleIdentifier(const std::string& bundleIdentifier, Reply reply) {
    // The entry stays in the file with its flag. The change notification from this edit is what
    // makes answerEndedStarts release the start's own reply.
    setFlag(bundleIdentifier, "Cancelled", true, std::move(reply));
}

bool PSOnDemandResourcesService::setFractionCompleted(const std::string& bundleIdentifier, double fraction) {
    return editDownload(bundleIdentifier, false, [&](OBDictionary& entry) {
        // For example, 1.5 is stored as 1.0 and finished, 0.4 as 0.4 and unfinished, and -0.2 as
        // 0.0 and unfinished. A later value below 1 clears Finished again.
        entry.set("Fraction", std::clamp(fraction, 0.0, 1.0));
        entry.set("Finished", fraction >= 1.0);
    });
}

OBDictionary PSOnDemandResourcesService::downloadForBundleIdentifier(const std::string& bundleIdentifier) {
    return PSLockedPropertyList::read(downloadsPath())[bundleIdentifier].dictionary();
}

void PSOnDemandResourcesService::obRegister(OBRegistry& r) {
    r.def<PSOnDemandResourcesService, OBObject>("PSOnDemandResourcesService")
        .factory(nullptr)
        .classMethod("sharedService", &PSOnDemandResourcesService::sharedService);
}

void PSOnDemandResourcesProgress::obRegister(OBRegistry& r) {
    r.def<PSOnDemandResourcesProgress, OBObject>("PSOnDemandResourcesProgress")
        .factory(nullptr)
        .exposed("fractionCompleted", &PSOnDemandResourcesProgress::fractionCompleted)
        .exposed("isFinished", &PSOnDemandResourcesProgress::isFinished);
}
