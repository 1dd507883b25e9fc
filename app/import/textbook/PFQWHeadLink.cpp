/*
 * Reads the file a head link names, choosing the reader by the link's type. All the work happens
 * at the element's start: type and path are settled first, then SVG definitions are read once,
 * while style sheets and line hints are applied for each layout the media serves. Layouts are
 * served by making them current on the shared content state, so a reader called in between acts on
 * whichever was set last.
 */
#include "app/import/textbook/PFQWHeadLink.h"

#include "app/import/styles/PFXGraphicStyle.h"
#include "app/import/styles/PFXStylesheet.h"
#include "app/import/styles/PFXSvgDefs.h"
#include "app/import/textbook/PFQWContentState.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvutility/zip/SFUDataRepresentation.h"

#include <algorithm>
#include <cctype>
#include <sstream>

OB_REGISTERS(PFQWHeadLink);

namespace {

// The static reference keeps the log alive for the rest of the run, so the returned reference
// stays valid.
const OBLog& importLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("folians", "import");
    return *log;
}

// Each layout the media serves, flow first, made current in turn.
template <class Read>
void inEachLayout(const std::optional<std::string>& media, PFQWContentState* state, Read read) {
    // Media that serves both layouts runs the read twice, flow and then paginated. The previous
    // layout is not restored, so paginated is still current afterwards.
    if (PFXStylesheet::isMediaTypeSupportedInFlow(media)) {
        state->setFlowAsCurrent();
        read();
    }
    if (PFXStylesheet::isMediaTypeSupportedInPaginated(media)) {
        state->setPaginatedAsCurrent();
        read();
    }
}

// There are two kinds of empty answer. No value means the file could not be used and the layouts
// keep the hints they have; a null value means a readable property list whose root is not a
// dictionary, and that null is set as the hints.
std::optional<OBValue> hintFileRoot(const std::string& href, PFQWContentState* state) {
    const std::string path = state->absoluteEntryForRelativeUri(href);
    Ref<SFUDataRepresentation> entry = state->archive() ? state->archive()->entryWithName(path) : nullptr;
    if (!entry) return std::nullopt;
    // The length is checked before any bytes are loaded. The limit is 64 << 20, or 67,108,864
    // bytes, and a file of exactly that size is still read.
    if (entry->dataLength() > PFQWHeadLink::kMaximumHintFileBytes) {
        importLog().error("Line hints '%s' not read: past %llu bytes", path,
                          (unsigned long long)PFQWHeadLink::kMaximumHintFileBytes);
        return std::nullopt;
    }
    OBData bytes;
    if (!entry->readIntoData(&bytes)) return std::nullopt;
    OBValue root = OBPropertyListSerialization::propertyListWithData_options_format_error(bytes, 0, nullptr, nullptr);
    if (root.isNull()) {
        importLog().error("Line hints '%s' not read: not a property list", path);
        return std::nullopt;
    }
    return root.isDictionary() ? root : OBValue();
}

// The link's type; a style sheet link ("rel" naming "stylesheet") without one is CSS.
std::optional<std::string> typeOfLink(const PFXXmlStackEntry& entry) {
    // An explicit type wins, whatever "rel" says.
    if (std::optional<std::string> type = entry.valueForAttribute("type")) return type;
    std::string rel = entry.valueForAttribute("rel").value_or("");
    // Taken as unsigned char because tolower is undefined for negative values, which bytes outside
    // ASCII may have as plain char.
    std::transform(rel.begin(), rel.end(), rel.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    std::istringstream words(rel);
    // "rel" is a list of words: "Alternate StyleSheet" becomes "alternate" and "stylesheet" and
    // counts as CSS, while "stylesheets" does not match.
    for (std::string word; words >> word;)
        if (word == "stylesheet") return std::string("text/css");
    return std::nullopt;
}

}  // namespace

void PFQWHeadLink::loadHintsFrom_media_contentState(const std::string& href, const std::optional<std::string>& media,
                                                    PFQWContentState* state) {
    if (!state) return;
    const std::optional<OBValue> root = hintFileRoot(href, state);
    if (!root) return;
    // The file is read and parsed once, and the same root is set on each layout served.
    inEachLayout(media, state, [&] { state->currentDocOrientationState()->setLineHints(*root); });
}

bool PFQWHeadLink::mapStartElementWithState(PFXXmlStreamReaderState* streamState) {
    auto* state = dynamic_cast<PFQWContentState*>(streamState);
    const PFXXmlStackEntry* entry = state ? state->currentXmlStackEntry() : nullptr;
    if (!entry) return false;
    const std::optional<std::string> type = typeOfLink(*entry);
    const std::optional<std::string> href = entry->valueForAttribute("href");
    if (!type || !href) return false;
    // Types are compared exactly, including case and parameters; a link of any other type is
    // passed over without a log entry.
    const bool svg = *type == "text/xml+svg" || *type == "image/svg+xml";
    const bool css = *type == "text/css", hints = *type == "application/x-folians+linehints";
    if (!svg && !css && !hints) return false;
    // This check stands ahead of all three branches, so none of them opens a file for a path that
    // was refused.
    if (!PFXGraphicStyle::packagePathForBookReference(*href, state->entryURI(), svg ? "SVG definitions" : css ? "Style sheet" : "Line hints"))
        return false;
    // A link without media serves every layout.
    const std::optional<std::string> media = entry->valueForAttribute("media").value_or("");
    // SVG definitions ignore the media and are read once, without switching the layout.
    if (svg) {
        if (!PFXSvgDefs::readSvgDefinitionsFromEntry_readerState(*href, state))
            importLog().error("SVG definitions '%s' not read", *href);
    } else if (css) {
        // The sheet is read anew for each layout, so a failure can be logged twice for one link.
        inEachLayout(media, state, [&] {
            if (!PFXStylesheet::readStylesheetFromEntry_readerState(*href, state))
                importLog().error("Style sheet '%s' not read", *href);
        });
    } else {
        // Nothing is logged here because the hint reader reports an oversized or malformed file
        // itself.
        loadHintsFrom_media_contentState(*href, media, state);
    }
    return false;
}

void PFQWHeadLink::obRegister(OBRegistry& r) {
    r.def<PFQWHeadLink, PFXLink>("PFQWHeadLink").factory([] { return Ref<OBObject>(make()); });
}
