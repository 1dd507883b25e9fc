#pragma once
// One open PDF of the document cache: the view-level document that page views
// and search use, made from the low-level document. Every holder shares the
// one document, and the PDF layer's documents are used on one thread at a
// time: a holder that reads pages, draws or unlocks takes `lock()` around it
// (the document's own lock, so it is the one a page finds through its document).

#include "platform/core/OBObject.h"
#include "platform/pdf/GFPDFDocument.h"
#include "platform/pdf/GFPDFViewDocument.h"
#include "platform/pdf/GFPDFViewPage.h"

#include <mutex>
#include <vector>

class DXPdfCacheObject : public OBObject {
public:
    // "initWithPdfDocument:"
    static Ref<DXPdfCacheObject> makeWithPdfDocument(Ref<GFPDFDocument> document);

    Ref<GFPDFViewDocument> document() const;
    // The lock follows: it is the new document's from now on.
    void setDocument(Ref<GFPDFViewDocument> document);
    // The low-level document inside the view document.
    Ref<GFPDFDocument> pdfDocument() const;

    // The low-level document's own lock (the one a page finds through its document), so a holder of a page
    // of this entry and the entry's other holders exclude each other whichever way they reached it; the
    // entry's own without a document.
    std::recursive_mutex& lock() const;

    static void obRegister(OBRegistry&);

private:
    DXPdfCacheObject() = default;

    mutable std::mutex _fieldLock;  // the document fields are atomic
    Ref<GFPDFViewDocument> _document;
    Ref<GFPDFDocument> _pdf;  // the document set, kept for its lock
    // Documents set before, kept while the entry lives: a holder may still hold the lock it was given.
    std::vector<Ref<GFPDFDocument>> _replaced;
    mutable std::recursive_mutex _documentLock;
};
