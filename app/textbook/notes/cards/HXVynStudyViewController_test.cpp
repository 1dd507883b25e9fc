/*
 * Drives the study screen in a visible window with simulated taps, swipes, pans and shakes, then
 * checks the deck and a host that counts Done calls. Most tests start with show, which builds the
 * window, a container and the screen, and fills the deck with made-up cards; the book test builds
 * its own screen over a real chapter instead. Transitions, flips and throws are animated, so a
 * wait stands between each such action and the checks on its result.
 */
#include "HXVynStudyViewController.h"

#include "HXAnnotationNoteCardInfo.h"
#include "HXFlickGestureRecognizer.h"
#include "HXNoteCardLayer.h"
#include "HXNoteCardsController.h"
#include "HXStudyOptions.h"
#include "HXNoteCardContentLayer.h"
#include "HXNoteCardStorageLayer.h"
#include "HXStudyBookTesting.h"
#include "HXStudyOptionsTesting.h"

#include "app/textbook/annotations/HXCachedAnnotation.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvreading/styles/RVWPParagraphStyle.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXTraitCollection.h"

namespace {

using studyoptionstest::StudyOptionsTest;

// Implements just the one required callback; the page number questions fall back to the defaults,
// 0 and an empty string. Counting, rather than setting a flag, shows a Done that arrives twice.
class TStudyHost : public OBObject, public HXVynStudyViewControllerDelegate {
public:
    int done = 0;
    void studyViewControllerIsDone(HXVynStudyViewController*) override { ++done; }
};

// The study screen as the root of a window, its deck given three highlights.
class HXVynStudyViewControllerTest : public StudyOptionsTest {
protected:
    // The base runs first, since the defaults used below belong to it.
    void SetUp() override {
        StudyOptionsTest::SetUp();
        // SetUp runs before each test but the registry is shared by the whole process, so the
        // static limits the class registration to the first run. The returned true only gives the
        // static a value.
        static bool once = [] {
            OBRegistry::shared().def<TStudyHost, OBObject>("TStudyHost").adopts("HXVynStudyViewControllerDelegate");
            return true;
        }();
        (void)once;
        root->setBookUserDefaults(HXBookUserDefaults::makeWithBookID("study-book", defaults.get()));
    }
    // Builds everything afresh, so a test may call it repeatedly. The size classes are optional;
    // without them the screen keeps the traits it gets from its container.
    void show(GFSize size, int cards, std::optional<UXUserInterfaceSizeClass> width = {}, std::optional<UXUserInterfaceSizeClass> height = {}) {
        window = makeVisibleWindow(size);
        container = UXViewController::make();
        window->setRootViewController(container.get());
        study = HXVynStudyViewController::makeWithDocumentRoot(root.get());
        study->setDelegate(host.get());
        container->addChildViewController(study.get());
        std::vector<Ref<UXTraitCollection>> traits;
        if (width) traits.push_back(UXTraitCollection::traitCollectionWithHorizontalSizeClass(*width));
        if (height) traits.push_back(UXTraitCollection::traitCollectionWithVerticalSizeClass(*height));
        // A parent sets override traits for its child, which is why the screen sits in a container
        // here rather than being the window's root. The override is in place before the view is
        // first asked for.
        if (!traits.empty())
            container->setOverrideTraitCollection_forChildViewController(UXTraitCollection::traitCollectionWithTraitsFromCollections(traits).get(),
                                                                           study.get());
        study->view()->setFrame(container->view()->bounds());
        container->view()->addSubview(study->view());
        std::vector<Ref<OBObject>> infos;
        // Counts down because the last info becomes the top card: three cards give pages 3, 2, 1
        // with page 1 on top. Page 2 alone gets style 4, so hiding that style removes exactly one
        // card.
        for (int i = cards; i >= 1; --i) infos.push_back(card(i, i == 2 ? 4 : 1));
        study->noteCardsController()->setUnfilteredNoteCardInfos(infos);
        // Lays out at once, so that the deck has its frames before a test asks for insets or a
        // touch position.
        window->layoutIfNeeded();
    }
    // A card with a note but no passage, which is enough for tests that only count, flip or move
    // cards.
    Ref<OBObject> card(int64_t page, int32_t style) {
        HXCachedAnnotation::Fields f;
        f.annotationStyle = style;
        f.annotationType = 2;
        f.annotationNote = std::string("note ") + std::to_string(page);
        Ref<HXAnnotationNoteCardInfo> info = HXAnnotationNoteCardInfo::make();
        info->setAnnotation(HXCachedAnnotation::makeWithFields(std::move(f)).get());
        info->setPageIndex(page);
        return info;
    }
    GFPoint deckCentre() {
        const GFRect f = study->noteCardsController()->frameForTopCardInHostView();
        // A null target view converts to window coordinates, which is what the driver's touches
        // use.
        return study->view()->convertPoint_toView({GFRectGetMidX(f), GFRectGetMidY(f)}, nullptr);
    }
    HXNoteCardsController* deck() { return study->noteCardsController(); }

