#include "app/library/booksviews/FLLibraryPreviewHosting.h"

#include "app/library/booksviews/FLLibrary+FLBookList.h"
#include "app/library/booksviews/FLLibraryPreviewCoverPresenter.h"
#include "app/library/booksviews/FLLibraryPreviewStorePresenter.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/vxcommoncore/VXAssertionHandler.h"

Ref<FLLibraryAsset> flPreviewedBookForObject(OBObject* object, FLLibrary* library) {
    if (!object) return nullptr;
    Ref<FLLibraryAsset> book = obCast<FLLibraryAsset>(Ref<OBObject>(object));
    if (!book) {
        VX_ASSERT_FAILURE("flPreviewedBookForObject", "invalid nil value for '%s'", "bookAsset");
        return nullptr;
    }
    if (!book->isValid()) return nullptr;
    if (!book->isSeriesContainer()) return book;
    Ref<FLLibrary> shelf = library ? Ref<FLLibrary>(library) : FLLibrary::defaultLibrary();
    std::vector<Ref<FLLibraryAsset>> stack = shelf ? seriesStackBooksForBook(shelf.get(), book.get()) : std::vector<Ref<FLLibraryAsset>>();
    return stack.empty() ? nullptr : stack.back();
}

Ref<OBObject> flPreviewPresenterForBook(FLLibraryAsset* book, FLLibrary* library, UXViewController* origin) {
    if (Ref<OBObject> cover = FLLibraryPreviewCoverPresenter::previewPresenterForBook_library_originatingViewController(book, library, origin))
        return cover;
    return FLLibraryPreviewStorePresenter::previewPresenterForBook_library_originatingViewController(book, library, origin);
}

FLLibraryPreviewPresenting* flPreviewPresenting(OBObject* presenter) { return dynamic_cast<FLLibraryPreviewPresenting*>(presenter); }
