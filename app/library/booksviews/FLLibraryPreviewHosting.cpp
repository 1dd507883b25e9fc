/*
 * Turns a press on a library object into a preview and carries that preview's events to the
 * presenter that made it. flPreviewForPressedObject settles the book, obtains a presenter and
 * hands it to the host's slot; the host then passes that slot back for the presenting, commit and
 * dismissal calls. The slot is the only state, and it belongs to the host. It is emptied by a
 * commit or by a dismissal that is not committing.
 */
#include "app/library/booksviews/FLLibraryPreviewHosting.h"

#include "app/library/booksviews/FLLibrary+FLBookList.h"
#include "app/library/booksviews/FLLibraryPreviewCoverPresenter.h"
#include "app/library/booksviews/FLLibraryPreviewStorePresenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/vxcommoncore/VXAssertionHandler.h"
#include "platform/ui/UXPreviewingContext.h"
#include "platform/ui/UXViewController.h"

Ref<FLLibraryAsset> flPreviewedBookForObject(OBObject* object, FLLibrary* library) {
    if (!object) return nullptr;
    Ref<FLLibraryAsset> book = obCast<FLLibraryAsset>(Ref<OBObject>(object));
    // Null was let through quietly above, but an object of another class is a caller's mistake and
    // is reported.
    if (!book) {
        VX_ASSERT_FAILURE("flPreviewedBookForObject", "invalid nil value for '%s'", "bookAsset");
        return nullptr;
    }
    if (!book->isValid()) return nullptr;
    if (!book->isSeriesContainer()) return book;
    Ref<FLLibrary> shelf = library ? Ref<FLLibrary>(library) : FLLibrary::defaultLibrary();
    std::vector<Ref<FLLibraryAsset>> stack = shelf ? seriesStackBooksForBook(shelf.get(), book.get()) : std::vector<Ref<FLLibraryAsset>>();
    // For a stack of A, B and C the preview is of C. A series with no books, or no library to look
    // in, has no preview.
    return stack.empty() ? nullptr : stack.back();
}

Ref<OBObject> flPreviewPresenterForBook(FLLibraryAsset* book, FLLibrary* library, UXViewController* origin) {
    if (Ref<OBObject> cover = FLLibraryPreviewCoverPresenter::previewPresenterForBook_library_originatingViewController(book, library, origin))
        return cover;
    return FLLibraryPreviewStorePresenter::previewPresenterForBook_library_originatingViewController(book, library, origin);
}

// The presenter's object base and this interface are unrelated types, so only a dynamic cast can
// cross between them. Null gives null, which lets the callers below pass an empty slot.
FLLibraryPreviewPresenting* flPreviewPresenting(OBObject* presenter) { return dynamic_cast<FLLibraryPreviewPresenting*>(presenter); }

Ref<UXViewController> flPreviewForPressedObject(OBObject* object, FLLibrary* library, UXViewController* origin, UXPreviewingContext* context,
                                               GFPoint location, Ref<OBObject>& presenter) {
    // The cast comes first so that a pressed object which is no asset ends here without setting
    // off the assertion in flPreviewedBookForObject.
    auto* hit = dynamic_cast<FLLibraryAsset*>(object);
    Ref<FLLibraryAsset> book = hit && hit->isValid() ? flPreviewedBookForObject(hit, library) : nullptr;
    if (!book) return nullptr;
    Ref<OBObject> made = flPreviewPresenterForBook(book.get(), library, origin);
    FLLibraryPreviewPresenting* presenting = flPreviewPresenting(made.get());
    Ref<UXViewController> preview = presenting ? presenting->previewingContext_viewControllerForLocation(context, location) : nullptr;
    // On every path without a preview the host's slot keeps what it held before.
    if (preview) presenter = std::move(made);
    return preview;
}

void flPreviewWillPresent(OBObject* presenter, UXViewController* preview, GFPoint location, UXView* source) {
    static const OBSel will = obSel("willPresentPreviewViewController:forLocation:inSourceView:");
    // This news is optional, hence the selector check on top of the interface check; the store
    // presenter, for one, does not register it.
    if (FLLibraryPreviewPresenting* presenting = flPreviewPresenting(presenter))
        if (obRespondsToSelector(presenter, will)) presenting->willPresentPreviewViewController_forLocation_inSourceView(preview, location, source);
}

void flPreviewCommit(Ref<OBObject>& presenter, UXPreviewingContext* context, UXViewController* controller) {
    // Taking the presenter out first leaves the slot empty while the commit runs, and the local
    // reference keeps the presenter alive until the commit returns.
    Ref<OBObject> held = std::move(presenter);
    presenter = nullptr;
    if (FLLibraryPreviewPresenting* presenting = flPreviewPresenting(held.get())) {
        // Set before the commit so that the presenter can already use it there.
        presenting->setPreviewPresentationController(context ? context->presentationController() : nullptr);
        presenting->previewingContext_commitViewController(context, controller);
    }
}

void flPreviewDidDismiss(Ref<OBObject>& presenter, UXViewController* preview, bool committing) {
    static const OBSel did = obSel("didDismissPreviewViewController:committing:");
    if (FLLibraryPreviewPresenting* presenting = flPreviewPresenting(presenter.get()))
        if (obRespondsToSelector(presenter.get(), did)) presenting->didDismissPreviewViewController_committing(preview, committing);
    // The presenter hears of the dismissal before it is dropped. When committing, the slot is left
    // alone, because flPreviewCommit needs the presenter and empties the slot itself.
    if (!committing) presenter = nullptr;
}
