#include "HXNoteCardsController.h"

#include "HXAnnotationNoteCardInfo.h"
#include "HXEmptyNoteCardInfo.h"
#include "HXGlossaryNoteCardInfo.h"
#include "HXNoteCardContentLayer.h"
#include "HXNoteCardLayer.h"
#include "HXStudyOptions.h"
#include "HXNoteCardStorageLayer.h"
#include "HXStudyBookTesting.h"
#include "HXStudyOptionsTesting.h"

#include "app/textbook/annotations/HXCachedAnnotation.h"
#include "app/textbook/documentview/HXMultiLineLabel.h"
#include "app/textbook/glossary/HXModelGlossary.h"
#include "app/textbook/glossary/HXModelGlossaryEntry.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "platform/core/OBAssertion.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/ui/UXAnimation.h"
#include "platform/ui/UXAnimationGroup.h"
#include "platform/ui/UXKeyframeAnimation.h"
#include "platform/ui/UXView.h"

namespace {

using studyoptionstest::StudyOptionsTest;

// A deck on a 1024 × 768 host, its cards given directly.
class HXNoteCardsControllerTest : public StudyOptionsTest {
protected:
    void SetUp() override {
        StudyOptionsTest::SetUp();
        studybooktest::registerStudyDoubles();
        root->setBookUserDefaults(HXBookUserDefaults::makeWithBookID("deck-book", defaults.get()));
        deck = HXNoteCardsController::makeWithDocumentRoot(root.get());
        host = UXView::make({{0, 0}, {1024, 768}});
        deck->attachToView(host.get());
        deck->updateFrame_insets_animated_duration(host->bounds(), {58, 64, 30, 64}, false, 0);
    }
    Ref<OBObject> card(int64_t page, int32_t style = 1, std::optional<std::string> note = std::string("a note")) {
        HXCachedAnnotation::Fields f;
        f.annotationStyle = style;
        f.annotationType = 2;
        f.annotationUuid = "a" + std::to_string(page);
        f.annotationNote = std::move(note);
        Ref<HXAnnotationNoteCardInfo> info = HXAnnotationNoteCardInfo::make();
        info->setAnnotation(HXCachedAnnotation::makeWithFields(std::move(f)).get());
        info->setPageIndex(page);
        info->setTitle("Page " + std::to_string(page));
        return info;
    }
    // Earliest page on top, as the deck orders highlights.
    std::vector<Ref<OBObject>> cards(int n) {
        std::vector<Ref<OBObject>> out;
        for (int i = n; i >= 1; --i) out.push_back(card(i));
        return out;
    }
    // A card of a glossary term (of a glossary of the test's own).
    Ref<OBObject> term(const std::string& word) {
        Ref<HXGlossaryNoteCardInfo> info = HXGlossaryNoteCardInfo::make();
        info->setGlossaryEntry(glossary->addEntryForPath_andTerm("OPS/g/" + word + ".xhtml", word).get());
        return info;
    }
    // Pages of the highlight cards and terms of the glossary cards, from the top of the deck down.
    static std::vector<std::string> fromTop(const std::vector<Ref<OBObject>>& infos) {
        std::vector<std::string> out;
        for (auto it = infos.rbegin(); it != infos.rend(); ++it) {
            if (auto* a = dynamic_cast<HXAnnotationNoteCardInfo*>(it->get())) out.push_back("p" + std::to_string(a->pageIndex()));
            else if (auto* g = dynamic_cast<HXGlossaryNoteCardInfo*>(it->get())) out.push_back(g->term());
            else out.push_back("empty");
        }
        return out;
    }
    std::string topNumber() const { return deck->topNoteCard()->frontLayer()->cardNumberLabel()->text(); }
    GFPoint deckCentre() const { return {1024 / 2.0, 58 + (768 - 88) / 2.0}; }

    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    Ref<HXModelGlossary> glossary = HXModelGlossary::makeWithContext_documentRoot(context.get(), nullptr);
    Ref<HXNoteCardsController> deck;
    Ref<UXView> host;
};

// Five cards stand in four layers; the top is numbered 1 of 5 and a card keeps its number as it moves.
TEST_F(HXNoteCardsControllerTest, FourLayersShowTheDeckAndNumbersStay) {
    deck->setUnfilteredNoteCardInfos(cards(5));
    ASSERT_EQ(deck->noteCards().size(), 4u);
    EXPECT_EQ(deck->noteCardCount(), 5u);
    EXPECT_EQ(topNumber(), "1 of 5");
    EXPECT_TRUE(deck->showingMultipleCards());
    EXPECT_TRUE(deck->isTopCardAtPoint(deckCentre()));
    deck->animateTopCardToBottomInDirection({-1, 0});
    OBTestPump::runFor(0.8);
    EXPECT_EQ(topNumber(), "2 of 5");
    EXPECT_EQ(deck->bottomNoteCard()->frontLayer()->cardNumberLabel()->text(), "1 of 5");
    deck->animateBottomCardToTopInDirection({1, 0});
    OBTestPump::runFor(0.8);
    EXPECT_EQ(topNumber(), "1 of 5");
    EXPECT_EQ(deck->noteCards().back()->cardIndex(), 3);
}

// Nothing to study gives the empty card without a number; everything hidden gives it with the button.
TEST_F(HXNoteCardsControllerTest, AnEmptyOrHiddenDeckShowsTheEmptyCard) {
    deck->setUnfilteredNoteCardInfos({});
    ASSERT_EQ(deck->noteCards().size(), 1u);
    auto* empty = dynamic_cast<HXEmptyNoteCardInfo*>(deck->noteCardInfos().back().get());
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->isUnfilteredContentAvailable());
    EXPECT_EQ(topNumber(), "");
    EXPECT_FALSE(deck->canFlipTopCard());

