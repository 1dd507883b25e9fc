#pragma once
// The book model's "FLBookmark" addition to the common core's annotation: its
// place as a location of the location family, and the predicates readers
// select a book's annotations with.
//
// A CFI location is kept as its CFI in "annotationLocation"; any other as the
// binary property list of its dictionary in "plUserData". Either way the
// location's ordinal is the range start ("plLocationRangeStart").

#include "platform/core/OBObject.h"

#include <cstdint>
#include <string>
#include <vector>

class DXAnnotation;
class FLBookmarkPageCount;
class FLLocation;
class OBManagedObjectContext;
class OBPredicate;

// "location": from the CFI when there is one, else from the serialised location; null when neither reads.
Ref<FLLocation> location(DXAnnotation* annotation);
// "setLocation:"
void setLocation(DXAnnotation* annotation, FLLocation* location);
// "ordinal": the stored range start.
int64_t ordinal(DXAnnotation* annotation);
// "pageOffsetsInBookManagedObjectContext:": the annotation's page-count records in the book's context.
std::vector<Ref<FLBookmarkPageCount>> pageOffsetsInBookManagedObjectContext(DXAnnotation* annotation,
                                                                           OBManagedObjectContext* bookContext);
// "predicateForAnnotationsWithAssetID:ordinal:": the user's annotations of a book in one document.
Ref<OBPredicate> predicateForAnnotationsWithAssetID_ordinal(const std::string& assetID, int64_t ordinal);
// "pageBookmarksPredicate:" and "highlightsPredicate:"
Ref<OBPredicate> pageBookmarksPredicate(const std::string& assetID);
Ref<OBPredicate> highlightsPredicate(const std::string& assetID);
