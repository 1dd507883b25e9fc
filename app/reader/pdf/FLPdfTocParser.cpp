/*
 * Builds the outline tree from the document's catalog as soon as the parser is made, and afresh on
 * each later call of parse. Until the tree is complete the root reads as null, also for the
 * entries under construction. Entries keep plain pointers to the parser and its document, so the
 * parser has to outlive them.
 */
#include "app/reader/pdf/FLPdfTocParser.h"

#include "platform/core/OBRuntime.h"
#include "platform/pdf/GFPDFObject.h"

OB_REGISTERS(FLPdfTocParser);

Ref<FLPdfTocParser> FLPdfTocParser::makeWithDocument(Ref<GFPDFDocument> document) {
    Ref<FLPdfTocParser> parser = adopt(new FLPdfTocParser());
    parser->_document = std::move(document);
    parser->parse();
    return parser;
}

void FLPdfTocParser::parse() {
    _tocRoot = nullptr;
    _entries = 0;
    Ref<GFPDFObject> catalog = _document ? _document->catalog() : nullptr;
    if (!catalog) return;
    Ref<GFPDFObject> outlines = catalog->objectForKey("Outlines");
    if (!outlines || !outlines->isDictionary()) return;
    // A missing or non-numeric count does not end the parse; only a number below 1 does.
    if (Ref<GFPDFObject> count = outlines->objectForKey("Count"); count && count->isNumber() && count->integerValue() < 1)
        return;
    _tocRoot = FLPdfTocEntry::makeWithTocParser(this, outlines, _document.get(), nullptr);
    if (_tocRoot && _tocRoot->numberOfChildren() == 0) _tocRoot = nullptr;
}

// With a bound of 3, four calls return true (the root and three items) and the fifth returns
// false.
bool FLPdfTocParser::admitEntry() {
    // The root is not an item of the outline: the bound counts the items below it.
    if (_entries > GFPDFDocument::maximumOutlineItems) return false;
    ++_entries;
    return true;
}

int64_t FLPdfTocParser::pageNumberForPageDictionary(const GFPDFObject* page) const {
    const int64_t index = _document && page ? _document->pageIndexOfPageObject(page) : -1;
    return index < 0 ? FLPdfTocEntry::kNotFound : index + 1;
}

void FLPdfTocParser::obRegister(OBRegistry& r) {
    using C = FLPdfTocParser;
    r.def<C, OBObject>("FLPdfTocParser")
        .factory(nullptr)
        .exposed("tocRoot", &C::tocRoot)
        .exposed("parse", &C::parse);
}
