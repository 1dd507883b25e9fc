#pragma once
// Parses a PDF book into its record: title, author and genre from the
// information dictionary, one navigation record per outline item (href "#"
// and the page number, in reading order with its depth), and one document
// record for the whole file. A locked book gets only a placeholder title and
// is parsed again once its password is given. Hrefs go back to pages through
// the class operations, for pagination and the page content controller.

#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/FLBookParser.h"
#include "app/reader/pdf/DXPdfCacheObject.h"

#include <cstdint>
#include <string>
#include <string_view>

class FLPdfTocEntry;
class FLPdfTocParser;

inline constexpr std::string_view FLPdfBookParser_CurrentVersion = "FLPdfBookParser - 05.10.2011.10:24:00AM";
inline constexpr std::string_view FLPdfBookParserFakeBaseHref = "#";

class FLPdfBookParser : public FLBookParser {
public:
    static constexpr int64_t kNotFound = INT64_MAX;

    static Ref<FLPdfBookParser> makeWithBook(DXBookInfo* book);
    ~FLPdfBookParser() override;

    // The title a locked book shows until its password is given.
    static std::string untitledTitle();
    // "hrefForPageNumber:": "#" and the number; "" for not-found.
    static std::string hrefForPageNumber(int64_t pageNumber);
    // "loadMetadata": always 0.
    int64_t loadMetadata();
    // Writes the entry's records and its descendants'; answers the next free order.
    int64_t constructFLNavigationInfoWithPdfTocEntry(FLPdfTocEntry* entry, int64_t order, int64_t level);
    void constructFLNavigationInfoWithPdfTocParser(FLPdfTocParser* parser);
    void constructFLDocumentWithPdfTocParser(FLPdfTocParser* parser);

    DXPdfCacheObject* pdfObject() const noexcept { return _pdfObject.get(); }
    void setPdfObject(DXPdfCacheObject* object);

    // "pdfHrefToPageNumber:": shorter than "#": not-found; "#": page 1; else the anchor's page.
    static int64_t pdfHrefToPageNumber(std::string_view href);
    // "pdfAnchorToPageNumber:": the anchor's decimal value, 0 when it is not a number.
    static int64_t pdfAnchorToPageNumber(std::string_view anchor);

    static void obRegister(OBRegistry&);

private:
    explicit FLPdfBookParser(DXBookInfo* book) : FLBookParser(book) {}
    int64_t impl_parse(bool metadataOnly);
    std::string impl_parserVersion() { return std::string(FLPdfBookParser_CurrentVersion); }
    void setFileSizeIfUnknown();

    Ref<DXPdfCacheObject> _pdfObject;
};
