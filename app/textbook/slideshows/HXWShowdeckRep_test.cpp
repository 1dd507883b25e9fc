// The slide-show widget on a real canvas with the real expanded view: presses that open it, the play button, the
// bar under the show, the hand-over of the one player and layer, and the reader's moves between pages.

#include "app/textbook/slideshows/HXWShowdeckRep.h"

#include "app/textbook/slideshows/CASWXPlayerController.h"
#include "app/textbook/slideshows/CASWXSession.h"
#include "app/textbook/slideshows/HXWShowdeckLayout.h"
#include "app/textbook/slideshows/HXWShowdeckShowRep.h"
#include "app/textbook/slideshows/HXWShowdeckTesting.h"
#include "app/textbook/slideshows/HXWTransportControlLayout.h"
#include "app/textbook/slideshows/HXWTransportControlRep.h"
#include "app/textbook/slideshows/SWXEvent.h"
#include "app/textbook/slideshows/SWXLegacyShowTesting.h"
#include "app/textbook/slideshows/SWXMovie.h"
#include "app/textbook/slideshows/SWXGLTransitionRenderer.h"
#include "app/textbook/slideshows/SWXSession.h"
#include "app/textbook/slideshows/SWXZinjoPlayerController.h"
#include "app/textbook/slideshows/SWXZinjoShowTesting.h"
#include "app/textbook/slideshows/SWXZinjoSlide.h"
#include "app/textbook/slideshows/animations/transitions/SWTransitionWipe.h"
#include "app/textbook/widgets/HXVantageChangeInitiator.h"
#include "app/textbook/widgets/HXVantageChangeMaster.h"
#include "app/textbook/widgets/canvas/HXWButtonControlRep.h"
#include "app/textbook/widgets/drawables/HXWExpandedHostTesting.h"
#include "app/textbook/widgets/drawables/HXWVynExpandedViewController.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/rvreading/gl/RVDGLLayer.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/frameworks/rvreading/persistence/RVKApplicationDelegate.h"
#include "platform/media/OBFakePlaybackEngine.h"
#include "platform/media/OBPlaybackEngine.h"
#include "platform/draw/GFImage.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXPlayerLayer.h"

#include <gtest/gtest.h>

using namespace hxwtest;

namespace {

// The page's widget host: whether widgets take touches on the page.
class TWidgetHost : public OBObject {
public:
    bool allowsInteraction = true;
    bool allowInteraction(OBObject*) const { return allowsInteraction; }
    bool allowAutoplay(OBObject*) const { return true; }
};

// The book's navigator as far as the show asks it: the page the reader is on.
class TNavigator : public OBObject, public HXVantageChangeInitiator {
public:
    uint64_t page = 0;
    uint64_t currentAbsolutePageIndex() const { return page; }
    OBObject* documentNavigator() override { return this; }
};

// The application as the book sets it: it accepts the book's own scheme and the web's, and opens what it is given.
class TApplication : public RVAApplicationDelegate {
public:
    std::set<std::string> schemes() { return {"folians", "https"}; }
    bool open(OBURL* url) {
        opened.push_back(url ? url->absoluteString() : std::string());
        return true;
    }
    std::vector<std::string> opened;
};

// The links the canvas controller was asked to follow in the book.
std::vector<std::string>& followedInBook() {
    static std::vector<std::string> urls;
    return urls;
}
void followInBook(OBObject*, OBSel, OBURL* url) { followedInBook().push_back(url ? url->absoluteString() : std::string()); }

void registerDoubles() {
    static const bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TApplication, RVAApplicationDelegate>("THXWShowdeckApplication")
            .dispatched("validURLSchemes", &TApplication::schemes)
            .dispatched("openURL:", &TApplication::open);

        r.def<TWidgetHost, OBObject>("THXWShowdeckWidgetHost")
            .adopts("HXWWidgetHost")
            .exposed("widgetHostingAllowInteractionOnPageForRep:", &TWidgetHost::allowInteraction)
            .exposed("widgetHostingAllowAutoplayForRep:", &TWidgetHost::allowAutoplay);
        r.def<TNavigator, OBObject>("THXWShowdeckNavigator")
            .adopts(HXVantageChangeInitiatorProtocol)
            .exposed("documentNavigator", &TNavigator::documentNavigator)
            .exposed("currentAbsolutePageIndex", &TNavigator::currentAbsolutePageIndex);
        return true;
    }();
    (void)once;
}

