// The study deck: its cards are the elements of its view, the top one gets the focus after the deck changes,
// and it moves a card to the bottom or back to the top for the card's scroll.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "app/accessibility/textbook/notes/HXAccessibilityNoteCardInfo.h"
#include "app/textbook/notes/cards/HXNoteCardLayer.h"
#include "platform/core/OBRegistry.h"
#include "platform/draw/GFGeometry.h"
#include "platform/ui/UXView.h"

#include <vector>

namespace {

// Set at the end of registration; the overrides that call super pass it to reach the deck's own
// methods.
OBClass* category = nullptr;

// Null when the key holds something other than a UXView, since the cast checks the class;
// setElements relies on that.
Ref<OBObject> cardsView(OBObject* self, OBSel) { return hxaxCastAsClass("UXView", rvaxValueForKey(self, "_noteCardsView")); }

// The direction is a step along x: {-1, 0} sends the top card to the bottom leftwards, and {1, 0}
// brings the bottom card back to the top rightwards.
void move(OBObject* self, const char* selector, GFPoint direction) {
    __RVAccessibilityPerformSafeBlock([&] { obSend<void>(self, obSel(selector), direction); });
}

// Hands out the info only if it conforms to the protocol, because the card layer sends it the
// protocol's selectors. One that does not conform is reported when validation checks are on, and
// is then treated like a missing info.
Ref<OBObject> infoForTopCard(OBObject* self, OBSel) {
    Ref<OBObject> info = rvaxValueForKey(self, "p_topNoteCardInfo").object();
    if (!info) return nullptr;
    if (obConformsToProtocol(info.get(), kHXAccessibilityNoteCardInfoProtocol)) return info;
    if (RVAccessibilityShouldPerformValidationChecks())
        RVAccessibilityReportAfterLaunch("Info does not conform to the HXAccessibilityNoteCardInfo: %@", info->obClass()->name());
    return nullptr;
}

// Replaces the view's whole list, so an empty vector clears it. With no cards view nothing is
// sent.
void setElements(OBObject* self, std::vector<Ref<OBObject>> elements) {
    if (Ref<OBObject> view = cardsView(self, {})) obSend<void>(view.get(), obSel("setAccessibilityElements:"), std::move(elements));
}

// Whenever the deck makes its layers for a list of infos, the same layers in the same order become
// the view's elements. The caller gets the layers back unchanged.
std::vector<Ref<HXNoteCardLayer>> cardsForInfos(OBObject* self, OBSel sel, const std::vector<Ref<OBObject>>& infos) {
    std::vector<Ref<HXNoteCardLayer>> cards = RVAccessibilitySuper<std::vector<Ref<HXNoteCardLayer>>>(category, self, sel, infos);
    // Copied into a vector of the base reference type, which the setter takes; both vectors then
    // hold references to the same layers.
    setElements(self, std::vector<Ref<OBObject>>(cards.begin(), cards.end()));
    return cards;
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXNoteCardsControllerAccessibility);

void obRegisterHXNoteCardsControllerAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXNoteCardsControllerAccessibility", "HXNoteCardsController");
    d.method("hxaxGotoNextCard", +[](OBObject* self, OBSel) { move(self, "animateTopCardToBottomInDirection:", {-1, 0}); })
        .method("hxaxGotoPreviousCard", +[](OBObject* self, OBSel) { move(self, "animateBottomCardToTopInDirection:", {1, 0}); })
        .method("hxaxCanFlipTopCard", +[](OBObject* self, OBSel) { return rvaxBoolValueForKey(self, "canFlipTopCard"); })
        .method("hxaxInfoForTopCard", &infoForTopCard)
        .method("hxaxTopCard",
                +[](OBObject* self, OBSel) { return hxaxCategoryForKey(self, "p_topNoteCard", "HXNoteCardLayerAccessibility", "HXNoteCardLayer"); })
        .method("hxaxNoteCardsView", &cardsView)
        .method("p_noteCardsForInfos:", &cardsForInfos)
        .method("detachFromView:",
                +[](OBObject* self, OBSel sel, UXView* view) {
                    // Cleared before the super call, because the view is looked up through the
                    // controller, and detaching could leave nothing to find while the old cards
                    // stayed on the view.
                    setElements(self, {});
                    RVAccessibilitySuper(category, self, sel, view);
                })
        .method("p_handleDelayedCardUpdate", +[](OBObject* self, OBSel sel) {
            // The update has to finish first, so that the top card asked for next is the one the
            // change left on top and the focus does not go to the card from before.
            RVAccessibilitySuper(category, self, sel);
            RVAccessibilityPostLayoutChangedNotification(obSend<Ref<OBObject>>(self, obSel("hxaxTopCard")).get());
        });
    category = d.categoryClass();
}
