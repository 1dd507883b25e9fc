/*
 * Defines how a textbook content document is read: which reader handles each element, which
 * function takes its text, and how its stylesheets and progress are handled. One shared instance
 * serves the process, and its element table, keyed by namespace and name, is built on first use.
 * Reading opens a progress stage sized to the entry, runs the generic document read, and closes
 * the stage; the content state reports positions into that stage as readers are popped.
 * Stylesheets named by processing instructions go into the layouts that their media type serves.
 */
#include "app/import/textbook/PFQWContentDocument.h"

#include "app/import/drawables/PFXSvgAnchor.h"
#include "app/import/reader/PFXConstants.h"
#include "app/import/reader/QCProgressContext.h"
#include "app/import/reader/PFXElementReaderDictionary.h"
#include "app/import/reader/PFXFallthroughReader.h"
#include "app/import/reader/PFXStopReadingReader.h"
#include "app/import/reader/PFXXmlStreamReaderState.h"
#include "app/import/styles/PFXStylesheet.h"
#include "app/import/textbook/PFQWAnchor.h"
#include "app/import/textbook/PFQWAside.h"
#include "app/import/textbook/PFQWBlock.h"
#include "app/import/textbook/PFQWBreak.h"
#include "app/import/textbook/PFQWCharacterRun.h"
#include "app/import/textbook/PFQWContentState.h"
#include "app/import/textbook/PFQWDiv.h"
#include "app/import/textbook/PFQWDualBody.h"
#include "app/import/textbook/PFQWDualGroup.h"
#include "app/import/textbook/PFQWDualImage.h"
#include "app/import/textbook/PFQWDualMedia.h"
#include "app/import/textbook/PFQWDualShape.h"
#include "app/import/textbook/PFQWDualSvg.h"
#include "app/import/textbook/PFQWDualSvgTitleReader.h"
#include "app/import/textbook/PFQWDualTable.h"
#include "app/import/textbook/PFQWDualTableCell.h"
#include "app/import/textbook/PFQWDualTableColumn.h"
#include "app/import/textbook/PFQWDualTableRow.h"
#include "app/import/textbook/PFQWHead.h"
#include "app/import/textbook/PFQWHeadLink.h"
#include "app/import/textbook/PFQWHeadStyle.h"
#include "app/import/textbook/PFQWHint.h"
#include "app/import/textbook/PFQWList.h"
#include "app/import/textbook/PFQWMath.h"
#include "app/import/textbook/PFQWObject.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(PFQWContentDocument);

// The constants are initialized before the instance exists, so whoever gets the document through
// here can build the element table, which uses the namespace constants. The static initializer
// runs once, even with several threads calling.
PFQWContentDocument* PFQWContentDocument::shared() {
    static PFQWContentDocument* document = [] {
        PFXConstants::initialize();
        return new PFQWContentDocument();  // lives as long as the process, as a class does
    }();
    return document;
}

