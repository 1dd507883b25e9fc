#pragma once
// Registers an open book's file with coordinated file access, so that a coordinated deletion of the book
// closes its container at once (without animation) before the file goes.

#include "platform/system/coordination/OBFilePresenter.h"

#include "platform/core/OBObject.h"

class FLAssetPresentingViewController;

class FLAssetPresentingFilePresenter : public OBObject, public OBFilePresenter {
public:
    // Takes the URL of the container's reader's asset once, and registers.
    static Ref<FLAssetPresentingFilePresenter> initWithViewController(FLAssetPresentingViewController* container);
    ~FLAssetPresentingFilePresenter() override;

    Ref<FLAssetPresentingViewController> viewController() const;
    OBURL* urlForPresentingBook() const noexcept { return _url.get(); }
    bool isActive() const noexcept { return _active; }
    void activate();
    void deactivate();

    Ref<OBURL> presentedItemURL() override;
    OBDispatchQueue* presentedItemOperationQueue() override;
    void accommodatePresentedItemDeletionWithCompletionHandler(std::function<void(Ref<OBError>)> handler) override;

    static void obRegister(OBRegistry&);

private:
    FLAssetPresentingFilePresenter() = default;
    Weak<FLAssetPresentingViewController> _viewController;
    Ref<OBURL> _url;
    bool _active = false;
};