class HXWShowdeckRepTest : public ExpandedHostCanvasTest {
protected:
    void SetUp() override {
        registerDoubles();
        ExpandedHostCanvasTest::SetUp();
        // The page's controller follows links in the book (its class is registered by the canvas test).
        static const bool follows = (OBRegistry::shared().extend<TPressingController>().function("handleHyperlinkWithURL:", &followInBook), true);
        (void)follows;
        icc->setDelegate(widgetHost.get());
    }
    void TearDown() override {
        icc->setInfosToDisplay({});
        icc->layoutIfNeeded();
        ExpandedHostCanvasTest::TearDown();
        OBTestPump::drain();
    }
    std::string bundle(int slides) {
        const std::string name = "show" + std::to_string(++made);
        folder.writeJSON(name + "/swx.json", hxwLegacySlides(slides));
        return folder.path() + "/" + name;
    }
    HXWShowdeckRep* showDeck(HXWShowdeckInfo* info, GFSize canvasSize = {400, 300}) {
        icc->canvas()->setUnscaledSize(canvasSize);
        icc->setInfosToDisplay({Ref<RVDInfo>(info)});
        icc->layoutIfNeeded();
        OBTestPump::drain();
        auto* rep = dynamic_cast<HXWShowdeckRep*>(icc->repForInfo(info));
        host->pageRep = rep;
        return rep;
    }
    HXWShowdeckRep* present(OBObject* from) {
        expanded = HXWVynExpandedViewController::makeWithDocumentRoot_expandableRep_delegate(nullptr, from, host.get());
        expanded->presentExpandedAnimatedWithCompletionBlock([] {});
        OBTestPump::runFor(1.0);
        if (expanded->expandedRepControllerState32() != 2) return nullptr;
        return dynamic_cast<HXWShowdeckRep*>(expanded->expandedRep());
    }
    static std::string counter(HXWShowdeckRep* rep) {
        HXWTransportControlRep* bar = rep ? rep->transportControlRep() : nullptr;
        return bar ? bar->stringForLabelControl(nullptr) : std::string("(no bar)");
    }
    static HXWButtonControlRep* barButton(HXWShowdeckRep* rep, uint64_t tag) {
        HXWTransportControlRep* bar = rep ? rep->transportControlRep() : nullptr;
        if (!bar) return nullptr;
        for (const Ref<RVDRep>& child : bar->childReps())
            if (auto* button = dynamic_cast<HXWButtonControlRep*>(child.get()))
                if (auto* l = dynamic_cast<HXWButtonControlLayout*>(button->layout()); l && l->tag() == tag) return button;
        return nullptr;
    }
    static SWXPlayerControllerProtocol* playerOf(HXWShowdeckRep* rep) {
        HXWShowdeckShowRep* show = rep ? rep->showRep() : nullptr;
        return show ? show->player() : nullptr;
    }

    SWXTestFolder folder;
    Ref<TWidgetHost> widgetHost = adopt(new TWidgetHost());
    int made = 0;
};

}  // namespace

// Below 960 x 660 points a press opens the widget expanded; at that size only when the page keeps widgets' touches.
TEST_F(HXWShowdeckRepTest, APressExpandsAWidgetBelowTheSizeLimitOrWhenThePageKeepsTheTouches) {
    struct Case {
        GFSize size;
        bool allowsOnPage, acts;
    } cases[] = {{{959, 700}, true, true}, {{1000, 659}, true, true}, {{960, 660}, true, false}, {{960, 660}, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width << " x " << c.size.height << " allowed " << c.allowsOnPage);
        widgetHost->allowsInteraction = c.allowsOnPage;
        Ref<HXWShowdeckInfo> info = hxwShowdeckInfo(context.get(), bundle(2), {{0, 0}, c.size});
        HXWShowdeckRep* rep = showDeck(info.get(), {1200, 900});
        ASSERT_TRUE(rep);
        EXPECT_TRUE(rep->meetsStageDimensionRequirementForExpanded() == (c.size.width < 960 || c.size.height < 660));
        EXPECT_EQ(rep->wantsPressAction(), c.acts);
        EXPECT_EQ(rep->wantsPressAnimation(), !c.allowsOnPage);
        EXPECT_EQ(rep->pressableAction(), 2) << "the press presents it expanded";
    }
}

