/*
 * Drives the book view through author previews, appearance styles, pinch-to-close, rotation and
 * child screens, with fakes for the preview helper, the closing container and the children. The
 * fixture prepares the helper first, then initialises the controller, and a test opens it and
 * reports progress or statuses by hand. Work left for the main queue runs only when a test drains
 * the pump, so checks before and after the drain tell immediate effects from later ones. The
 * appearance style lives in the shared user defaults, which are cleared around each test.
 */
#include "HXBookViewController.h"

#include "HXBookViewControllerVantageTesting.h"
#include "app/mediacore/themes/VXTheme.h"
#include "app/textbook/model/HXBookDescription.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"
#include "platform/ui/UXAlertController.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXProgressView.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXViewControllerTransitionCoordinator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

using namespace hxbookvantagetest;

namespace {

// Stands in for a book's asset. Its one answer is registered under the selector isEpub, so it can
// be asked by name, and it decides between a reflowable and a fixed-layout book.
class TAsset : public OBObject {
public:
    bool isEpub() { return epub; }
    bool epub = false;
};

// A child screen that records its size changes and answers the rotation question as told.
class TChild : public UXViewController {
public:
    static Ref<TChild> make() { return makeController<TChild>(); }
    // Fills both lists in step, so entry 0 of each describes the same size change. A coordinator
    // of another type is recorded as not animated.
    void willTransition(GFSize size, OBObject* coordinator) {
        sizes.push_back(size);
        auto* c = dynamic_cast<UXViewControllerTransitionCoordinator*>(coordinator);
        animated.push_back(c && c->isAnimated());
    }
    bool rotates() { return autorotates; }
    std::vector<GFSize> sizes;
    std::vector<bool> animated;
    bool autorotates = true;

protected:
    friend class UXViewController;
    TChild() = default;
};

void registerClasses() {
    // The static's initialiser runs once in the process, so SetUp can call this for every test
    // without defining the classes twice.
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TAsset, OBObject>("THXAuthorPreviewAsset").exposed("isEpub", &TAsset::isEpub);
        r.def<TChild, UXViewController>("THXAuthorPreviewChild")
            .dispatched("viewWillTransitionToSize:withTransitionCoordinator:", &TChild::willTransition)
            .dispatched("shouldAutorotate", &TChild::rotates);
        return true;
    }();
    (void)once;
}

// ASSERT_TRUE needs a function that returns void, and a failure here leaves only this helper; the
// calling test goes on and fails at its own checks.
void writePNG(const std::string& path, GFSize size) {
    Ref<GFImage> image = GFImage::makeByDrawing(size, 1, true, [](GFContext&) {});
    ASSERT_TRUE(image);
    ASSERT_TRUE(OBFileManager::defaultManager()->createFileAtPath(path, image->pngData()));
}

// Fitted frames have fractions, such as 682.67 points, and the expected values are computed in a
// different order of steps, so a hundredth of a point is allowed.
bool near(GFRect a, GFRect b) {
    return std::fabs(a.origin.x - b.origin.x) < 0.01 && std::fabs(a.origin.y - b.origin.y) < 0.01 &&
           std::fabs(a.size.width - b.size.width) < 0.01 && std::fabs(a.size.height - b.size.height) < 0.01;
}

