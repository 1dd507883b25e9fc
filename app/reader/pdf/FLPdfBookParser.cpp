/*
 * Fills a book record from its PDF, and translates between page numbers and the hrefs stored in
 * that record. A parse takes the document from the shared cache, holds the cache object's lock
 * while reading it, copies the metadata, then walks the outline into numbered navigation records
 * and adds the document record. The parser version is written after those records, and only by a
 * full parse of an unlocked file. The file size is filled in last, outside the lock.
 */
#include "app/reader/pdf/FLPdfBookParser.h"

#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/FLDocument.h"
#include "app/reader/bookmodel/FLNavigationInfo.h"
#include "app/reader/bookmodel/VQFileUtil.h"
#include "app/reader/pdf/DXPdfCache.h"
#include "app/reader/pdf/DXPdfCacheObject.h"
#include "app/reader/pdf/FLPdfTocParser.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"

#include <charconv>

OB_REGISTERS(FLPdfBookParser);

FLPdfBookParser::~FLPdfBookParser() = default;

// Used both to write the placeholder and to recognise it later in loadMetadata, so both places
// must get the same text.
std::string FLPdfBookParser::untitledTitle() {
    return OBBundle::localizedStringForClass(obClassOf<FLPdfBookParser>(), "Book_Untitled");
}

Ref<FLPdfBookParser> FLPdfBookParser::makeWithBook(DXBookInfo* book) { return adopt(new FLPdfBookParser(book)); }

// loadMetadata reads from this object, so a caller using it without a parse must set one first;
// impl_parse replaces it with the cache's.
void FLPdfBookParser::setPdfObject(DXPdfCacheObject* object) { _pdfObject = Ref<DXPdfCacheObject>(object); }

std::string FLPdfBookParser::hrefForPageNumber(int64_t pageNumber) {
    // An outline item without a page keeps an empty href, which pdfHrefToPageNumber turns back
    // into kNotFound.
    if (pageNumber == kNotFound) return {};
    return std::string(FLPdfBookParserFakeBaseHref) + std::to_string(pageNumber);
}

int64_t FLPdfBookParser::pdfAnchorToPageNumber(std::string_view anchor) {
    int64_t value = 0;
    const char* end = anchor.data() + anchor.size();
    auto [ptr, ec] = std::from_chars(anchor.data(), end, value);
    // The whole anchor must be consumed: "12" gives 12, while "3x" stops at the x and gives 0. An
    // empty or overflowing anchor also gives 0.
    return ec == std::errc() && ptr == end ? value : 0;
}

int64_t FLPdfBookParser::pdfHrefToPageNumber(std::string_view href) {
    if (href.size() < FLPdfBookParserFakeBaseHref.size()) return kNotFound;
    // The first character is dropped without being compared with "#", so "#12" leaves "12" and a
    // bare "#" leaves nothing, meaning page 1.
    std::string_view anchor = href.substr(1);
    return anchor.empty() ? 1 : pdfAnchorToPageNumber(anchor);
}

// Answers -1 without a record or a readable document, and 0 otherwise, including for a book
// already parsed or still locked. A caller must ask wasParsed() to tell a full parse from a
// partial one.
int64_t FLPdfBookParser::impl_parse(bool metadataOnly) {
    DXBookInfo* record = book();
    if (!record) return -1;
    if (record->wasParsed()) return 0;
    _pdfObject = DXPdfCache::sharedInstance()->copyCacheObjectForBook(record);
    Ref<GFPDFDocument> document = _pdfObject ? _pdfObject->pdfDocument() : nullptr;
    if (!document) return -1;
    // The document comes from a shared cache, so the lock spans every read of it: the locked
    // check, the metadata and the outline.
    std::unique_lock hold(_pdfObject->lock());
    if (document->isLocked()) {
        // The real title is inside the locked file: a placeholder until the password comes.
        record->setBookTitle(untitledTitle());
        record->setSortTitle(untitledTitle());
    } else {
        loadMetadata();
        if (!metadataOnly) {
            record->resetAsNewlyDownloaded();
            Ref<FLPdfTocParser> parser = FLPdfTocParser::makeWithDocument(document);
            constructFLNavigationInfoWithPdfTocParser(parser.get());
            constructFLDocumentWithPdfTocParser(parser.get());
            record->setParserVersion(std::string(FLPdfBookParser_CurrentVersion));
        }
    }
    // The size comes from the file system and not from the document, so the lock need not be held
    // for it.
    hold.unlock();
    setFileSizeIfUnknown();
    return 0;
}

void FLPdfBookParser::setFileSizeIfUnknown() {
    DXBookInfo* record = book();
    // Zero stands for an unknown size, so a known one is kept and a failed lookup, also zero, is
    // not stored.
    if (record->fileSize().longLongValue() != 0) return;
    Ref<OBURL> url = record->url();
    const uint64_t size = url ? VQFileUtil::GetSize(url->path()) : 0;
    if (size != 0) record->setFileSize(OBValue(int64_t(size)));
}

