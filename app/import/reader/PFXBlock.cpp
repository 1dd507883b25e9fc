/*
 * Reads block elements into a text storage, putting breaks between them and applying paragraph and
 * list styles. Breaks are written late: a block leaves the break that should follow it as pending
 * state, and the next block to open writes it. The start step takes the pending break from the
 * parent entry, writes it if needed, then sets styles and the start index; the end step trims a
 * trailing space and hands the pending break back to the parent. The style mappers and the CSS
 * property set are reached by name through the runtime.
 */
#include "app/import/reader/PFXBlock.h"

#include "app/import/reader/PFXCharacterRun.h"
#include "app/import/reader/PFXHtmlReaderState.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/styles/RVSPropertyRegistry.h"

OB_REGISTERS(PFXBlock);

bool PFXBlock::isEntryInline(const PFXHtmlStackEntry* entry) {
    return lastIdentifierOfProperty(entry, "display") == "inline";
}

// The properties are loaded first, because the set is read straight afterwards. An empty string
// stands for a missing entry, a missing set or one that does not answer the selector, so callers
// can compare the result without further checks.
std::string PFXBlock::lastIdentifierOfProperty(const PFXHtmlStackEntry* entry, const char* property) {
    // The property set is the CSS engine's, above this framework: asked by name.
    if (entry) entry->loadPropertiesIfNecessary();
    PFXHtmlEntryMediaState* media = entry ? entry->currentEntryMediaState() : nullptr;
    OBObject* set = media ? media->propertySet().get() : nullptr;
    if (!set || !obRespondsToSelector(set, OB_SEL("lastIdentifierForProperty:"))) return {};
    return obSend<std::string>(set, OB_SEL("lastIdentifierForProperty:"), std::string(property));
}

namespace {

// No break opens a storage, and a block opening inside a block that wrote only its own break adds none.
bool breakIsRedundant(const PFXHtmlEntryMediaState* media) {
    RVWPStorage* storage = media->storage().get();
    const uint64_t length = storage ? storage->length() : 0;
    if (length == 0) return true;
    const PFXHtmlEntryMediaState* parent = media->parentEntryMediaState();
    // For a block opening directly inside another: the outer one wrote its break at index 5 and
    // starts at 6, the length is still 6 and the character at 5 is a paragraph break, so a second
    // one would leave an empty paragraph. The storages must be the same for the indexes to be
    // comparable.
    return parent && parent->startCharIndex() == length && parent->storage() == media->storage() &&
           RVWPStorage::isParagraphBreak(storage->characterAtIndex(length - 1));
}

// A line-hint recorded just before a paragraph break starts its line after it.
void moveLineBreakHintsBehindBreak(PFXHtmlStackEntry* entry, RVWPStorage* storage) {
    PFXHtmlReaderState* html = entry->htmlReaderState();
    PFXHtmlDocMediaState* document = html ? html->currentHtmlDocMediaState() : nullptr;
    if (!document || !document->hasHints() || html->inTable()) return;
    if (OBObject* collector = html->hintCollectorForStorage(storage))
        obSend<void>(collector, OB_SEL("updateLastLineBreakHint"));
}

}  // namespace

// Writes the break left pending by what came before and then stores `newBreakState` as the next
// pending one. The new break is not written here; that is left to a later block.
void PFXBlock::addBreakIfApplicableToEntry(PFXHtmlStackEntry* entry, char16_t newBreakState) {
    PFXHtmlEntryMediaState* media = entry ? entry->currentEntryMediaState() : nullptr;
    if (!media) return;
    if (!isEntryInline(entry) && media->currentBreakState() && !breakIsRedundant(media)) {
        PFXCharacterRun::addCharacter_toStorage(media->currentBreakState(), media->storage().get());
        moveLineBreakHintsBehindBreak(entry, media->storage().get());
    }
    // Set for inline and redundant cases too, so the block's own break is pending whether or not
    // one was written now.
    media->setCurrentBreakState(newBreakState);
}

// A column or page break asked for by `breakAfter` wins over `clear`: "column" with "both" gives a
// column break. 0 means no request.
char16_t PFXBlock::breakCharacterFromIdentifiers(std::string_view breakAfter, std::string_view clear) {
    if (breakAfter == "column") return PFXCharacterRun::kColumnBreak;
    if (breakAfter == "page") return PFXCharacterRun::kPageBreak;
    return clear == "both" ? PFXCharacterRun::kPageBreak : 0;
}

// The nearest source wins: an ancestor's paragraph style, then the document's default, then the
// stylesheet's. The result may be null, and `state` must not be.
Ref<RVSStyle> PFXBlock::defaultParagraphStyleForState(PFXHtmlReaderState* state) {
    PFXHtmlStackEntry* entry = state->currentHtmlStackEntry();
    PFXHtmlEntryMediaState* media = entry ? entry->currentEntryMediaState() : nullptr;
    if (RVSStyle* ancestor = media ? media->ancestorParagraphStyle() : nullptr) return Ref<RVSStyle>(ancestor);
    PFXHtmlDocMediaState* document = state->currentHtmlDocMediaState();
    if (RVSStyle* style = document ? document->defaultParagraphStyle() : nullptr) return Ref<RVSStyle>(style);
    RVSStylesheet* sheet = document ? document->stylesheet() : nullptr;
    return sheet ? sheet->defaultStyleOfKind(RVSStyleKindParagraph) : nullptr;
}

