/*
 * Passes stylesheet instructions to the stylesheet reader and skips other sheets, with
 * handleStylesheetAt_ofType_withMediaType as the callback of readStylesheetInstruction.
 */
#include "app/import/textbook/PFQWPaginatedHtmlDocument.h"

#include "app/import/styles/PFXStylesheet.h"

bool PFQWPaginatedHtmlDocument::handleStylesheetAt_ofType_withMediaType(const std::string& href, const std::string& type,
                                                                        const std::string& media, PFXHtmlReaderState* state) {
    // A skipped sheet answers true, so it does not count as a failed read; the type must match
    // exactly, without parameters.
    if (!state || type != "text/css" || !PFXStylesheet::isMediaTypeSupportedInPaginated(media)) return true;
    return PFXStylesheet::readStylesheetFromEntry_readerState(href, state);
}

bool PFQWPaginatedHtmlDocument::readProcessingInstructionFromStream(xmlTextReaderPtr stream, PFXXmlStreamReaderState* state) {
    return readStylesheetInstruction(stream, state, &handleStylesheetAt_ofType_withMediaType);
}
