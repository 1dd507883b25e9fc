#pragma once
// What pagination operations ask of the controller that owns them, without
// retaining it: where to queue the jobs they make, whether their generation is
// still current, the book's facts, and the lookups they answer from the
// records already loaded. In the runtime the protocol is
// "FLPaginationOperationController".

#include "platform/core/OBObject.h"

#include <cstdint>
#include <string>

class DXAnnotationProvider;
class DXBookInfo;
class FLEpubTOCParseJob;
class FLEpubTOCParseRecordJob;
class FLLocation;
class FLPaginationBatchEndJob;
class FLPaginationBatchJob;
class FLPaginationJob;
class FLPaginationLayoutJob;
class FLPaginationRecordJob;
class OBManagedObjectID;
class OBPersistentStoreCoordinator;

class FLPaginationOperationController {
public:
    virtual ~FLPaginationOperationController() = default;

    virtual void addResultJob(FLPaginationRecordJob* job) = 0;         // "addResultJob:"
    virtual void addResultSentinel(FLPaginationJob* job) = 0;          // "addResultSentinel:"
    virtual void addLayoutJob(FLPaginationLayoutJob* job) = 0;         // "addLayoutJob:"
    virtual void addLayoutCompleteJob(FLPaginationBatchEndJob* job) = 0;  // "addLayoutCompleteJob:"
    virtual void addTOCParseJob(FLEpubTOCParseJob* job) = 0;           // "addTOCParseJob:"
    virtual void addTOCResultJob(FLEpubTOCParseRecordJob* job) = 0;    // "addTOCResultJob:"
    virtual std::string titleForChapterAtPageNumber(int64_t page) = 0;  // "titleForChapterAtPageNumber:"; empty: none
    virtual int64_t pageNumberForLocation(FLLocation* location) = 0;   // "pageNumberForLocation:"
    virtual uint64_t jobGeneration() const = 0;                        // "jobGeneration"
    virtual int64_t incrementBatchProgress() = 0;                      // "incrementBatchProgress"
    virtual void batchEnded(bool current) = 0;                         // "batchEnded:"
    virtual OBPersistentStoreCoordinator* persistentStoreCoordinator() const = 0;  // "persistentStoreCoordinator"
    virtual OBManagedObjectID* bookObjectID() const = 0;               // "bookObjectID"
    virtual std::string bookDatabaseKey() const = 0;                   // "bookDatabaseKey"
    virtual std::string bookLanguage() const = 0;                      // "bookLanguage"
    virtual int32_t bookDirection() const = 0;                         // "bookDirection"
    virtual std::string paginationRevision() const = 0;               // "paginationRevision"
    virtual bool bookShouldDisableOptimizeSpeed() const = 0;           // "bookShouldDisableOptimizeSpeed"
    virtual DXBookInfo* book() const = 0;                              // "book"
    virtual DXAnnotationProvider* bookAnnotationProvider() const = 0;  // "bookAnnotationProvider"

    // The protocol of an object that adopts it; null for any other.
    static FLPaginationOperationController* of(OBObject* object) {
        return dynamic_cast<FLPaginationOperationController*>(object);
    }
};
