#pragma once
// The firm-press preview of a book that is only in the store: the store's page of the book, offered
// while the device is online. Committing pushes the page onto the nearest presenter stack.

#include "app/library/booksviews/FLLibraryPreviewPresenting.h"

class FLLibrary;
class FLLibraryAsset;
class UXViewController;

class FLLibraryPreviewStorePresenter : public OBObject, public FLLibraryPreviewPresenting {
public:
    // A presenter only while the application delegate reports an internet connection, for a book with a
    // store identifier, and when the store's preview page is there to show it.
    static Ref<FLLibraryPreviewStorePresenter> previewPresenterForBook_library_originatingViewController(FLLibraryAsset* book,
                                                                                                       FLLibrary* library,
                                                                                                       UXViewController* origin);

    UXViewController* previewViewController() const noexcept { return _previewViewController.get(); }
    UXPreviewPresentationController* previewPresentationController() const override;
    void setPreviewPresentationController(UXPreviewPresentationController* controller) override;
    Ref<UXViewController> previewingContext_viewControllerForLocation(UXPreviewingContext* context, GFPoint location) override;
    void previewingContext_commitViewController(UXPreviewingContext* context, UXViewController* controller) override;

    static void obRegister(OBRegistry&);

private:
    FLLibraryPreviewStorePresenter() = default;

    Weak<UXViewController> _originatingViewController;
    Ref<UXViewController> _previewViewController;
    Weak<UXPreviewPresentationController> _previewPresentationController;
};
