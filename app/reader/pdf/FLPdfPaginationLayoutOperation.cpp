/*
 * Finds a PDF's page count through the shared document cache and reports it on the main queue, and
 * maps hrefs and locations to zero-based pages.
 */
#include "app/reader/pdf/FLPdfPaginationLayoutOperation.h"

#include "app/reader/bookmodel/FLPageLocation.h"
#include "app/reader/pdf/DXPdfCache.h"
#include "app/reader/pdf/DXPdfCacheObject.h"
#include "app/reader/pdf/FLPdfBookParser.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"

OB_REGISTERS(FLPdfPaginationLayoutOperation);

Ref<FLPdfPaginationLayoutOperation> FLPdfPaginationLayoutOperation::make(FLPaginationJob* job, OBObject* controller,
                                                                         DXAnnotationProvider* provider) {
    return adopt(new FLPdfPaginationLayoutOperation(job, controller, provider));
}

int64_t FLPdfPaginationLayoutOperation::pageOffsetForHref(const std::string& href) {
    const int64_t page = FLPdfBookParser::pdfHrefToPageNumber(href);
    // Hrefs count from one and offsets from zero: "#3" gives 2, while page 0 is not found.
    return page == FLPdfBookParser::kNotFound || page < 1 ? kNotFound : page - 1;
}

OBRange FLPdfPaginationLayoutOperation::pageRangeForLocation(FLLocation* location) {
    auto* page = dynamic_cast<FLPageLocation*>(location);
    // The cast also yields null for a null location, so that case returns the empty range too.
    if (!page || page->pageOffset() < 0) return kEmptyRange;
    return OBRange{uint64_t(page->pageOffset()), 1};
}

int64_t FLPdfPaginationLayoutOperation::pageCountOfFile(const OBURL* url) {
    Ref<DXPdfCacheObject> entry = DXPdfCache::sharedInstance()->copyCacheObjectForURL(url);
    Ref<GFPDFViewDocument> document = entry ? entry->document() : nullptr;
    if (!document) return -1;
    // The cache entry is shared, so its lock is held while the document is read.
    std::lock_guard hold(entry->lock());
    return document->pageCount();
}

void FLPdfPaginationLayoutOperation::execute() {
    // Checked first, so an outdated job does not open the file.
    if (!isJobGenerationValid()) return;
    int64_t count = pageCountOfFile(_url.get());
    if (count <= 0) count = 1;  // a damaged, locked or empty file is one page
    // Waiting for the block keeps this object in use until the result is delivered. execute must
    // run off the main queue, or it would wait for itself.
    obDispatchSync(obDispatchGetMainQueue(), [this, count] { _layoutComplete(count); });
}

void FLPdfPaginationLayoutOperation::obRegister(OBRegistry& r) {
    using C = FLPdfPaginationLayoutOperation;
    r.def<C, FLPaginationLayoutOperation>("FLPdfPaginationLayoutOperation")
        .factory(nullptr)
        .property("url", &C::url, &C::setUrl)
        .exposed("_layoutComplete:", &C::_layoutComplete);
}