// With the page keeping widgets' touches, a tap on the show presses the widget; the real expanded view then takes
// the one player and layer, starts the show, and gives both back on closing.
TEST_F(HXWShowdeckRepTest, ATapOpensItExpandedPlayingWithTheSamePlayerAndLayer) {
    widgetHost->allowsInteraction = false;
    Ref<HXWShowdeckInfo> info = hxwShowdeckInfo(context.get(), bundle(3), {{50, 50}, {200, 180}});
    HXWShowdeckRep* pageRep = showDeck(info.get());
    ASSERT_TRUE(pageRep && pageRep->showRep());
    HXWShowdeckShowRep* pageShow = pageRep->showRep();
    Ref<OBObject> player(pageShow->swxPlayer());
    Ref<UXLayer> layer(pageShow->showLayer());
    ASSERT_TRUE(player && layer);
    EXPECT_EQ(layer->superlayer(), icc->canvasView()->canvasLayer()) << "drawn on the page";
    EXPECT_FALSE(playerOf(pageRep)->isPlaying()) << "prepared, waiting";

    tapOnCanvas({150, 120});
    ASSERT_EQ(controller()->pressed.size(), 1u);
    EXPECT_EQ(controller()->pressed.front(), static_cast<OBObject*>(pageRep));
    EXPECT_FALSE(playerOf(pageRep)->isPlaying()) << "the tap is the widget's, not the show's";
    EXPECT_EQ(playerOf(pageRep)->transportControlSlaveIndex(), 0u);

    HXWShowdeckRep* rep = present(pageRep);
    ASSERT_TRUE(rep);
    ASSERT_TRUE(rep->showRep());
    EXPECT_TRUE(rep->isExpanded());
    EXPECT_TRUE(rep->showRep()->ownsShow());
    EXPECT_FALSE(pageShow->ownsShow());
    EXPECT_EQ(rep->showRep()->swxPlayer(), player.get());
    EXPECT_EQ(rep->showRep()->showLayer(), layer.get());
    EXPECT_TRUE(playerOf(rep)->isPlaying()) << "it starts by itself once expanded";
    EXPECT_EQ(playerOf(rep)->swxPlayerControllerDelegate().get(), static_cast<OBObject*>(rep->showRep()));
    // Expanded, the show is fitted and centred in the widget's bounds, and neither button nor bar is laid out.
    HXWShowdeckLayout* l = rep->showdeckLayout();
    const GFRect bounds = l->geometry()->frame();
    const GFRect show = l->showFrame();
    EXPECT_NEAR(show.size.width / show.size.height, 400.0 / 300.0, 1e-3);
    EXPECT_NEAR(GFRectGetMidX(show), GFRectGetMidX(bounds), 0.5);
    EXPECT_NEAR(GFRectGetMidY(show), GFRectGetMidY(bounds), 0.5);
    EXPECT_TRUE(show.size.width == bounds.size.width || show.size.height == bounds.size.height);
    EXPECT_TRUE(obSend<std::vector<Ref<RVDLayout>>>(l, obSel("additionalLayouts")).empty());

    playerOf(rep)->transportControlSlaveGotoNext();
    OBTestPump::runFor(0.5);
    expanded->dismissExpandedAnimatedWithCompletionBlock([] {});
    OBTestPump::runFor(1.0);
    ASSERT_EQ(expanded->expandedRepControllerState32(), 4) << "closed";
    EXPECT_TRUE(pageShow->ownsShow());
    EXPECT_EQ(pageShow->swxPlayer(), player.get());
    EXPECT_EQ(pageShow->showLayer(), layer.get());
    EXPECT_EQ(playerOf(pageRep)->transportControlSlaveIndex(), 1u) << "played on where it was";
    icc->layoutIfNeeded();
    EXPECT_EQ(layer->superlayer(), icc->canvasView()->canvasLayer()) << "back on the page";
    expanded->teardown();
    OBTestPump::drain();
    EXPECT_FALSE(static_cast<CASWXPlayerController*>(player.get())->isTransitioningToStop()) << "the expanded rep's removal left it";
}

