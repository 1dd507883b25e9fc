#pragma once
// The queries the pagination makes of its page-count records, in one place.
// Every one selects by lookup key, which names the book, the style, the
// geometry and the revision, so records of other keys never answer.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <string>
#include <vector>

class FLBookmarkPageCount;
class FLChapterPageCount;
class FLDocumentPageCount;
class FLPhysicalPageCount;
class OBManagedObjectContext;

struct FLPageCountQuery {
    // Ascending documentOrdinal.
    static std::vector<Ref<FLDocumentPageCount>> documentPageCounts(OBManagedObjectContext* context, const std::string& key);
    // Ascending pageNumber.
    static std::vector<Ref<FLChapterPageCount>> chapterPageCounts(OBManagedObjectContext* context, const std::string& key);
    // Ascending pageNumber, then name.
    static std::vector<Ref<FLPhysicalPageCount>> physicalPageCounts(OBManagedObjectContext* context, const std::string& key);
    // The order of physicalPageCounts.
    static bool physicalPageComesBefore(FLPhysicalPageCount* a, FLPhysicalPageCount* b);
    // Ascending pageNumber.
    static std::vector<Ref<FLBookmarkPageCount>> bookmarkPageCounts(OBManagedObjectContext* context, const std::string& key);
    // The annotationUuid values among these that have a record under the key.
    static std::vector<std::string> pagedAnnotationUuids(OBManagedObjectContext* context, const std::string& key,
                                                         const std::vector<std::string>& uuids);
    // The record of the last document before the ordinal, or null.
    static Ref<FLDocumentPageCount> documentPageCountBefore(OBManagedObjectContext* context, const std::string& key,
                                                            int32_t ordinal);
    // The record of one document of the book under the key, or null.
    static Ref<FLDocumentPageCount> documentPageCount(OBManagedObjectContext* context, const std::string& databaseKey,
                                                      int32_t ordinal, const std::string& key);
    static uint64_t countDocumentPageCounts(OBManagedObjectContext* context, const std::string& key);
    static uint64_t countChapterPageCounts(OBManagedObjectContext* context, const std::string& key);
    // Deletes every record of the key (a set that read back wrong); false when the store refused.
    static bool deleteRecordsOfKey(OBManagedObjectContext* context, const std::string& key);
};
