/*
 * Binds element names to the readers that handle them when a document of this kind is parsed, and
 * filters the stylesheets named by processing instructions. One shared document object serves the
 * process, and its element table is built on the first request and then reused. The lookup goes by
 * namespace and name together, so the same name can have different readers in XHTML and SVG.
 */
#include "app/import/epub/PFEIHtmlDocument.h"

#include "app/import/drawables/PFXImage.h"
#include "app/import/drawables/PFXList.h"
#include "app/import/drawables/PFXMath.h"
#include "app/import/drawables/PFXMedia.h"
#include "app/import/drawables/PFXTable.h"
#include "app/import/drawables/PFXTableCell.h"
#include "app/import/drawables/PFXTableColumn.h"
#include "app/import/drawables/PFXTableRow.h"
#include "app/import/epub/PFEIAnchor.h"
#include "app/import/epub/PFEIBlock.h"
#include "app/import/epub/PFEIBody.h"
#include "app/import/epub/PFEICharacterRun.h"
#include "app/import/epub/PFEIFigure.h"
#include "app/import/epub/PFEIObject.h"
#include "app/import/epub/PFEITextContainer.h"
#include "app/import/reader/PFXAside.h"
#include "app/import/reader/PFXBreak.h"
#include "app/import/reader/PFXConstants.h"
#include "app/import/reader/PFXElementReaderDictionary.h"
#include "app/import/reader/PFXFallthroughReader.h"
#include "app/import/reader/PFXStopReadingReader.h"
#include "app/import/styles/PFXLink.h"
#include "app/import/styles/PFXStyle.h"
#include "app/import/styles/PFXStylesheet.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFEIHtmlDocument);

PFEIHtmlDocument* PFEIHtmlDocument::shared() {
    // The constants are initialized before the object exists, so whoever obtains the document
    // through here finds them ready. Initialization of a local static runs once even when several
    // threads arrive together.
    static PFEIHtmlDocument* document = [] {
        PFXConstants::initialize();
        return new PFEIHtmlDocument();  // lives as long as the process, as a class does
    }();
    return document;
}

PFXElementReaderDictionary* PFEIHtmlDocument::elementReaders() const {
    // A function-local static: built once, complete before any thread sees it.
    static const Ref<PFXElementReaderDictionary> table = [] {
        Ref<PFXElementReaderDictionary> readers = PFXElementReaderDictionary::makeWithFallThroughAllowed(true);
        // Shorthand for the XHTML namespace only; SVG and MathML names are added through the
        // dictionary directly.
        auto bind = [&](std::initializer_list<const char*> names, PFXElementReaderClass reader) {
            readers->addEntriesWithElementNames(PFXConstants::kXhtmlNamespace, names, reader);
        };
        // These elements have no result of their own here: their children are read as if they
        // stood in the parent. Unlisted names fall through as well, so the list spells out a
        // choice rather than enabling it.
        bind({"html", "head", "section", "article", "hgroup", "nav", "cite", "dfn", "abbr", "dl", "blockquote",
              "colgroup", "tbody", "tfoot", "thead", "address"},
             &pfxReaderClass<PFXFallthroughReader>);
        bind({"style"}, &pfxReaderClass<PFXStyle>);
        bind({"link"}, &pfxReaderClass<PFXLink>);
        // Unlike the names above, these end the reading: their content does not reach the text.
        // Taking a name out of this list would let its children through, because unknown elements
        // fall through.
        bind({"meta", "title", "caption", "dt", "dd"}, &pfxReaderClass<PFXStopReadingReader>);
        bind({"body"}, &pfxReaderClass<PFEIBody>);
        bind({"header", "footer", "div", "figcaption"}, &pfxReaderClass<PFEITextContainer>);
        // Inline elements share one reader, while the block elements below share another; a new
        // name belongs in the group whose text handling it needs.
        bind({"b", "strong", "i", "em", "span", "pre", "small", "sup", "sub"}, &pfxReaderClass<PFEICharacterRun>);
        bind({"br"}, &pfxReaderClass<PFXBreak>);
        // Covers the XHTML link only. An "a" inside SVG is bound to the stop reader further down.
        bind({"a"}, &pfxReaderClass<PFEIAnchor>);
        bind({"p", "h1", "h2", "h3", "h4", "h5", "h6", "li"}, &pfxReaderClass<PFEIBlock>);
        bind({"table"}, &pfxReaderClass<PFXTable>);
        bind({"col"}, &pfxReaderClass<PFXTableColumn>);
        bind({"tr"}, &pfxReaderClass<PFXTableRow>);
        bind({"td", "th"}, &pfxReaderClass<PFXTableCell>);
        bind({"figure"}, &pfxReaderClass<PFEIFigure>);
        bind({"aside"}, &pfxReaderClass<PFXAside>);
        bind({"ol", "ul"}, &pfxReaderClass<PFXList>);
        // SVG content is not read.
        readers->addEntriesWithElementNames(PFXConstants::kSvgNamespace,
                                            {"svg", "a", "image", "path", "rect", "g", "title", "desc"},
                                            &pfxReaderClass<PFXStopReadingReader>);
        bind({"video", "audio"}, &pfxReaderClass<PFXMedia>);
        bind({"img"}, &pfxReaderClass<PFXImage>);
        readers->addEntriesWithElementNames(PFXConstants::kMathMLNamespace, {"math"}, &pfxReaderClass<PFXMath>);
        // Widgets such as galleries enter here, and PFEIObject then chooses by the type attribute.
        bind({"object"}, &pfxReaderClass<PFEIObject>);
        return readers;
    }();
    // The static reference keeps the table alive, so the caller gets a borrowed pointer that it
    // need not release.
    return table.get();
}

bool PFEIHtmlDocument::handleStylesheetAt_ofType_withMediaType(const std::string& href, const std::string& type,
                                                               const std::string& media, PFXHtmlReaderState* state) {
    // The type is compared exactly, so "text/css; charset=utf-8" is ignored too. Ignoring a sheet
    // answers true, which keeps it apart from a read that failed.
    if (!state || type != "text/css" || !PFXStylesheet::isMediaTypeSupportedInAll(media)) return true;
    return PFXStylesheet::readStylesheetFromEntry_readerState(href, state);
}

bool PFEIHtmlDocument::readProcessingInstructionFromStream(xmlTextReaderPtr stream, PFXXmlStreamReaderState* state) {
    // The generic code parses the instruction; this class supplies only the decision about which
    // sheets to read.
    return readStylesheetInstruction(stream, state, &handleStylesheetAt_ofType_withMediaType);
}

void PFEIHtmlDocument::obRegister(OBRegistry& r) {
    // With no factory and a private constructor, the instance comes from shared().
    r.def<PFEIHtmlDocument, PFXHtmlDocument>("PFEIHtmlDocument").factory(nullptr);
}
