/*
 * Copies state between pagination jobs and registers the job classes with the runtime. Each
 * copyState first calls the one of its parent class and then assigns the fields of its own level,
 * so a single call on a layout job carries over the generic, batch and document state in turn. A
 * layout job can also take just the batch part from another job and start with blank document
 * fields.
 */
#include "app/reader/pagination/FLPaginationJob.h"

#include "app/reader/bookmodel/FLHistoryEntity.h"
#include "app/reader/bookweb/ContentStyle.h"
#include "app/reader/epub/FLFlowingBookPlistConfiguration.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/persist/OBManagedObjectID.h"

OB_REGISTERS(FLJob);
OB_REGISTERS(FLPaginationJob);
OB_REGISTERS(FLPaginationBatchJob);
OB_REGISTERS(FLPaginationAbortJob);
OB_REGISTERS(FLPaginationBatchEndJob);
OB_REGISTERS(FLPaginationLayoutJob);
OB_REGISTERS(FLPaginationRecordJob);
OB_REGISTERS(FLEpubTOCParseJob);
OB_REGISTERS(FLEpubTOCParseRecordJob);

void FLPaginationBatchJob::copyState(const FLPaginationBatchJob& other) {
    // The class name is needed: an unqualified call would pick this same method and recurse
    // without end.
    FLPaginationJob::copyState(other);
    lookupKey = other.lookupKey;
    bookDatabaseKey = other.bookDatabaseKey;
    style = other.style;
    pageSize = other.pageSize;
    historyEntities = other.historyEntities;
    configuration = other.configuration;
}

void FLPaginationLayoutJob::copyState(const FLPaginationLayoutJob& other) {
    FLPaginationBatchJob::copyState(other);
    href = other.href;
    url = other.url;
    bookmarks = other.bookmarks;
    navigationInfoAnchors = other.navigationInfoAnchors;
    landmarkAnchors = other.landmarkAnchors;
    physicalPageAnchors = other.physicalPageAnchors;
    documentOrdinal = other.documentOrdinal;
}

// Reuses a batch's settings for a different document. The source may itself be a layout job, but
// its document fields are ignored: if its documentOrdinal is 7, this job still ends up with 0.
void FLPaginationLayoutJob::copyBatchState(const FLPaginationBatchJob& other) {
    FLPaginationBatchJob::copyState(other);
    // These fields must be reset one by one, or a job that was used before would keep the anchors
    // and bookmarks of its earlier document. A field added to the layout copyState needs a
    // matching reset here.
    href.clear();
    url = nullptr;
    bookmarks.clear();
    navigationInfoAnchors.clear();
    landmarkAnchors.clear();
    physicalPageAnchors.clear();
    documentOrdinal = 0;
    configuration = other.configuration;
}

void FLJob::obRegister(OBRegistry& r) {
    r.def<FLJob, OBObject>("FLJob").property("isSentinel", &FLJob::isSentinel).property("name", &FLJob::name);
}

void FLPaginationJob::obRegister(OBRegistry& r) {
    r.def<FLPaginationJob, FLJob>("FLPaginationJob").property("jobGeneration", &FLPaginationJob::jobGeneration);
}

void FLPaginationBatchJob::obRegister(OBRegistry& r) {
    r.def<FLPaginationBatchJob, FLPaginationJob>("FLPaginationBatchJob").classMethod("jobName", &FLPaginationBatchJob::jobName);
}

void FLPaginationAbortJob::obRegister(OBRegistry& r) {
    r.def<FLPaginationAbortJob, FLPaginationJob>("FLPaginationAbortJob").classMethod("jobName", &FLPaginationAbortJob::jobName);
}

void FLPaginationBatchEndJob::obRegister(OBRegistry& r) {
    // The parent is the plain pagination job, so the end of a batch has a generation to compare
    // but no style, page size or lookup key.
    r.def<FLPaginationBatchEndJob, FLPaginationJob>("FLPaginationBatchEndJob")
        .classMethod("jobName", &FLPaginationBatchEndJob::jobName);
}

void FLPaginationLayoutJob::obRegister(OBRegistry& r) {
    r.def<FLPaginationLayoutJob, FLPaginationBatchJob>("FLPaginationLayoutJob")
        .classMethod("jobName", &FLPaginationLayoutJob::jobName);
}

void FLPaginationRecordJob::obRegister(OBRegistry& r) {
    // Being a layout job as well, a record can be filled by the layout copyState, document fields
    // included.
    r.def<FLPaginationRecordJob, FLPaginationLayoutJob>("FLPaginationRecordJob")
        .classMethod("jobName", &FLPaginationRecordJob::jobName);
}

void FLEpubTOCParseJob::obRegister(OBRegistry& r) {
    r.def<FLEpubTOCParseJob, FLPaginationBatchJob>("FLEpubTOCParseJob").classMethod("jobName", &FLEpubTOCParseJob::jobName);
}

void FLEpubTOCParseRecordJob::obRegister(OBRegistry& r) {
    // Derives from the batch job, not the layout job, so it has the lookup key and style but no
    // href or documentOrdinal.
    r.def<FLEpubTOCParseRecordJob, FLPaginationBatchJob>("FLEpubTOCParseRecordJob")
        .classMethod("jobName", &FLEpubTOCParseRecordJob::jobName);
}
