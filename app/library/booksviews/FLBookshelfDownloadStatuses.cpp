/*
 * Keeps one live status object per asset ID. Posted notifications hop to the main queue, are
 * unpacked by statusesPosted and reach take one status at a time. There the first report is stored
 * and announced, later ones are copied into the stored object, and a finished or cancelled one is
 * removed. The map and the observer list have no lock and rely on main queue use.
 */
#include "app/library/booksviews/FLBookshelfDownloadStatuses.h"

#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/fllibrary/FLLibraryDownloadStatus.h"

OB_REGISTERS(FLBookshelfDownloadStatuses);

namespace {
// A finished or cancelled download has nothing more to show.
bool isOver(int64_t state) { return state == 5 || state == 8; }
}  // namespace

FLBookshelfDownloadStatuses* FLBookshelfDownloadStatuses::shared() {
    // Leaked on purpose of lifetime: the shared object stays for the whole process, so its
    // destructor never runs.
    static FLBookshelfDownloadStatuses* statuses = make().leak();
    return statuses;
}

Ref<FLBookshelfDownloadStatuses> FLBookshelfDownloadStatuses::make() {
    Ref<FLBookshelfDownloadStatuses> s = adopt(new FLBookshelfDownloadStatuses());
    // The object holds its observer, whose block would hold the object in turn; the weak reference
    // avoids that cycle.
    Weak<FLBookshelfDownloadStatuses> weak(s.get());
    s->_observer = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        FLLibraryDownloadStatusNotification, nullptr, nullptr, [weak](OBNotification* note) {
            Ref<OBNotification> held(note);
            // Sources post on their own queues; statuses change views, so they are taken on the main queue.
            obDispatchAsync(obDispatchGetMainQueue(), [weak, held] {
                if (Ref<FLBookshelfDownloadStatuses> self = weak.lock()) self->statusesPosted(held.get());
            });
        });
    return s;
}

FLBookshelfDownloadStatuses::~FLBookshelfDownloadStatuses() {
    if (_observer) OBNotificationCenter::defaultCenter()->removeObserver(_observer.get());
}

Ref<FLLibraryDownloadStatus> FLBookshelfDownloadStatuses::statusForAssetID(const std::string& assetID) const {
    auto it = _statuses.find(assetID);
    return it == _statuses.end() ? nullptr : it->second;
}

void FLBookshelfDownloadStatuses::take(FLLibraryDownloadStatus* status) {
    if (!status || status->assetID().empty()) return;
    auto it = _statuses.find(status->assetID());
    if (it == _statuses.end()) {
        // A book first heard of in state 5 or 8 is neither stored nor announced.
        if (isOver(status->state())) return;
        // Stored before the observers run, so they can already fetch it with statusForAssetID.
        _statuses.emplace(status->assetID(), Ref<FLLibraryDownloadStatus>(status));
        std::erase_if(_newStatusObservers, [](const auto& o) { return !o.first.lock(); });
        // Loops over a copy because an observer may add another one, which could reallocate the
        // list. The token is checked again in case an earlier observer released it.
        for (const auto& [token, observer] : std::vector(_newStatusObservers))
            if (token.lock()) observer(status->assetID());
        return;
    }
    // This reference keeps the object alive even if an observer of the setters causes its entry to
    // be erased.
    Ref<FLLibraryDownloadStatus> kept = it->second;
    if (kept.get() != status) {
        kept->setProgressValue(status->progressValue());
        kept->setState(status->state());
    }
    // Erased only after the setters, so whoever observes the kept object still gets its final
    // state.
    if (isOver(kept->state())) _statuses.erase(status->assetID());
}

Ref<OBObject> FLBookshelfDownloadStatuses::addNewStatusObserver(std::function<void(const std::string&)> observer) {
    Ref<OBObject> token = ::make<OBObject>();
    // Only a weak reference is stored, so a caller that drops the token stops hearing at once.
    _newStatusObservers.emplace_back(Weak<OBObject>(token.get()), std::move(observer));
    return token;
}

void FLBookshelfDownloadStatuses::statusesPosted(OBNotification* note) {
    const OBValue* list = note ? note->userInfo().find(FLLibraryDownloadStatusKey) : nullptr;
    if (!list || !list->isArray()) return;
    for (const OBValue& v : list->array())
        if (Ref<FLLibraryDownloadStatus> status = v.objectAs<FLLibraryDownloadStatus>()) take(status.get());
}

void FLBookshelfDownloadStatuses::obRegister(OBRegistry& r) {
    r.def<FLBookshelfDownloadStatuses, OBObject>("FLBookshelfDownloadStatuses");
}
