/*
 * Ties a book's file to its open container: creation records the container and the book's URL and
 * registers with the file coordinator, and destruction unregisters. When a deletion is announced,
 * the container is dismissed first and the handler called after it.
 */
#include "app/shell/presenting/FLAssetPresentingFilePresenter.h"

#include "app/shell/presenting/FLAssetPresentingViewController.h"
#include "app/shell/presenting/FLReaderAssetFields.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/system/coordination/OBFileCoordinator.h"

OB_REGISTERS(FLAssetPresentingFilePresenter);

Ref<FLAssetPresentingFilePresenter> FLAssetPresentingFilePresenter::initWithViewController(FLAssetPresentingViewController* container) {
    Ref<FLAssetPresentingFilePresenter> p = adopt(new FLAssetPresentingFilePresenter());
    // Weak, so that the presenter does not keep a closed container alive; viewController() then
    // gives null.
    p->_viewController = Weak<FLAssetPresentingViewController>(container);
    if (container) p->_url = flReaderAssetURL(flReaderAssetOf(container->assetPresenterAssetViewController()).get());
    // Comes after the URL is set, so the coordinator never sees this presenter without the URL it
    // was given.
    p->activate();
    return p;
}

// The coordinator was handed a plain pointer to this object, so it must be withdrawn before the
// object goes.
FLAssetPresentingFilePresenter::~FLAssetPresentingFilePresenter() { deactivate(); }

Ref<FLAssetPresentingViewController> FLAssetPresentingFilePresenter::viewController() const { return _viewController.lock(); }

void FLAssetPresentingFilePresenter::activate() {
    // Repeated calls change nothing, so each registration is matched by one removal, even if
    // deactivate() ran before the destructor.
    if (_active) return;
    _active = true;
    OBFileCoordinator::addFilePresenter(this);
}

void FLAssetPresentingFilePresenter::deactivate() {
    if (!_active) return;
    _active = false;
    OBFileCoordinator::removeFilePresenter(this);
}

Ref<OBURL> FLAssetPresentingFilePresenter::presentedItemURL() { return _url; }

// File events arrive on the main queue, where the container lives.
OBDispatchQueue* FLAssetPresentingFilePresenter::presentedItemOperationQueue() { return obDispatchGetMainQueue(); }

void FLAssetPresentingFilePresenter::accommodatePresentedItemDeletionWithCompletionHandler(std::function<void(Ref<OBError>)> handler) {
    if (Ref<FLAssetPresentingViewController> container = viewController()) container->vx_dismissAnimated(false);
    // Called even when the container is gone, because the coordinated deletion waits for this
    // answer; null reports no error.
    if (handler) handler(nullptr);
}

void FLAssetPresentingFilePresenter::obRegister(OBRegistry& r) {
    using C = FLAssetPresentingFilePresenter;
    r.def<C, OBObject>("FLAssetPresentingFilePresenter")
        .adopts("OBFilePresenter")
        .exposed("activate", &C::activate)
        .exposed("deactivate", &C::deactivate)
        .exposed("presentedItemURL", &C::presentedItemURL);
}
