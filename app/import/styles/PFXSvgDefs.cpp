/*
 * Reads a linked SVG definitions document in one forward pass, turning the elements it knows into
 * objects that live from start tag to end tag. A table gives the maker for a local name; the loop
 * pushes the made element on the document's stack and calls start, then calls end and pops it when
 * it closes. Elements the table lacks are not pushed, but their children are still visited. The
 * document writes into the reader state's own cache, so what is defined stays after the read.
 */
#include "app/import/styles/PFXSvgDefs.h"

#include "app/import/reader/PFXHtmlReaderState.h"
#include "app/import/reader/PFXXmlDepthBound.h"
#include "app/import/styles/PFXClipPath.h"
#include "app/import/styles/PFXDefImage.h"
#include "app/import/styles/PFXDefPath.h"
#include "app/import/styles/PFXLinearGradient.h"
#include "app/import/styles/PFXMarker.h"
#include "app/import/styles/PFXPattern.h"
#include "app/import/styles/PFXRadialGradient.h"
#include "app/import/styles/PFXStop.h"
#include "app/import/styles/PFXSvgDefsDocument.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRegistry.h"

#include <libxml/xmlreader.h>

#include <map>

OB_REGISTERS(PFXSvgDefs);

namespace {

using Maker = Ref<PFXSvgElement> (*)(PFXSvgDefsDocument*, std::string);

const std::map<std::string, Maker, std::less<>>& elementClasses() {
    static const std::map<std::string, Maker, std::less<>> classes = {
        {"linearGradient", &pfxMakeSvgElement<PFXLinearGradient>}, {"radialGradient", &pfxMakeSvgElement<PFXRadialGradient>},
        {"stop", &pfxMakeSvgElement<PFXStop>},                     {"pattern", &pfxMakeSvgElement<PFXPattern>},
        {"image", &pfxMakeSvgElement<PFXDefImage>},                {"marker", &pfxMakeSvgElement<PFXMarker>},
        {"path", &pfxMakeSvgElement<PFXDefPath>},                  {"clipPath", &pfxMakeSvgElement<PFXClipPath>},
    };
    return classes;
}

const char* text(const xmlChar* s) { return s ? reinterpret_cast<const char*>(s) : ""; }

// The element the reader is on, made with its attributes; null for a name no class reads.
Ref<PFXSvgElement> elementAt(xmlTextReaderPtr reader, PFXSvgDefsDocument* document) {
    auto found = elementClasses().find(std::string_view(text(xmlTextReaderConstLocalName(reader))));
    if (found == elementClasses().end()) return nullptr;
    Ref<PFXSvgElement> element = found->second(document, found->first);
    // Attributes are set before the caller runs start(). Local names drop the prefix, so
    // xlink:href arrives as href.
    for (int more = xmlTextReaderMoveToFirstAttribute(reader); more == 1; more = xmlTextReaderMoveToNextAttribute(reader))
        element->setAttribute_withValue(text(xmlTextReaderConstLocalName(reader)),
                                        PFXString::makeWithString(text(xmlTextReaderConstValue(reader))));
    // On an attribute, xmlTextReaderIsEmptyElement answers 0, so without this step back a
    // self-closing element with attributes would be left open on the stack.
    xmlTextReaderMoveToElement(reader);
    return element;
}

}  // namespace

bool PFXSvgDefs::readSvgDefinitionsFromEntry_readerState(std::string_view href, PFXHtmlReaderState* state) {
    if (!state || !state->archive() || state->hrefClimbsOutOfPackage(href)) return false;
    const std::string path = state->absoluteEntryForRelativeUri(href);
    Ref<SFUDataRepresentation> data = state->archive()->entryWithName(path);
    if (!data) return false;
    if (data->dataLength() > kMaximumDocumentBytes) {
        static const Ref<OBLog> log = OBLog::logWithSubsystem_category("folians", "import");
        log->error("SVG definitions '%s' skipped: past the limit of %llu bytes", path, (unsigned long long)kMaximumDocumentBytes);
        return false;
    }
    xmlTextReaderPtr reader = PFXXmlDepthBound::readerOfEntry(*data, path);
    if (!reader) return false;
    Ref<PFXSvgDefsDocument> document =
        PFXSvgDefsDocument::makeWithReaderState_entryPath_definitionMap(state, path, &state->svgDefinitionCache());
    int result = 1;
    // A read gives 1 for a node, 0 at the end and -1 on an error. The limit is tested first, so a
    // stop there leaves result at 1 and counts as success. After an error the answer is false, but
    // definitions already cached remain.
    while (!document->limitReached() && (result = xmlTextReaderRead(reader)) == 1) {
        const int type = xmlTextReaderNodeType(reader);
        if (type == XML_READER_TYPE_ELEMENT) {
            Ref<PFXSvgElement> element = elementAt(reader, document.get());
            if (!element || !document->pushElement(element)) continue;
            element->start();
            // libxml2 reports no end tag for a self-closing element, so it is ended here.
            if (xmlTextReaderIsEmptyElement(reader) == 1) {
                element->end();
                document->popElement();
            }
        } else if (type == XML_READER_TYPE_END_ELEMENT) {
            // Every end tag closes the innermost open definition element, as the format reads.
            if (PFXSvgElement* innermost = document->innermostElement()) {
                // Popping drops the stack's reference, which may be the last one, so end() has to
                // run first.
                innermost->end();
                document->popElement();
            }
        }
    }
    xmlFreeTextReader(reader);
    return result != -1;
}

void PFXSvgDefs::obRegister(OBRegistry& r) {
    r.def<PFXSvgDefs, OBObject>("PFXSvgDefs").factory(nullptr);
}