class HXBookViewControllerAuthorPreview : public BookVantageTest {
protected:
    void SetUp() override {
        // Comes first, because the window, the app information and the controller used below
        // belong to the base class.
        BookVantageTest::SetUp();
        registerClasses();
        // Failure alerts are presented on the app's main screen, so that screen has to be in the
        // window for takeAlert to find them.
        window->setRootViewController(appInfo->main.get());
        // Cleared here and again in TearDown, so a style stored by one test does not become the
        // starting style of another.
        OBUserDefaults::standardUserDefaults()->removeObjectForKey(HXDefaultAppearanceStyleKey);
    }
    void TearDown() override {
        OBUserDefaults::standardUserDefaults()->removeObjectForKey(HXDefaultAppearanceStyleKey);
        BookVantageTest::TearDown();
    }
    // An author preview's book view, its view the window's size, closing through the recording container.
    void preview(int64_t status) {
        // The helper gets its status and folder before the controller receives it, so that opening
        // already finds them. Tests that need another status or landscape path set it on the
        // helper beforehand or afterwards.
        helper->current = status;
        helper->folder = folder->path();
        controller->initWithBookProofingHelper(helper.get());
        controller->setAssetViewControllerDelegate(container.get());
        // Gives the book view the window's 768 by 1024 points, on which the expected scrim and
        // panel frames rest.
        controller->view()->setFrame(window->bounds());
    }
    // The alert presented on the main screen (dismissed for the next), or empty.
    std::string takeAlert() {
        // No alert gives an empty title, which lets the tables write "" for the statuses that
        // close silently or not at all.
        auto* alert = dynamic_cast<UXAlertController*>(appInfo->main->presentedViewController());
        if (!alert) return {};
        EXPECT_EQ(alert->actions().size(), 1u);
        // Read before the alert is dismissed, and dismissed so that the next case cannot find an
        // old alert.
        const std::string title = alert->title();
        appInfo->main->dismissViewControllerAnimated_completion(false, {});
        return title;
    }
    void describe(bool epub) {
        Ref<TAsset> asset = adopt(new TAsset());
        // Set before the description is built from the asset, so the order holds even if the
        // description asks at once.
        asset->epub = epub;
        controller->setBookDescription(HXBookDescription::makeWithAsset_summary(asset, {}));
    }

    // New for each test, but tests that loop over cases replace the helper or container
    // themselves, since the fixture is set up only once for the whole loop.
    Ref<TProofingHelper> helper = adopt(new TProofingHelper());
    Ref<TContainer> container = adopt(new TContainer());
    Ref<RVUTemporaryDirectory> folder = RVUTemporaryDirectory::make();
};

