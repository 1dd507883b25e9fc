/*
 * Writes the direction and the style rules carried by a record job into the book record. A job of
 * another type, a job of an outdated generation or a book that cannot be fetched leaves the record
 * as it was.
 */
#include "app/reader/pagination/FLEpubTOCParseResultsOperation.h"

#include "app/reader/pagination/FLPaginationJob.h"

#include "app/reader/bookmodel/DXBookInfo.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(FLEpubTOCParseResultsOperation);

Ref<FLEpubTOCParseResultsOperation> FLEpubTOCParseResultsOperation::make(FLPaginationJob* job, OBObject* controller,
                                                                         DXAnnotationProvider* provider) {
    return adopt(new FLEpubTOCParseResultsOperation(job, controller, provider));
}

void FLEpubTOCParseResultsOperation::execute() {
    auto* results = dynamic_cast<FLEpubTOCParseRecordJob*>(job());
    if (!results || !isJobGenerationValid()) return;
    if (Ref<DXBookInfo> book = fetchBook()) {
        book->setTocIsVertical(OBValue(results->isVertical));
        // An empty string is stored as well, so rules from an earlier parse do not stay behind.
        book->setTocIdCssRules(OBValue(results->tocIdCssRules));
    }
}

void FLEpubTOCParseResultsOperation::obRegister(OBRegistry& r) {
    r.def<FLEpubTOCParseResultsOperation, FLPaginationOperation>("FLEpubTOCParseResultsOperation");
}
