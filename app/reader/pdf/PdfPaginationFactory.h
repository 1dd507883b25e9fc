#pragma once
// Pagination of a PDF book: the page count is the document's, counted once
// per file size and revision (the style and geometry take no part), and
// "#N" hrefs and page locations fall on their pages.

#include "app/reader/pagination/FLPaginationFactory.h"

#include "platform/core/OBURL.h"

class PdfPaginationFactory : public FLPaginationFactory {
public:
    // "initWithPaginationController:": the url is the book's file.
    static Ref<PdfPaginationFactory> makeWithPaginationController(FLPaginationController* controller);

    // "%@-%@-%llu": the database key, the revision and the file's size; without the size when it cannot be read.
    std::string lookupKeyForStyle_geometry(ContentStyle* style, FLFlowingBookPlistConfiguration* configuration) override;
    void addLayoutJob(FLPaginationLayoutJob* job) override;
    bool isStyleRequiredForPagination() override { return false; }

    OBURL* url() const noexcept { return _url.get(); }
    void setUrl(OBURL* url) { _url = Ref<OBURL>(url); }

    static void obRegister(OBRegistry&);

private:
    explicit PdfPaginationFactory(FLPaginationController* controller);
    Ref<OBURL> _url;
};
