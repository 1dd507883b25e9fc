/*
 * Turns the text of a style element into style rules for the flow layout, the paginated layout or
 * both. The attributes are checked first, then the text is collected from the stream once, and
 * each layout is made current before the same text is parsed for it. Every path returns false,
 * also the successful one, since the element has no children to map.
 */
#include "app/import/textbook/PFQWHeadStyle.h"

#include "app/import/styles/PFXStylesheet.h"
#include "app/import/textbook/PFQWContentState.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFQWHeadStyle);

bool PFQWHeadStyle::mapStartElementWithState(PFXXmlStreamReaderState* streamState) {
    auto* state = dynamic_cast<PFQWContentState*>(streamState);
    const PFXXmlStackEntry* entry = state ? state->currentXmlStackEntry() : nullptr;
    // A style element without a type is CSS, and one without media serves every layout, as in any page.
    if (!entry || entry->valueForAttribute("type").value_or("text/css") != "text/css") return false;
    // An absent attribute becomes an empty string, so both checks below get a value to judge.
    const std::optional<std::string> media = entry->valueForAttribute("media").value_or("");
    const bool flow = PFXStylesheet::isMediaTypeSupportedInFlow(media);
    const bool paginated = PFXStylesheet::isMediaTypeSupportedInPaginated(media);
    // Leaves before the text is collected, so a sheet for neither layout costs no copy of its
    // text.
    if (!flow && !paginated) return false;
    // Collecting moves the stream forward, so the text can't be read a second time for the other
    // layout.
    const std::string text = collectTextOfCurrentElement(state->streamAPI());
    if (text.empty()) return false;
    if (text.size() > PFXStylesheet::kMaximumSheetBytes) {
        static const Ref<OBLog> log = OBLog::logWithSubsystem_category("folians", "import");
        log->error("A style element of '%s' past %llu bytes is skipped", state->entryURI(),
                   (unsigned long long)PFXStylesheet::kMaximumSheetBytes);
        return false;
    }
    if (flow) {
        // The parser gets just the state, so the current layout has to be switched before the
        // call.
        state->setFlowAsCurrent();
        PFXStylesheet::readStylesheetFromStyleNodeContents_sourceURL_readerState(text, state->entryURI(), state);
    }
    if (paginated) {
        state->setPaginatedAsCurrent();
        PFXStylesheet::readStylesheetFromStyleNodeContents_sourceURL_readerState(text, state->entryURI(), state);
    }
    return false;
}

void PFQWHeadStyle::obRegister(OBRegistry& r) {
    r.def<PFQWHeadStyle, PFXStyle>("PFQWHeadStyle").factory([] { return Ref<OBObject>(make()); });
}