    deck->setUnfilteredNoteCardInfos(cards(3));
    deck->studyOptions()->hideAnnotationStyle(1);
    empty = dynamic_cast<HXEmptyNoteCardInfo*>(deck->noteCardInfos().back().get());
    ASSERT_TRUE(empty) << "the filter change rebuilt the deck";
    EXPECT_TRUE(empty->isUnfilteredContentAvailable());
    deck->studyOptions()->showAnnotationStyle(1);
    EXPECT_EQ(deck->noteCardCount(), 3u);
}

// Short drags and drags of a lone card go back; past the threshold the card goes under the deck; a forced
// swipe always does.
TEST_F(HXNoteCardsControllerTest, DragsCancelOrComplete) {
    deck->setUnfilteredNoteCardInfos(cards(3));
    HXNoteCardLayer* top = deck->topNoteCard();
    deck->beginDragAtPoint(deckCentre());
    EXPECT_TRUE(deck->draggingTopCard());
    deck->setDragOffset({30, 0});
    EXPECT_EQ(top->poppedState(), HXNoteCardLayer::kPopping);
    deck->endDragInDirection({1, 0});
    EXPECT_EQ(deck->topNoteCard(), top) << "a short drag goes back";
    EXPECT_EQ(top->dragOffset(), (GFPoint{0, 0}));
    OBTestPump::runFor(0.5);

    deck->beginDragAtPoint(deckCentre());
    deck->setDragOffset({500, 0});
    deck->endDragInDirection({1, 0});
    EXPECT_NE(deck->topNoteCard(), top) << "past the threshold the card is thrown";
    OBTestPump::runFor(0.8);

    HXNoteCardLayer* next = deck->topNoteCard();
    deck->beginDragAtPoint(deckCentre());
    deck->forceSwipeInDirection({-1, 0});
    EXPECT_NE(deck->topNoteCard(), next);
    OBTestPump::runFor(0.8);

    deck->setUnfilteredNoteCardInfos(cards(1));
    deck->beginDragAtPoint(deckCentre());
    deck->setDragOffset({500, 0});
    deck->endDragInDirection({1, 0});
    EXPECT_EQ(deck->topNoteCard()->dragOffset(), (GFPoint{0, 0})) << "a lone card is never thrown";
}

// A deck with no room or no scale moves nothing; scales that could not be drawn are never taken.
TEST_F(HXNoteCardsControllerTest, ZeroAreasAndScalesMoveNothing) {
    deck->setUnfilteredNoteCardInfos(cards(2));
    deck->setMinCardSize({0, 0});
    deck->updateFrame_insets_animated_duration({{0, 0}, {0, 0}}, {}, false, 0);
    EXPECT_GT(deck->layoutScale(), 0);
    deck->beginDraggingTopCardAtPoint({0, 0});
    deck->setDragOffset({100, 40});
    EXPECT_EQ(deck->topNoteCard()->dragOffset(), (GFPoint{0, 0}));
    deck->endDragInDirection({1, 0});
}

