/*
 * Reads an embedded style sheet in a single step at the start tag. Type and media are checked
 * first, then the stream is advanced over the element's text, and the joined text is handed to the
 * style sheet parser with the entry's URI as its source. Because the start handler takes
 * everything and returns false on each path, the end handler is not expected to run.
 */
#include "app/import/styles/PFXStyle.h"

#include "app/import/reader/PFXHtmlReaderState.h"
#include "app/import/styles/PFXStylesheet.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"

OB_REGISTERS(PFXStyle);

namespace {
// Node type numbers of libxml2's text reader; comments, CDATA sections and whitespace nodes carry
// other numbers and are passed over.
constexpr int kTextNode = 3, kEndElementNode = 15;
}  // namespace

std::vector<std::string> PFXStyle::supportedMediaTypes() const { return PFXStylesheet::basicMediaTypes(); }

std::string PFXStyle::collectTextOfCurrentElement(xmlTextReaderPtr stream) {
    std::string text;
    // An empty element gets no end tag event, so without this test the loop would run on into the
    // content that follows.
    if (!stream || xmlTextReaderIsEmptyElement(stream) == 1) return text;
    const int depth = xmlTextReaderDepth(stream);
    while (xmlTextReaderRead(stream) == 1) {
        const int type = xmlTextReaderNodeType(stream);
        // The depth is compared so that the end tag of a nested element does not stop the loop;
        // text inside such an element is collected too. A read error or the end of input also ends
        // it, keeping what was gathered.
        if (type == kEndElementNode && xmlTextReaderDepth(stream) == depth) break;
        if (type != kTextNode) continue;
        const xmlChar* value = xmlTextReaderConstValue(stream);
        text.append(" ").append(value ? reinterpret_cast<const char*>(value) : "");
        // The sheet limit holds here too: past it the rest is read and dropped.
        if (text.size() > PFXStylesheet::kMaximumSheetBytes) text.resize(PFXStylesheet::kMaximumSheetBytes + 1);
    }
    return text;
}

bool PFXStyle::mapStartElementWithState(PFXXmlStreamReaderState* state) {
    auto* html = dynamic_cast<PFXHtmlReaderState*>(state);
    const PFXXmlStackEntry* entry = html ? html->currentXmlStackEntry() : nullptr;
    // The match is exact, and an element without a `type` is refused; a missing `media`, by
    // contrast, is accepted.
    if (!entry || entry->valueForAttribute("type") != std::optional<std::string>("text/css")) return false;
    const std::optional<std::string> media = entry->valueForAttribute("media");
    if (media && !PFXStylesheet::isMediaType_inList(media, supportedMediaTypes())) return false;
    const std::string text = collectTextOfCurrentElement(html->streamAPI());
    if (text.empty()) return false;
    // The collector cuts long text at one byte over the limit, which is what lets this comparison
    // still notice it. The sheet is then dropped whole, not applied in part.
    if (text.size() > PFXStylesheet::kMaximumSheetBytes) {
        RVU_ASSERT_FAILURE(__func__, "A style element past %llu bytes is skipped",
                           (unsigned long long)PFXStylesheet::kMaximumSheetBytes);
        return false;
    }
    if (!PFXStylesheet::readStylesheetFromStyleNodeContents_sourceURL_readerState(text, html->entryURI(), html))
        RVU_ASSERT_FAILURE(__func__, "Failed to read CSS from style element");
    return false;
}

void PFXStyle::mapEndElementWithState(PFXXmlStreamReaderState*) { RVU_ASSERT_FAILURE(__func__, "Bad call."); }

void PFXStyle::obRegister(OBRegistry& r) {
    r.def<PFXStyle, PFXElementReader>("PFXStyle").factory([] { return Ref<OBObject>(make()); });
}
