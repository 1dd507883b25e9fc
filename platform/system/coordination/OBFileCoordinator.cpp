#include "platform/system/coordination/OBFileCoordinator.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/system/coordination/OBFilePresenter.h"

#include <algorithm>
#include <filesystem>
#include <memory>

OB_REGISTERS(OBFileCoordinator);

namespace fs = std::filesystem;

namespace {

std::mutex& presentersLock() {
    static auto* lock = new std::mutex();
    return *lock;
}
std::vector<Weak<OBObject>>& presenters() {
    static auto* list = new std::vector<Weak<OBObject>>();
    return *list;
}

// Whether the presented item is the deleted one or lies inside it (paths compared lexically).
bool isAffected(const fs::path& deleted, OBURL* presented) {
    if (!presented || !presented->isFileURL()) return false;
    std::string item = fs::path(presented->path()).lexically_normal().string();
    std::string folder = deleted.string();
    while (item.size() > 1 && item.back() == '/') item.pop_back();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return item == folder || (item.size() > folder.size() && item.compare(0, folder.size(), folder) == 0 && item[folder.size()] == '/');
}

}  // namespace

void OBFileCoordinator::addFilePresenter(OBObject* presenter) {
    if (!OBFilePresenter::of(presenter)) return;
    std::lock_guard<std::mutex> hold(presentersLock());
    auto& list = presenters();
    list.erase(std::remove_if(list.begin(), list.end(), [](const Weak<OBObject>& w) { return !w.lock(); }), list.end());
    for (const Weak<OBObject>& w : list)
        if (w.lock().get() == presenter) return;
    list.push_back(Weak<OBObject>(presenter));
}

void OBFileCoordinator::removeFilePresenter(OBObject* presenter) {
    std::lock_guard<std::mutex> hold(presentersLock());
    auto& list = presenters();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [presenter](const Weak<OBObject>& w) {
                                  Ref<OBObject> p = w.lock();
                                  return !p || p.get() == presenter;
                              }),
               list.end());
}

std::vector<Ref<OBObject>> OBFileCoordinator::filePresenters() {
    std::lock_guard<std::mutex> hold(presentersLock());
    std::vector<Ref<OBObject>> alive;
    for (const Weak<OBObject>& w : presenters())
        if (Ref<OBObject> p = w.lock()) alive.push_back(p);
    return alive;
}

Ref<OBFileCoordinator> OBFileCoordinator::initWithFilePresenter(OBObject* presenter) {
    Ref<OBFileCoordinator> c = adopt(new OBFileCoordinator());
    c->_presenter = Weak<OBObject>(presenter);
    return c;
}

void OBFileCoordinator::coordinateDeletingItemAtURL_completion(OBURL* url, std::function<void(Ref<OBError>)> completion) {
    const fs::path deleted = url && url->isFileURL() ? fs::path(url->path()).lexically_normal() : fs::path();
    Ref<OBObject> own = _presenter.lock();
    std::vector<Ref<OBObject>> affected;
    if (!deleted.empty())
        for (const Ref<OBObject>& p : filePresenters())
            if (p != own && isAffected(deleted, OBFilePresenter::of(p.get())->presentedItemURL().get())) affected.push_back(p);
    struct Pending {
        std::mutex lock;
        size_t left;
        Ref<OBError> error;
    };
    auto pending = std::make_shared<Pending>();
    pending->left = affected.size() + 1;
    Ref<OBDispatchQueue> work = obDispatchQueueCreate("OBFileCoordinator");
    auto answered = [pending, deleted, work, completion](Ref<OBError> error) {
        {
            std::lock_guard<std::mutex> hold(pending->lock);
            if (error && !pending->error) pending->error = error;
            if (--pending->left > 0) return;
        }
        obDispatchAsync(work.get(), [pending, deleted, completion] {
            Ref<OBError> error = pending->error;
            if (!error && !deleted.empty()) {
                std::error_code ec;
                fs::remove_all(deleted, ec);
                if (ec) error = OBError::make("OBCocoaErrorDomain", 512, ec.message());
            }
            if (completion) completion(error);
        });
    };
    for (const Ref<OBObject>& p : affected) {
        OBFilePresenter* presenter = OBFilePresenter::of(p.get());
        OBDispatchQueue* queue = presenter->presentedItemOperationQueue();
        obDispatchAsync(queue ? queue : obDispatchGetMainQueue(), [p, answered] {
            auto once = std::make_shared<std::once_flag>();
            OBFilePresenter::of(p.get())->accommodatePresentedItemDeletionWithCompletionHandler([once, answered](Ref<OBError> error) {
                std::call_once(*once, [&] { answered(error); });
            });
        });
    }
    answered(nullptr);
}

void OBFileCoordinator::obRegister(OBRegistry& r) {
    r.def<OBFileCoordinator, OBObject>("OBFileCoordinator")
        .classMethod("addFilePresenter:", &OBFileCoordinator::addFilePresenter)
        .classMethod("removeFilePresenter:", &OBFileCoordinator::removeFilePresenter);
    r.protocol("OBFilePresenter");
}
