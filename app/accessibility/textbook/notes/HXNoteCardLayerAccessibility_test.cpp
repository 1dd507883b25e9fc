/*
 * Builds a small study deck on a host view and reads it the way a screen reader would, through
 * labels, hints, scrolls and the view's element list. The fixture makes cards from highlights or
 * glossary terms, and a test either questions an info directly or gives a list of infos to the
 * deck and questions its top card. Card moves take time, so the test pump has to run after a
 * scroll before the new top card is read.
 */
#include "app/accessibility/textbook/notes/HXAXNotesTesting.h"

#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"
#include "app/textbook/annotations/HXCachedAnnotation.h"
#include "app/textbook/documentview/HXMultiLineLabel.h"
#include "app/textbook/glossary/HXModelGlossary.h"
#include "app/textbook/glossary/HXModelGlossaryEntry.h"
#include "app/textbook/model/HXBookUserDefaults.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/notes/cards/HXAnnotationNoteCardInfo.h"
#include "app/textbook/notes/cards/HXEmptyNoteCardInfo.h"
#include "app/textbook/notes/cards/HXGlossaryNoteCardInfo.h"
#include "app/textbook/notes/cards/HXNoteCardContentLayer.h"
#include "app/textbook/notes/cards/HXNoteCardLayer.h"
#include "app/textbook/notes/cards/HXNoteCardsController.h"
#include "app/textbook/notes/cards/HXStudyOptions.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXView.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// A deck on a host view, its cards given directly: highlights of pages and glossary terms.
class HXNoteCardLayerAccessibility : public UXToolkitTest {
protected:
    void SetUp() override {
        (void)hxaxNotesLoadSupportForTesting();
        // A named suite keeps these settings apart from the standard ones. The root gets them
        // before the deck is made from it, and the deck is attached to its host before its frame
        // is set.
        defaults = OBUserDefaults::makeWithSuiteName("HXNoteCardLayerAccessibility");
        root->setBookUserDefaults(HXBookUserDefaults::makeWithBookID("deck-book", defaults.get()));
        deck = HXNoteCardsController::makeWithDocumentRoot(root.get());
        host = UXView::make({{0, 0}, {1024, 768}});
        deck->attachToView(host.get());
        deck->updateFrame_insets_animated_duration(host->bounds(), {58, 64, 30, 64}, false, 0);
    }
    // The text serves as the identifier too, so cards for different pages are different
    // annotations. The note is optional.
    static Ref<HXCachedAnnotation> highlight(int32_t style, std::string text, std::optional<std::string> note) {
        HXCachedAnnotation::Fields f;
        f.annotationStyle = style;
        f.annotationType = 2;
        // Copied here before the next line moves the text away; in the other order the identifier
        // would be taken from a moved-from string.
        f.annotationUuid = text;
        f.annotationRepresentativeText = std::move(text);
        f.annotationNote = std::move(note);
        return HXCachedAnnotation::makeWithFields(std::move(f));
    }
    // The page number goes into the highlighted text, so a label shows which card is read: card(2)
    // gives "Page 2 text". The default style 3 is read as a yellow highlight.
    static Ref<OBObject> card(int64_t page, int32_t style = 3, std::optional<std::string> note = std::string("a note")) {
        Ref<HXAnnotationNoteCardInfo> info = HXAnnotationNoteCardInfo::make();
        info->setAnnotation(highlight(style, "Page " + std::to_string(page) + " text", std::move(note)).get());
        info->setPageIndex(page);
        return info;
    }
    // The path is made from the word, so "Osmosis" is added under "OPS/g/Osmosis.xhtml" and each
    // word has an entry path of its own.
    Ref<OBObject> term(const std::string& word) {
        Ref<HXGlossaryNoteCardInfo> info = HXGlossaryNoteCardInfo::make();
        info->setGlossaryEntry(glossary->addEntryForPath_andTerm("OPS/g/" + word + ".xhtml", word).get());
        return info;
    }
    static std::string ask(OBObject* info, const char* selector) { return obSend<std::string>(info, obSel(selector)); }
    // Asks the deck each time, so after a move it gives the new top card and not the one from
    // before.
    HXNoteCardLayer* top() const { return deck->topNoteCard(); }

    Ref<OBUserDefaults> defaults;
    // Members are initialized in the order they are declared, and the root and glossary below are
    // made from this context, so it must stay above them.
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    Ref<HXModelGlossary> glossary = HXModelGlossary::makeWithContext_documentRoot(context.get(), nullptr);
    Ref<HXNoteCardsController> deck;
    Ref<UXView> host;
};

using HXAnnotationNoteCardInfoAccessibility = HXNoteCardLayerAccessibility;
using HXNoteCardsControllerAccessibility = HXNoteCardLayerAccessibility;

}  // namespace

