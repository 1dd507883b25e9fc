/*
 * Keeps one status per book in a map, and derives from it a summary number and the added and
 * removed sets sent to observers. Every method that alters the map copies it first under the
 * mutex, makes its change, releases the mutex and passes the copy to changed(), which compares old
 * with new. The mutex isn't recursive, so changed() must be called without it. The store account
 * request is separate: it runs on the main queue and goes through the weakly held delegate.
 */
#include "FLLibraryAssetStatusController.h"

#include "FLLibraryAssetStatus.h"

#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"

OB_REGISTERS(FLLibraryAssetStatusController);

namespace {

constexpr int64_t kUploading = 9, kNotUploaded = 10, kUploaded = 11;

}  // namespace

struct FLLibraryAssetStatusController::Observer {
    Filter filter;
    Notify notify;
};

// The shared instance is leaked on purpose of lifetime: it is never destroyed, so it stays usable
// while the process exits.
Ref<FLLibraryAssetStatusController> FLLibraryAssetStatusController::sharedController() {
    static FLLibraryAssetStatusController* const shared = make().leak();
    return Ref<FLLibraryAssetStatusController>(shared);
}

Ref<FLLibraryAssetStatusController> FLLibraryAssetStatusController::make() {
    return adopt(new FLLibraryAssetStatusController());
}

Ref<FLLibraryAssetStatus> FLLibraryAssetStatusController::statusForAssetID(const std::string& assetID) {
    std::lock_guard<std::mutex> hold(_mutex);
    auto it = _statuses.find(assetID);
    return it == _statuses.end() ? nullptr : it->second;
}

// Replaces any earlier status of the same book. A null status or an empty identifier is ignored.
void FLLibraryAssetStatusController::setStatus(FLLibraryAssetStatus* status) {
    if (!status || status->assetID().empty()) return;
    std::map<std::string, Ref<FLLibraryAssetStatus>> before;
    {
        std::lock_guard<std::mutex> hold(_mutex);
        before = _statuses;
        _statuses[status->assetID()] = Ref<FLLibraryAssetStatus>(status);
    }
    changed(before);
}

void FLLibraryAssetStatusController::removeStatusForAssetID(const std::string& assetID) {
    std::map<std::string, Ref<FLLibraryAssetStatus>> before;
    {
        std::lock_guard<std::mutex> hold(_mutex);
        before = _statuses;
        // Nothing was listed, so observers have nothing to hear and changed() is skipped.
        if (!_statuses.erase(assetID)) return;
    }
    changed(before);
}

// The range test relies on the three upload states being consecutive; download states, which share
// the map, fall outside it.
std::vector<Ref<FLLibraryAssetStatus>> FLLibraryAssetStatusController::uploadAssets() {
    std::lock_guard<std::mutex> hold(_mutex);
    std::vector<Ref<FLLibraryAssetStatus>> uploads;
    for (const auto& [id, status] : _statuses)
        if (status->state() >= kUploading && status->state() <= kUploaded) uploads.push_back(status);
    return uploads;
}

bool FLLibraryAssetStatusController::hasUploads() { return !uploadAssets().empty(); }

// Returns the number stored by the last changed(), not a fresh count, so any new code that alters
// the map must end in changed().
int64_t FLLibraryAssetStatusController::uploadStatus() {
    std::lock_guard<std::mutex> hold(_mutex);
    return _uploadStatus;
}

// The caller must hold the mutex. The least finished state wins: states 9 and 11 together give 1,
// 10 and 11 give 2, 11 alone gives 3, and an empty map or only download states give 0.
int64_t FLLibraryAssetStatusController::computeUploadStatus() const {
    bool uploading = false, waiting = false, uploaded = false;
    for (const auto& [id, status] : _statuses) {
        uploading = uploading || status->state() == kUploading;
        waiting = waiting || status->state() == kNotUploaded;
        uploaded = uploaded || status->state() == kUploaded;
    }
    return uploading ? 1 : waiting ? 2 : uploaded ? 3 : 0;
}

void FLLibraryAssetStatusController::removeCompletedUploads() {
    std::map<std::string, Ref<FLLibraryAssetStatus>> before;
    {
        std::lock_guard<std::mutex> hold(_mutex);
        before = _statuses;
        std::erase_if(_statuses, [](const auto& entry) { return entry.second->state() == kUploaded; });
    }
    changed(before);
}