PFXElementReaderDictionary* PFQWContentDocument::elementReaders() const {
    // A function-local static: built once, complete before any thread sees it.
    static const Ref<PFXElementReaderDictionary> table = [] {
        // Fall-through is allowed, so an element with no entry does not stop the read of its
        // children.
        Ref<PFXElementReaderDictionary> readers = PFXElementReaderDictionary::makeWithFallThroughAllowed(true);
        auto bindIn = [&](const char* ns, std::initializer_list<const char*> names, PFXElementReaderClass reader) {
            readers->addEntriesWithElementNames(ns, names, reader);
        };
        auto bind = [&](std::initializer_list<const char*> names, PFXElementReaderClass reader) {
            readers->addEntriesWithElementNames(PFXConstants::kXhtmlNamespace, names, reader);
        };
        // The same local name can have different readers in different namespaces: `a`, `title` and
        // `image` below are bound for SVG separately from any XHTML entry. A new element must be
        // bound in the namespace the documents use for it.
        auto bindSvg = [&](std::initializer_list<const char*> names, PFXElementReaderClass reader) {
            readers->addEntriesWithElementNames(PFXConstants::kSvgNamespace, names, reader);
        };
        bind({"html", "section", "article", "hgroup", "nav", "header", "footer", "cite", "dfn", "abbr", "dl",
              "blockquote", "colgroup", "tbody", "tfoot", "thead", "address", "figure", "figcaption", "dt", "dd"},
             &pfxReaderClass<PFXFallthroughReader>);
        // In a switch, `default` passes through like the switch itself, while `case` goes to the
        // stop reader below.
        bindIn(PFXConstants::kOpsNamespace, {"switch", "default"}, &pfxReaderClass<PFXFallthroughReader>);
        bind({"meta", "title", "caption"}, &pfxReaderClass<PFXStopReadingReader>);
        bindSvg({"desc"}, &pfxReaderClass<PFXStopReadingReader>);
        bindIn(PFXConstants::kOpsNamespace, {"case"}, &pfxReaderClass<PFXStopReadingReader>);
        bind({"head"}, &pfxReaderClass<PFQWHead>);
        bind({"style"}, &pfxReaderClass<PFQWHeadStyle>);
        bind({"link"}, &pfxReaderClass<PFQWHeadLink>);
        bind({"body"}, &pfxReaderClass<PFQWDualBody>);
        bind({"b", "strong", "i", "em", "span", "pre", "small", "sup", "sub"}, &pfxReaderClass<PFQWCharacterRun>);
        // Runs whose element defaults the character mapper writes (a face, a size, a line): passed through,
        // their text would take the parent's style and lose them.
        bind({"code", "kbd", "samp", "tt", "big", "font", "u", "ins", "s", "strike", "del"},
             &pfxReaderClass<PFQWCharacterRun>);
        bind({"br"}, &pfxReaderClass<PFQWBreak>);
        bind({"a"}, &pfxReaderClass<PFQWAnchor>);
        // Headings and list items share the paragraph's reader; the lists around the items have
        // their own.
        bind({"p", "h1", "h2", "h3", "h4", "h5", "h6", "li"}, &pfxReaderClass<PFQWBlock>);
        bind({"div"}, &pfxReaderClass<PFQWDiv>);
        bind({"ol", "ul"}, &pfxReaderClass<PFQWList>);
        bind({"aside"}, &pfxReaderClass<PFQWAside>);
        bind({"table"}, &pfxReaderClass<PFQWDualTable>);
        bind({"col"}, &pfxReaderClass<PFQWDualTableColumn>);
        bind({"tr"}, &pfxReaderClass<PFQWDualTableRow>);
        bind({"td", "th"}, &pfxReaderClass<PFQWDualTableCell>);
        bind({"video", "audio"}, &pfxReaderClass<PFQWDualMedia>);
        bind({"img"}, &pfxReaderClass<PFQWDualImage>);
        bind({"object"}, &pfxReaderClass<PFQWObject>);
        // SVG `image` and XHTML `img` end in the same image reader.
        bindSvg({"image"}, &pfxReaderClass<PFQWDualImage>);
        bindSvg({"svg"}, &pfxReaderClass<PFQWDualSvg>);
        bindSvg({"a"}, &pfxReaderClass<PFXSvgAnchor>);
        bindSvg({"path", "rect"}, &pfxReaderClass<PFQWDualShape>);
        bindSvg({"g"}, &pfxReaderClass<PFQWDualGroup>);
        bindSvg({"title"}, &pfxReaderClass<PFQWDualSvgTitleReader>);
        bindIn(PFXConstants::kMathMLNamespace, {"math"}, &pfxReaderClass<PFQWMath>);
        bindIn(PFXConstants::kHintsNamespace, {"lp", "sp"}, &pfxReaderClass<PFQWHint>);
        return readers;
    }();
    return table.get();
}

// The content state calls this with the bytes its XML reader has consumed, which is the unit the
// stage in readWithState counts in.
void PFQWContentDocument::reportProgress(double bytes) { QCProgressContext::setProgress(bytes); }

// A missing state or archive leaves the entry null, and the stage then has a single step. The
// generic read still runs and decides the result.
bool PFQWContentDocument::readWithState(PFXXmlStreamReaderState* state) const {
    Ref<SFUDataRepresentation> entry = state && state->archive() ? state->archive()->entryWithName(state->entryURI()) : nullptr;
    // The extra step keeps the count above zero for an empty entry: 0 bytes give 1 step, 500 bytes
    // give 501.
    QCProgressContext::createStageWithSteps_takingSteps(double(entry ? entry->dataLength() + 1 : 1), 100.0);
    // The result is held so that the stage is closed after a failed read as well as after a good
    // one.
    const bool read = PFXHtmlDocument::readWithState(state);
    QCProgressContext::endStage();
    return read;
}

// True means that nothing failed, not that a sheet was read: another type than text/css, or media
// that serve neither layout, also return true. A failed paginated read skips the flow read.
bool PFQWContentDocument::handleStylesheetAt_ofType_withMediaType(const std::string& href, const std::string& type,
                                                                  const std::string& media, PFXHtmlReaderState* state) {
    auto* content = dynamic_cast<PFQWContentState*>(state);
    if (!content || type != "text/css") return true;
    bool read = true;
    if (PFXStylesheet::isMediaTypeSupportedInPaginated(media)) {
        // The sheet reader works on the current layout, so the switch must come first. Its return
        // value is ignored because it speaks of the current element, and a sheet belongs to the
        // whole layout. The layout set last stays current on return.
        content->setPaginatedAsCurrent();
        read = PFXStylesheet::readStylesheetFromEntry_readerState(href, content);
    }
    if (read && PFXStylesheet::isMediaTypeSupportedInFlow(media)) {
        content->setFlowAsCurrent();
        read = PFXStylesheet::readStylesheetFromEntry_readerState(href, content);
    }
    return read;
}

bool PFQWContentDocument::readProcessingInstructionFromStream(xmlTextReaderPtr stream, PFXXmlStreamReaderState* state) {
    // The base class parses the instruction and calls the handler with its href, type and media.
    return readStylesheetInstruction(stream, state, &handleStylesheetAt_ofType_withMediaType);
}

// The text reader is a plain static function, so text nodes need no run instance; it finds the
// layouts through the state.
PFXTextReaderClass PFQWContentDocument::textReaderClass() const { return &PFQWCharacterRun::readTextFromStream; }

void PFQWContentDocument::obRegister(OBRegistry& r) {
    // No factory is registered; the instance comes from shared().
    r.def<PFQWContentDocument, PFXHtmlDocument>("PFQWContentDocument").factory(nullptr);
}
