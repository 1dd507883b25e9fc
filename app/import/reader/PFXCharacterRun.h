#pragma once
// The reader of inline runs (`b`, `i`, `span`, `code`, …) and the text reader
// of XHTML documents: text nodes are trimmed by the element's white-space mode
// and appended to the current element's storage with its character style.
// Breaks are single characters appended to a storage.

#include "app/import/reader/PFXElementReader.h"
#include "app/import/reader/PFXHtmlEntryMediaState.h"

#include <string>
#include <string_view>

class OBRegistry;
class PFXHtmlReaderState;
class PFXHtmlStackEntry;

class PFXCharacterRun : public PFXElementReader {
public:
    static constexpr char16_t kParagraphBreak = 10;
    static constexpr char16_t kLineBreak = 8232;
    static constexpr char16_t kColumnBreak = 12;
    static constexpr char16_t kPageBreak = 5;

    static Ref<PFXCharacterRun> make() { return adopt(new PFXCharacterRun()); }
    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override;

    // Runs of white space become one space; a space after a space, a break or the
    // storage start is dropped (see README.md). `pre`, `code` and modes 1 and 3 keep the text.
    static std::string trimWhitespaceInText(std::string_view text, char16_t previousCharacter, const char* elementName,
                                            const PFXHtmlEntryMediaState* state);
    static void readTextToCurrentOrientation(std::string_view text, PFXHtmlReaderState* state);
    static void readTextFromStream(xmlTextReaderPtr stream, unsigned childIndex, PFXXmlStreamReaderState* state);
    // Hooks of the EPUB variant; nothing here.
    virtual void startReferenceAnchorWithStackEntry(PFXHtmlStackEntry*, PFXHtmlReaderState*) {}
    virtual void endCurrentReferenceAnchorForEntryOrientation(PFXHtmlEntryMediaState*, PFXHtmlReaderState*) {}

    static void addCharacter_toStorage(char16_t character, RVWPStorage* storage);
    static bool addColumnBreak(PFXHtmlEntryMediaState* state) { return addBreak(kColumnBreak, state); }
    static bool addLineBreak(PFXHtmlEntryMediaState* state) { return addBreak(kLineBreak, state); }
    static bool addParagraphBreak(PFXHtmlEntryMediaState* state) { return addBreak(kParagraphBreak, state); }
    static bool isCharForcesLineBreak(char16_t character) {
        return character == 4 || character == kPageBreak || character == kParagraphBreak || character == kLineBreak;
    }
    // The paragraph level the list state gives, never below 0.
    static uint64_t paragraphLevelForState(const PFXHtmlReaderState* state);

    static void obRegister(OBRegistry&);

protected:
    PFXCharacterRun() = default;
    // The character run's own start and end, for the anchor to run.
    bool startRunWithState(PFXHtmlReaderState* state);
    void endRunWithState(PFXHtmlReaderState* state);

private:
    static bool addBreak(char16_t character, PFXHtmlEntryMediaState* state);
};
