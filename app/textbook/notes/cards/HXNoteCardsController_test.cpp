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

#include <cmath>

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

namespace {

// The order at rest, from the top down, whatever order the cards came in.
TEST_F(HXNoteCardsControllerTest, CardOrderTable) {
    struct Case {
        const char* name;
        std::vector<std::string> given;  // "p<page>" or a term, bottom first
        std::vector<std::string> fromTop;
    } cases[] = {
        {"pages 3 and 1, terms beta and Alpha", {"p3", "p1", "beta", "Alpha"}, {"p1", "p3", "Alpha", "beta"}},
        {"terms given before pages", {"Alpha", "beta", "p1", "p3"}, {"p1", "p3", "Alpha", "beta"}},
        {"case does not decide", {"alpha2", "Beta", "ALPHA1"}, {"ALPHA1", "alpha2", "Beta"}},
        {"pages only", {"p2", "p7", "p0"}, {"p0", "p2", "p7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Infos infos;
        for (const std::string& g : c.given) infos.push_back(g[0] == 'p' && std::isdigit(g[1]) ? card(std::stoll(g.substr(1))) : term(g));
        HXNoteCardsController::sortNoteCardInfos(infos);
        EXPECT_EQ(fromTop(infos), c.fromTop);
    }
    // On one page, the earlier place in the body is on top.
    Infos same{card(4), card(4)};
    dynamic_cast<HXAnnotationNoteCardInfo*>(same[0].get())->setBodyPosition(10);
    dynamic_cast<HXAnnotationNoteCardInfo*>(same[1].get())->setBodyPosition(90);
    Ref<OBObject> earlier = same[0];
    HXNoteCardsController::sortNoteCardInfos(same);
    EXPECT_EQ(same.back(), earlier);
}

// Card numbers count from the top of the deck as built and stay with their cards through swipes both ways.
TEST_F(HXNoteCardsControllerTest, CardNumbersTable) {
    deck->setUnfilteredNoteCardInfos(cards(5));
    struct Step {
        bool topToBottom;
        const char* top;
        const char* bottom;
    } steps[] = {{true, "2 of 5", "1 of 5"}, {true, "3 of 5", "2 of 5"}, {false, "2 of 5", "1 of 5"},
                 {false, "1 of 5", "5 of 5"}, {false, "5 of 5", "4 of 5"}};
    for (const Step& s : steps) {
        if (s.topToBottom) deck->animateTopCardToBottomInDirection({-1, 0});
        else deck->animateBottomCardToTopInDirection({1, 0});
        OBTestPump::runFor(0.8);
        deck->p_handleDelayedCardUpdate();
        EXPECT_EQ(topNumber(), s.top);
        EXPECT_EQ(deck->bottomNoteCard()->frontLayer()->cardNumberLabel()->text(), s.bottom);
        EXPECT_EQ(deck->noteCards().size(), 4u);
    }
}

struct Timing {
    double delay, duration;
};

// A shuffle's key frames start at its delay and take its duration: the group runs for both.
Timing shuffleTiming(HXNoteCardLayer* card) {
    auto* group = dynamic_cast<UXAnimationGroup*>(card->animationForKey("shuffleAnimation").get());
    if (!group || group->animations().empty()) return {-1, -1};
    auto* frames = dynamic_cast<UXKeyframeAnimation*>(group->animations().front().get());
    if (!frames || frames->keyTimes().size() < 3) return {-1, -1};
    const double total = group->duration(), t1 = frames->keyTimes()[1].doubleValue(), t2 = frames->keyTimes()[2].doubleValue();
    const double duration = (t2 - t1) * total / 0.4;
    return {total - duration, duration};
}

// Sorting a deck given out of order: each layer's delay and duration by its card index before the shuffle.
TEST_F(HXNoteCardsControllerTest, ShuffleTimingTable) {
    struct Case {
        const char* name;
        std::vector<int64_t> pages;  // bottom first
        std::vector<Timing> byIndex;
        std::vector<int64_t> fromTop;
    } cases[] = {
        {"two cards, top kept", {2, 1}, {{0.125, 0.5}, {0, 0.5}}, {1, 2}},
        {"two cards, top changed", {1, 2}, {{0.125, 0.375}, {0, 0.625}}, {1, 2}},
        {"three cards kept", {3, 2, 1}, {{0.25, 0.5}, {0.125, 0.5}, {0, 0.5}}, {1, 2, 3}},
        {"three cards, top to the bottom", {2, 1, 3}, {{0.25, 0.375}, {0.125, 0.375}, {0, 0.75}}, {1, 2, 3}},
        {"five cards kept", {5, 3, 4, 2, 1}, {{0.375, 0.5}, {0.25, 0.5}, {0.125, 0.5}, {0, 0.5}}, {1, 2, 3, 4, 5}},
        {"five cards, top and bottom changed", {1, 2, 3, 4, 5}, {{0.375, 0.375}, {0.25, 0.625}, {0.125, 0.375}, {0, 0.625}}, {1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Infos infos;
        for (int64_t page : c.pages) infos.push_back(card(page));
        deck->setUnfilteredNoteCardInfos(infos);
        std::vector<Ref<HXNoteCardLayer>> byIndex(deck->noteCards().begin(), deck->noteCards().end());
        deck->shuffleCards();
        ASSERT_EQ(byIndex.size(), c.byIndex.size());
        for (size_t i = 0; i < byIndex.size(); ++i) {
            const Timing t = shuffleTiming(byIndex[i].get());
            EXPECT_NEAR(t.delay, c.byIndex[i].delay, 1e-9) << "card " << i;
            EXPECT_NEAR(t.duration, c.byIndex[i].duration, 1e-9) << "card " << i;
        }
        if (c.pages.size() >= 4 && c.byIndex.back().duration > 0.5) {
            EXPECT_EQ(dynamic_cast<HXAnnotationNoteCardInfo*>(byIndex[2]->noteCardInfo().object.get())->pageIndex(), 1)
                << "the card coming up to the top shows the new top";
        }
        OBTestPump::runFor(1.0);
        std::vector<std::string> pages;
        for (int64_t p : c.fromTop) pages.push_back("p" + std::to_string(p));
        EXPECT_EQ(fromTop(deck->noteCardInfos()), pages);
        EXPECT_NE(deck->noteCards().back(), byIndex.back()) << "the deck rests in new layers";
        EXPECT_EQ(topNumber(), "1 of " + std::to_string(c.pages.size()));
    }
    // One card has nothing to shuffle.
    deck->setUnfilteredNoteCardInfos({card(1)});
    HXNoteCardLayer* lone = deck->topNoteCard();
    deck->shuffleCards();
    EXPECT_EQ(lone->animationForKey("shuffleAnimation"), nullptr);
    EXPECT_EQ(deck->topNoteCard(), lone);
}

// Turning the shuffle on and straight off again during the animation ends in the order the option says.
TEST_F(HXNoteCardsControllerTest, AShuffleCatchesUpWithTheLatestOption) {
    deck->studyOptions()->setShuffle(false);
    deck->setUnfilteredNoteCardInfos(cards(6));
    deck->studyOptions()->setShuffle(true);
    HXNoteCardLayer* shuffling = deck->topNoteCard();
    ASSERT_TRUE(shuffling->animationForKey("shuffleAnimation"));
    deck->studyOptions()->setShuffle(false);
    EXPECT_EQ(deck->topNoteCard(), shuffling) << "notices during the shuffle wait for it";
    OBTestPump::runFor(3.0);
    EXPECT_EQ(fromTop(deck->noteCardInfos()), (std::vector<std::string>{"p1", "p2", "p3", "p4", "p5", "p6"}));
    EXPECT_EQ(topNumber(), "1 of 6");
    for (HXNoteCardLayer* card : cardsInTree(deck.get())) EXPECT_EQ(card->animationForKey("shuffleAnimation"), nullptr);
}

// With fewer than two cards shown there is nothing to animate, but the hidden cards still take the new order.
TEST_F(HXNoteCardsControllerTest, TheShuffleOptionOrdersHiddenCardsToo) {
    deck->studyOptions()->setShuffle(true);
    Infos infos;
    for (int64_t page : {4, 1, 3, 2}) infos.push_back(card(page, page == 1 ? 1 : 2));
    deck->setUnfilteredNoteCardInfos(infos);
    deck->studyOptions()->hideAnnotationStyle(2);
    OBTestPump::runFor(1.0);
    ASSERT_EQ(deck->noteCardCount(), 1u);
    deck->studyOptions()->setShuffle(false);
    deck->studyOptions()->showAnnotationStyle(2);
    OBTestPump::runFor(1.0);
    EXPECT_EQ(fromTop(deck->noteCardInfos()), (std::vector<std::string>{"p1", "p2", "p3", "p4"}));
}

}  // namespace

namespace {

double moveDuration(HXNoteCardLayer* card) {
    Ref<UXAnimation> a = card->animationForKey("cardIndexAnimation");
    return a ? a->duration() : -1;
}

// A filter change: leaving cards fly out to the right over 0.5 s, joining ones fly in over 0.5 s, the others
// move to their places over 0.75 s; 0.75 s later the deck rests anew.
TEST_F(HXNoteCardsControllerTest, FilterTransitionTable) {
    struct Case {
        const char* name;
        std::vector<std::pair<int64_t, int32_t>> cards;  // page and style, bottom first
        std::vector<std::string> terms;
        std::function<void(HXStudyOptions*)> before, change;
        size_t out, in, moving;
        std::vector<std::string> fromTop;
    } cases[] = {
        {"hiding a style that holds the top card", {{5, 1}, {4, 2}, {3, 1}, {2, 1}, {1, 2}}, {}, {},
         [](HXStudyOptions* o) { o->hideAnnotationStyle(2); }, 2, 0, 3, {"p2", "p3", "p5"}},
        {"hiding every style", {{3, 1}, {2, 2}, {1, 3}}, {}, {}, [](HXStudyOptions* o) { o->hideAllAnnotationStyles(); }, 3, 0, 1, {"empty"}},
        {"showing a style again", {{4, 1}, {3, 2}, {2, 1}, {1, 2}}, {}, [](HXStudyOptions* o) { o->hideAnnotationStyle(2); },
         [](HXStudyOptions* o) { o->showAnnotationStyle(2); }, 0, 2, 2, {"p1", "p2", "p3", "p4"}},
        {"showing vocabulary over the empty card", {}, {"beta", "Alpha"}, [](HXStudyOptions* o) { o->setShowVocabulary(false); },
         [](HXStudyOptions* o) { o->setShowVocabulary(true); }, 0, 2, 1, {"Alpha", "beta"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        deck->studyOptions()->showAll();
        if (c.before) c.before(deck->studyOptions());
        Infos infos;
        for (const std::string& t : c.terms) infos.push_back(term(t));
        for (auto [page, style] : c.cards) infos.push_back(card(page, style));
        deck->setUnfilteredNoteCardInfos(infos);
        c.change(deck->studyOptions());
        const std::vector<HXNoteCardLayer*> out = filteredOutCards(deck.get());
        EXPECT_EQ(out.size(), c.out);
        for (HXNoteCardLayer* card : out) {
            EXPECT_EQ(card->transformParams().filteredOutDirection, (GFPoint{1, 0}));
            EXPECT_DOUBLE_EQ(moveDuration(card), 0.5);
        }
        size_t in = 0, moving = 0;
        for (const Ref<HXNoteCardLayer>& card : deck->noteCards()) {
            EXPECT_FALSE(card->filteredOut());
            in += moveDuration(card.get()) == 0.5;
            moving += moveDuration(card.get()) == 0.75;
        }
        EXPECT_EQ(in, c.in);
        EXPECT_EQ(moving, c.moving);
        EXPECT_TRUE(deck->hasPendingLayerRecreation());
        OBTestPump::runFor(0.7);
        EXPECT_EQ(filteredOutCards(deck.get()).size(), c.out) << "still flying until the recreation";
        OBTestPump::runFor(0.1);
        EXPECT_FALSE(deck->hasPendingLayerRecreation());
        EXPECT_TRUE(filteredOutCards(deck.get()).empty());
        EXPECT_EQ(cardsInTree(deck.get()).size(), std::min<size_t>(c.fromTop.size(), 4));
        EXPECT_EQ(fromTop(deck->noteCardInfos()), c.fromTop);
        const std::string number = c.fromTop.front() == "empty" ? "" : "1 of " + std::to_string(c.fromTop.size());
        EXPECT_EQ(topNumber(), number);
    }
}

// An empty deck staying empty has nothing to animate: it rests at once.
TEST_F(HXNoteCardsControllerTest, AnEmptyDeckStayingEmptyRestsAtOnce) {
    deck->setUnfilteredNoteCardInfos({card(1, 2)});
    deck->studyOptions()->hideAnnotationStyle(2);
    OBTestPump::runFor(1.0);
    deck->studyOptions()->hideAnnotationStyle(1);
    EXPECT_FALSE(deck->hasPendingLayerRecreation());
    EXPECT_TRUE(filteredOutCards(deck.get()).empty());
    ASSERT_EQ(cardsInTree(deck.get()).size(), 1u);
    EXPECT_TRUE(deck->topNoteCard()->noteCardInfo()->isEmptyCard());
}

// A second change within 0.75 s puts the deck at rest at once and waits its own 0.75 s.
TEST_F(HXNoteCardsControllerTest, ASecondFilterChangeTakesOverTheRecreation) {
    Infos infos;
    for (int64_t page = 6; page >= 1; --page) infos.push_back(card(page, int32_t(page % 3 + 1)));
    deck->setUnfilteredNoteCardInfos(infos);
    deck->studyOptions()->hideAnnotationStyle(1);
    OBTestPump::runFor(0.5);
    ASSERT_FALSE(filteredOutCards(deck.get()).empty());
    deck->studyOptions()->hideAnnotationStyle(2);
    struct Moment {
        double after;  // seconds since the second change
        bool pending;
    } moments[] = {{0.0, true}, {0.5, true}, {0.7, true}, {0.8, false}};
    double now = 0;
    for (const Moment& m : moments) {
        OBTestPump::runFor(m.after - now);
        now = m.after;
        EXPECT_EQ(deck->hasPendingLayerRecreation(), m.pending) << m.after;
    }
    EXPECT_EQ(fromTop(deck->noteCardInfos()), (std::vector<std::string>{"p2", "p5"}));
    EXPECT_EQ(cardsInTree(deck.get()).size(), 2u);
}

// A deck let go with its recreation pending is freed then, and nothing runs on it later.
TEST_F(HXNoteCardsControllerTest, TheDelayedRecreationEndsWithItsDeck) {
    deck->setUnfilteredNoteCardInfos({card(3, 2), card(2, 1), card(1, 2)});
    deck->studyOptions()->hideAnnotationStyle(2);
    ASSERT_TRUE(deck->hasPendingLayerRecreation());
    Weak<HXNoteCardsController> weak(deck.get());
    deck = nullptr;
    EXPECT_FALSE(weak.lock()) << "the pending recreation does not keep the deck";
    OBTestPump::runFor(1.0);

    // A shuffle and a chapter slide let go half-way end quietly too.
    deck = HXNoteCardsController::makeWithDocumentRoot(root.get());
    deck->attachToView(host.get());
    deck->updateFrame_insets_animated_duration(host->bounds(), {58, 64, 30, 64}, false, 0);
    deck->setUnfilteredNoteCardInfos(cards(5));
    deck->shuffleCards();
    weak = Weak<HXNoteCardsController>(deck.get());
    deck = nullptr;
    EXPECT_FALSE(weak.lock());
    OBTestPump::runFor(1.5);
}

// Moving to a later chapter slides the old deck out to the left and the new one in from the right; moving
// back does the reverse. A chapter change cancels a filter change's pending recreation.
TEST_F(HXNoteCardsControllerTest, ChapterTransitionsSlideSideways) {
    studybooktest::StudyBook book;
    ASSERT_TRUE(book.highlight(0, {0, 5}, 2));
    ASSERT_TRUE(book.highlight(0, {10, 5}, 1));
    Ref<HXNoteCardsController> studied = HXNoteCardsController::makeWithDocumentRoot(book.root.get());
    Ref<UXView> view = UXView::make({{0, 0}, {1024, 768}});
    studied->attachToView(view.get());
    studied->updateFrame_insets_animated_duration(view->bounds(), {58, 64, 30, 64}, false, 0);
    studied->updateWithNavigationUnit_contentNode(book.chapter(0), nullptr);
    ASSERT_EQ(studied->noteCardCount(), 2u);
    for (HXNoteCardLayer* card : cardsInTree(studied.get())) EXPECT_EQ(moveDuration(card), -1) << "the first deck comes at rest";

    struct Step {
        size_t chapter;
        double outward;  // where the old deck goes
        size_t oldCards, newCards;
    } steps[] = {{1, -1, 2, 1}, {0, 1, 1, 2}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.chapter);
        if (s.chapter == 1) {
            studied->studyOptions()->hideAnnotationStyle(2);
            ASSERT_TRUE(studied->hasPendingLayerRecreation());
            OBTestPump::runFor(0.1);
        }
        const std::vector<HXNoteCardLayer*> before = cardsInTree(studied.get());
        const std::vector<HXNoteCardLayer*> sentOff = filteredOutCards(studied.get());
        studied->updateWithNavigationUnit_contentNode(book.chapter(s.chapter), nullptr);
        EXPECT_FALSE(studied->hasPendingLayerRecreation());
        size_t out = 0;
        for (HXNoteCardLayer* card : before) {
            if (std::find(sentOff.begin(), sentOff.end(), card) != sentOff.end()) continue;  // the filter change's
            EXPECT_TRUE(card->filteredOut());
            ++out;
            EXPECT_EQ(card->transformParams().filteredOutDirection, (GFPoint{s.outward, 0}));
        }
        EXPECT_GE(out, 1u);
        ASSERT_EQ(studied->noteCards().size(), s.newCards);
        for (const Ref<HXNoteCardLayer>& card : studied->noteCards()) {
            EXPECT_FALSE(card->filteredOut());
            EXPECT_DOUBLE_EQ(moveDuration(card.get()), 0.5);
        }
        OBTestPump::runFor(0.6);
        EXPECT_EQ(cardsInTree(studied.get()).size(), s.newCards);
        EXPECT_TRUE(filteredOutCards(studied.get()).empty());
        studied->studyOptions()->showAll();
        OBTestPump::runFor(0.8);
    }
}

// Zooming out shrinks every card and darkens it; zooming in brings them back from there.
TEST_F(HXNoteCardsControllerTest, ZoomingOutAndIn) {
    deck->setUnfilteredNoteCardInfos(cards(3));
    deck->zoomOutAndFadeCards_duration(false, 0.3);
    for (const Ref<HXNoteCardLayer>& card : deck->noteCards()) {
        EXPECT_DOUBLE_EQ(card->scaleFactor(), 0.85);
        EXPECT_TRUE(card->useDarkerBackground());
    }
    deck->zoomOutAndFadeCards_duration(true, 0.3);
    for (const Ref<HXNoteCardLayer>& card : deck->noteCards()) {
        EXPECT_DOUBLE_EQ(card->scaleFactor(), 1.0);
        EXPECT_FALSE(card->useDarkerBackground());
    }
}

// The options screen's Glossary Terms row, tapped, brings the terms back into a deck that showed none.
TEST_F(HXNoteCardsControllerTest, TappingGlossaryTermsFliesTheTermsIn) {
    deck->studyOptions()->setShowVocabulary(false);
    deck->setUnfilteredNoteCardInfos({term("beta"), term("Alpha")});
    ASSERT_TRUE(deck->topNoteCard()->noteCardInfo()->isEmptyCard());
    options = Ref<HXStudyOptions>(deck->studyOptions());
    present(true);
    UXTableViewCell* row = popover->tableView()->cellForRowAtIndexPath(StudyOptionsTest::row(1).get());
    ASSERT_TRUE(row);
    driver()->tap(middleOf(row));
    EXPECT_TRUE(deck->studyOptions()->showVocabulary());
    size_t flying = 0;
    for (const Ref<HXNoteCardLayer>& card : deck->noteCards()) flying += moveDuration(card.get()) == 0.5;
    EXPECT_EQ(flying, 2u);
    settle();
    EXPECT_EQ(fromTop(deck->noteCardInfos()), (std::vector<std::string>{"Alpha", "beta"}));
    EXPECT_EQ(topNumber(), "1 of 2");
}

}  // namespace

namespace {

// A filter change during a shuffle puts the deck at rest; the shuffle option still works afterwards.
TEST_F(HXNoteCardsControllerTest, AFilterChangeDuringAShuffleLeavesTheOptionWorking) {
    Infos infos;
    for (int64_t page = 6; page >= 1; --page) infos.push_back(card(page, page == 6 ? 2 : 1));
    deck->setUnfilteredNoteCardInfos(infos);
    deck->studyOptions()->setShuffle(true);
    deck->studyOptions()->hideAnnotationStyle(2);
    OBTestPump::runFor(2.0);
    deck->studyOptions()->setShuffle(false);
    ASSERT_TRUE(deck->topNoteCard()->animationForKey("shuffleAnimation")) << "the shuffle notices are heard again";
    OBTestPump::runFor(2.0);
    EXPECT_EQ(fromTop(deck->noteCardInfos()), (std::vector<std::string>{"p1", "p2", "p3", "p4", "p5"}));
}

}  // namespace

namespace {

// The top card's page number and flip glyph: their frames in the host, their pressed looks.
TEST_F(HXNoteCardsControllerTest, TheTopCardsAffordances) {
    deck->setUnfilteredNoteCardInfos(cards(2));
    const GFRect card = deck->frameForTopCardInHostView();
    EXPECT_TRUE(GFRectContainsPoint(card, deckCentre()));
    EXPECT_TRUE(GFRectContainsRect(card, deck->frameForTopCardFlipGlyphInHostView()));
    EXPECT_FALSE(GFRectIsNull(deck->frameForBottomCardInHostView()));
    deck->handleTopCardPageNumberPressed(true);
    deck->handleTopCardFlipAffordancePressed(true);
    EXPECT_TRUE(deck->isTopCardPageNumberPressed());
    EXPECT_TRUE(deck->isTopCardFlipAffordancePressed());
    deck->handleTopCardFlipAffordancePressed(false);
    EXPECT_FALSE(deck->isTopCardFlipAffordancePressed());
}

// A change of the layout scale smaller than a millionth of it keeps the cards' layouts.
TEST_F(HXNoteCardsControllerTest, TinyScaleChangesKeepTheLayouts) {
    deck->setUnfilteredNoteCardInfos(cards(2));
    HXNoteCardLayoutContext* before = deck->topNoteCard()->layoutContext();
    const double scale = deck->layoutScale();
    deck->updateFrame_insets_animated_duration({{0, 0}, {1024 * (1 + 1e-8), 768}}, {58, 64, 30, 64}, false, 0);
    EXPECT_EQ(deck->topNoteCard()->layoutContext(), before);
    EXPECT_EQ(deck->layoutScale(), scale);
    deck->updateFrame_insets_animated_duration({{0, 0}, {900, 700}}, {58, 64, 30, 64}, false, 0);
    EXPECT_NE(deck->topNoteCard()->layoutContext(), before);
    EXPECT_LT(deck->layoutScale(), scale);
}

}  // namespace

// The shuffle's depth moves on a smooth curve through its frames, not straight from frame to frame: mid-shuffle
// the card stands off the line between the two frames it is between.
TEST_F(HXNoteCardsControllerTest, AShufflingCardsDepthFollowsACurveThroughItsFrames) {
    deck->studyOptions()->setShuffle(false);
    deck->setUnfilteredNoteCardInfos(cards(6));
    deck->studyOptions()->setShuffle(true);
    HXNoteCardLayer* card = deck->topNoteCard();
    auto* group = dynamic_cast<UXAnimationGroup*>(card->animationForKey("shuffleAnimation").get());
    ASSERT_TRUE(group && !group->animations().empty());
    auto* depth = dynamic_cast<UXKeyframeAnimation*>(group->animations().front().get());
    ASSERT_TRUE(depth && depth->keyPath() == "zPosition" && depth->values().size() == 4 && depth->keyTimes().size() == 4);
    std::vector<double> z, t;
    for (const OBValue& v : depth->values()) z.push_back(v.doubleValue());
    for (const OBValue& v : depth->keyTimes()) t.push_back(v.doubleValue());
    // The middle segment, half way through its time: the straight line would stand at its eased fraction.
    const double at = (t[1] + t[2]) / 2;
    const double line = z[1] + (z[2] - z[1]) * depth->timingFunctions()[1]->valueAtTime(0.5);
    OBTestPump::runFor(at * group->duration());
    const double shown = card->presentationLayer()->zPosition();
    EXPECT_GT(std::fabs(shown - line), 1) << "frames " << z[0] << ", " << z[1] << ", " << z[2] << ", " << z[3] << "; at " << shown;
    OBTestPump::runFor(3.0);
}
