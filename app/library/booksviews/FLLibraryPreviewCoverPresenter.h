#pragma once
// The firm-press preview of a book on the device, downloading or in the cloud: the open-book
// container with the large cover as its placeholder. Committing opens the book (downloading it
// first when needed) with the cover already on screen: the container is pushed onto the nearest
// presenter stack ("FLPresenting"), or, when there is none, the commit is recorded.

#include "app/library/booksviews/FLLibraryPreviewPresenting.h"

#include <string>
#include <vector>

class BCMutableFutureValue;
class FLLibrary;
class FLLibraryAsset;
class FLLibraryPreviewCoverWorker;
class UXViewController;

class FLLibraryPreviewCoverPresenter : public OBObject, public FLLibraryPreviewPresenting {
public:
    static constexpr double kShowDownloadingDelay = 3;

    // A presenter for a valid book that is local, downloading, or in the cloud and not a preorder.
    static Ref<FLLibraryPreviewCoverPresenter> previewPresenterForBook_library_originatingViewController(FLLibraryAsset* book,
                                                                                                       FLLibrary* library,
                                                                                                       UXViewController* origin);
    // The asset IDs of commits that found no presenter stack to push onto.
    static std::vector<std::string> unpresentedCommits();

    // The open-book container ("FLAssetPresentingViewController"); none while that class is not in the program.
    UXViewController* assetPresentingViewController() const noexcept { return _assetPresentingViewController.get(); }
    FLLibraryPreviewCoverWorker* worker() const noexcept { return _worker.get(); }
    bool willDownload() const noexcept { return _willDownload; }
    UXPreviewPresentationController* previewPresentationController() const override;
    void setPreviewPresentationController(UXPreviewPresentationController* controller) override;

    Ref<UXViewController> previewingContext_viewControllerForLocation(UXPreviewingContext* context, GFPoint location) override;
    void previewingContext_commitViewController(UXPreviewingContext* context, UXViewController* controller) override;

    static void obRegister(OBRegistry&);

private:
    FLLibraryPreviewCoverPresenter() = default;
    void initWithBook_library_originatingViewController(FLLibraryAsset* book, FLLibrary* library, UXViewController* origin);
    void minifiedPresenterArrived(Ref<OBObject> presenter, Ref<OBObject> transaction);
    void openThroughMiniBar(const Ref<OBObject>& presenter);

    Ref<UXViewController> _assetPresentingViewController;
    Ref<FLLibraryPreviewCoverWorker> _worker;
    Ref<BCMutableFutureValue> _minifiedAssetPresenterFuture;
    bool _willDownload = false;
    Weak<FLLibrary> _mainLibrary;
    Weak<UXPreviewPresentationController> _previewPresentationController;
    std::string _assetID;
};