    // Declared before root, whose initialiser reads it; members are initialised in this order.
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    // Held by the fixture because the screen keeps its delegate only weakly.
    Ref<TStudyHost> host = adopt(new TStudyHost());
    Ref<UXViewController> container;
    Ref<HXVynStudyViewController> study;
};

TEST_F(HXVynStudyViewControllerTest, InsetsFollowTheCardCountAndSizeClasses) {
    using S = UXUserInterfaceSizeClass;
    // Size and size classes are given separately, so a case can pair any two: 1024 by 768 is
    // measured here as compact both ways.
    struct Case { GFSize size; int cards; std::optional<S> w, h; GFEdgeInsets expected; };
    const S C = UXUserInterfaceSizeClassCompact, R = UXUserInterfaceSizeClassRegular;
    for (Case c : {Case{{1024, 768}, 1, C, C, {58, 64, 30, 64}}, Case{{414, 736}, 3, C, R, {58, 9, 22, 35}},
                   Case{{1366, 1024}, 3, R, R, {58, 85, 40, 85}}, Case{{667, 375}, 3, C, C, {38, 20, 22, 20}},
                   Case{{736, 414}, 3, R, C, {38, 64, 20, 64}}}) {
        show(c.size, c.cards, c.w, c.h);
        const GFEdgeInsets e = study->cardEdgeInsets();
        // The comparison is exact, so the scaled insets must come out as these whole numbers. The
        // width printed on failure differs in each case and so names the one that failed.
        EXPECT_EQ(e.top, c.expected.top) << c.size.width;
        EXPECT_EQ(e.left, c.expected.left) << c.size.width;
        EXPECT_EQ(e.bottom, c.expected.bottom) << c.size.width;
        EXPECT_EQ(e.right, c.expected.right) << c.size.width;
    }
}

// Done does nothing while the screen comes in; the cards fly in one after another and Done leaves after.
TEST_F(HXVynStudyViewControllerTest, DoneWorksOnlyAfterTheInTransition) {
    show({1024, 768}, 3);
    study->transitionInWithCompletion({});
    // Checked with no wait before it: the cards must be out of view as soon as the transition
    // begins, or they would show at rest for a moment before flying in.
    EXPECT_TRUE(deck()->noteCards().front()->flownOut());
    study->done(nullptr);
    EXPECT_EQ(host->done, 0);
    driver()->wait(1.2);
    EXPECT_FALSE(study->isTransitioningInOut());
    for (const Ref<HXNoteCardLayer>& card : deck()->noteCards()) EXPECT_FALSE(card->flownOut());
    study->done(nullptr);
    // One, not two: the Done sent during the transition was dropped, not kept for later.
    EXPECT_EQ(host->done, 1);
    bool out = false;
    study->transitionOutWithCompletion([&] { out = true; });
    // The completion writes to a local by reference, so the wait must let it run before the test
    // ends.
    driver()->wait(1.2);
    EXPECT_TRUE(out);
}

// A tap flips the top card to its note; a flick throws it under the deck; a pan past 50 points drags it.
TEST_F(HXVynStudyViewControllerTest, TapsFlicksAndPansWorkTheDeck) {
    show({1024, 768}, 3);
    // Kept to compare by identity: a flip leaves the same layer on top, a throw puts another one
    // there.
    HXNoteCardLayer* top = deck()->topNoteCard();
    driver()->tap(deckCentre());
    driver()->wait(0.7);
    EXPECT_TRUE(top->isFlipped());
    driver()->tap(deckCentre());
    driver()->wait(0.7);
    EXPECT_FALSE(top->isFlipped());

    // 200 points in 0.1 seconds is 2000 points a second, fast enough for a flick. The pan below
    // covers 400 points in 0.6 seconds, about 667 a second, and throws the card by its distance.
    driver()->swipe(deckCentre(), {-200, 0}, 0.1, 4);
    driver()->wait(0.8);
    EXPECT_NE(deck()->topNoteCard(), top) << "a flick throws the top card";

    HXNoteCardLayer* next = deck()->topNoteCard();
    driver()->pan(deckCentre(), {deckCentre().x + 400, deckCentre().y}, 0.6, 12);
    driver()->wait(0.8);
    EXPECT_NE(deck()->topNoteCard(), next) << "a long pan throws it too";
}

// A shake reshuffles only when the options shuffle; options hiding a colour hide its cards.
TEST_F(HXVynStudyViewControllerTest, ShakeAndOptions) {
    show({1024, 768}, 3);
    // The screen has to have appeared before the first shake, as motion events go to the first
    // responder.
    study->viewDidAppear(false);
    // Held, so a new layer cannot take the old one's address.
    Ref<HXNoteCardLayer> before(deck()->topNoteCard());
    driver()->shake();
    driver()->wait(0.1);
    EXPECT_EQ(deck()->topNoteCard(), before.get()) << "shuffle off: a shake does nothing";
    deck()->studyOptions()->setShuffle(true);
    // Taken again because turning shuffle on may itself redraw the deck, and the check below would
    // then pass without the shake.
    before = Ref<HXNoteCardLayer>(deck()->topNoteCard());
    driver()->shake();
    driver()->wait(0.1);
    // Compares layers, not pages: a shuffle may bring the same page to the top again, but on a new
    // layer.
    EXPECT_NE(deck()->topNoteCard(), before.get()) << "the shuffled deck is drawn anew";
    EXPECT_EQ(deck()->noteCardCount(), 3u);
    deck()->studyOptions()->hideAnnotationStyle(4);
    EXPECT_EQ(deck()->noteCardCount(), 2u) << "the hidden colour's card leaves the deck";
}

}  // namespace