// The bar reads the show's place; the play button goes once the show plays; a tap on the show steps it.
TEST_F(HXWShowdeckRepTest, TheBarUnderTheShowAndThePlayButton) {
    Ref<HXWShowdeckInfo> info = hxwShowdeckInfo(context.get(), bundle(3), {{50, 50}, {200, 180}});
    HXWShowdeckRep* rep = showDeck(info.get());
    ASSERT_TRUE(rep);
    HXWShowdeckLayout* l = rep->showdeckLayout();
    ASSERT_TRUE(l->transportControlLayout() && l->transportControlLayout()->geometry());
    EXPECT_EQ(l->transportControlLayout()->geometry()->frame(), (GFRect{{0, 150}, {200, 30}})) << "30 high, under the show";
    EXPECT_EQ(counter(rep), "1/3");
    ASSERT_TRUE(barButton(rep, HXWTransportControlLayout::kPreviousTag));
    EXPECT_EQ(rep->transportControlRep()->buttonControlState(barButton(rep, HXWTransportControlLayout::kPreviousTag)), 2) << "disabled";
    EXPECT_TRUE(l->p_shouldShowPlayButton());
    ASSERT_EQ(obSend<std::vector<Ref<RVDLayout>>>(l, obSel("additionalLayouts")).size(), 2u);

    tapOnCanvas({150, 100});  // the play button over the show
    icc->layoutIfNeeded();
    EXPECT_TRUE(playerOf(rep)->isPlaying());
    EXPECT_TRUE(l->playButtonHidden());
    EXPECT_EQ(obSend<std::vector<Ref<RVDLayout>>>(l, obSel("additionalLayouts")).size(), 1u) << "only the bar";

    tapOnCanvas({150, 100});  // now on the show
    OBTestPump::runFor(0.5);
    icc->layoutIfNeeded();
    EXPECT_EQ(playerOf(rep)->transportControlSlaveIndex(), 1u);
    EXPECT_EQ(counter(rep), "2/3");
    rep->handleNavigatePreviousCommand();
    OBTestPump::runFor(0.5);
    EXPECT_EQ(counter(rep), "1/3");
    // A tap beside the show (on the bar's row but past it) is not the show's.
    HXWShowdeckShowRep* show = rep->showRep();
    Ref<RVDGesture> outside = RVDGesture::makeWithKind(std::string(RVWPImmediateSingleTap));
    outside->setBoundsLocation(icc->convertUnscaledToBoundsPoint({300, 100}));
    EXPECT_FALSE(show->canHandleGesture(outside.get()));
}

// With autoplay and a regular presentation the play button never shows; in a compact one it shows until play.
TEST_F(HXWShowdeckRepTest, WithAutoplayThePlayButtonShowsOnlyWhenCompact) {
    struct Case {
        bool autoplay, compact, shows;
    } cases[] = {{false, false, true}, {true, false, false}, {true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "autoplay " << c.autoplay << " compact " << c.compact);
        controller()->compactWidth = c.compact;
        Ref<HXWShowdeckInfo> info = hxwShowdeckInfo(context.get(), bundle(2), {{50, 50}, {200, 180}}, false, c.autoplay);
        HXWShowdeckRep* rep = showDeck(info.get());
        ASSERT_TRUE(rep);
        EXPECT_EQ(rep->showdeckLayout()->p_shouldShowPlayButton(), c.shows);
        rep->autoplayStart();
        EXPECT_TRUE(playerOf(rep)->isPlaying());
        EXPECT_FALSE(rep->showdeckLayout()->p_shouldShowPlayButton());
        rep->autoplayStop();
        EXPECT_FALSE(playerOf(rep)->isPlaying());
        EXPECT_EQ(rep->showdeckLayout()->p_shouldShowPlayButton(), c.shows) << "stopped, as before";
    }
}

