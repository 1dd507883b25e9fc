#pragma once
// Counts a PDF's pages on the layout queue (the document's count; a file that
// does not open, or has no pages, is one page) and places hrefs and page
// locations on pages.

#include "app/reader/pagination/FLPaginationLayoutOperation.h"

#include "platform/core/OBURL.h"

class FLPdfPaginationLayoutOperation : public FLPaginationLayoutOperation {
public:
    static Ref<FLPdfPaginationLayoutOperation> make(FLPaginationJob* job, OBObject* controller, DXAnnotationProvider* provider);

    // The zero-based page of a "#N" href.
    int64_t pageOffsetForHref(const std::string& href) override;
    // A page location: (its page offset, 1); anything else: not found.
    OBRange pageRangeForLocation(FLLocation* location) override;
    void execute() override;
    void _layoutComplete(int64_t pageCount) { layoutComplete(uint64_t(pageCount)); }

    // The document's page count, or -1 when the file does not open.
    static int64_t pageCountOfFile(const OBURL* url);

    OBURL* url() const noexcept { return _url.get(); }
    void setUrl(OBURL* url) { _url = Ref<OBURL>(url); }

    static void obRegister(OBRegistry&);

private:
    using FLPaginationLayoutOperation::FLPaginationLayoutOperation;
    Ref<OBURL> _url;
};
