#pragma once
// The reader of paragraphs, headings and list items: the break owed by the
// previous block is written first, then the paragraph takes its paragraph and
// list styles at the storage end and owes a paragraph break to the next block.
// So a separator never follows the last block of a body.

#include "app/import/reader/PFXElementReader.h"

#include <string>
#include <string_view>

class OBRegistry;
class PFXHtmlReaderState;
class PFXHtmlStackEntry;
class RVSStyle;

class PFXBlock : public PFXElementReader {
public:
    static Ref<PFXBlock> make() { return adopt(new PFXBlock()); }
    // Whether a requested column or page break becomes the block's own break; NO here.
    virtual bool canAddColumnBreak(PFXHtmlReaderState*) const { return false; }
    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override;

    // "display: inline" as the entry's mapped properties give it.
    static bool isEntryInline(const PFXHtmlStackEntry* entry);
    // The last identifier of a property in the entry's mapped properties; "" for none.
    static std::string lastIdentifierOfProperty(const PFXHtmlStackEntry* entry, const char* property);
    static char16_t breakRequestForEntry(const PFXHtmlStackEntry* entry) {
        return breakCharacterFromIdentifiers(lastIdentifierOfProperty(entry, "break-after"),
                                             lastIdentifierOfProperty(entry, "clear"));
    }
    static void addBreakIfApplicableToEntry(PFXHtmlStackEntry* entry, char16_t newBreakState);
    // "break-after" of "column" or "page", else "clear: both" as a page break; 0 for none.
    static char16_t breakCharacterFromIdentifiers(std::string_view breakAfter, std::string_view clear);
    // The paragraph style in force: the nearest ancestor's, the document's default, the sheet's default.
    static Ref<RVSStyle> defaultParagraphStyleForState(PFXHtmlReaderState* state);

    static void obRegister(OBRegistry&);

protected:
    PFXBlock() = default;
};
