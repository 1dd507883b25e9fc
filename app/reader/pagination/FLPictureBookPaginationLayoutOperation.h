#pragma once
// The layout of one fixed-layout document: always one page, every anchor on it.

#include "app/reader/pagination/FLPaginationLayoutOperation.h"

class FLPictureBookPaginationLayoutOperation : public FLPaginationLayoutOperation {
public:
    static Ref<FLPictureBookPaginationLayoutOperation> make(FLPaginationJob* job, OBObject* controller,
                                                             DXAnnotationProvider* provider);
    int64_t pageOffsetForHref(const std::string&) override { return 0; }
    void _notifyLayoutComplete() { layoutComplete(1); }
    void execute() override;
    static void obRegister(OBRegistry&);

private:
    using FLPaginationLayoutOperation::FLPaginationLayoutOperation;
};