// Scrolling away pauses the show's media; scrolling back to the page it was started on resumes them; a third page
// does nothing more. A book opening touches nothing.
TEST_F(HXWShowdeckRepTest, ScrollingAwayPausesTheShowAndComingBackResumesIt) {
    Ref<TNavigator> navigator = adopt(new TNavigator());
    Ref<HXWShowdeckInfo> info = hxwShowdeckInfo(context.get(), bundle(2), {{50, 50}, {200, 180}});
    HXWShowdeckRep* rep = showDeck(info.get());
    ASSERT_TRUE(rep);
    HXWShowdeckShowRep* show = rep->showRep();
    auto move = [&](uint64_t page, std::string_view reason) {
        navigator->page = page;
        HXPostVantageNotification(HXVantageWillChangeNotification, navigator.get(), reason);
        HXPostVantageNotification(HXVantageDidChangeNotification, navigator.get(), reason);
    };
    move(4, HXVantageChangeReasonBookOpen);
    EXPECT_EQ(show->currentAbsolutePageIndex(), 4u);
    rep->p_play();
    EXPECT_EQ(show->playingOnAbsolutePageIndex(), 4u);
    move(5, HXVantageChangeReasonScrolling);
    EXPECT_TRUE(show->wasStoppedByScrolling());
    move(6, HXVantageChangeReasonScrolling);
    EXPECT_TRUE(show->wasStoppedByScrolling()) << "a third page does nothing more";
    move(4, HXVantageChangeReasonScrolling);
    EXPECT_FALSE(show->wasStoppedByScrolling()) << "resumed on its own page";
    move(4, HXVantageChangeReasonScrolling);
    EXPECT_FALSE(show->wasStoppedByScrolling());
    move(7, HXVantageChangeReasonNavigation);
    EXPECT_TRUE(show->wasStoppedByScrolling()) << "a jump elsewhere pauses too";
}

// A newer show with a soundtrack and a movie on its second slide, on the fake media engine: scrolling away pauses
// the movie and the soundtrack, coming back resumes both.
TEST_F(HXWShowdeckRepTest, ScrollingAwayPausesANewerShowsMovieAndSoundtrack) {
    using namespace swxtest;
    OBPlaybackEngine::setUsesFakeEngine(true);
    const std::string show = writeShow(folder, {{"one", {event({fadeEffect("1", 0.2)})}, {}},
                                                {"two", {event({movieEffect("1", "clip")})}, {{"clip", "clip.ogg"}}}},
                                       320, 240, true);
    Ref<TNavigator> navigator = adopt(new TNavigator());
    navigator->page = 4;
    HXPostVantageNotification(HXVantageDidChangeNotification, navigator.get(), HXVantageChangeReasonBookOpen);
    Ref<HXWShowdeckInfo> info = hxwShowdeckInfo(context.get(), show, {{50, 50}, {200, 180}});
    HXWShowdeckRep* rep = showDeck(info.get());
    ASSERT_TRUE(rep && rep->showRep());
    auto* player = dynamic_cast<SWXZinjoPlayerController*>(rep->showRep()->swxPlayer());
    ASSERT_TRUE(player) << "the newer player";
    HXWShowdeckShowRep* deckShow = rep->showRep();
    auto move = [&](uint64_t page) {
        navigator->page = page;
        HXPostVantageNotification(HXVantageDidChangeNotification, navigator.get(), HXVantageChangeReasonScrolling);
    };
    move(4);
    rep->p_play();
    OBTestPump::runFor(0.3);
    // Tap by tap to the second slide's movie, which then holds the slide.
    SWXZinjoSlide* two = nullptr;
    for (int tap = 0; tap < 4 && !(two && two->containsMovie()); ++tap) {
        player->gotoNextEvent();
        OBTestPump::runFor(0.5);
        two = player->session()->currentSlide();
    }
    ASSERT_TRUE(two && two->containsMovie());
    EXPECT_EQ(player->transportControlSlaveIndex(), 1u);
    SWXMovie* soundtrack = player->session()->soundtrack();
    ASSERT_TRUE(soundtrack);
    EXPECT_FALSE(soundtrack->isPaused());
    EXPECT_FALSE(two->mediaPlaybackIsPaused());

    move(5);
    EXPECT_TRUE(deckShow->wasStoppedByScrolling());
    EXPECT_TRUE(two->mediaPlaybackIsPaused()) << "the movie";
    EXPECT_TRUE(soundtrack->isPaused()) << "the soundtrack";
    move(4);
    EXPECT_FALSE(deckShow->wasStoppedByScrolling());
    EXPECT_FALSE(two->mediaPlaybackIsPaused());
    EXPECT_FALSE(soundtrack->isPaused());

    icc->setInfosToDisplay({});
    icc->layoutIfNeeded();
    OBFakePlaybackEngine::forgetDescriptions();
    OBPlaybackEngine::setUsesFakeEngine(false);
}

