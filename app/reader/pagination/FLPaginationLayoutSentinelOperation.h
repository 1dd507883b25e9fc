#pragma once
// The last operation of a batch on the layout queue: it runs after every
// layout of the batch has queued its record job, and passes the batch end on
// to the results queue, so the end is announced only after every record.

#include "app/reader/pagination/FLPaginationOperation.h"

class FLPaginationLayoutSentinelOperation : public FLPaginationOperation {
public:
    static Ref<FLPaginationLayoutSentinelOperation> make(FLPaginationJob* job, OBObject* controller,
                                                          DXAnnotationProvider* provider);
    bool needsBookManagedObjectContext() override { return false; }
    void execute() override;
    static void obRegister(OBRegistry&);

private:
    using FLPaginationOperation::FLPaginationOperation;
};
