/*
 * Holds a view document and the low-level document inside it as a pair that changes together under
 * a short field lock. Reading and drawing use a second lock, taken from the low-level document
 * when there is one, so callers ask for it again after a change of document.
 */
#include "app/reader/pdf/DXPdfCacheObject.h"

#include "platform/core/OBRuntime.h"
#include "platform/pdf/GFPDFDocument.h"
#include "platform/pdf/GFPDFViewDocument.h"
#include "platform/pdf/GFPDFViewPage.h"

#include <algorithm>

OB_REGISTERS(DXPdfCacheObject);

Ref<DXPdfCacheObject> DXPdfCacheObject::makeWithPdfDocument(Ref<GFPDFDocument> document) {
    Ref<DXPdfCacheObject> entry = adopt(new DXPdfCacheObject());
    entry->_pdf = document;
    // Moved from last, as the line above still needs the reference.
    if (document) entry->_document = GFPDFViewDocument::makeWithDocument(std::move(document));
    return entry;
}

Ref<GFPDFViewDocument> DXPdfCacheObject::document() const {
    std::lock_guard hold(_fieldLock);
    return _document;
}

void DXPdfCacheObject::setDocument(Ref<GFPDFViewDocument> document) {
    Ref<GFPDFDocument> pdf = document ? document->document() : nullptr;
    std::lock_guard hold(_fieldLock);
    // A replaced document is listed once, however often it returns: setting A, B, A, B leaves one
    // A and one B here.
    if (_pdf && _pdf != pdf && std::find(_replaced.begin(), _replaced.end(), _pdf) == _replaced.end()) _replaced.push_back(_pdf);
    _pdf = std::move(pdf);
    _document = std::move(document);
}

std::recursive_mutex& DXPdfCacheObject::lock() const {
    std::lock_guard hold(_fieldLock);
    return _pdf ? _pdf->lock() : _documentLock;
}

Ref<GFPDFDocument> DXPdfCacheObject::pdfDocument() const {
    Ref<GFPDFViewDocument> view = document();
    return view ? view->document() : nullptr;
}

void DXPdfCacheObject::obRegister(OBRegistry& r) {
    using C = DXPdfCacheObject;
    r.def<C, OBObject>("DXPdfCacheObject")
        .factory(nullptr)
        .exposed("document", &C::document)
        .exposed("setDocument:", &C::setDocument)
        .exposed("pdfDocument", &C::pdfDocument);
}