namespace {

// Study mode over a chapter of a real book: the top card shows the passage, a tap turns it to the note.
TEST_F(HXVynStudyViewControllerTest, StudiesAChapterOfTheBook) {
    studybooktest::StudyBook book;
    // The first five characters with a note, which must become the top card; the second highlight
    // has no note.
    ASSERT_TRUE(book.highlight(0, {0, 5}, 1, "remember cells"));
    ASSERT_TRUE(book.highlight(0, {10, 5}, 3));
    window = makeVisibleWindow({1024, 768});
    study = HXVynStudyViewController::makeWithDocumentRoot(book.root.get());
    study->setDelegate(host.get());
    window->setRootViewController(study.get());
    study->updateWithNavigationUnit_title(book.chapter(), "Cells");
    window->layoutIfNeeded();
    study->transitionInWithCompletion({});
    driver()->wait(1.2);
    ASSERT_EQ(deck()->noteCardCount(), 2u);
    // The cast gives null if the body is another kind of layer, and the assertion then stops the
    // test before the storage is read.
    auto* front = dynamic_cast<HXNoteCardStorageLayer*>(deck()->topNoteCard()->frontLayer()->bodyLayer());
    ASSERT_TRUE(front && front->storage());
    EXPECT_EQ(front->storage()->string(), book.storage(0)->string().substr(0, 5));
    driver()->tap(deckCentre());
    driver()->wait(0.6);
    EXPECT_TRUE(deck()->topNoteCard()->isFlipped());
    auto* back = dynamic_cast<HXNoteCardStorageLayer*>(deck()->topNoteCard()->backLayer()->bodyLayer());
    ASSERT_TRUE(back && back->storage());
    EXPECT_EQ(back->storage()->string(), "remember cells");
    study->done(nullptr);
    EXPECT_EQ(host->done, 1);
}

}  // namespace

namespace {

// On a card whose passage scrolls, a sideways drag of up to 50 points is the card's own scrolling; past it
// the scroll view freezes and the card drag starts from an offset of zero.
TEST_F(HXVynStudyViewControllerTest, APanPastFiftyPointsTakesTheCardFromItsScrolling) {
    show({1024, 768}, 2);
    std::string words;
    // 400 times five characters makes 2000, long enough for the passage to overflow the card and
    // scroll.
    for (int i = 0; i < 400; ++i) words += "word ";
    Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(context.get(), false);
    Ref<RVWPStorage> passage = RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(
        context.get(), words, RVWPStorageKindBody, sheet.get(),
        RVWPParagraphStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "Body", nullptr, false).get());
    HXCachedAnnotation::Fields f;
    f.annotationStyle = 1;
    f.annotationType = 2;
    f.annotationStorageRange = {0, passage->length()};
    Ref<HXAnnotationNoteCardInfo> info = HXAnnotationNoteCardInfo::make();
    info->setAnnotation(HXCachedAnnotation::makeWithFields(std::move(f)).get());
    info->setStorage(passage.get());
    // The long passage goes last to be the top card, replacing the cards that show put in.
    deck()->setUnfilteredNoteCardInfos({card(2, 1), info});
    window->layoutIfNeeded();
    // Held: the dragged card leaves its live views, and the scroll view goes with them.
    Ref<UXScrollView> scroll(deck()->topScrollView());
    ASSERT_TRUE(scroll) << "the resting top card scrolls in a real scroll view";
    ASSERT_TRUE(scroll->isScrollEnabled());

    const GFPoint start = deckCentre();
    const size_t finger = driver()->touchDown(start);
    driver()->wait(0.2);
    driver()->touchMove(finger, {start.x + 20, start.y});
    driver()->touchMove(finger, {start.x + 40, start.y});
    driver()->wait(0.05);
    EXPECT_FALSE(deck()->draggingTopCard()) << "40 points sideways leave the card alone";
    // The first position past the 50 point limit, and so the one from which the drag is measured.
    driver()->touchMove(finger, {start.x + 51, start.y});
    driver()->wait(0.05);
    EXPECT_TRUE(deck()->draggingTopCard());
    EXPECT_FALSE(scroll->isScrollEnabled()) << "the scroll view is frozen";
    EXPECT_EQ(deck()->dragOffset(), (GFPoint{0, 0})) << "the drag starts where the card was";
    driver()->touchMove(finger, {start.x + 80, start.y});
    // 80 less the 51 where the drag took hold is 29. Measured from the touch down it would be 80,
    // and the card would jump as the drag began.
    EXPECT_EQ(deck()->dragOffset(), (GFPoint{29, 0}));
    driver()->touchUp(finger);
    driver()->wait(0.6);
    EXPECT_FALSE(deck()->draggingTopCard());
}

}  // namespace
