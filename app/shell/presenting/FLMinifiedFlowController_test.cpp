/*
 * Drives the mini bar's flow with a recording mini player, a fixed-size main screen and a real
 * container view, then checks frames, notifications and the messages the player hears. The fakes
 * enter the object registry on their first make, because parts of them are reached by selector or
 * protocol name and not by C++ type. A test installs a presenter through the flow, then reports
 * opens and closes or calls the animator methods, and compares the bar's place with two frames
 * worked out from one guide and one height. Bar changes made through toggling or open and close
 * reports are animated, so the run loop is pumped before their result is read.
 */
#include "app/shell/presenting/FLMinifiedFlowController.h"

#include "app/shell/presenting/FLMinifiedAssetPresenter.h"
#include "app/shell/presenting/FLPresentingTesting.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/frameworks/vxcommoncore/BCMutableFutureValue.h"
#include "platform/ui/UXView.h"

namespace {

// The audiobook mini bar of a book (the audiobook's mini player is not in this system): a bar of a height.
class TMinibar : public UXViewController {
public:
    // With the guide at 600, a height of 64 puts the top of a shown bar at 600 - 64 = 536, the y
    // the frame checks expect.
    double height = 64;
    // Not virtual, so the flow's side can find it only through the selector registered in
    // TMiniPlayer::make; renaming the selector there cuts the height off.
    double minifiedViewControllerMinibarHeight() { return height; }
};

// The mini player the book's helper would give, recording what it is told.
class TMiniPlayer : public OBObject {
public:
    // Messages in order of arrival. Tests compare the whole list, so a repeated or extra message
    // fails them as well as a lacking one.
    std::vector<std::string> heard;
    Ref<TMinibar> bar;
    bool preload = false;
    Ref<OBObject> loaded;
    static Ref<TMiniPlayer> make(bool withBar) {
        // The local static runs the registration once however many players are made, and before
        // the first instance exists. TMinibar is registered here too, as bars are created only
        // below.
        static const bool once = [] {
            OBRegistry::shared().def<TMinibar, UXViewController>("TMinibar").exposed("minifiedViewControllerMinibarHeight",
                                                                                     &TMinibar::minifiedViewControllerMinibarHeight);
            OBRegistry::shared()
                .def<TMiniPlayer, OBObject>("TMiniPlayer")
                .adopts("DXAssetMinifiedController")
                .exposed("minifiedControllerMinibarViewController", &TMiniPlayer::minibar)
                .exposed("minifiedControllerShouldPreloadAssetViewController", &TMiniPlayer::shouldPreload)
                .exposed("minifiedControllerLoadedAssetViewController", &TMiniPlayer::loadedController)
                .exposed("setMinifiedControllerLoadedAssetViewController:", &TMiniPlayer::setLoaded);
            // One handler body serves five selectors. Each closure owns its name as a std::string,
            // since it outlives the loop, and the cast holds because the methods are added to
            // TMiniPlayer alone.
            for (const char* s : {"minifiedControllerWillOpenAsset", "minifiedControllerDidCloseAsset", "minifiedControllerDidOpenAssetFully",
                                  "minifiedControllerDidCloseAssetFully", "minifiedControllerDidLoadAsset"})
                OBRegistry::shared().extend<TMiniPlayer>().method<void(OBObject*)>(s, [name = std::string(s)](OBObject* self) { static_cast<TMiniPlayer*>(self)->heard.push_back(name); });
            return true;
        }();
        (void)once;
        Ref<TMiniPlayer> p = adopt(new TMiniPlayer());
        // Without a bar the field stays null and minibar() hands out null, which gives the case of
        // a height of 0 and no bar button.
        if (withBar) p->bar = UXViewController::makeController<TMinibar>();
        return p;
    }
    Ref<UXViewController> minibar() { return bar; }
    bool shouldPreload() { return preload; }
    Ref<OBObject> loadedController() { return loaded; }
    void setLoaded(Ref<OBObject> c) { loaded = std::move(c); }
};

// Adopts the delegate protocol in the registry as well as in C++, because the flow takes its
// delegate as a plain OBObject.
class TMainScreen : public OBObject, public FLMinifiedFlowControllerDelegate {
public:
    Ref<UXViewController> host = UXViewController::make();
    // Lies inside the 667-high superview, so the bar rests 67 points above its bottom edge.
    double guide = 600;
    static Ref<TMainScreen> make() {
        static const bool once = [] {
            OBRegistry::shared().def<TMainScreen, OBObject>("TMainScreen").adopts("FLMinifiedFlowControllerDelegate");
            return true;
        }();
        (void)once;
        return adopt(new TMainScreen());
    }
    UXViewController* minifiedFlowControllerMinibarContainingViewController() override { return host.get(); }
    UXView* minifiedFlowControllerTabBarView() override { return nullptr; }
    // Gives every screen the same guide, so a change of frame in these tests comes from showing or
    // hiding and not from the controller passed.
    double minifiedFlowControllerMinibarBottomGuideWithViewController(UXViewController*) override { return guide; }
};

class FLMinifiedFlowControllerTest : public presentingtest::PresentingTest {
protected:
    Ref<FLMinifiedFlowController> flow;
    // The flow keeps its delegate weakly; this reference is what keeps the screen alive for the
    // whole test.
    Ref<TMainScreen> main = TMainScreen::make();
    Ref<UXView> superview = UXView::make({{0, 0}, {375, 667}});
    int updates = 0;
    Ref<OBObject> token;
    // The library belongs to the base fixture, so the base SetUp runs before the flow is built on
    // it. The container view needs a superview because the guide is measured in that view's
    // coordinates.
    void SetUp() override {
        PresentingTest::SetUp();
        flow = FLMinifiedFlowController::initWithLibraryAssetProvider(library.get());
        flow->setDelegate(main.get());
        superview->addSubview(flow->minibarContainerView());
        // Observing with the flow as object counts only its own posts. The tests read the count
        // straight after a call, with no pumping, so they depend on the block running during the
        // post.
        token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(kFLMinifiedPresentersUpdatedNotification, flow.get(),
                                                                                              nullptr, [this](OBNotification*) { ++updates; });
    }
    void TearDown() override {
        // The block writes through this, so it must be gone before the fixture is. The flow is
        // then released before the base fixture takes down what it was built on.
        OBNotificationCenter::defaultCenter()->removeObserver(token.get());
        flow = nullptr;
        PresentingTest::TearDown();
    }
    Ref<FLMinifiedAssetPresenter> presenterFor(const std::string& id, Ref<TMiniPlayer> player) {
        return FLMinifiedAssetPresenter::initWithAssetID_helper_minifiedController_options_presenter(id, nullptr, player, {}, flow.get());
    }
};

// The minified presenter, under the mini bar's flow.
class FLMinifiedAssetPresenterTest : public FLMinifiedFlowControllerTest {};

}  // namespace

