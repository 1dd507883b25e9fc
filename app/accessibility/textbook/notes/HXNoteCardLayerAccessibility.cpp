// Only the top study card is an element: it reads the side showing with its number, hints at the other side,
// and the three-finger scroll moves through the deck.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "app/accessibility/textbook/notes/HXAccessibilityNoteCardInfo.h"
#include "platform/core/OBRegistry.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

namespace {

// The label, hint and scroll methods all start with this test, so a card under the top one gives
// no words and refuses scrolls as well as not being an element.
bool isTop(OBObject* self, OBSel) { return rvaxBoolValueForKey(self, "isTopCard"); }

// Gives the deck's controller, whose category answers for the top card's info, whether it can
// flip, and the two card moves.
Ref<OBObject> delegateOf(OBObject* self, OBSel) {
    // The weakly held "_delegate" is read through the card's own accessor.
    return hxaxCategoryForKey(self, "delegate", "HXNoteCardsControllerAccessibility", "HXNoteCardsController");
}

// The back shows only on a card that can flip and is flipped.
bool showsBack(OBObject* self, OBObject* cards) {
    // A null deck counts as showing the front. That choice has no effect on the words, because
    // infoText gives an empty string without a deck.
    return cards && obSend<bool>(cards, obSel("hxaxCanFlipTopCard")) && rvaxBoolValueForKey(self, "isFlipped");
}

// The info comes from the deck and describes its top card, not the card that asks, so callers must
// check isTop first. A missing deck or info gives an empty string.
std::string infoText(OBObject* cards, const char* selector) {
    Ref<OBObject> info = cards ? obSend<Ref<OBObject>>(cards, obSel("hxaxInfoForTopCard")) : nullptr;
    return info ? hxaxCastAsString(hxaxSafeSend(info.get(), selector)) : std::string();
}

// Joins the text of the side showing with the card's number: "yellow highlight, Page 1 text" and
// "1 of 3" become "yellow highlight, Page 1 text, 1 of 3".
std::string label(OBObject* self, OBSel) {
    if (!isTop(self, {})) return {};
    Ref<OBObject> cards = delegateOf(self, {});
    const std::string side = infoText(cards.get(), showsBack(self, cards.get()) ? "hxaxBackDescription" : "hxaxFrontDescription");
    // The number is read from the front layer even when the back shows, so a flipped card still
    // ends with its number, as in "note: a note, 1 of 3".
    Ref<OBObject> front = hxaxCategoryForKey(self, "frontLayer", "HXNoteCardContentLayerAccessibility", "HXNoteCardContentLayer");
    const std::string number = front ? hxaxCastAsString(hxaxSafeSend(front.get(), "hxaxCardNumberString")) : std::string();
    return __RVAccessibilityStringForVariables(true, {OBValue(side), OBValue(number), OBValue(__RVAccessibilityStringForVariablesSentinel)});
}

std::string hint(OBObject* self, OBSel) {
    if (!isTop(self, {})) return {};
    Ref<OBObject> cards = delegateOf(self, {});
    // The choice is the reverse of the label's: while the back shows, the front's hint is read,
    // since a flip would bring up the front.
    return infoText(cards.get(), showsBack(self, cards.get()) ? "hxaxFrontHint" : "hxaxBackHint");
}

// A scroll to the left asks for the next card and one to the right for the previous card. Any
// other direction leaves move null, so the deck is not even looked up and false says the scroll
// was not handled.
bool scroll(OBObject* self, OBSel, int64_t direction) {
    if (!isTop(self, {})) return false;
    const char* move = direction == UXAccessibilityScrollDirectionRight  ? "hxaxGotoPreviousCard"
                       : direction == UXAccessibilityScrollDirectionLeft ? "hxaxGotoNextCard"
                                                                         : nullptr;
    Ref<OBObject> cards = move ? delegateOf(self, {}) : nullptr;
    if (!cards) return false;
    // The deck does the moving; true says that the request was sent, not that the card has
    // finished moving.
    obSend<void>(cards.get(), obSel(move));
    return true;
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXNoteCardLayerAccessibility);

void obRegisterHXNoteCardLayerAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXNoteCardLayerAccessibility", "HXNoteCardLayer");
    // The methods here send selectors that these two categories add: the deck's moves and top card
    // info, and the front layer's number string.
    d.dependsOn({"HXNoteCardsControllerAccessibility", "HXNoteCardContentLayerAccessibility"})
        .method("isAccessibilityElement", &isTop)
        .method("accessibilityLabel", &label)
        .method("accessibilityHint", &hint)
        .method("accessibilityScroll:", &scroll)
        .method("hxaxDelegate", &delegateOf)
        .method("hxaxFrontLayer",
                +[](OBObject* self, OBSel) {
                    return hxaxCategoryForKey(self, "frontLayer", "HXNoteCardContentLayerAccessibility", "HXNoteCardContentLayer");
                })
        .method("hxaxIsFlipped", +[](OBObject* self, OBSel) { return rvaxBoolValueForKey(self, "isFlipped"); })
        .method("hxaxIsTopCard", &isTop);
}