// A link the player did not follow itself: into the book (the book's scheme, no host) on a later turn through the
// canvas controller; another accepted scheme, or a host, to the application (declined); others not at all.
TEST_F(HXWShowdeckRepTest, TheShowsLinksGoIntoTheBookOrToTheApplication) {
    Ref<TApplication> app = adopt(new TApplication());
    RVKApplicationDelegate::setSurrogateDelegate(app.get());
    followedInBook().clear();
    Ref<HXWShowdeckInfo> info = hxwShowdeckInfo(context.get(), bundle(2), {{50, 50}, {200, 180}});
    HXWShowdeckRep* rep = showDeck(info.get());
    ASSERT_TRUE(rep && rep->showRep());
    struct Case {
        const char* url;
        bool handled;
        const char* opened;
    } cases[] = {{"folians:/chapter2#p4", true, ""},
                 {"FOLIANS:/chapter3", true, ""},
                 {"folians://another.book/chapter1", false, "folians://another.book/chapter1"},
                 {"https://example.org/page", false, "https://example.org/page"},
                 {"ftp://example.org/file", false, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        app->opened.clear();
        Ref<OBURL> url = OBURL::URLWithString(c.url);
        ASSERT_TRUE(url);
        EXPECT_EQ(rep->showRep()->swxPlayer_handleURL(rep->showRep()->swxPlayer(), url), c.handled);
        EXPECT_EQ(app->opened, std::string(c.opened).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.opened});
    }
    EXPECT_TRUE(followedInBook().empty()) << "on a later turn";
    OBTestPump::drain();
    EXPECT_EQ(followedInBook(), (std::vector<std::string>{"folians:/chapter2#p4", "FOLIANS:/chapter3"}));
    // Another sender, or another widget's show rep, is not this widget's show.
    EXPECT_FALSE(rep->showRep()->swxPlayer_handleURL(rep, OBURL::URLWithString("folians:/chapter2")));
    EXPECT_FALSE(rep->showdeckShowRep_handleURL(rep, OBURL::URLWithString("folians:/chapter2").get()));
    RVKApplicationDelegate::setSurrogateDelegate(nullptr);
}

// A swipe left anywhere on the canvas view steps the show on; a swipe right goes back a slide.
TEST_F(HXWShowdeckRepTest, SwipesOnTheCanvasStepTheShow) {
    Ref<HXWShowdeckInfo> info = hxwShowdeckInfo(context.get(), bundle(3), {{50, 50}, {200, 180}});
    HXWShowdeckRep* rep = showDeck(info.get());
    ASSERT_TRUE(rep);
    rep->p_play();
    auto swipe = [&](GFFloat from, GFFloat to) {
        const size_t finger = touch->touchDown({from, 280});
        for (int step = 1; step <= 4; ++step) {
            touch->wait(0.02);
            touch->touchMove(finger, {from + (to - from) * step / 4, 280});
        }
        touch->touchUp(finger);
        OBTestPump::runFor(0.5);
    };
    swipe(380, 100);  // below the widget: the recognizers are the canvas view's
    EXPECT_EQ(playerOf(rep)->transportControlSlaveIndex(), 1u);
    swipe(100, 380);
    EXPECT_EQ(playerOf(rep)->transportControlSlaveIndex(), 0u);
}