// Fills only what is missing, so values already in the record win over the file's. The art href is
// the exception: it is set to page 1 whenever the document has an information dictionary.
int64_t FLPdfBookParser::loadMetadata() {
    DXBookInfo* record = book();
    Ref<GFPDFDocument> document = _pdfObject ? _pdfObject->pdfDocument() : nullptr;
    if (!record || !document || !document->info()) return 0;
    // The placeholder a locked book got is no title: the real one replaces it once the book is open.
    const bool untitled = record->bookTitle().empty() || record->bookTitle() == untitledTitle();
    if (std::string title = document->infoString("Title"); !title.empty() && untitled) {
        record->setBookTitle(title);
        record->setSortTitle(title);
    }
    // The two author fields are filled separately: a record with a book author but no sort author
    // keeps the first and takes the file's author for the second.
    if (record->bookAuthor().empty() || record->sortAuthor().empty()) {
        if (std::string author = document->infoString("Author"); !author.empty()) {
            if (record->bookAuthor().empty()) record->setBookAuthor(author);
            if (record->sortAuthor().empty()) record->setSortAuthor(author);
        }
    }
    if (std::string subject = document->infoString("Subject"); !subject.empty() && record->genre().empty())
        record->setGenre(subject);
    record->setEmbeddedArtHref(OBValue(hrefForPageNumber(1)));
    return 0;
}

// Numbers the tree in preorder, passing the next free order through the recursion. If an entry at
// order 0 has one child, the child takes 1 and the call answers 2 for the next sibling. A null
// entry uses up no number.
int64_t FLPdfBookParser::constructFLNavigationInfoWithPdfTocEntry(FLPdfTocEntry* entry, int64_t order, int64_t level) {
    if (!entry) return order;
    DXBookInfo* record = book();
    int64_t next = order + 1;
    if (order >= 0) {
        Ref<FLNavigationInfo> info = FLNavigationInfo::newEmptyNavigationInfo(record->managedObjectContext());
        info->setHref(hrefForPageNumber(entry->pageNumber()));
        info->setBaseHref(std::string(FLPdfBookParserFakeBaseHref));
        info->setName(entry->title());
        info->setIndentationLevel(level);
        info->setAbsoluteOrder(order);
        record->addChaptersObject(info.get());
    } else {
        // A negative order marks the root, which gets no record of its own; its children start at
        // order 0.
        next = 0;
    }
    for (int64_t i = 0; i < entry->numberOfChildren(); ++i)
        next = constructFLNavigationInfoWithPdfTocEntry(entry->childAtIndex(i), next, level + 1);
    return next;
}

void FLPdfBookParser::constructFLNavigationInfoWithPdfTocParser(FLPdfTocParser* parser) {
    // Starting level and order at -1 puts the top-level items at level 0, order 0.
    if (parser) constructFLNavigationInfoWithPdfTocEntry(parser->tocRoot(), -1, -1);
}

void FLPdfBookParser::constructFLDocumentWithPdfTocParser(FLPdfTocParser* parser) {
    DXBookInfo* record = book();
    Ref<FLDocument> document = FLDocument::newEmptyDocument(record->managedObjectContext());
    document->setBookDatabaseKey(record->databaseKey());
    document->setHref(std::string(FLPdfBookParserFakeBaseHref));
    document->setMime("application/pdf");
    document->setDocumentOrdinal(0);
    document->setFileSize(int64_t(VQFileUtil::GetSize(record->bookBundlePath())));
    document->setManifestId("");
    // The root alone does not count as a table of contents; it needs at least one child.
    if (parser && parser->tocRoot() && parser->tocRoot()->numberOfChildren() > 0) document->setHasTocElements(true);
    record->addObject_toRelationship(document.get(), "documents");
}

void FLPdfBookParser::obRegister(OBRegistry& r) {
    using C = FLPdfBookParser;
    r.def<C, FLBookParser>("FLPdfBookParser")
        .factory(nullptr)
        .dispatched("parse:", &C::impl_parse)
        .dispatched("parserVersion", &C::impl_parserVersion)
        .exposed("loadMetadata", &C::loadMetadata)
        .exposed("constructFLNavigationInfoWithPdfTocParser:", &C::constructFLNavigationInfoWithPdfTocParser)
        .exposed("constructFLDocumentWithPdfTocParser:", &C::constructFLDocumentWithPdfTocParser)
        .property("pdfObject", &C::pdfObject, &C::setPdfObject)
        .classMethod("hrefForPageNumber:", &C::hrefForPageNumber)
        .classMethod("pdfHrefToPageNumber:", &C::pdfHrefToPageNumber)
        .classMethod("pdfAnchorToPageNumber:", &C::pdfAnchorToPageNumber);
    // Ties the PDF content type to this class, so code choosing a parser by type needs no direct
    // reference to it.
    registerParserForContentType(DXBookContentTypePdf,
                                 [](DXBookInfo* book) -> Ref<FLBookParser> { return makeWithBook(book); });
}
