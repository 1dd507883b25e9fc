/*
 * Describes the contents-page document to the shared reading machinery as a table from element
 * names to reader classes. The one instance sets up the constants before it exists, and the table
 * is built from them on first use. Names are bound per namespace, so `a` and `title` mean
 * different readers in XHTML and in SVG. The head, body, `object` and SVG `image` have readers of
 * the contents-page family, while the other elements use the general import readers.
 */
#include "app/import/textbook/PFQWTocConfigHtmlDocument.h"

#include "app/import/drawables/PFXGroup.h"
#include "app/import/drawables/PFXImage.h"
#include "app/import/drawables/PFXList.h"
#include "app/import/drawables/PFXMath.h"
#include "app/import/drawables/PFXMedia.h"
#include "app/import/drawables/PFXShape.h"
#include "app/import/drawables/PFXSvg.h"
#include "app/import/drawables/PFXSvgAnchor.h"
#include "app/import/drawables/PFXTable.h"
#include "app/import/drawables/PFXTableCell.h"
#include "app/import/drawables/PFXTableColumn.h"
#include "app/import/drawables/PFXTableRow.h"
#include "app/import/reader/PFXAnchor.h"
#include "app/import/reader/PFXBlock.h"
#include "app/import/reader/PFXBreak.h"
#include "app/import/reader/PFXCharacterRun.h"
#include "app/import/reader/PFXConstants.h"
#include "app/import/reader/PFXDiv.h"
#include "app/import/reader/PFXElementReaderDictionary.h"
#include "app/import/reader/PFXFallthroughReader.h"
#include "app/import/reader/PFXStopReadingReader.h"
#include "app/import/reader/PFXSvgTitleReader.h"
#include "app/import/styles/PFXPaginatedLinkReader.h"
#include "app/import/styles/PFXPaginatedStyleReader.h"
#include "app/import/textbook/PFQWTocConfigBody.h"
#include "app/import/textbook/PFQWTocConfigHead.h"
#include "app/import/textbook/PFQWTocImage.h"
#include "app/import/textbook/PFQWTocObjectHandler.h"
#include "app/import/reader/PFXAside.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(PFQWTocConfigHtmlDocument);

PFQWTocConfigHtmlDocument* PFQWTocConfigHtmlDocument::shared() {
    // The language guarantees that concurrent first callers wait for a single construction. The
    // constants are initialized before the instance is handed out, so the namespaces are set by
    // the time the element table reads them.
    static PFQWTocConfigHtmlDocument* document = [] {
        PFXConstants::initialize();
        return new PFQWTocConfigHtmlDocument();  // lives as long as the process, as a class does
    }();
    return document;
}

PFXElementReaderDictionary* PFQWTocConfigHtmlDocument::elementReaders() const {
    // A function-local static: built once, complete before any thread sees it.
    static const Ref<PFXElementReaderDictionary> table = [] {
        Ref<PFXElementReaderDictionary> readers = PFXElementReaderDictionary::makeWithFallThroughAllowed(true);
        // The general form, with the namespace given by the caller; the two helpers below fix it
        // to XHTML and SVG. All three add to the same dictionary.
        auto bindIn = [&](const char* ns, std::initializer_list<const char*> names, PFXElementReaderClass reader) {
            readers->addEntriesWithElementNames(ns, names, reader);
        };
        auto bind = [&](std::initializer_list<const char*> names, PFXElementReaderClass reader) {
            readers->addEntriesWithElementNames(PFXConstants::kXhtmlNamespace, names, reader);
        };
        auto bindSvg = [&](std::initializer_list<const char*> names, PFXElementReaderClass reader) {
            readers->addEntriesWithElementNames(PFXConstants::kSvgNamespace, names, reader);
        };
        // Purely structural wrappers, listed by name although the table lets unknown elements
        // through as well.
        bind({"html", "section", "article", "hgroup", "nav", "header", "footer", "cite", "dfn", "abbr", "dl", "dt", "dd",
              "blockquote", "colgroup", "tbody", "tfoot", "thead", "address", "figure", "figcaption"},
             &pfxReaderClass<PFXFallthroughReader>);
        // The page is created when this reader ends, so it exists before the body's drawables and
        // text box need it.
        bind({"head"}, &pfxReaderClass<PFQWTocConfigHead>);
        // Style and link elements feed the sheets from which the head reader takes the page size
        // at its end tag.
        bind({"style"}, &pfxReaderClass<PFXPaginatedStyleReader>);
        bind({"link"}, &pfxReaderClass<PFXPaginatedLinkReader>);
        bind({"meta", "title", "caption"}, &pfxReaderClass<PFXStopReadingReader>);
        // This reader adds the text box and fills the z-order at its end tag, which relies on the
        // page from the head.
        bind({"body"}, &pfxReaderClass<PFQWTocConfigBody>);
        bind({"b", "strong", "i", "em", "span", "pre", "small", "sup", "sub"}, &pfxReaderClass<PFXCharacterRun>);
        bind({"br"}, &pfxReaderClass<PFXBreak>);
        bind({"a"}, &pfxReaderClass<PFXAnchor>);
        // List items are read as paragraphs like the headings; the lists around them have their
        // own reader.
        bind({"p", "h1", "h2", "h3", "h4", "h5", "h6", "li"}, &pfxReaderClass<PFXBlock>);
        bind({"div"}, &pfxReaderClass<PFXDiv>);
        bind({"aside"}, &pfxReaderClass<PFXAside>);
        bind({"ol", "ul"}, &pfxReaderClass<PFXList>);
        bind({"table"}, &pfxReaderClass<PFXTable>);
        bind({"col"}, &pfxReaderClass<PFXTableColumn>);
        bind({"tr"}, &pfxReaderClass<PFXTableRow>);
        bind({"td", "th"}, &pfxReaderClass<PFXTableCell>);
        bind({"video", "audio"}, &pfxReaderClass<PFXMedia>);
        bind({"img"}, &pfxReaderClass<PFXImage>);
        // Unlike `img` above, embedded objects go to a reader specific to contents pages.
        bind({"object"}, &pfxReaderClass<PFQWTocObjectHandler>);
        bindSvg({"svg"}, &pfxReaderClass<PFXSvg>);
        bindSvg({"a"}, &pfxReaderClass<PFXSvgAnchor>);
        // The SVG `image` also takes a contents-page reader, while the XHTML `img` keeps the
        // general one.
        bindSvg({"image"}, &pfxReaderClass<PFQWTocImage>);
        bindSvg({"path", "rect"}, &pfxReaderClass<PFXShape>);
        bindSvg({"g"}, &pfxReaderClass<PFXGroup>);
        // Must be bound apart from the XHTML `title`, which goes to the stop-reading reader
        // together with `meta` and `caption`.
        bindSvg({"title"}, &pfxReaderClass<PFXSvgTitleReader>);
        bindSvg({"desc"}, &pfxReaderClass<PFXStopReadingReader>);
        // Only the root of a formula is bound; no other MathML name has an entry in this table.
        bindIn(PFXConstants::kMathMLNamespace, {"math"}, &pfxReaderClass<PFXMath>);
        return readers;
    }();
    // The static reference owns the dictionary for the life of the process; callers borrow the
    // pointer and must not release it.
    return table.get();
}

void PFQWTocConfigHtmlDocument::obRegister(OBRegistry& r) {
    // Registered without a factory, as the instance is the one that shared() holds.
    r.def<PFQWTocConfigHtmlDocument, PFXHtmlDocument>("PFQWTocConfigHtmlDocument").factory(nullptr);
}