// Questions each info directly, without a deck. The "%@%@" note must come out unchanged, which
// shows that a note's text is not read as a format, and style 9 is read as "highlight" with no
// colour.
TEST_F(HXAnnotationNoteCardInfoAccessibility, EachKindOfCardSaysItsSides) {
    // Each hint tells how to reach its own side: frontHint is what a card reads while its back
    // shows.
    struct Case { Ref<OBObject> info; const char* front; const char* frontHint; const char* back; const char* backHint; };
    const Case cases[] = {
        {card(2, 3, std::string("mitosis")), "yellow highlight, Page 2 text", "Double tap to show the highlight.", "note: mitosis",
         "Double tap to show the note."},
        {card(5, 9, std::string("%@%@")), "highlight, Page 5 text", "Double tap to show the highlight.", "note: %@%@",
         "Double tap to show the note."},
        {term("Osmosis"), "term: Osmosis", "Double tap to show the term.", "definition: ", "Double tap to show the definition."},
        {HXEmptyNoteCardInfo::make(), "", "", "", ""},
    };
    // The term's definition is read from the package, which the test's glossary has none of: it reports that.
    OBAssertionCapture packageReports;
    for (const Case& c : cases) {
        // The deck's controller drops an info that does not conform to this protocol, so such a
        // card would have no side text at all.
        EXPECT_TRUE(obConformsToProtocol(c.info.get(), "HXAccessibilityNoteCardInfo"));
        EXPECT_EQ(ask(c.info.get(), "hxaxFrontDescription"), c.front);
        EXPECT_EQ(ask(c.info.get(), "hxaxFrontHint"), c.frontHint);
        EXPECT_EQ(ask(c.info.get(), "hxaxBackDescription"), c.back);
        EXPECT_EQ(ask(c.info.get(), "hxaxBackHint"), c.backHint);
    }
    // An info that was given no annotation must answer with empty text and leave a validation
    // report.
    Ref<HXAnnotationNoteCardInfo> bare = HXAnnotationNoteCardInfo::make();
    RVAccessibilityValidationCapture capture;
    EXPECT_EQ(ask(bare.get(), "hxaxFrontDescription"), "");
    // Must be an assertion that stops the test, because front() on an empty list is undefined.
    ASSERT_FALSE(capture.lines.empty());
    EXPECT_NE(capture.lines.front().find("Annotation is nil"), std::string::npos) << capture.lines.front();
}

TEST_F(HXNoteCardLayerAccessibility, OnlyTheTopCardReadsTheSideShowingWithItsNumberAndHintsAtTheOther) {
    // The last info in the list becomes the top card: with pages 3, 2, 1 it is page 1 that reads
    // as "1 of 3".
    deck->setUnfilteredNoteCardInfos({card(3), card(2), card(1)});
    HXNoteCardLayer* card = top();
    ASSERT_TRUE(card);
    const std::string number = card->frontLayer()->cardNumberLabel()->text();
    EXPECT_EQ(number, "1 of 3");
    EXPECT_TRUE(UXAccessibility::isElement(card));
    EXPECT_EQ(UXAccessibility::label(card), "yellow highlight, Page 1 text, 1 of 3");
    EXPECT_EQ(UXAccessibility::hint(card), "Double tap to show the note.") << "the hint of the side not showing";
    // The same layer stays on top through a flip, so the pointer is still good; its label and hint
    // change sides while the number stays.
    deck->flipTopCard();
    EXPECT_EQ(UXAccessibility::label(card), "note: a note, 1 of 3");
    EXPECT_EQ(UXAccessibility::hint(card), "Double tap to show the highlight.");

    // The remaining cards must be silent in each way a reader could reach them: as an element, by
    // label and by scroll.
    for (const Ref<HXNoteCardLayer>& other : deck->noteCards()) {
        if (other.get() == card) continue;
        EXPECT_FALSE(UXAccessibility::isElement(other.get()));
        EXPECT_EQ(UXAccessibility::label(other.get()), "");
        EXPECT_FALSE(obSend<bool>(other.get(), obSel("accessibilityScroll:"), int64_t(UXAccessibilityScrollDirectionLeft)));
    }
}

TEST_F(HXNoteCardLayerAccessibility, AScrollLeftGoesToTheNextCardAndRightBackOtherDirectionsNot) {
    deck->setUnfilteredNoteCardInfos({card(3), card(2), card(1)});
    // An upward scroll is refused and must leave the deck alone, so the count below still begins
    // at the first card.
    EXPECT_FALSE(obSend<bool>(top(), obSel("accessibilityScroll:"), int64_t(UXAccessibilityScrollDirectionUp)));
    EXPECT_TRUE(obSend<bool>(top(), obSel("accessibilityScroll:"), int64_t(UXAccessibilityScrollDirectionLeft)));
    // The move is animated, so time has to pass before the number is read. The top card goes from
    // "1 of 3" to "2 of 3" here, and the scroll to the right brings it back to "1 of 3".
    OBTestPump::runFor(0.8);
    EXPECT_EQ(top()->frontLayer()->cardNumberLabel()->text(), "2 of 3");
    EXPECT_TRUE(obSend<bool>(top(), obSel("accessibilityScroll:"), int64_t(UXAccessibilityScrollDirectionRight)));
    OBTestPump::runFor(0.8);
    EXPECT_EQ(top()->frontLayer()->cardNumberLabel()->text(), "1 of 3");
}

TEST_F(HXNoteCardsControllerAccessibility, TheCardsAreTheElementsOfTheirViewUntilTheDeckLeavesIt) {
    deck->setUnfilteredNoteCardInfos({card(2), card(1)});
    // Kept from before the detach, so that the last check asks the very view that held the cards.
    UXView* view = deck->noteCardsView();
    const auto elements = obSend<std::vector<Ref<OBObject>>>(view, obSel("accessibilityElements"));
    ASSERT_EQ(elements.size(), deck->noteCards().size());
    EXPECT_EQ(obSend<Ref<OBObject>>(deck.get(), obSel("hxaxTopCard")), Ref<OBObject>(top()));
    // The elements must be gone after this, or the reader would still find cards of a deck that
    // has left the view.
    deck->detachFromView(host.get());
    EXPECT_TRUE(obSend<std::vector<Ref<OBObject>>>(view, obSel("accessibilityElements")).empty());
}
