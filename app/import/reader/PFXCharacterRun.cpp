/*
 * Turns text nodes into storage text and inline elements into styled runs. Text passes from the
 * stream through the white-space trim, is appended, and then gets its paragraph level, paragraph
 * style, list style and run style over exactly the range it took. An inline element copies style
 * and break state from its parent at the start and hands the break state back at the end. The trim
 * depends on the last character already stored, so text has to arrive in document order.
 */
#include "app/import/reader/PFXCharacterRun.h"

#include "app/import/reader/PFXBlock.h"
#include "app/import/reader/PFXHtmlReaderState.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(PFXCharacterRun);

namespace {

// Text is compared byte by byte, and only these ASCII separators match. A non-breaking space is
// two other bytes in UTF-8, so it is kept.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }
bool isNewline(char c) { return c == '\n' || c == '\r'; }

// A previous character of 0 means the storage start. The column break is tested by itself because
// isCharForcesLineBreak does not include it.
bool dropsLeadingSpace(char16_t previous) {
    return previous == 0 || previous == ' ' || RVWPStorage::isBreak(previous) ||
           PFXCharacterRun::isCharForcesLineBreak(previous) || previous == PFXCharacterRun::kColumnBreak;
}

// Runs of separators become one space; with keepNewlines a newline stays and swallows the spaces around it.
std::string collapse(std::string_view text, bool keepNewlines, bool dropLeading) {
    std::string out;
    out.reserve(text.size());
    bool pendingSpace = false;
    for (char c : text) {
        if (keepNewlines && isNewline(c)) {
            // A carriage return is dropped, so "x \r\n y" becomes "x\ny": the space before is
            // forgotten here, the one after is dropped at the line start.
            if (c == '\n') out += '\n';
            pendingSpace = false;
        } else if (isSpace(c) || isNewline(c)) {
            pendingSpace = true;
        } else {
            // Until something is written, the character before this text decides; after that, the
            // output's own last character does.
            const bool atLineStart = out.empty() ? dropLeading : out.back() == '\n';
            if (pendingSpace && !atLineStart) out += ' ';
            pendingSpace = false;
            out += c;
        }
    }
    // One trailing space stays, so that "one " followed by a bold "two" does not run together. A
    // space at the start of the next text is then dropped against it.
    if (pendingSpace && !(out.empty() ? dropLeading : out.back() == '\n')) out += ' ';
    return out;
}

bool keepsText(const char* name) {
    return name && (std::string_view(name) == "pre" || std::string_view(name) == "code");
}

}  // namespace

std::string PFXCharacterRun::trimWhitespaceInText(std::string_view text, char16_t previousCharacter,
                                                  const char* elementName, const PFXHtmlEntryMediaState* state) {
    // The element name wins over the mode: code with mode 0 is read as mode 1. Without a state the
    // mode counts as not set and the text is collapsed.
    const int32_t mode = keepsText(elementName) ? 1 : state ? state->whitespace() : PFXHtmlEntryMediaState::kWhitespaceNotSet;
    if (mode == 1 || mode == 3) return std::string(text);
    return collapse(text, mode == 4, dropsLeadingSpace(previousCharacter));
}

uint64_t PFXCharacterRun::paragraphLevelForState(const PFXHtmlReaderState* state) {
    PFXHtmlDocMediaState* document = state ? state->currentHtmlDocMediaState() : nullptr;
    // The test comes before the cast because a negative level would wrap to a huge unsigned value.
    return document && document->listLevel() > 0 ? uint64_t(document->listLevel()) : 0;
}

void PFXCharacterRun::readTextToCurrentOrientation(std::string_view text, PFXHtmlReaderState* state) {
    PFXHtmlStackEntry* entry = state ? state->currentHtmlStackEntry() : nullptr;
    PFXHtmlEntryMediaState* media = entry ? entry->currentEntryMediaState() : nullptr;
    RVWPStorage* storage = media ? media->storage().get() : nullptr;
    if (!storage) return;
    const uint64_t start = storage->length();
    // Read before the append, while it is still the character in front of the new text. An empty
    // storage has none, and start - 1 would wrap.
    const char16_t previous = start ? storage->characterAtIndex(start - 1) : 0;
    // Pre-formatted text in an element without a reader of its own keeps its ancestors' mode.
    const char* name = reinterpret_cast<const char*>(entry->xmlElementName());
    // The walk begins at the entry itself and ends at the first match: for a b inside a pre the
    // name becomes "pre".
    for (const PFXXmlStackEntry* up = entry; up && !keepsText(name); up = up->parentEntry())
        if (keepsText(reinterpret_cast<const char*>(up->xmlElementName())))
            name = reinterpret_cast<const char*>(up->xmlElementName());
    std::string trimmed = trimWhitespaceInText(text, previous, name, media);
    if (trimmed.empty()) return;
    // White space between blocks (in a body, a div, a list) is layout of the source, not text.
    PFXElementReader* reader = state->readerForCurrentMediaStateWithStackEntry(entry);
    // Between two paragraphs in a body the first one's break is still owed, not written, so the
    // trim sees a letter and leaves one space. Without this test "one¶two" would read "one ¶two".
    // Inside a paragraph or a run the same space separates words and stays.
    if (trimmed == " " && !dynamic_cast<PFXCharacterRun*>(reader) && !dynamic_cast<PFXBlock*>(reader)) return;
    storage->appendString(trimmed);
    // Measured in the storage's characters, not by the size of the trimmed string, which counts
    // UTF-8 bytes: "é" has two bytes but is one character.
    const OBRange appended{start, storage->length() - start};
    const OBRange paragraphs = storage->paragraphIndexRangeForCharRange(appended);
    storage->setParagraphLevel_forParagraphIndexRange(paragraphLevelForState(state), paragraphs);
    // The text's paragraphs take the style of the nearest block (set when the block opened).
    if (RVSStyle* paragraph = media->paragraphStyle() ? media->paragraphStyle().get() : media->ancestorParagraphStyle())
        storage->applyObject_toParagraphIndexRange_forKind(paragraph, paragraphs, RVWPAttributeKindParagraphStyle);
    // And the list style of the nearest block that has one.
    for (const PFXHtmlEntryMediaState* up = media; up; up = up->parentEntryMediaState())
        if (up->listStyle()) {
            storage->applyObject_toParagraphIndexRange_forKind(up->listStyle().get(), paragraphs, RVWPAttributeKindListStyle);
            break;
        }
    // Always set, none too: appended text would otherwise take on the run style of the text before it.
    storage->setCharacterStyle_range(media->characterStyle().get(), appended);
}

