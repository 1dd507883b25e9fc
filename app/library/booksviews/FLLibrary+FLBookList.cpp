/*
 * Adds two operations to the library from outside its class. The plain functions do the work, and
 * the send functions adapt them to messages, which flRegisterLibraryBookList binds to their
 * selectors. Renaming changes assets inside a named worker block of the library, while the series
 * stack is read directly from the UI child context, so it must be called where that context may be
 * used.
 */
#include "app/library/booksviews/FLLibrary+FLBookList.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBPredicate.h"
#include "platform/persist/OBSortDescriptor.h"

#include <algorithm>


namespace {
constexpr size_t kStackBooks = 3;

// No error is asked for; callers test that the result is an array before reading it. Without an
// order the rows come back unsorted.
OBValue fetch(OBManagedObjectContext* context, const std::string& format, const OBArray& arguments,
              std::vector<Ref<OBSortDescriptor>> order = {}) {
    auto request = OBFetchRequest::fetchRequestWithEntityName(std::string(kFLLibraryAssetEntityName));
    request->setPredicate(OBPredicate::predicateWithFormat_argumentArray(format, arguments));
    request->setSortDescriptors(std::move(order));
    return context->executeFetchRequest_error(request.get(), nullptr);
}
void sendUpdateTitle(OBObject* self, OBSel, const std::string& assetID, const std::string& title) {
    updateLibraryAssetWithID_withTitle(static_cast<FLLibrary*>(self), assetID, title);
}

// The argument can be an object of another class; the cast then gives null and the stack is empty.
OBArray sendSeriesStack(OBObject* self, OBSel, OBObject* container) {
    OBArray books;
    for (auto& book : seriesStackBooksForBook(static_cast<FLLibrary*>(self), dynamic_cast<FLLibraryAsset*>(container)))
        books.push_back(OBValue(book));
    return books;
}

}  // namespace

OB_REGISTERS_FN(flRegisterLibraryBookList);

void updateLibraryAssetWithID_withTitle(FLLibrary* library, const std::string& assetID, const std::string& title) {
    if (!library || assetID.empty()) return;
    // Both strings are captured by value, since the block may run after the caller's own are gone.
    library->performNamed_workerQueueBlock("updateLibraryAssetTitle", [assetID, title](OBManagedObjectContext* context) {
        // Matches on either ID, and each asset found takes the title, not just the first.
        OBValue found = fetch(context, "assetID == %@ OR temporaryAssetID == %@", {OBValue(assetID), OBValue(assetID)});
        if (!found.isArray()) return;
        for (const OBValue& v : found.array())
            if (auto asset = v.objectAs<FLLibraryAsset>()) asset->setValue_forKey(OBValue(title), "title");
    });
}

std::vector<Ref<FLLibraryAsset>> seriesStackBooksForBook(FLLibrary* library, FLLibraryAsset* container) {
    if (!library || !container || container->seriesID().empty()) return {};
    // Books to be owned and shown: containers and assets in the series state are left out, while
    // an asset with no state or no hidden flag at all still counts. Equal series keys are ordered
    // by title.
    OBValue found = fetch(library->uiChildContext(),
                          "seriesID == %@ AND contentType != %@ AND (state == nil OR state != %@) AND "
                          "(assetIsHidden == nil OR assetIsHidden == %@)",
                          {OBValue(container->seriesID()), OBValue(int(FLAssetContentTypeContainer)), OBValue(int(FLAssetStateSeries)),
                           OBValue(false)},
                          {OBSortDescriptor::sortDescriptorWithKey_ascending("seriesSortKey", true),
                           OBSortDescriptor::sortDescriptorWithKey_ascending("sortTitle", true)});
    std::vector<Ref<FLLibraryAsset>> books;
    if (found.isArray())
        for (const OBValue& v : found.array())
            if (auto asset = v.objectAs<FLLibraryAsset>(); asset && books.size() < kStackBooks) books.push_back(std::move(asset));
    // The query puts the first book of the series first, but the stack wants it on top, which is
    // last. Books 1, 2, 3, 4 are cut to 1, 2, 3 and returned as 3, 2, 1.
    std::reverse(books.begin(), books.end());
    return books;
}

void flRegisterLibraryBookList(OBRegistry& r) {
    r.extend<FLLibrary>()
        .function("updateLibraryAssetWithID:withTitle:", &sendUpdateTitle)
        .function("seriesStackBooksForBook:", &sendSeriesStack);
}
