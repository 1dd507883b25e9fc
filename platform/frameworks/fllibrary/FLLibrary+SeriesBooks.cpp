/*
 * Answers questions about a series by fetching its books in one fixed order and then working on
 * positions in that list. Small predicates for series membership, store offers and cloud books are
 * combined according to what the caller wants and the FLShowAllPurchases default. The stack,
 * neighbour and count functions all pass through inSeriesOrder, and the last two find the book
 * with placeOf, so they agree on what comes before and after.
 */
#include "platform/frameworks/fllibrary/FLLibrary+SeriesBooks.h"

#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/fllibrary/FLAsset.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/persist/OBCompoundPredicate.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBPredicate.h"
#include "platform/persist/OBSortDescriptor.h"

#include <algorithm>

namespace {

Ref<OBPredicate> seriesBooks(const std::string& seriesID) {
    // The container is excluded because it can carry the same series ID as its books. A book whose
    // hidden flag was never set counts as visible, hence the nil test.
    return OBPredicate::predicateWithFormat("seriesID == %@ AND contentType != %@ AND (assetIsHidden == nil OR assetIsHidden == %@)",
                                            seriesID, int(FLAssetContentTypeContainer), false);
}
// A book without a state passes here and in the cloud predicate below.
Ref<OBPredicate> noStoreOffers() { return OBPredicate::predicateWithFormat("state == nil OR state != %@", int(FLAssetStateSeries)); }
Ref<OBPredicate> noCloudBooks() { return OBPredicate::predicateWithFormat("state == nil OR state != %@", int(FLAssetStateCloud)); }
bool showsAllPurchases() { return OBUserDefaults::standardUserDefaults()->boolForKey("FLShowAllPurchases"); }

// Cloud books are dropped unless asked for; store offers are dropped in both cases.
Ref<OBPredicate> owned(const std::string& seriesID, bool withCloud) {
    std::vector<Ref<OBPredicate>> parts{seriesBooks(seriesID), noStoreOffers()};
    if (!withCloud) parts.push_back(noCloudBooks());
    return OBCompoundPredicate::andPredicateWithSubpredicates(std::move(parts));
}

// The predicate's books in series order.
std::vector<Ref<FLLibraryAsset>> inSeriesOrder(FLLibrary* library, const Ref<OBPredicate>& predicate) {
    OBManagedObjectContext* context = library ? library->uiChildContext() : nullptr;
    if (!context || !predicate) return {};
    auto request = OBFetchRequest::fetchRequestWithEntityName(std::string(kFLLibraryAssetEntityName));
    request->setPredicate(predicate);
    // Sort keys and titles can be equal, so the asset ID comes last to settle ties and keep
    // positions the same from one fetch to the next.
    request->setSortDescriptors({OBSortDescriptor::sortDescriptorWithKey_ascending("seriesSortKey", true),
                                 OBSortDescriptor::sortDescriptorWithKey_ascending("sortTitle", true),
                                 OBSortDescriptor::sortDescriptorWithKey_ascending("assetID", true)});
    request->setIncludesPendingChanges(true);
    // No error is collected: a failed fetch gives an empty list, the same as a series without
    // books.
    OBValue found = context->executeFetchRequest_error(request.get(), nullptr);
    std::vector<Ref<FLLibraryAsset>> books;
    if (found.isArray())
        for (const OBValue& v : found.array())
            if (auto asset = v.objectAs<FLLibraryAsset>()) books.push_back(std::move(asset));
    return books;
}

// The book's place among them, or the count when it is not there.
size_t placeOf(const std::vector<Ref<FLLibraryAsset>>& books, FLLibraryAsset* book) {
    if (!book) return books.size();
    const std::string id = book->assetID();
    // The ID is compared as well as the pointer, since the caller's object may come from another
    // context. An empty ID never matches, so two books without one are not confused.
    auto at = std::find_if(books.begin(), books.end(), [&](const Ref<FLLibraryAsset>& b) { return b.get() == book || (!id.empty() && b->assetID() == id); });
    return size_t(at - books.begin());
}

}  // namespace

