#pragma once
// Writes one document's page-count records on the serial results queue, in
// document order, so each document's first page follows from the records of
// the documents before it; also closes batches (the batch end reaches it
// after every record of its batch) and passes over aborts.

#include "app/reader/pagination/FLPaginationOperation.h"

#include "platform/core/OBRange.h"

#include <string>
#include <vector>

class DXAnnotation;
class FLPaginationRecordJob;
struct FLPaginationAnchorResult;
struct FLPaginationBookmarkResult;
struct FLPaginationHistoryResult;

class FLPaginationResultsOperation : public FLPaginationOperation {
public:
    static Ref<FLPaginationResultsOperation> make(FLPaginationJob* job, OBObject* controller, DXAnnotationProvider* provider);

    // "updateAnnotation:pageRange:lookupKey:withMOC:": adds the annotation's record for the key unless it has one.
    void updateAnnotation_pageRange_lookupKey_withMOC(DXAnnotation* annotation, OBRange range, const std::string& lookupKey,
                                                      OBManagedObjectContext* context);
    void _processAnnotationResults(int64_t first);
    int64_t _calculateFirstPageNumber();
    void processAnchors_forEntity_startingPageNumber(const std::vector<FLPaginationAnchorResult>& anchors,
                                                     const std::string& entity, int64_t first);
    void _processHistoryEntityResults(int64_t first);
    void record();
    bool needsBookManagedObjectContext() override;
    void execute() override;

    static void obRegister(OBRegistry&);

private:
    using FLPaginationOperation::FLPaginationOperation;
    FLPaginationRecordJob* recordJob() const;
    void insertPageCount(DXAnnotation* annotation, OBRange range, const std::string& lookupKey, OBManagedObjectContext* context);
};
