#pragma once
// Stores what the table-of-contents parse found in the book record, on the
// results queue; the base saves it.

#include "app/reader/pagination/FLPaginationOperation.h"

class FLEpubTOCParseResultsOperation : public FLPaginationOperation {
public:
    static Ref<FLEpubTOCParseResultsOperation> make(FLPaginationJob* job, OBObject* controller, DXAnnotationProvider* provider);
    void execute() override;
    static void obRegister(OBRegistry&);

private:
    using FLPaginationOperation::FLPaginationOperation;
};
