#pragma once
// What the library's services keep on a library asset beside the sources' records: the is-new
// mark, the reading-progress high-water mark, the next-in-series flag, the book's own EPUB
// identifier, its language, page progression and cover writing mode (learnt from the book as it
// opens) and the dates it was added and last changed. The library stamps both
// dates when it first makes the asset.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>
#include <string_view>
#include <vector>

class FLLibrary;
class FLLibraryAsset;
class OBEntityDescription;
class OBManagedObjectContext;
class OBPredicate;

inline constexpr const char* kFLLibraryAssetIsNewKey = "isNew";
inline constexpr const char* kFLLibraryAssetHighWaterMarkKey = "bookHighWaterMarkProgress";
inline constexpr const char* kFLLibraryAssetSeriesNextFlagKey = "seriesNextFlag";
// "" once looked up and none found.
inline constexpr const char* kFLLibraryAssetEpubIDKey = "epubID";
inline constexpr const char* kFLLibraryAssetLanguageKey = "language";
// "ltr", "rtl" or "default"; none until the book was opened.
inline constexpr const char* kFLLibraryAssetPageProgressionDirectionKey = "pageProgressionDirection";
// The writing mode of the book's cover ("horizontal-tb", "vertical-rl", …); none until the book was opened.
inline constexpr const char* kFLLibraryAssetCoverWritingModeKey = "coverWritingMode";
// The store's end-of-book experience already ran for the book.
inline constexpr const char* kFLLibraryAssetDidRunForYouEndOfBookExperienceKey = "didRunForYouEndOfBookExperience";
inline constexpr const char* kFLLibraryAssetCreationDateKey = "creationDate";
inline constexpr const char* kFLLibraryAssetModificationDateKey = "modificationDate";

// Adds the services' attributes to the library asset's entity.
void FLLibraryAssetAddServiceAttributes(OBEntityDescription* entity);
// "updateLibraryAssetWithID:didRunForYouEndOfBookExperience:" of the library: a named update of the mark.
void FLLibraryUpdateLibraryAssetWithID_didRunForYouEndOfBookExperience(FLLibrary* library, const std::string& assetID, bool ran);
// Stamps "creationDate" and "modificationDate" of a new asset.
void FLLibraryAssetStampNewAsset(FLLibraryAsset* asset);

// "newManagedObjectContext" of the library: a new context of the caller's on the library's store, whose
// own changes win a save over older stored values.
Ref<OBManagedObjectContext> FLLibraryNewManagedObjectContext(FLLibrary* library, std::string name);

// The series container that holds the asset: the container of its series in the asset's context, or
// none (also for a container itself and for a book outside any series).
Ref<FLLibraryAsset> FLLibraryAssetSeriesParent(FLLibraryAsset* asset);
// The asset's short title: its title up to a colon or an opening bracket that follows some text.
std::string FLLibraryAssetShortBookTitle(FLLibraryAsset* asset);
// What a source's `bookCoverForLibraryAssetProperties:size:completion:` is told of the book: "path",
// "assetID", "temporaryAssetID", "storeID" and, when it has one, "permlink".
OBDictionary FLLibraryAssetCoverProperties(FLLibraryAsset* asset);

// The services' predicates over "FLLibraryAsset".
namespace FLLibraryServicePredicates {
Ref<OBPredicate> notMarkedAsOld();
Ref<OBPredicate> markedAsNew();
Ref<OBPredicate> highWaterMarkCapable();
Ref<OBPredicate> excludeUnowned();
Ref<OBPredicate> nextInSeries();
Ref<OBPredicate> localNeedingEpubIDUpdates();
Ref<OBPredicate> localNeedingEpubIDUpdatesFromAssetIDs(const std::vector<std::string>& assetIDs);
}  // namespace FLLibraryServicePredicates
