// A glossary card: the term on the front, the definition on the back.
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/HXAccessibility.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "app/accessibility/textbook/notes/HXAccessibilityNoteCardInfo.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBStringFormat.h"

namespace {

// Sends the selector to the card's glossary entry and puts the reply into the localized format
// stored under key. With no entry the format is still filled, with an empty string, so the fixed
// words are read alone, as in "definition: ".
std::string entryText(OBObject* self, const char* key, const char* selector) {
    Ref<OBObject> entry = hxaxCategoryForKey(self, "glossaryEntry", "HXModelGlossaryEntryAccessibility", "HXModelGlossaryEntry");
    const std::string text = entry ? hxaxCastAsString(hxaxSafeSend(entry.get(), selector)) : std::string();
    // The book's text goes in as an argument and not as part of the format, so a percent sign
    // within a term is not taken for a placeholder.
    return obStringWithFormat(HXAccessibilityLocalizedString(key), text);
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXGlossaryNoteCardInfoAccessibility);

void obRegisterHXGlossaryNoteCardInfoAccessibility(OBRegistry& r) {
    // Comes before the definition below, which adopts the protocol by name.
    hxaxDeclareNoteCardInfoProtocol(r);
    RVAccessibilitySafeCategoryDefinition d("HXGlossaryNoteCardInfoAccessibility", "HXGlossaryNoteCardInfo");
    // The dependency is the category that adds hxaxTerm and hxaxDefinition, the two selectors
    // entryText sends.
    d.adopts(kHXAccessibilityNoteCardInfoProtocol)
        .dependsOn({"HXModelGlossaryEntryAccessibility"})
        .method("hxaxFrontDescription", +[](OBObject* self, OBSel) { return entryText(self, "study.card.glossary.term.format", "hxaxTerm"); })
        .method("hxaxFrontHint", +[](OBObject*, OBSel) { return HXAccessibilityLocalizedString("study.card.glossary.term.hint.vyn"); })
        .method("hxaxBackDescription",
                +[](OBObject* self, OBSel) { return entryText(self, "study.card.glossary.definition.format", "hxaxDefinition"); })
        .method("hxaxBackHint", +[](OBObject*, OBSel) { return HXAccessibilityLocalizedString("study.card.glossary.definition.hint.vyn"); });
}
