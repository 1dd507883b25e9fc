#pragma once
// The library's audiobook look-ups (for the car's browse tree): which assets are audiobooks, which the library
// marks as new, and the audiobooks of one collection read in the caller's context.

#include "platform/core/OBObject.h"

#include <vector>

class FLCollection;
class FLLibraryAsset;
class OBError;
class OBManagedObjectContext;
class OBPredicate;
class OBSortDescriptor;

// "predicateForAudiobooks": assets whose content type is an audiobook.
Ref<OBPredicate> predicateForAudiobooks();
// "predicateForLibraryAssetsMarkedAsNew"
Ref<OBPredicate> predicateForLibraryAssetsMarkedAsNew();
// The local audiobooks that also match `also` (when given), in the sort's order, fetched whole with pending
// changes; an error (and none) when the fetch fails.
std::vector<Ref<FLLibraryAsset>> localAudioBooksMatching_sortedBy_context_error(const Ref<OBPredicate>& also,
                                                                               std::vector<Ref<OBSortDescriptor>> sort,
                                                                               OBManagedObjectContext* context, Ref<OBError>* error);
// "audioBooksInCollection:context:error:": the collection's local audiobooks in its own order, fetched whole in
// the context; an error (and none) when the fetch fails.
std::vector<Ref<FLLibraryAsset>> audioBooksInCollection_context_error(FLCollection* collection, OBManagedObjectContext* context,
                                                                       Ref<OBError>* error);