void PFXCharacterRun::readTextFromStream(xmlTextReaderPtr stream, unsigned childIndex, PFXXmlStreamReaderState* state) {
    auto* html = dynamic_cast<PFXHtmlReaderState*>(state);
    if (!html || !stream) return;
    // Set before the text is appended, and also for a node that turns out to be empty or to trim
    // to nothing.
    if (html->inBody()) html->setCfiPathForTextRun(childIndex);
    // The string belongs to the stream and lasts only until its next read, so it is used at once
    // and not freed.
    const char* value = reinterpret_cast<const char*>(xmlTextReaderConstValue(stream));
    if (!value || !*value) return;
    readTextToCurrentOrientation(value, html);
}

void PFXCharacterRun::addCharacter_toStorage(char16_t character, RVWPStorage* storage) {
    // 0 stands for no break, so a caller may pass a break state on without testing it.
    if (!storage || character == 0) return;
    // The empty range at the end replaces nothing, which makes this an append.
    storage->replaceCharactersInRange_withU16String({storage->length(), 0}, std::u16string_view(&character, 1));
}

bool PFXCharacterRun::addBreak(char16_t character, PFXHtmlEntryMediaState* state) {
    addCharacter_toStorage(character, state ? state->storage().get() : nullptr);
    return true;
}

bool PFXCharacterRun::startRunWithState(PFXHtmlReaderState* state) {
    PFXHtmlStackEntry* entry = state->currentHtmlStackEntry();
    PFXHtmlEntryMediaState* media = entry ? entry->currentEntryMediaState() : nullptr;
    if (!media) return false;
    // Together with the hand-back in endRunWithState this lets an owed break pass through a run: a
    // page break asked for by a br inside a span reaches the paragraph around the span.
    media->setCurrentBreakStateSameAsParent();
    // The parent's run style goes on unless the element's own CSS maps one.
    if (PFXHtmlEntryMediaState* parent = media->parentEntryMediaState()) {
        // Has to precede the mapper call, or the copy would overwrite the style the mapper sets.
        media->setCharacterStyle(parent->characterStyle());
        media->setFontSize(parent->fontSize());
    }
    // The character mapper sits above this framework: asked by name. An element not displayed is skipped.
    static const OBSel mapStyle = obSel("mapCharacterStyleForHtmlEntry:");
    // When no mapper class is registered, the run simply goes on with the inherited style.
    if (OBClass* mapper = obClassNamed("PFXCharacterStyle"); mapper && obRespondsToSelector(mapper, mapStyle))
        if (!obSend<bool>(mapper, mapStyle, static_cast<OBObject*>(entry))) return false;
    // Comes last, so an element skipped above never opens an anchor.
    startReferenceAnchorWithStackEntry(entry, state);
    return true;
}

void PFXCharacterRun::endRunWithState(PFXHtmlReaderState* state) {
    PFXHtmlStackEntry* entry = state->currentHtmlStackEntry();
    PFXHtmlEntryMediaState* media = entry ? entry->currentEntryMediaState() : nullptr;
    if (!media) return;
    endCurrentReferenceAnchorForEntryOrientation(media, state);
    // A break that came up from a child, or was owed before the run, is now the parent's to carry.
    media->setParentBreakStateSameAsCurrent();
}

bool PFXCharacterRun::mapStartElementWithState(PFXXmlStreamReaderState* state) {
    auto* html = dynamic_cast<PFXHtmlReaderState*>(state);
    return html && startRunWithState(html);
}

void PFXCharacterRun::mapEndElementWithState(PFXXmlStreamReaderState* state) {
    if (auto* html = dynamic_cast<PFXHtmlReaderState*>(state)) endRunWithState(html);
}

void PFXCharacterRun::obRegister(OBRegistry& r) {
    r.def<PFXCharacterRun, PFXElementReader>("PFXCharacterRun")
        .adopts("PFXTextElementReader")
        .classMethod("isCharForcesLineBreak:", +[](uint16_t c) { return isCharForcesLineBreak(char16_t(c)); })
        .factory([] { return Ref<OBObject>(make()); });
}
