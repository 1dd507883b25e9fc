#pragma once
// Numbers a fixed-layout book without laying anything out: every linear
// document is one page, so its page follows from its ordinal. On the prepare
// queue it writes what is missing under the key: one record per document, per
// table-of-contents entry whose document is linear, and per annotation.

#include "app/reader/pagination/FLPaginationOperation.h"

#include <string>
#include <vector>

class DXAnnotation;
class FLPaginationBatchJob;

class FLPictureBookPaginationOperation : public FLPaginationOperation {
public:
    struct DocumentInfo {
        std::string href;
        int32_t documentOrdinal = 0;
    };

    static Ref<FLPictureBookPaginationOperation> make(FLPaginationJob* job, OBObject* controller, DXAnnotationProvider* provider);

    FLPaginationBatchJob* batchJob() const;
    std::vector<DocumentInfo> copyDocumentArray();
    uint64_t countPaginatedDocuments();
    void recordDocumentPageCountForDocumentInfos(const std::vector<DocumentInfo>& documents);
    std::vector<Ref<DXAnnotation>> unpaginatedAnnotations();
    void recordAnnotationPageNumbers();
    uint64_t countPaginatedChapters();
    void recordChapterPageCountForDocumentInfos(const std::vector<DocumentInfo>& documents);
    void execute() override;

    static void obRegister(OBRegistry&);

private:
    using FLPaginationOperation::FLPaginationOperation;
    Ref<DXBookInfo> _book;
};