// Refreshes the summary, then tells each observer which identifiers began or ceased to pass its
// filter between the two maps.
void FLLibraryAssetStatusController::changed(const std::map<std::string, Ref<FLLibraryAssetStatus>>& before) {
    std::vector<std::shared_ptr<Observer>> observers;
    std::map<std::string, Ref<FLLibraryAssetStatus>> after;
    bool statusChanged = false;
    {
        std::lock_guard<std::mutex> hold(_mutex);
        // Observers whose token has been dropped are cleared out here, at the next change, rather
        // than at the moment of dropping.
        std::erase_if(_observers, [&](const auto& o) { return !o.first.lock(); });
        // Working from copies lets filters and notify callbacks run without the mutex, so they may
        // call back into this controller.
        for (const auto& o : _observers) observers.push_back(o.second);
        after = _statuses;
        const int64_t status = computeUploadStatus();
        statusChanged = status != _uploadStatus;
        if (statusChanged) {
            obWillChangeValueForKey(this, "uploadStatus");
            _uploadStatus = status;
        }
    }
    if (statusChanged) obDidChangeValueForKey(this, "uploadStatus");
    for (const auto& observer : observers) {
        // Without a filter every listed book passes. A book going from 9 to 11 is then in both
        // sets and goes unreported, while a filter for state 9 reports it as removed.
        auto passing = [&](const std::map<std::string, Ref<FLLibraryAssetStatus>>& statuses) {
            std::set<std::string> ids;
            for (const auto& [id, status] : statuses)
                if (!observer->filter || observer->filter(status.get())) ids.insert(id);
            return ids;
        };
        const std::set<std::string> was = passing(before), is = passing(after);
        std::set<std::string> added, removed;
        for (const auto& id : is)
            if (!was.count(id)) added.insert(id);
        for (const auto& id : was)
            if (!is.count(id)) removed.insert(id);
        if ((!added.empty() || !removed.empty()) && observer->notify) observer->notify(added, removed);
    }
}

// Books already listed aren't announced to a new observer; it hears only later changes, so the
// caller reads the current state itself.
Ref<OBObject> FLLibraryAssetStatusController::addStatusObserverWithFilter_notify(Filter filter, Notify notify) {
    Ref<OBObject> token = adopt(new OBObject());  // what holds the observer: the caller keeps it
    std::lock_guard<std::mutex> hold(_mutex);
    _observers.emplace_back(Weak<OBObject>(token.get()), std::make_shared<Observer>(Observer{std::move(filter), std::move(notify)}));
    return token;
}

// A round of notifications already under way holds its own copy of the observer, so notify may
// still be called after this returns.
void FLLibraryAssetStatusController::removeStatusObserver(OBObject* token) {
    std::lock_guard<std::mutex> hold(_mutex);
    std::erase_if(_observers, [&](const auto& o) { return o.first.lock().get() == token; });
}

void FLLibraryAssetStatusController::requestPrimaryAccount_completion(Ref<OBObject> account,
                                                                    FLLibraryAssetStatusControllerStoreDelegate::AccountCompletion completion) {
    // The strong reference keeps the controller alive until the queued block has run.
    Ref<FLLibraryAssetStatusController> self(this);
    obDispatchAsync(obDispatchGetMainQueue(), [self, account, completion] {
        auto done = [completion](bool ok, Ref<OBError> error) {
            if (completion) completion(ok, std::move(error));
        };
        auto delegate = self->_storeDelegate.lock();
        // The delegate is looked up when the block runs, not when the request was made. With no
        // delegate, or an account already primary and signed in, the request succeeds at once;
        // otherwise the delegate reports the outcome through done.
        if (!delegate || delegate->libraryAssetStatusController_isAccountPrimaryAndSignedIn(self.get(), account.get())) return done(true, nullptr);
        delegate->libraryAssetStatusController_makeAccountPrimaryAndSignedIn_completion(self.get(), account.get(), done);
    });
}

void FLLibraryAssetStatusController::obRegister(OBRegistry& r) {
    r.def<FLLibraryAssetStatusController, OBObject>("FLLibraryAssetStatusController")
        .classMethod("sharedController", &FLLibraryAssetStatusController::sharedController)
        .exposed("uploadStatus", &FLLibraryAssetStatusController::uploadStatus)
        .exposed("hasUploads", &FLLibraryAssetStatusController::hasUploads)
        .exposed("explicitContentRestricted", &FLLibraryAssetStatusController::explicitContentRestricted)
        .exposed("setExplicitContentRestricted:", &FLLibraryAssetStatusController::setExplicitContentRestricted)
        .exposed("storeDelegate", &FLLibraryAssetStatusController::storeDelegate)
        .exposed("setStoreDelegate:", &FLLibraryAssetStatusController::setStoreDelegate);
}