// A legacy show end to end on the fake media engine: its textures drawn, a link to a slide, the exit link, a movie
// on its event stopped by a tap that leaves its poster, the soundtrack, looping back to the start and the thumbnail.
TEST_F(HXWShowdeckRepTest, ALegacyShowPlaysEndToEnd) {
    using namespace swxlegacy;
    OBPlaybackEngine::setUsesFakeEngine(true);
    Show s;
    s.textures = {texture("slide0", "img/slide0.png", 400, 300, 0xFF0000), texture("slide1", "img/slide1.png", 400, 300, 0x00FF00),
                  texture("slide2", "img/slide2.png", 400, 300, 0x0000FF), texture("clip", "img/poster.png", 160, 90, 0xFFFF00, "media/clip.mov"),
                  texture("music", "", 0, 0, 0, "media/sound.ogg"), texture("thumbnail", "img/thumb.png", 40, 30, 0xFF00FF)};
    s.events = {event({state("slide0")}, {fade("slide0", 0.2)}, false,
                      {link(rect(0, 0, 100, 100), "?slide=3"), link(rect(300, 0, 100, 100), "?action=exitpresentation")}),
                event({state("slide1"), state("clip", 1)}, {movieStart(0)}),
                event({state("slide1")}, {transition("orivane:wipe", "slide1", "slide2", 2)}),
                event({state("slide0")}, {})};
    s.firstEvents = {0, 1, 2, 3};
    s.looping = true;
    s.soundtrack = "music";
    s.soundTrackMode = 1;
    const std::string bundlePath = writeShow(folder, s, "legacy");
    OBFakeMediaDescription clip;
    clip.duration = 5;
    clip.tracks = {{1, std::string(OBMediaTypeVideo), "", ""}};
    clip.frameColor = {10, 200, 30, 255};
    OBFakePlaybackEngine::describe(OBURL::fileURLWithPath(bundlePath + "/media/clip.mov")->absoluteString(), clip);

    Ref<HXWShowdeckInfo> info = hxwShowdeckInfo(context.get(), bundlePath, {{50, 50}, {200, 180}});
    HXWShowdeckRep* rep = showDeck(info.get());
    ASSERT_TRUE(rep && rep->showRep());
    auto* player = dynamic_cast<CASWXPlayerController*>(rep->showRep()->swxPlayer());
    ASSERT_TRUE(player) << "the legacy player";
    UXLayer* show = rep->showRep()->showLayer();
    auto colourOf = [&](size_t index) -> std::string {
        if (index >= show->sublayers().size()) return "none";
        Ref<GFImage> image = obCast<GFImage>(show->sublayers()[index]->contents());
        if (!image) return "no image";
        const GFPixel c = image->pixelAt(image->width() / 2, image->height() / 2);
        return std::string(c.red > 128 ? "r" : "") + (c.green > 128 ? "g" : "") + (c.blue > 128 ? "b" : "");
    };
    auto event = [&] { return player->session()->currentEventIndex(); };
    // Show points to the canvas: the 400 x 300 show drawn 200 x 150 at (50, 50).
    auto tapShow = [&](GFPoint at) { tapOnCanvas({50 + at.x / 2, 50 + at.y / 2}); };
    EXPECT_EQ(colourOf(0), "r") << "the first slide's texture, drawn";

    tapOnCanvas({150, 125});  // the play button
    EXPECT_TRUE(player->isPlaying());
    ASSERT_TRUE(player->soundTrack());
    EXPECT_TRUE(player->isBackgroundSoundPlaying());
    EXPECT_EQ(player->soundTrack()->looping(), SWXMovie::LoopingRepeat);

    tapShow({20, 20});  // "?slide=3"
    EXPECT_EQ(event(), 2u) << "slide 3's first event";
    EXPECT_EQ(colourOf(0), "g");
    player->transportControlSlaveGotoFirst();
    EXPECT_EQ(event(), 0u);
    EXPECT_EQ(player->session()->playbackState(), CASWXPlaybackStatePrepared) << "back to the start, prepared";
    tapShow({350, 20});  // the exit link: the show may end by itself, so the link is all
    EXPECT_EQ(event(), 0u);
    EXPECT_EQ(player->session()->playbackState(), CASWXPlaybackStatePrepared);

    // On to the movie's event: a tap starts the movie over its object.
    tapShow({200, 200});
    OBTestPump::runFor(0.3);
    EXPECT_EQ(event(), 1u);
    EXPECT_EQ(colourOf(0), "g");
    EXPECT_EQ(colourOf(1), "rg") << "the clip's poster texture";
    tapShow({200, 200});
    SWXEvent* movieEvent = player->session()->currentEvent();
    ASSERT_TRUE(movieEvent && movieEvent->containsMovie());
    EXPECT_TRUE(movieEvent->isMoviePlaying());
    EXPECT_FALSE(movieEvent->movie()->playerLayer()->isHidden());

    // A tap stops it, leaving its last frame, and the next event is shown and played at once.
    bool posterShown = false;
    Ref<OBObject> token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        kRVWTransportControlSlaveDidUpdateNotification, player, nullptr, [&](OBNotification*) {
            for (const auto& l : show->sublayers())
                if (l->name() == "posterImage" && obCast<GFImage>(l->contents())) posterShown = true;
        });
    tapShow({200, 200});
    OBNotificationCenter::defaultCenter()->removeObserver(token.get());
    EXPECT_TRUE(posterShown);
    // The third slide's wipe through the GL transition renderer, from the second slide to the third.
    SWXEvent* wipeEvent = player->session()->currentEvent();
    ASSERT_TRUE(wipeEvent && wipeEvent->renderer());
    Ref<SWXGLTransitionRenderer> renderer(wipeEvent->renderer());
    EXPECT_TRUE(dynamic_cast<SWTransitionWipe*>(renderer->plugin())) << "the real wipe";
    EXPECT_GT(renderer->percent(), 0);
    EXPECT_LT(renderer->percent(), 1);
    EXPECT_TRUE(dynamic_cast<RVDGLLayer*>(show->sublayers().back().get())) << "drawn in GL over the show";
    OBTestPump::runFor(2.2);
    EXPECT_TRUE(renderer->animationRanToCompletion());
    EXPECT_EQ(renderer->percent(), 1);
    EXPECT_EQ(event(), 3u) << "the wipe played, the last is the final picture";
    EXPECT_EQ(colourOf(0), "r");

    // A looping show starts over from its final picture, playing on (a swipe's step).
    player->gotoNextEvent();
    EXPECT_EQ(event(), 0u);
    EXPECT_TRUE(player->isPlaying());

    // The thumbnail takes the show's place.
    player->showThumbnail();
    ASSERT_EQ(show->sublayers().size(), 1u);
    EXPECT_EQ(colourOf(0), "rb");
    EXPECT_EQ(show->sublayers()[0]->frame(), show->bounds());

    // Scrolling away pauses the soundtrack; ending stops it.
    player->pauseMediaPlayback();
    EXPECT_TRUE(player->soundTrack()->isPaused());
    player->resumeMediaPlayback();
    EXPECT_FALSE(player->soundTrack()->isPaused());
    EXPECT_TRUE(player->isPlaying());
    player->endshow();
    EXPECT_FALSE(player->soundTrack());
    icc->setInfosToDisplay({});
    icc->layoutIfNeeded();
    OBFakePlaybackEngine::forgetDescriptions();
    OBPlaybackEngine::setUsesFakeEngine(false);
}