bool PFXBlock::mapStartElementWithState(PFXXmlStreamReaderState* state) {
    auto* html = dynamic_cast<PFXHtmlReaderState*>(state);
    PFXHtmlStackEntry* entry = html ? html->currentHtmlStackEntry() : nullptr;
    PFXHtmlEntryMediaState* media = entry ? entry->currentEntryMediaState() : nullptr;
    PFXHtmlDocMediaState* document = html ? html->currentHtmlDocMediaState() : nullptr;
    RVWPStorage* storage = media ? media->storage().get() : nullptr;
    if (!storage || !document) return false;
    Ref<RVSStyle> paragraphStyle = defaultParagraphStyleForState(html);
    // The paragraph mapper sits above this framework: asked by name. A block not displayed is skipped.
    static const OBSel mapStyle = obSel("mapParagraphStyleForHtmlEntry:");
    if (OBClass* mapper = obClassNamed("PFXParagraphStyle"); mapper && obRespondsToSelector(mapper, mapStyle)) {
        // Cleared before the mapper runs, so that a style found afterwards is one the mapper set;
        // if there is none, the default found above stays.
        media->setParagraphStyle(nullptr);
        if (!obSend<bool>(mapper, mapStyle, static_cast<OBObject*>(entry))) return false;
        if (media->paragraphStyle()) paragraphStyle = media->paragraphStyle();
    }
    // The list counter moves on before the list style is mapped further down.
    if (xmlStrEqual(entry->xmlElementName(), BAD_CAST "li") && document->inList())
        document->setListStart(document->listStart() + 1);
    // Must come before addBreakIfApplicableToEntry, which writes the state copied here: the break
    // pending from the preceding text.
    media->setCurrentBreakStateSameAsParent();
    const char16_t request = breakRequestForEntry(entry);
    // A column or page break is honoured only where canAddColumnBreak allows it; otherwise the
    // block falls back to a paragraph break. The request becomes the pending state, so it takes
    // effect after this block, not before it.
    const bool ownBreak = request != 0 && request != PFXCharacterRun::kParagraphBreak && canAddColumnBreak(html);
    addBreakIfApplicableToEntry(entry, ownBreak ? request : PFXCharacterRun::kParagraphBreak);
    // Read after the break may have been added, so the paragraph index and the start index lie
    // behind it.
    const uint64_t end = storage->length();
    const OBRange paragraph{storage->paragraphIndexAtCharIndex(end), 1};
    // After a break the block's paragraph has no character yet: its text takes the style as it is read,
    // and the paragraph before keeps its own.
    const bool opensParagraph = end > 0 && RVWPStorage::isParagraphBreak(storage->characterAtIndex(end - 1));
    if (paragraphStyle && !opensParagraph)
        storage->applyObject_toParagraphIndexRange_forKind(paragraphStyle.get(), paragraph, RVWPAttributeKindParagraphStyle);
    if (!opensParagraph) storage->setParagraphLevel_forParagraphIndexRange(PFXCharacterRun::paragraphLevelForState(html), paragraph);
    media->setStartCharIndex(end);
    // Stored on the entry even when nothing was applied to the storage, so that the style is there
    // for the text read next.
    media->setParagraphStyle(paragraphStyle);
    // The list reader sits above this framework too: asked by name for the paragraph's list style.
    static const OBSel mapList = obSel("mapListStyleForHtmlEntry:");
    if (OBClass* lists = obClassNamed("PFXList"); lists && obRespondsToSelector(lists, mapList))
        obSend<bool>(lists, mapList, static_cast<OBObject*>(entry));
    // An entry left without a list style gets the document's "none" style, so the paragraph does
    // not keep a list style from earlier text.
    if (!media->listStyle()) media->setListStyle(Ref<RVSStyle>(document->defaultNoneListStyle()));
    if (media->listStyle() && !opensParagraph)
        storage->applyObject_toParagraphIndexRange_forKind(media->listStyle().get(), paragraph, RVWPAttributeKindListStyle);
    return true;
}

void PFXBlock::mapEndElementWithState(PFXXmlStreamReaderState* state) {
    auto* html = dynamic_cast<PFXHtmlReaderState*>(state);
    PFXHtmlStackEntry* entry = html ? html->currentHtmlStackEntry() : nullptr;
    PFXHtmlEntryMediaState* media = entry ? entry->currentEntryMediaState() : nullptr;
    if (!media) return;
    // The space before the paragraph's end is the source's layout, not text.
    RVWPStorage* storage = media->storage().get();
    const uint64_t length = storage ? storage->length() : 0;
    // Being longer than the start index means the block added text, so the space removed is its
    // own and not the preceding block's. A single space is removed, and a null storage has length
    // 0 and fails the first test.
    if (length > media->startCharIndex() && storage->characterAtIndex(length - 1) == ' ')
        storage->replaceCharactersInRange_withString({length - 1, 1}, "");
    // Hands the pending break up, where the next sibling's start step copies it and writes it
    // before its own text.
    media->setParentBreakStateSameAsCurrent();
}

void PFXBlock::obRegister(OBRegistry& r) {
    r.def<PFXBlock, PFXElementReader>("PFXBlock").factory([] { return Ref<OBObject>(make()); });
}
