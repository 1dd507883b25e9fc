/*
 * Checks that the scrolling area moves its content into a real scroll view and back without losing
 * the reader's place. Most tests build a lone area 300 wide and 200 high with the fixture's
 * helper, swap it into a view, set an offset there as a finger would, and read the offset again
 * from the layer after swapping out. The helper lays the area out before returning it, since
 * swapping an area that still needs layout raises an assertion. The last test drives a whole deck
 * with taps and a drag instead.
 */
#include "HXInteractiveScrollLayer.h"

#include "HXNoteCardContentLayer.h"
#include "HXNoteCardDeckTesting.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBBlock.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDNoDefaultImplicitActionScrollLayer.h"
#include "platform/frameworks/rvutility/RVUImage.h"
#include "platform/ui/UXAnimation.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXScrollView.h"

namespace {

// Adds a ready-made area to the deck fixture, so a test can check the layer by itself or on the
// study screen.
class HXInteractiveScrollLayerTest : public notecarddecktest::NoteCardDeckTest {
protected:
    // Builds an area 200 high around plain content of the given height. Each call replaces the
    // fixture's content field, so after a second call that field no longer names the first area's
    // content.
    Ref<HXInteractiveScrollLayer> area(double contentHeight, double padding = 0) {
        Ref<HXInteractiveScrollLayer> l = HXInteractiveScrollLayer::make();
        l->setFrame({{0, 0}, {300, 200}});
        content = UXLayer::make();
        content->setBounds({{0, 0}, {300, contentHeight}});
        l->setContentLayer(content.get());
        l->setBottomContentPadding(padding);
        l->layoutIfNeeded();
        return l;
    }
    // Goes from the container returned by swapIntoView to the scroll view inside it; the two are
    // different views, and offsets are set on the inner one.
    static UXScrollView* scrollIn(UXView* container) { return HXInteractiveScrollLayer::scrollViewOfContainer(container); }
    Ref<UXLayer> content;
};

TEST_F(HXInteractiveScrollLayerTest, PaddingCountsAsContent) {
    struct Case { double height, padding; bool scrolls; };
    // The area is 200 high: content of exactly 200 fits, 201 scrolls by one point, and 190 scrolls
    // too because its 11 of bottom padding makes 201.
    for (Case c : {Case{200, 0, false}, Case{201, 0, true}, Case{190, 11, true}}) EXPECT_EQ(area(c.height, c.padding)->canScroll(), c.scrolls) << c.height;
}

// The reader's offset survives the swap in and out; one left above the top goes back to 0.
TEST_F(HXInteractiveScrollLayerTest, SwappingKeepsTheReadersOffset) {
    Ref<HXInteractiveScrollLayer> l = area(600);
    Ref<UXView> view = l->swapIntoView(nullptr);
    UXScrollView* scroll = scrollIn(view.get());
    ASSERT_TRUE(scroll);
    EXPECT_TRUE(scroll->isScrollEnabled());
    EXPECT_EQ(scroll->contentSize(), (GFSize{300, 600}));
    // With 600 of content in a 200 area offsets run from 0 to 400, so 120 is inside and must come
    // back unchanged.
    scroll->setContentOffset({0, 120});
    l->swapOutOfView(view.get());
    EXPECT_EQ(l->contentOffset(), (GFPoint{0, 120}));
    EXPECT_EQ(content->superlayer(), l->scrollLayer()) << "the content is back in the layer";

    // The second swap must start from the offset kept by the first, not from the top.
    view = l->swapIntoView(nullptr);
    scroll = scrollIn(view.get());
    EXPECT_EQ(scroll->contentOffset(), (GFPoint{0, 120}));
    // An offset of -40 stands for content pulled down past its top. The layer ends at 0 and
    // carries an animation under "scrollBack", so the content slides there instead of jumping.
    scroll->setContentOffset({0, -40});
    l->swapOutOfView(view.get());
    EXPECT_EQ(l->contentOffset(), (GFPoint{0, 0}));
    EXPECT_TRUE(l->scrollLayer()->animationForKey("scrollBack"));

    Ref<HXInteractiveScrollLayer> shortOne = area(100);
    Ref<UXView> fits = shortOne->swapIntoView(nullptr);
    EXPECT_FALSE(scrollIn(fits.get())->isScrollEnabled()) << "a body that fits takes no drags";
    OBAssertionCapture capture;
    // A plain view has no scroll view to take an offset from, so the layer reports it through an
    // assertion, which the capture catches.
    shortOne->swapOutOfView(UXView::make().get());
    EXPECT_TRUE(capture.contains("scrollView"));
}

// An offset left past either end slides back inside; content shorter than the area has nowhere to go but
// the top (its largest offset is 0, never negative, which would push the text down).
TEST_F(HXInteractiveScrollLayerTest, SwappingBackSlidesAnOffsetInside) {
    struct Case { double height, padding, left, kept; };
    // The largest offset is height plus padding less 200, and at least 0. So 600 gives 400 and
    // pulls 500 back to it, 600 with 10 of padding gives 410 and pulls 420 back, and 180 with 20
    // fills the area exactly, leaving 0.
    for (Case c : {Case{100, 0, 30, 0}, Case{100, 0, 0, 0}, Case{100, 0, -25, 0}, Case{180, 20, 15, 0}, Case{600, 0, 500, 400},
                   Case{600, 0, 250, 250}, Case{600, 10, 420, 410}}) {
        Ref<HXInteractiveScrollLayer> l = area(c.height, c.padding);
        Ref<UXView> view = l->swapIntoView(nullptr);
        scrollIn(view.get())->setContentOffset({0, c.left});
        l->swapOutOfView(view.get());
        EXPECT_EQ(l->contentOffset(), (GFPoint{0, c.kept})) << c.height << " from " << c.left;
        // The slide is added only when the offset has to change; one already inside, such as 250,
        // is kept with no animation.
        EXPECT_EQ(bool(l->scrollLayer()->animationForKey("scrollBack")), c.left != c.kept) << c.height << " from " << c.left;
        EXPECT_EQ(content->frame().origin.y, 0.0) << "the content sits at the top of the scrolled area";
    }
}

// The real view matches the drawn one: the container stands where the layer stands, the scroll view takes
// the scroll layer's colour, the fades' heights inset the indicators and image views cover the edges.
TEST_F(HXInteractiveScrollLayerTest, TheRealViewMatchesTheDrawnOne) {
    Ref<HXInteractiveScrollLayer> l = area(600, 0);
    // Moving the area off the origin shows whether the container takes the layer's whole frame or
    // just its size.
    l->setFrame({{20, 30}, {300, 200}});
    Ref<RVUImage> top = RVUImage::imageWithSize_drawnUsingBlock({300, 12}, [](GFContext&) {});
    Ref<RVUImage> bottom = RVUImage::imageWithSize_drawnUsingBlock({300, 18}, [](GFContext&) {});
    l->setTopFadeImage(top.get());
    l->setBottomFadeImage(bottom.get());
    l->setShowFadeImages(true);
    const Ref<GFColor> red = UXColor::redColor()->gfColor();
    // Sent by selector on purpose: the name reaches the scroll layer's colour, while the C++
    // backgroundColor() of the area itself stays null.
    obSend<void>(l.get(), obSel("setBackgroundColor:"), red);
    EXPECT_FALSE(l->backgroundColor()) << "the layer's own background stays clear";
    OBAssertionCapture unlaid;
    // The new frame and fades have not been laid out yet, so this swap must raise the assertion;
    // the layout that follows makes the next one valid.
    l->swapIntoView(nullptr);
    EXPECT_TRUE(unlaid.contains("layer must be laid out before swapping into a view"));
    l->layoutIfNeeded();
    EXPECT_EQ(l->scrollLayer()->backgroundColor().get(), red.get());

    UXScrollView* seen = nullptr;
    OBDictionary options;
    // The block is stored as an object in the options and receives the scroll view during the
    // swap, which lets a caller set it up before the container is returned.
    options.set(HXInteractiveScrollLayer::kScrollViewBlockKey,
                OBValue(Ref<OBObject>(OBBlock::make(std::function<void(UXScrollView*)>([&](UXScrollView* s) { seen = s; })))));
    Ref<UXView> view = l->swapIntoView(&options);
    UXScrollView* scroll = scrollIn(view.get());
    ASSERT_TRUE(scroll);
    EXPECT_EQ(seen, scroll) << "the block hears of the scroll view";
    EXPECT_EQ(view->frame(), (GFRect{{20, 30}, {300, 200}}));
    EXPECT_EQ(scroll->scrollIndicatorInsets().top, 12);
    EXPECT_EQ(scroll->scrollIndicatorInsets().bottom, 18);
    EXPECT_EQ(scroll->layer()->backgroundColor().get(), red.get());
    // The scroll view and two fade images make three subviews. The bottom fade comes last, and
    // being 18 high in a 200 area it starts at 182.
    ASSERT_EQ(view->subviews().size(), 3u);
    EXPECT_TRUE(dynamic_cast<UXImageView*>(view->subviews()[2].get()));
    EXPECT_EQ(view->subviews()[2]->frame(), (GFRect{{0, 182}, {300, 18}}));
    OBAssertionCapture foreign;
    // Being a scroll view is not enough: the layer looks for one inside its own container, so a
    // bare one is refused like any other view.
    l->swapOutOfView(UXScrollView::make({{0, 0}, {10, 10}}).get());
    EXPECT_TRUE(foreign.contains("scrollView")) << "only a container this layer made holds its scroll view";
    l->swapOutOfView(view.get());
}

// Found by name: the class, its fields and operations, and the swapping protocol both layers adopt.
TEST_F(HXInteractiveScrollLayerTest, RegistersWithTheRuntime) {
    OBClass* cls = obClassNamed("HXInteractiveScrollLayer");
    ASSERT_TRUE(cls);
    EXPECT_EQ(cls->superclass(), obClassNamed("RVDNoDefaultImplicitActionLayer"));
    EXPECT_TRUE(cls->conformsTo(obProtocolNamed("HXLayerInteracting")));
    EXPECT_TRUE(obClassNamed("HXInteractiveButtonLayer")->conformsTo(obProtocolNamed("HXLayerInteracting")));
    // Fields and selectors are looked up by string, so renaming one in the registration compiles
    // and shows up only here.
    for (const char* ivar : {"_scrollLayer", "_contentLayer", "_topFadeLayer", "_bottomFadeLayer", "_topFadeImage", "_bottomFadeImage",
                             "_showFadeImages", "_topContentPadding", "_bottomContentPadding"})
        EXPECT_TRUE(cls->ivarNamed(ivar)) << ivar;
    for (const char* sel : {"setContentLayer:", "setTopFadeImage:", "setBottomFadeImage:", "setShowFadeImages:", "setTopContentPadding:",
                            "setBottomContentPadding:", "setBackgroundColor:", "contentSize", "canScroll", "layoutSublayers",
                            "swapIntoView:", "swapOutOfView:"})
        EXPECT_TRUE(cls->instancesRespondToSelector(obSel(sel))) << sel;
}

// On the study screen the resting card's long note scrolls under the finger in a real scroll view; the
// card turning away keeps the place the reader scrolled to, and the note comes back there.
TEST_F(HXInteractiveScrollLayerTest, TheTopCardsLongNoteScrollsUnderTheFinger) {
    std::string words;
    for (int i = 0; i < 600; ++i) words += "remember ";
    // The long note is on the card listed last, which is the one that ends up on top.
    showCards({noteCard(2, "short"), noteCard(1, words)});
    // The tap turns the card to its back, and the wait gives the turn time to end, because the
    // note is in a real scroll view only while the card rests.
    driver()->tap(deckCentre());
    driver()->wait(0.8);
    HXNoteCardLayer* top = deck()->topNoteCard();
    ASSERT_TRUE(top->isFlipped());
    HXInteractiveScrollLayer* note = top->backLayer()->bodyScrollLayer();
    Ref<UXScrollView> scroll(deck()->topScrollView());
    ASSERT_TRUE(scroll) << "the note is swapped into a real scroll view";
    ASSERT_TRUE(note->canScroll());
    EXPECT_EQ(scroll->contentSize(), note->contentSize());

    const GFPoint from = centreInWindow(note);
    driver()->pan(from, {from.x, from.y - 200}, 0.5, 10);
    // The scroll has to come to rest before the offset is read, since the checks below compare it
    // exactly.
    driver()->wait(2.0);
    const GFPoint read = scroll->contentOffset();
    EXPECT_GT(read.y, 150) << "the finger scrolled the note";
    // The furthest resting offset is the content height less the visible height; beyond it the
    // note would still be stretched past its end.
    EXPECT_LE(read.y, scroll->contentSize().height - scroll->bounds().size.height);
    EXPECT_FALSE(deck()->draggingTopCard()) << "a vertical drag is the note's, not the card's";

    driver()->tap(deckCentre());
    driver()->wait(0.8);
    ASSERT_FALSE(top->isFlipped());
    EXPECT_EQ(note->contentOffset(), read) << "the drawn note keeps the reader's place";
    driver()->tap(deckCentre());
    driver()->wait(0.8);
    ASSERT_TRUE(deck()->topScrollView());
    // The scroll view is asked of the deck again, because the earlier one belonged to the card's
    // previous rest.
    EXPECT_EQ(deck()->topScrollView()->contentOffset(), read);
}

}  // namespace