Ref<OBPredicate> predicateForAllBooksWithSeriesID(const std::string& seriesID) { return seriesBooks(seriesID); }

Ref<OBPredicate> predicateForLocalBooksWithSeriesID(const std::string& seriesID) { return owned(seriesID, showsAllPurchases()); }

Ref<OBPredicate> contentPredicateForSeriesID_onlyPurchased_forceCloud(FLLibrary*, const std::string& seriesID, bool onlyPurchased,
                                                                     bool forceCloud) {
    const bool withCloud = forceCloud || showsAllPurchases();
    if (onlyPurchased) return owned(seriesID, withCloud);
    if (withCloud) return seriesBooks(seriesID);
    // Without onlyPurchased, store offers stay in the result even though cloud books are left out.
    return OBCompoundPredicate::andPredicateWithSubpredicates({seriesBooks(seriesID), noCloudBooks()});
}

std::vector<Ref<FLLibraryAsset>> seriesStackBooksMaximumCount_basePredicate_forBook(uint64_t count, const Ref<OBPredicate>& base,
                                                                                   FLLibraryAsset* book) {
    // The book serves as a gate: it must belong to a series, but the base predicate alone chooses
    // the books.
    if (!book || book->seriesID().empty()) return {};
    Ref<FLLibrary> library = FLLibrary::defaultLibrary();
    std::vector<Ref<FLLibraryAsset>> books = inSeriesOrder(library.get(), base);
    // The cut comes before the reversal, so the first books are kept. For b1, b2, b3, b5 and a
    // count of 3, this keeps b1, b2, b3 and returns b3, b2, b1.
    if (books.size() > count) books.resize(count);
    std::reverse(books.begin(), books.end());
    return books;
}

std::vector<Ref<FLLibraryAsset>> adjacentSeriesBooksWithMaxCount_withSmallerSeriesSortKeys_basePredicate_forBook(
    FLLibrary* library, uint64_t count, bool smaller, const Ref<OBPredicate>& base, FLLibraryAsset* book) {
    const std::vector<Ref<FLLibraryAsset>> books = inSeriesOrder(library, base);
    const size_t at = placeOf(books, book);
    // placeOf returns the list's size for a book that is absent, which also covers an empty list.
    if (at == books.size() || count == 0) return {};
    // The comparison keeps the unsigned subtraction from wrapping. At position 2, a count of 1
    // starts at 1 and a count of 5 starts at 0.
    const size_t first = smaller ? (at > count ? at - count : 0) : at + 1;
    // The count is limited to the list's size before it is added, so a huge value cannot overflow.
    // At position 2 of 5 with a count of 5, the range is 3 up to 5, which gives two books.
    const size_t end = smaller ? at : std::min(books.size(), at + 1 + size_t(std::min<uint64_t>(count, books.size())));
    return {books.begin() + first, books.begin() + end};
}

uint64_t countOfBooksInSeriesRelativeToBook_includeAllBooksInSeries_relation(FLLibrary* library, FLLibraryAsset* book, bool includeAll,
                                                                           FLSeriesRelation relation) {
    if (!book || book->seriesID().empty()) return 0;
    const std::vector<Ref<FLLibraryAsset>> books =
        inSeriesOrder(library, includeAll ? predicateForAllBooksWithSeriesID(book->seriesID()) : predicateForLocalBooksWithSeriesID(book->seriesID()));
    const size_t at = placeOf(books, book);
    // Besides answering 0, this guards the subtraction below, which would wrap when the position
    // equals the size.
    if (at == books.size()) return 0;
    // At position 2 of 5 books, 2 come before and 5 - 2 - 1 = 2 after. A relation other than
    // Before counts the books after.
    return relation == FLSeriesRelationBefore ? at : books.size() - at - 1;
}