// Scaling the deck as a whole, then settling, folds the extra scale into the cards' layout.
TEST_F(HXNoteCardsControllerTest, DynamicScaleFoldsIntoTheLayout) {
    deck->setUnfilteredNoteCardInfos(cards(2));
    const double before = deck->layoutScale();
    deck->setScalingMode(1);
    deck->updateFrame_insets_animated_duration({{0, 0}, {1228.8, 921.6}}, {58 * 1.2, 64 * 1.2, 30 * 1.2, 64 * 1.2}, true, 0.2);
    EXPECT_NEAR(deck->dynamicScale(), 1.2, 1e-6);
    EXPECT_EQ(deck->layoutScale(), before);
    deck->setScalingMode(0);
    EXPECT_NEAR(deck->layoutScale(), before * 1.2, 1e-6);
    EXPECT_EQ(deck->dynamicScale(), 1.0);
    EXPECT_NEAR(deck->topNoteCard()->bounds().size.width, 895 * before * 1.2, 1.0);
}

// The back is filled when first shown; a card without a back is not flipped.
TEST_F(HXNoteCardsControllerTest, FlippingFillsTheBackOnce) {
    deck->setUnfilteredNoteCardInfos({card(2, 1, std::nullopt), card(1)});
    HXNoteCardLayer* top = deck->topNoteCard();
    EXPECT_FALSE(top->backLayer()->hasBody());
    deck->flipTopCard();
    EXPECT_TRUE(top->isFlipped());
    EXPECT_TRUE(top->backLayer()->hasBody());
    OBTestPump::runFor(0.6);
    deck->flipTopCard();
    EXPECT_FALSE(top->isFlipped());
    OBTestPump::runFor(0.6);
    deck->animateTopCardToBottomInDirection({-1, 0});
    OBTestPump::runFor(0.8);
    OBAssertionCapture capture;
    EXPECT_FALSE(deck->canFlipTopCard());
    deck->flipTopCard();
    EXPECT_TRUE(capture.contains("no back content"));
    EXPECT_FALSE(deck->topNoteCard()->isFlipped());
}

}  // namespace

namespace {

// A chapter of a package read in the test, with highlights made through the book's annotation controller:
// one card per highlight, the earliest in the book on top, the note on the back, filtered by the options.
TEST_F(HXNoteCardsControllerTest, BuildsTheDeckOfAChapterFromItsHighlights) {
    studybooktest::StudyBook book;
    ASSERT_TRUE(book.controller);
    const std::string text = book.storage(0)->string();
    ASSERT_TRUE(book.highlight(0, {10, 5}, 2));
    ASSERT_TRUE(book.highlight(0, {0, 5}, 1, "first note"));
    ASSERT_TRUE(book.highlight(0, {20, 5}, 3, "third note"));
    Ref<HXNoteCardsController> deck = HXNoteCardsController::makeWithDocumentRoot(book.root.get());
    Ref<UXView> host = UXView::make({{0, 0}, {1024, 768}});
    deck->attachToView(host.get());
    deck->updateFrame_insets_animated_duration(host->bounds(), {58, 64, 30, 64}, false, 0);
    deck->updateWithNavigationUnit_contentNode(book.chapter(), nullptr);
    ASSERT_EQ(deck->noteCardCount(), 3u);
    auto* top = dynamic_cast<HXAnnotationNoteCardInfo*>(deck->noteCardInfos().back().get());
    ASSERT_TRUE(top);
    EXPECT_EQ(dynamic_cast<HXAnnotation*>(top->annotation())->annotationRepresentativeText(), text.substr(0, 5))
        << "the earliest highlight is on top";
    EXPECT_TRUE(top->storage());
    EXPECT_TRUE(deck->canFlipTopCard());
    auto* body = dynamic_cast<HXNoteCardStorageLayer*>(deck->topNoteCard()->frontLayer()->bodyLayer());
    ASSERT_TRUE(body && body->storage());
    EXPECT_EQ(body->storage()->string(), text.substr(0, 5)) << "the front shows the passage";
    deck->flipTopCard();
    auto* note = dynamic_cast<HXNoteCardStorageLayer*>(deck->topNoteCard()->backLayer()->bodyLayer());
    ASSERT_TRUE(note && note->storage());
    EXPECT_EQ(note->storage()->string(), "first note") << "the back shows the note";
    OBTestPump::runFor(0.6);
    deck->studyOptions()->hideAnnotationStyle(2);
    EXPECT_EQ(deck->noteCardCount(), 2u);
}

}  // namespace

