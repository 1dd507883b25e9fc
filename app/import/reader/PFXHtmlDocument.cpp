/*
 * Maps XHTML element names to reader classes and hands linked style sheets to the reader state.
 * The shared document and its element table are each built on first use and then kept. A style
 * sheet instruction passes through readStylesheetInstruction, which extracts href, type and media
 * and calls a handler, so another document kind can reuse the parsing with a handler of its own.
 * The handler here answers true on every path, so a skipped sheet does not end the reading.
 */
#include "app/import/reader/PFXHtmlDocument.h"

#include "app/import/reader/PFXAnchor.h"
#include "app/import/reader/PFXAside.h"
#include "app/import/reader/PFXBlock.h"
#include "app/import/reader/PFXBody.h"
#include "app/import/reader/PFXBreak.h"
#include "app/import/reader/PFXCharacterRun.h"
#include "app/import/reader/PFXConstants.h"
#include "app/import/reader/PFXDiv.h"
#include "app/import/reader/PFXElementReaderDictionary.h"
#include "app/import/reader/PFXHtmlReaderState.h"
#include "app/import/reader/PFXStopReadingReader.h"
#include "app/import/reader/PFXUtilities.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFXHtmlDocument);

PFXHtmlDocument* PFXHtmlDocument::shared() {
    // A function-local static is initialized once, even when first calls come from several
    // threads, and the constants are set up before the document exists.
    static PFXHtmlDocument* document = [] {
        PFXConstants::initialize();
        return new PFXHtmlDocument();  // lives as long as the process, as a class does
    }();
    return document;
}

PFXElementReaderDictionary* PFXHtmlDocument::elementReaders() const {
    static const Ref<PFXElementReaderDictionary> table = [] {
        // Lists show the effect of falling through: "ul" and "ol" have no entry below, yet their
        // "li" children still reach PFXBlock.
        Ref<PFXElementReaderDictionary> readers = PFXElementReaderDictionary::makeWithFallThroughAllowed(true);
        const char* ns = PFXConstants::kXhtmlNamespace;
        readers->addEntryWithElementName("head", ns, &pfxReaderClass<PFXStopReadingReader>);
        readers->addEntryWithElementName("body", ns, &pfxReaderClass<PFXBody>);
        for (const char* name : {"p", "h1", "h2", "h3", "h4", "h5", "h6", "li"})
            readers->addEntryWithElementName(name, ns, &pfxReaderClass<PFXBlock>);
        readers->addEntryWithElementName("br", ns, &pfxReaderClass<PFXBreak>);
        for (const char* name : {"b", "strong", "i", "em", "span", "pre", "small", "sup", "sub"})
            readers->addEntryWithElementName(name, ns, &pfxReaderClass<PFXCharacterRun>);
        readers->addEntryWithElementName("a", ns, &pfxReaderClass<PFXAnchor>);
        readers->addEntryWithElementName("div", ns, &pfxReaderClass<PFXDiv>);
        readers->addEntryWithElementName("aside", ns, &pfxReaderClass<PFXAside>);
        return readers;
    }();
    // Callers get the one table itself, so an entry added through this pointer would show up in
    // every later read.
    return table.get();
}

PFXTextReaderClass PFXHtmlDocument::textReaderClass() const { return &PFXCharacterRun::readTextFromStream; }

bool PFXHtmlDocument::handleStylesheetAt_ofType_withMediaType(const std::string& href, const std::string& type,
                                                              const std::string& media, PFXHtmlReaderState* state) {
    // The type must match exactly: "TEXT/CSS", or a missing type passed on as "", is skipped. The
    // href is tested as written, before it is resolved to an entry.
    if (!state || type != "text/css" || state->hrefClimbsOutOfPackage(href)) return true;
    std::string entry = state->absoluteEntryForRelativeUri(href);
    if (!entry.empty()) state->addLinkedStylesheet(std::move(entry), media);
    return true;
}

bool PFXHtmlDocument::readProcessingInstructionFromStream(xmlTextReaderPtr stream, PFXXmlStreamReaderState* state) {
    return readStylesheetInstruction(stream, state, &handleStylesheetAt_ofType_withMediaType);
}

bool PFXHtmlDocument::readStylesheetInstruction(xmlTextReaderPtr stream, PFXXmlStreamReaderState* state,
                                                StylesheetHandler handler) {
    const xmlChar* target = stream ? xmlTextReaderConstLocalName(stream) : nullptr;
    if (!target || !xmlStrEqual(target, BAD_CAST "xml-stylesheet")) return true;
    // The value belongs to the stream and lasts only until it moves on, so it has to be parsed
    // before the next read.
    const char* value = reinterpret_cast<const char*>(xmlTextReaderConstValue(stream));
    std::string_view text = value ? value : "";
    std::optional<std::string> href = PFXUtilities::valueOfHrefAttributeInProcessingInstruction(text);
    if (!href) return true;
    // A missing type or media arrives as an empty string. A state that is not a PFXHtmlReaderState
    // arrives as null, so each handler must accept null.
    return handler(
        *href, PFXUtilities::valueOfTypeAttributeInProcessingInstruction(text).value_or(""),
        PFXUtilities::valueOfMediaAttributeInProcessingInstruction(text).value_or(""),
        dynamic_cast<PFXHtmlReaderState*>(state));
}

void PFXHtmlDocument::obRegister(OBRegistry& r) {
    r.def<PFXHtmlDocument, PFXXmlDocument>("PFXHtmlDocument").factory(nullptr);
}