TEST_F(FLMinifiedFlowControllerTest, TheBarRestsOnTheGuideWhenShownAndShrinksToItWhenHidden) {
    Ref<TMiniPlayer> player = TMiniPlayer::make(true);
    Ref<FLMinifiedAssetPresenter> presenter = presenterFor("A1", player);
    flow->minifiedPresenterOpen(presenter.get());
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(flow->minibarContainerView()->frame(), (GFRect{{0, 600}, {375, 0}})) << "installing does not show the bar";
    flow->toggleMinibarVisibility(nullptr);
    // Longer than kBarAnimationDuration, 0.3 against 0.2, so the animation has ended when the
    // frame is read; the later waits follow the same rule.
    OBTestPump::runFor(0.3);
    EXPECT_TRUE(flow->minibarVisible());
    EXPECT_EQ(flow->minibarContainerView()->frame(), (GFRect{{0, 536}, {375, 64}}));
    EXPECT_EQ(player->bar->view()->frame(), (GFRect{{0, 0}, {375, 64}}));
    EXPECT_EQ(player->bar->parentViewController(), main->host.get());
    flow->minifiedPresenterDidOpenAssetID("A1");
    OBTestPump::runFor(0.3);
    EXPECT_EQ(flow->minibarContainerView()->frame(), (GFRect{{0, 600}, {375, 0}})) << "the book open full screen hides the bar";
    // The bar is hidden for A1 at this point, so a flow that failed to compare identifiers would
    // show it again here.
    flow->minifiedPresenterDidCloseAssetID("other");
    OBTestPump::runFor(0.3);
    EXPECT_FALSE(flow->minibarVisible()) << "a report for another book is ignored";
    flow->minifiedPresenterDidCloseAssetID("A1");
    OBTestPump::runFor(0.3);
    EXPECT_TRUE(flow->minibarVisible());
    EXPECT_EQ(player->heard, (std::vector<std::string>{"minifiedControllerWillOpenAsset", "minifiedControllerDidOpenAssetFully",
                                                       "minifiedControllerDidCloseAssetFully"}));
}