namespace {

using Infos = std::vector<Ref<OBObject>>;

// Every card layer in the deck's tree, those a transition let go of the list included.
std::vector<HXNoteCardLayer*> cardsInTree(HXNoteCardsController* deck) {
    std::vector<HXNoteCardLayer*> out;
    for (const Ref<UXLayer>& parent : deck->noteCardsView()->layer()->sublayers())
        for (const Ref<UXLayer>& layer : parent->sublayers())
            if (auto* card = dynamic_cast<HXNoteCardLayer*>(layer.get())) out.push_back(card);
    return out;
}

// The cards flying out of the deck, and the info each shows.
std::vector<HXNoteCardLayer*> filteredOutCards(HXNoteCardsController* deck) {
    std::vector<HXNoteCardLayer*> out;
    for (HXNoteCardLayer* card : cardsInTree(deck))
        if (card->filteredOut()) out.push_back(card);
    return out;
}

// A chapter read from a package with notes made on its pages 3 and 1, in that order, and the glossary terms
// beta and Alpha, in that order: the top card is page 1's, then page 3's, then Alpha, then beta.
TEST_F(HXNoteCardsControllerTest, AChaptersDeckIsHighlightsInReadingOrderThenTermsAlphabetically) {
    studybooktest::StudyBook book(textbookfixture::migrationPackage("1.0"));
    HXNavigationUnit* rivers = book.chapter(1);
    ASSERT_EQ(rivers->contentNodes().size(), 1u);
    HXModelContentNode* node = rivers->contentNodes().front().get();
    ASSERT_TRUE(book.highlightText(node, "Zeta last.", 1, "on page 3"));
    ASSERT_TRUE(book.highlightText(node, "Delta text.", 2, "on page 1"));
    auto* terms = dynamic_cast<HXModelGlossary*>(book.root->glossary().get());
    ASSERT_TRUE(terms) << "the root made its glossary by name";
    terms->addEntryForPath_andTerm("OPS/g/beta.xhtml", "beta");
    terms->addEntryForPath_andTerm("OPS/g/alpha.xhtml", "Alpha");
    // A term named twice by the node gives one card; a path without an entry gives none.
    terms->setGlossaryTermPaths_forContentNode(OBValue(OBArray{OBValue("OPS/g/beta.xhtml"), OBValue("OPS/g/alpha.xhtml"),
                                                               OBValue("OPS/g/beta.xhtml"), OBValue("OPS/g/none.xhtml")}),
                                               node);
    Ref<HXNoteCardsController> studied = HXNoteCardsController::makeWithDocumentRoot(book.root.get());
    Ref<UXView> view = UXView::make({{0, 0}, {1024, 768}});
    studied->attachToView(view.get());
    studied->updateFrame_insets_animated_duration(view->bounds(), {58, 64, 30, 64}, false, 0);
    studied->updateWithNavigationUnit_contentNode(rivers, nullptr);
    const Infos& infos = studied->noteCardInfos();
    ASSERT_EQ(infos.size(), 4u);
    auto* first = dynamic_cast<HXAnnotationNoteCardInfo*>(infos[3].get());
    auto* second = dynamic_cast<HXAnnotationNoteCardInfo*>(infos[2].get());
    ASSERT_TRUE(first && second);
    EXPECT_EQ(dynamic_cast<HXAnnotation*>(first->annotation())->annotationNote(), "on page 1");
    EXPECT_EQ(dynamic_cast<HXAnnotation*>(second->annotation())->annotationNote(), "on page 3");
    EXPECT_LT(first->pageIndex(), second->pageIndex());
    auto* third = dynamic_cast<HXGlossaryNoteCardInfo*>(infos[1].get());
    auto* fourth = dynamic_cast<HXGlossaryNoteCardInfo*>(infos[0].get());
    ASSERT_TRUE(third && fourth);
    EXPECT_EQ(third->term(), "Alpha");
    EXPECT_EQ(fourth->term(), "beta");
    EXPECT_EQ(third->title(), "GLOSSARY TERM");
    EXPECT_EQ(third->backTitle(), "DEFINITION");
    EXPECT_EQ(studied->topNoteCard()->frontLayer()->cardNumberLabel()->text(), "1 of 4");
    EXPECT_EQ(studied->noteCards().front()->frontLayer()->cardNumberLabel()->text(), "4 of 4");

    // Hiding the style of the top card flies it out to the right; the deck then rests without it.
    studied->studyOptions()->hideAnnotationStyle(2);
    const std::vector<HXNoteCardLayer*> out = filteredOutCards(studied.get());
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0]->noteCardInfo().object.get(), first);
    EXPECT_EQ(out[0]->transformParams().filteredOutDirection, (GFPoint{1, 0}));
    EXPECT_EQ(studied->noteCardCount(), 3u);
    OBTestPump::runFor(0.8);
    EXPECT_TRUE(filteredOutCards(studied.get()).empty());
    EXPECT_EQ(cardsInTree(studied.get()).size(), 3u);
    EXPECT_EQ(studied->topNoteCard()->frontLayer()->cardNumberLabel()->text(), "1 of 3");
}

}  // namespace