TEST_F(HXBookViewControllerAuthorPreview, TransferringShowsTheScrimAFailureAlertsAndCloses) {
    struct Case {
        int64_t status;
        bool scrim;
        std::string alert;
        int closes;
    };
    const Case cases[] = {
        {0, true, "", 0},
        {1, true, "", 0},
        {3, false, "Preview data transfer failed.", 1},
        {4, false, "Preview data transfer interrupted.", 1},
        {5, false, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // A new controller and container for each case: the count of close requests starts at 0,
        // and no scrim is left from the case before.
        controller = TBookViewController::make();
        container = adopt(new TContainer());
        preview(c.status);
        controller->open(false);
        Ref<UXView> scrim(controller->proofingScrimView());  // held: hiding frees the controller's
        EXPECT_EQ(bool(scrim), c.scrim);
        // The alert is there before the pump is drained, while the request to close needs the
        // drain below.
        EXPECT_EQ(takeAlert(), c.alert);
        OBTestPump::drain();  // a book not yet in a window asks for its close on the next turn
        EXPECT_EQ(int(container->count("requestClose")), c.closes);
        // For statuses 3 to 5 there is no loading screen, so the rest concerns only 0 and 1.
        if (!scrim) continue;
        EXPECT_EQ(scrim->superview(), controller->view());
        EXPECT_TRUE(GFRectEqualToRect(scrim->frame(), GFRectMake(0, 0, 768, 1024)));
        // Only the panel is there, as no landscape preview has been reported yet.
        ASSERT_EQ(scrim->subviews().size(), 1u);
        UXView* panel = scrim->subviews()[0].get();
        // 264 is (768 - 240) / 2, and 465 is (1024 - 93) / 2 = 465.5 rounded down.
        EXPECT_TRUE(GFRectEqualToRect(panel->frame(), GFRectMake(264, 465, 240, 93)));
        EXPECT_FALSE(panel->isOpaque());
        ASSERT_TRUE(controller->proofingProgressView());
        EXPECT_EQ(controller->proofingProgressView()->superview(), panel);
        EXPECT_TRUE(GFRectEqualToRect(controller->proofingProgressView()->frame(), GFRectMake(25, 30, 190, 13)));
        // The label is added to the panel before the bar, so it is the first subview.
        auto* label = dynamic_cast<UXLabel*>(panel->subviews()[0].get());
        ASSERT_TRUE(label);
        EXPECT_EQ(label->text(), "Loading preview…");

        // Progress moves the bar, a failed asset too; hiding drops the three views.
        controller->proofingHelper_didSyncAsset_withPath_progress(helper.get(), nullptr, "Chapter1.xml", 0.25);
        EXPECT_FLOAT_EQ(controller->proofingProgressView()->progress(), 0.25f);
        controller->proofingHelper_didFailAsset_withPath_progress(helper.get(), nullptr, "Chapter2.xml", 0.5);
        EXPECT_FLOAT_EQ(controller->proofingProgressView()->progress(), 0.5f);
        controller->p_hideProofingPreview();
        EXPECT_EQ(scrim->superview(), nullptr);
        EXPECT_FALSE(controller->proofingScrimView());
        EXPECT_FALSE(controller->proofingProgressView());
    }
}

// Opens with status 0, so nothing has ended yet, then lets a second thread report an interruption
// and checks what happens before and after the main queue runs.
TEST_F(HXBookViewControllerAuthorPreview, AStatusReportedOffTheMainThreadIsActedOnOnTheMainQueue) {
    preview(0);
    controller->open(false);
    // The title comes from the helper's current status and not only from the reported one, so both
    // have to say 4.
    helper->current = 4;
    {
        OBAssertionCapture capture;
        std::thread transfer([&] { controller->proofingHelper_changedStatus(helper.get(), 4); });
        // Joined before anything is checked, so the report is complete and its block is waiting on
        // the main queue, with no race against the thread.
        transfer.join();
        EXPECT_TRUE(capture.contains("This operation must only be performed on the main thread."));
    }
    EXPECT_EQ(int(container->count("requestClose")), 0) << "nothing happens on the reporting thread";
    EXPECT_EQ(takeAlert(), "");
    OBTestPump::drain();
    EXPECT_EQ(takeAlert(), "Preview data transfer interrupted.");
    EXPECT_EQ(int(container->count("requestClose")), 1);
}

// Each case reports an ordinary asset and then the landscape one, and compares the image view's
// frame. Rejected and undecodable files still give an image view, empty and as large as the whole
// area.
TEST_F(HXBookViewControllerAuthorPreview, TheLandscapePreviewIsFittedUnlessNearlyTheScreensWidthAndOnlyWhenReadable) {
    const GFRect screen = UXScreen::mainScreen()->bounds();
    const GFFloat w = screen.size.width, h = screen.size.height;  // no status bar without an application
    ASSERT_TRUE(OBFileManager::defaultManager()->createDirectoryAtPath(folder->path() + "/Preview", true));
    struct Case {
        const char* name;
        GFSize size;   // zero: the file's bytes below
        std::string path;  // the path the desktop names
        bool hasImage;
        GFRect frame;
    };
    // The same sum as in the fitting code: on a screen 1024 high, 600 by 900 becomes 682.67 points
    // wide.
    const GFFloat tallWidth = h * 600 / 900;
    // The first image is 10 points wider than the screen, inside the slack of 20, so it is not
    // fitted. At 768 by 1024 the second becomes 768 by 576, placed 224 points down.
    const Case cases[] = {
        {"nearly the screen's width", {w + 10, 300}, "Preview/landscape.png", true, {0, 0, w, h}},
        {"wider in proportion", {800, 600}, "Preview/landscape.png", true, {0, (h - w * 600 / 800) / 2, w, w * 600 / 800}},
        {"taller in proportion", {600, 900}, "Preview/landscape.png", true, {(w - tallWidth) / 2, 0, tallWidth, h}},
        {"unreadable", {}, "Preview/landscape.png", false, {0, 0, w, h}},
        {"past the drawing layer's limits", {}, "Preview/landscape.png", false, {0, 0, w, h}},
        {"outside the preview folder", {800, 600}, "../landscape.png", false, {0, 0, w, h}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        controller = TBookViewController::make();
        helper = adopt(new TProofingHelper());
        // The helper is told which path counts as the landscape preview, so "Chapter1.xml" below
        // does not make an image view.
        helper->landscape = c.path;
        preview(0);
        controller->open(false);
        const std::string file = c.path[0] == '.' ? folder->path() + "/Preview/" + c.path : folder->path() + "/" + c.path;
        if (c.size.width > 0)
            writePNG(file, c.size);
        else if (std::string(c.name) == "unreadable")
            OBFileManager::defaultManager()->createFileAtPath(file, OBData::fromString("not an image"));
        else
            OBFileManager::defaultManager()->createFileAtPath(file, gfTestGIF(40000, 40000, 0, 0, 1, 1, {0}));
        controller->proofingHelper_didSyncAsset_withPath_progress(helper.get(), nullptr, "Chapter1.xml", 0.1);
        EXPECT_FALSE(controller->proofingPreviewView()) << "only the landscape preview makes the image view";
        controller->proofingHelper_didSyncAsset_withPath_progress(helper.get(), nullptr, c.path, 0.2);
        UXImageView* image = controller->proofingPreviewView();
        ASSERT_TRUE(image);
        EXPECT_EQ(bool(image->image()), c.hasImage);
        EXPECT_TRUE(near(image->frame(), c.frame)) << image->frame().origin.x << "," << image->frame().origin.y << " "
                                                   << image->frame().size.width << "x" << image->frame().size.height;
        // The first subview is the lowest, so the picture lies under the panel.
        EXPECT_EQ(controller->proofingScrimView()->subviews().front().get(), image);
        EXPECT_FLOAT_EQ(controller->proofingProgressView()->progress(), 0.2f);
        // A second landscape report keeps the first image view.
        controller->proofingHelper_didSyncAsset_withPath_progress(helper.get(), nullptr, c.path, 0.3);
        EXPECT_EQ(controller->proofingPreviewView(), image);
        // Cases share the folder and mostly the file name, so the file is removed before the next
        // one writes its own.
        OBFileManager::defaultManager()->removeItemAtPath(file);
    }
}

// Goes from a fixed-layout book to a reflowable one on the same controller, so the first half also
// shows that its refused change left nothing behind for the second.
TEST_F(HXBookViewControllerAuthorPreview, OnlyAReflowableBookKeepsAnAppearanceStyle) {
    describe(false);
    EXPECT_EQ(controller->appearanceStyle(), 4);
    controller->setAppearanceStyle(1);
    EXPECT_EQ(controller->appearanceStyle(), 4);
    EXPECT_EQ(OBUserDefaults::standardUserDefaults()->integerForKey(HXDefaultAppearanceStyleKey), 0) << "nothing written";

    describe(true);
    EXPECT_EQ(controller->appearanceStyle(), 0);
    struct Step {
        int64_t style;
        int64_t beforeAutoNight;
    };
    // 9 is no style in the table, so a step that leaves the remembered value alone can be told
    // from one that writes it.
    controller->setStyleBeforeAutoNight(9);
    // Style 0 is what an empty store gives, so the first step changes nothing. Then 1 is
    // remembered, 3 leaves it at 1, and 2 replaces it.
    const Step steps[] = {{0, 9} /* already in use: nothing */, {1, 1}, {3, 1} /* night keeps the style to return to */, {2, 2}};
    for (const Step& step : steps) {
        controller->setAppearanceStyle(step.style);
        EXPECT_EQ(controller->appearanceStyle(), step.style);
        EXPECT_EQ(controller->styleBeforeAutoNight(), step.beforeAutoNight) << step.style;
    }
    EXPECT_EQ(OBUserDefaults::standardUserDefaults()->integerForKey(HXDefaultAppearanceStyleKey), 2);

    for (int64_t style = 0; style <= 4; ++style) {
        EXPECT_TRUE(obCast<VXTheme>(controller->themeForStyle(style))) << style;
        // Two lookups must give the same object, not just equal ones.
        EXPECT_EQ(controller->themeForStyle(style).get(), controller->themeForStyle(style).get());
    }
    EXPECT_FALSE(controller->themeForStyle(5));
    EXPECT_FALSE(controller->themeForStyle(-1));
    // The stored style is 2 at this point, so going to 1 is a real change of both the theme and
    // the stored value.
    controller->applyAppearanceStyle(1);
    EXPECT_EQ(static_cast<OBObject*>(controller->hxTheme()), controller->themeForStyle(1).get());
    EXPECT_EQ(controller->appearanceStyle(), 1);
}

TEST_F(HXBookViewControllerAuthorPreview, PinchToCloseOnlyWhileAContentsScreenShows) {
    EXPECT_FALSE(controller->supportsPinchToClose());
    controller->tocVisible = true;
    EXPECT_TRUE(controller->supportsPinchToClose());
    // The container's fraction: 1 minus the pinch scale, at full dampening and no minimum.
    const double scale = 0.4;
    // With a minimum of 0 and a dampening of 1 this is (1 - 0.4) * 1 = 0.6, so a change to either
    // value shows up here.
    const double fraction = std::min(std::max((1 - std::max(controller->pinchToCloseMinimumScale(), scale)) *
                                                  controller->pinchToCloseScaleDampening(), 0.0), 1.0);
    EXPECT_DOUBLE_EQ(fraction, 0.6);
}

// Takes two children through front, back and removal in one run; later steps depend on the places
// earlier ones left them in.
TEST_F(HXBookViewControllerAuthorPreview, ChildScreensGoInFrontBehindAndAwayResizedToTheBookView) {
    showWithPages();
    Ref<TChild> contents = TChild::make();
    Ref<TChild> notes = TChild::make();
    // Both start smaller than the book view, so the first placement of each has to resize it and
    // is recorded.
    contents->view()->setFrame(GFRectMake(0, 0, 100, 100));
    notes->view()->setFrame(GFRectMake(0, 0, 50, 50));
    UXView* root = controller->view();

    controller->p_addViewControllerInFront_reason(contents.get(), std::string(HXVantageChangeReasonTransitionToTOC));
    EXPECT_EQ(contents->parentViewController(), controller.get());
    EXPECT_TRUE(GFRectEqualToRect(contents->view()->frame(), root->bounds()));
    ASSERT_EQ(contents->sizes.size(), 1u);
    EXPECT_FALSE(contents->animated[0]);
    EXPECT_TRUE(contents->isVisible());
    EXPECT_EQ(controller->visibleViewController(), contents.get());

    // Behind: animated when asked; the front child put behind leaves none in front.
    controller->p_addViewControllerInBack_animated(notes.get(), true);
    EXPECT_EQ(root->subviews().front().get(), notes->view());
    ASSERT_EQ(notes->animated.size(), 1u);
    EXPECT_TRUE(notes->animated[0]);
    // The contents screen is in front here, so sending it back must also clear the front child.
    controller->p_addViewControllerInBack(contents.get());
    EXPECT_EQ(controller->visibleViewController(), nullptr);
    EXPECT_EQ(root->subviews().front().get(), contents->view());
    EXPECT_EQ(contents->sizes.size(), 1u) << "already the book view's size";

    // Away: out of the view, disappeared, still a child.
    controller->p_addViewControllerInFront_reason(notes.get(), std::string(HXVantageChangeReasonTransitionToNotesVC));
    EXPECT_EQ(controller->visibleViewController(), notes.get());
    controller->p_removeViewController(notes.get());
    EXPECT_EQ(notes->view()->superview(), nullptr);
    EXPECT_FALSE(notes->isVisible());
    EXPECT_EQ(notes->parentViewController(), controller.get());
    EXPECT_EQ(controller->visibleViewController(), nullptr);
    controller->p_removeViewController(notes.get());  // not in the book view: nothing
}

TEST_F(HXBookViewControllerAuthorPreview, RotationAndTheOpenTransitionAskTheFrontChild) {
    showWithPages();
    EXPECT_TRUE(controller->shouldAutorotate()) << "no child in front";
    EXPECT_EQ(controller->transitionContentView(), controller->view());
    // Compared by identity: with no child in front the answer is the book view's own colour
    // object.
    EXPECT_EQ(controller->transitionContentBackgroundColor().get(), controller->viewBackgroundColor().get());
    Ref<TChild> contents = TChild::make();
    controller->p_addViewControllerInFront_reason(contents.get(), std::string(HXVantageChangeReasonTransitionToTOC));
    EXPECT_EQ(controller->transitionContentView(), contents->view());
    struct Case {
        bool disallow;
        bool childRotates;
        bool answer;
    };
    // The last case has a willing child and a book view that forbids rotation: the ban wins
    // without regard to the child's answer.
    const Case cases[] = {{false, true, true}, {false, false, false}, {true, true, false}};
    for (const Case& c : cases) {
        controller->setDisallowRotate(c.disallow);
        contents->autorotates = c.childRotates;
        EXPECT_EQ(controller->shouldAutorotate(), c.answer) << c.disallow << c.childRotates;
    }
}

}  // namespace

namespace {

// The plain accessors are found by name: what a setter stores its getter answers, through the runtime.
TEST_F(HXBookViewControllerAuthorPreview, PlainAccessorsRoundTripByName) {
    // Through the base class pointer none of the accessors can be called directly, so each one has
    // to be found by its registered selector.
    OBObject* c = controller.get();
    obSend<void>(c, obSel("setOpeningCFIOverride:"), std::string("epubcfi(/6/4)"));
    EXPECT_EQ(obSend<std::string>(c, obSel("openingCFIOverride")), "epubcfi(/6/4)");
    // The explicit types matter, because the argument's type is taken from the value: a bare 7
    // would be sent as an int and not as the 64-bit number the setter takes.
    obSend<void>(c, obSel("setOpeningAbsolutePageIndexOverride:"), uint64_t(7));
    EXPECT_EQ(obSend<uint64_t>(c, obSel("openingAbsolutePageIndexOverride")), 7u);
    obSend<void>(c, obSel("setStyleBeforeAutoNight:"), int64_t(2));
    EXPECT_EQ(obSend<int64_t>(c, obSel("styleBeforeAutoNight")), 2);
    for (const char* flag : {"PresentingGlossary", "TransitioningTOCSize", "DisallowRotate", "SettingToolbarHidden"}) {
        const std::string name(flag);
        obSend<void>(c, obSel("set" + name + ":"), true);
        std::string getter = name;
        // Turns the flag's name into its getter: "DisallowRotate" is set through
        // "setDisallowRotate:" and read through "disallowRotate".
        getter[0] = char(std::tolower(getter[0]));
        EXPECT_TRUE(obSend<bool>(c, obSel(getter))) << getter;
    }
    Ref<UXViewController> front = UXViewController::make();
    obSend<void>(c, obSel("setVisibleViewController:"), Ref<UXViewController>(front));
    EXPECT_EQ(controller->visibleViewController(), front.get());
}

}  // namespace