TEST_F(FLMinifiedFlowControllerTest, InstallingAndClosing) {
    Ref<FLMinifiedAssetPresenter> presenter = presenterFor("A1", TMiniPlayer::make(true));
    flow->minifiedPresenterOpen(presenter.get());
    flow->minifiedPresenterOpen(presenter.get());
    EXPECT_EQ(updates, 1) << "installing the installed presenter does nothing";
    EXPECT_TRUE(flow->minifiedPresenterBarButtonItem());
    EXPECT_EQ(flow->minifiedPresenterAssetCurrentPresenterForAssetID("A1").get(), presenter.get());
    EXPECT_EQ(obSendBoxed(presenter.get(), obSel("minifiedAssetPresenterMinifiedController")).object().get(), presenter->minifiedController())
        << "the bookshelf reaches the mini player by name";
    EXPECT_FALSE(flow->minifiedPresenterCanOpenPresenter_overCurrentPresenter(presenter.get(), nullptr));
    // Opening null uninstalls: it posts the second update, empties the installed presenter and
    // takes the bar button away.
    flow->minifiedPresenterOpen(nullptr);
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(flow->minibarAssetPresenter(), nullptr);
    EXPECT_FALSE(flow->minifiedPresenterBarButtonItem());

    Ref<FLMinifiedAssetPresenter> barless = presenterFor("A2", TMiniPlayer::make(false));
    flow->minifiedPresenterOpen(barless.get());
    EXPECT_EQ(barless->minifiedAssetPresenterMinibarHeight(), 0);
    EXPECT_FALSE(flow->minifiedPresenterBarButtonItem()) << "a mini player without a bar gives no button";
    bool closed = false;
    // The installed presenter is barless, not the one passed, so barless is closed before the
    // completion runs. Preparing does not install the new presenter, hence the null check below; a
    // caller still has to open it.
    flow->minifiedPresenterPrepareToOpen_animated_completion(presenter.get(), false, [&] { closed = true; });
    OBTestPump::runFor(0.3);
    EXPECT_TRUE(closed) << "another presenter is closed first";
    EXPECT_EQ(flow->minibarAssetPresenter(), nullptr);
}

// Two callers of the reader's future share one lookup; the reveal keeps every option but the large-cover
// and force-close ones.
TEST_F(FLMinifiedAssetPresenterTest, KeepsOneReaderForEveryCaller) {
    addBook("A1", writeBook("audio.epub"));
    Ref<TMiniPlayer> player = TMiniPlayer::make(true);
    Ref<FLMinifiedAssetPresenter> presenter = presenterFor("A1", player);
    EXPECT_EQ(presenter->assetViewControllerFuture(), nullptr) << "no preload asked: nothing loads yet";
    // Both requests are made before the loop is pumped, so the second arrives while the first
    // lookup is still pending.
    Ref<BCMutableFutureValue> first = presenter->minifiedAssetPresenterAssetViewControllerFuture();
    Ref<BCMutableFutureValue> second = presenter->minifiedAssetPresenterAssetViewControllerFuture();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return first->isResolved() && second->isResolved(); }, 30));
    // Two empty results would compare equal below, so the reader must be known to exist first.
    ASSERT_TRUE(first->value().object());
    EXPECT_EQ(first->value().object(), second->value().object()) << "one lookup, one reader";
    EXPECT_EQ(player->loaded, first->value().object());
    EXPECT_EQ(std::count(player->heard.begin(), player->heard.end(), "minifiedControllerDidLoadAsset"), 1);
    first->cancel();
    EXPECT_FALSE(presenter->assetViewControllerFuture()->isCancelled()) << "cancelling a caller's future leaves the load alone";
}

TEST_F(FLMinifiedFlowControllerTest, OpenBooksFindTheFlowThroughTheControllerHostingIt) {
    addBook("B1", writeBook("keeper.epub"));
    Ref<TMiniPlayer> player = TMiniPlayer::make(true);
    // The presenter is a temporary here; the flow's own reference keeps it after this statement.
    flow->minifiedPresenterOpen(presenterFor("B1", player).get());
    Ref<presentingtest::TFlowHost> host = presentingtest::TFlowHost::make();
    // The host lists itself beside the flow, so the container has to pick the one that handles
    // mini bars from several candidates.
    host->flows = OBArray{OBValue(Ref<OBObject>(host)), OBValue(Ref<OBObject>(flow))};
    presenter = FLNavigationPresenter::makeWithRoot(shelf.get());
    // The usual containment order: add the child, add its view, then tell the child it has moved.
    host->addChildViewController(presenter.get());
    host->view()->addSubview(presenter->view());
    presenter->didMoveToParentViewController(host.get());
    window = makeVisibleWindow({768, 1024});
    window->setRootViewController(host.get());
    window->layoutIfNeeded();
    OBTestPump::runFor(0.05);

    Ref<FLAssetPresentingViewController> container = lookedUpContainer("B1");
    ASSERT_TRUE(container);
    presenter->presenterPushViewController_animated_completion(container.get(), false, nullptr);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return container->assetState() == FLAssetPresentingViewController::Open; }, 5));
    EXPECT_EQ(container->minifiedPresenter().get(), flow.get());
    container->vx_dismissAnimated(false);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return container->assetState() == FLAssetPresentingViewController::CloseReported; }, 5));
    EXPECT_EQ(player->heard, (std::vector<std::string>{"minifiedControllerWillOpenAsset", "minifiedControllerDidOpenAssetFully",
                                                       "minifiedControllerDidCloseAssetFully"}))
        << "the open book reports its open and close to the bar's flow";
    // Takes the host's controllers off the window before the locals they use go away.
    window->setRootViewController(nullptr);
}

TEST_F(FLMinifiedFlowControllerTest, TheAnimatorsHideTheBarOverTheBookItPlaysAndShowItElsewhere) {
    Ref<TMiniPlayer> player = TMiniPlayer::make(true);
    flow->minifiedPresenterOpen(presenterFor("A1", player).get());
    FLMinifiedBarAnimating* bar = FLMinifiedBarAnimating::of(flow.get());
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->minifiedBarAnimatorContainerView(), flow->minibarContainerView());
    EXPECT_EQ(bar->minifiedBarAnimatorMinibarView(), player->bar->view());
    Ref<UXViewController> plain = UXViewController::make();
    Ref<FLAssetPresentingViewController> same = FLAssetPresentingViewController::makeWithAssetID_placeholder("A1", UXViewController::make().get());
    Ref<FLAssetPresentingViewController> other = FLAssetPresentingViewController::makeWithAssetID_placeholder("A2", UXViewController::make().get());
    Ref<UXViewController> holding = UXViewController::make();
    // Makes holding a screen that shows a book only through its child, so the flow has to look
    // below the controller it is given.
    holding->addChildViewController(same.get());

    bar->minifiedBarAnimatePrepareTransitionToViewController(holding.get());
    EXPECT_FALSE(flow->minibarVisible()) << "a screen showing a book has no bar";
    bar->minifiedBarAnimatePrepareTransitionToViewController(plain.get());
    EXPECT_TRUE(flow->minibarVisible());

    const GFRect shown{{0, 536}, {375, 64}}, hidden{{0, 600}, {375, 0}};
    struct Case { UXViewController* to; bool force; GFRect frame; };
    // A1 is in the bar. A plain screen shows it; A1's container hides it, directly or as a child;
    // A2's container leaves it shown; and force shows it even over A1.
    const Case cases[] = {{plain.get(), false, shown}, {holding.get(), false, hidden}, {same.get(), false, hidden},
                          {other.get(), false, shown}, {same.get(), true, shown}};
    for (const Case& c : cases) {
        // Every round starts from alpha 1 and the collapsed frame, so a shown frame can come only
        // from the animate call and not from the previous case.
        bar->minifiedBarAnimatorPrepareShowIfNeededToViewController(c.to);
        EXPECT_EQ(flow->minibarContainerView()->alpha(), 1);
        EXPECT_EQ(flow->minibarContainerView()->frame(), hidden);
        bar->minifiedBarAnimatorAnimateShowIfNeededToViewController_force(c.to, c.force);
        // The frame is read without pumping: the animator methods set the end values at once. The
        // pointer difference prints the failing case's index.
        EXPECT_EQ(flow->minibarContainerView()->frame(), c.frame) << (&c - cases);
    }
    bar->minifiedBarAnimatorAnimateHideIfNeededFromViewController(plain.get());
    EXPECT_EQ(flow->minibarContainerView()->alpha(), 0);
    EXPECT_EQ(flow->minibarContainerView()->frame(), hidden);
    // Plain is a screen that gets the bar in the table above, yet finalizing a hide leaves the
    // frame collapsed; only the show pair brings it back.
    bar->minifiedBarAnimatorFinalizeHideIfNeededToViewController(plain.get());
    EXPECT_EQ(flow->minibarContainerView()->frame(), hidden);
}
