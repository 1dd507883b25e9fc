/*
 * Drives a book view controller through open, read, show and close on small packages on disk, and
 * checks what reaches the container, the plugin and the open animator. Most tests follow one path:
 * controllerFor makes the controller, openAndRead opens it and waits for the read, and the checks
 * then look at the document view controller, the container's recorded calls and the animator's
 * told count. A full close takes two calls in order, close and then
 * assetViewControllerDidCloseAnimated. The plugin's current book and the font loader's pause live
 * outside the controller, so several tests check that closing gives them back.
 */
#include "HXBookViewController.h"

#include "app/textbook/bookview/HXBookView.h"
#include "app/textbook/bookview/HXBookViewTesting.h"
#include "app/textbook/bookview/chapterbrowser/HXChapterBrowserController.h"
#include "app/textbook/model/HXBookOpener.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelLink.h"
#include "app/textbook/model/HXUserDataManager.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/app/RVWPLoadableFonts.h"
#include "platform/persist/OBPersistentStore.h"
#include "platform/persist/OBPersistentStoreCoordinator.h"
#include "platform/persist/OBStoreKeys.h"

#include <gtest/gtest.h>

using namespace hxbookviewtest;

namespace {

// A chapter browser that never reports itself ready, as one still drawing its tiles.
class TSilentBrowser : public HXChapterBrowserController {
public:
    // Gives the controller a bare view of its own, so the contents can be put on screen without
    // the list whose readiness would be reported.
    void silentLoadView() { setView(UXView::make({{0, 0}, {320, 480}}).get()); }
};

class HXBookViewControllerTest : public BookViewTest {
protected:
    void SetUp() override {
        BookViewTest::SetUp();
        // SetUp runs before each test, but the registry outlives them, so the static initializer
        // defines the class a single time per process.
        static const bool once = [] {
            // Registration under the name loadView is what puts silentLoadView in place of the
            // base class's loading; the method overrides nothing by its C++ name.
            OBRegistry::shared().def<TSilentBrowser, HXChapterBrowserController>("THXSilentChapterBrowser")
                .dispatched("loadView", &TSilentBrowser::silentLoadView);
            return true;
        }();
        (void)once;
    }
    // The book opens on contents that do not report ready: only the fallback tells the animator.
    static void silenceContents(HXBookViewController* controller) {
        // Call this before the book is opened, so that the silent browser is already in place when
        // the read ends and the contents are shown. The controller serves as both of the browser's
        // delegates.
        controller->setChapterBrowserController(
            HXTOCViewController::makeWithBookPropertiesDelegate_delegate<TSilentBrowser>(controller, controller));
    }
    // The engine reports a wait for its font loads while they are paused.
    static bool fontLoadingIsPaused() {
        // The capture has to exist before the wait, because the report made during the wait is the
        // only sign of the pause. Any captured report counts as paused, so no other call that may
        // assert belongs between these two lines.
        OBAssertionCapture reports;
        RVWPLoadableFonts::sharedInstance()->waitUntilBackgroundLoadingIsDone();
        return !reports.reports().empty();
    }
};

// Nothing is opened here, so these are the values a controller starts with. In particular
// isCompleteBook is true before any read; a sample turns it false once its package has been read.
TEST_F(HXBookViewControllerTest, ThePluginMakesTheBookViewControllerByName) {
    Ref<HXBookViewController> controller = controllerFor(package());
    ASSERT_TRUE(controller);
    ASSERT_TRUE(controller->bookDescription());
    // OBNotFound stands for no requested page, which leaves the choice of the opening place to the
    // book.
    EXPECT_EQ(controller->openingAbsolutePageIndexOverride(), OBNotFound);
    EXPECT_TRUE(controller->isCompleteBook());
    EXPECT_EQ(controller->assetBookType(), "FoliansAuthor");
    EXPECT_EQ(controller->assetViewControllerWhitePointAdaptivityStyle(), 0);
    EXPECT_TRUE(controller->opensAsync());
    EXPECT_TRUE(dynamic_cast<HXBookView*>(controller->view()));
}

TEST_F(HXBookViewControllerTest, ThePluginOpensAPackageWithoutASummaryUnderItsFileName) {
    Ref<HXAsset> asset = HXAsset::assetWithURL_assetID(OBURL::fileURLWithPath(package()), "BOOK-2");
    Ref<HXBookDescription> description = plugin->descriptionForAsset(asset.get());
    ASSERT_TRUE(description);
    // The title expected here comes from the package's file name without its extension.
    EXPECT_EQ(description->bookTitle(), "Biology");
    Ref<HXBookViewController> controller = obCast<HXBookViewController>(plugin->viewControllerForBook(description.get()));
    ASSERT_TRUE(controller);
    // This controller comes straight from the plugin and not from controllerFor, so the test
    // connects the container itself, before the open that reports to it.
    controller->setAssetViewControllerDelegate(container.get());
    // Page 0 is a real request and differs from OBNotFound: the book opens on its first page and
    // not on its contents.
    controller->setOpeningAbsolutePageIndexOverride(0);
    openAndRead(controller.get());
    ASSERT_TRUE(controller->documentViewController());
    EXPECT_EQ(controller->documentViewController()->currentChapter(), 0u);
}

TEST_F(HXBookViewControllerTest, AReadBookFinishesLoadingOnlyOnceItsViewIsInAWindow) {
    Ref<HXBookViewController> controller = controllerFor(package());
    // The false keeps the view out of the window, so the read ends but the load stays pending.
    openAndRead(controller.get(), false);
    // An opener that failed would also leave no document view controller, so its error or
    // exception is printed here to tell a failed read from one that waits for a window.
    if (controller->bookOpener() && controller->bookOpener()->error()) ADD_FAILURE() << controller->bookOpener()->error()->localizedDescription();
    if (controller->bookOpener() && controller->bookOpener()->exception()) ADD_FAILURE() << controller->bookOpener()->exception()->what();
    EXPECT_EQ(container->count("willOpen"), 1u);
    EXPECT_EQ(plugin->currentBook().get(), controller.get());
    EXPECT_FALSE(controller->documentViewController()) << "read, but not yet in a window";
    // The opener is kept while the load waits; once the view is in a window the load completes and
    // the opener is let go.
    ASSERT_TRUE(controller->bookOpener());
    show(controller.get());
    ASSERT_TRUE(controller->documentViewController());
    EXPECT_FALSE(controller->bookOpener());
    EXPECT_EQ(controller->documentViewController()->parentViewController(), controller.get());
    EXPECT_TRUE(controller->isCompleteBook());
}

TEST_F(HXBookViewControllerTest, TheAnimatorIsToldOnceAtTheLatestThreeSecondsAfterTheLoad) {
    // No destination page and no table of contents to report ready: the fallback tells the animator.
    Ref<HXBookViewController> controller = controllerFor(package());
    silenceContents(controller.get());
    openAndRead(controller.get());
    ASSERT_TRUE(controller->documentViewController());
    EXPECT_TRUE(controller->bookOpenDestinationIsTOC());
    EXPECT_EQ(animator->told, 0);
    // The two runs straddle the three-second limit: at 2.9 seconds nothing has been told, at 2.9 +
    // 0.2 = 3.1 the fallback has fired.
    OBTestPump::runFor(2.9);
    EXPECT_EQ(animator->told, 0);
    OBTestPump::runFor(0.2);
    EXPECT_EQ(animator->told, 1);
    EXPECT_TRUE(controller->haveCalledDidOpen());
    // A direct second call stands for contents that report ready after the fallback;
    // haveCalledDidOpen is already true, so told stays at 1.
    controller->viewsAreReadyForOpenAnimation();
    EXPECT_EQ(animator->told, 1) << "only the first call reaches the animator";
}

// The book's links reach its glossary: a link to a glossary document gives an anchor on that entry.
TEST_F(HXBookViewControllerTest, TheBookLinkResolverResolvesLinksIntoTheRootsGlossary) {
    Ref<HXBookViewController> controller = controllerFor(package());
    openAndRead(controller.get());
    ASSERT_TRUE(controller->documentViewController());
    HXDocumentRoot* root = controller->documentViewController()->hxDocumentRoot();
    ASSERT_TRUE(root->glossaryController());
    OBObject* books = controller->bookLinkResolver();
    ASSERT_TRUE(books);
    Ref<OBObject> glossaryResolver = obSendBoxed(books, obSel("glossaryLinkResolver")).object();
    ASSERT_TRUE(glossaryResolver);
    EXPECT_EQ(obClassNameOf(glossaryResolver.get()), "HXGlossaryLinkResolver");
    // The resolver must share the root's own glossary controller, otherwise entries added to the
    // root's glossary below would not be found through it.
    EXPECT_EQ(obSendBoxed(glossaryResolver.get(), obSel("glossaryController")).object(), root->glossaryController());

    // The entry is filed under the path that the link below carries after its leading part,
    // /OPS/glossary/osmosis.xhtml. The fragment #term does not prevent the match.
    Ref<OBObject> osmosis = obSendBoxed(root->glossary().get(), obSel("addEntryForPath:andTerm:"),
                                        OBArray{OBValue(std::string("/OPS/glossary/osmosis.xhtml")), OBValue(std::string("Osmosis"))})
                                .object();
    ASSERT_TRUE(osmosis);
    auto anchorFor = [&](const char* target) {
        Ref<HXModelLink> link = HXModelLink::makeWithTarget_context(target, root->context());
        return obSend<Ref<OBObject>>(books, obSel("anchorFromAbsoluteLink:presentationType:"), static_cast<OBObject*>(link.get()),
                                     static_cast<OBObject*>(nullptr));
    };
    // Capturing starts before the first lookup and spans both, so the last check covers the found
    // and the missing entry alike.
    OBAssertionCapture capture;
    Ref<OBObject> anchor = anchorFor("opub:///0/0/0/OPS/glossary/osmosis.xhtml#term");
    ASSERT_TRUE(anchor);
    EXPECT_EQ(obSendBoxed(anchor.get(), obSel("glossaryEntry")).object(), osmosis);
    EXPECT_FALSE(anchorFor("opub:///0/0/0/OPS/glossary/cell.xhtml")) << "no such entry";
    EXPECT_FALSE(capture.contains("Book link resolver lacks glossary link resolver; initialization sequence error?"));
}

TEST_F(HXBookViewControllerTest, ContentsReadyToShowTellTheAnimatorAtOnce) {
    Ref<HXBookViewController> controller = controllerFor(package());
    openAndRead(controller.get());
    ASSERT_TRUE(controller->bookOpenDestinationIsTOC());
    // No time is pumped between openAndRead and this check, so the call cannot be waited for as
    // the three-second fallback is.
    EXPECT_EQ(animator->told, 1) << "the contents' list reported ready";
    EXPECT_TRUE(controller->haveCalledDidOpen());
}

TEST_F(HXBookViewControllerTest, ACloseOrTheControllersEndCancelsTheThreeSecondFallback) {
    // Both rounds share one animator, and its count must remain 0 through both, so it needs no
    // reset.
    for (bool freeController : {false, true}) {
        SCOPED_TRACE(freeController ? "controller freed" : "closed");
        Ref<HXBookViewController> controller = controllerFor(package());
        silenceContents(controller.get());
        openAndRead(controller.get());
        ASSERT_TRUE(controller->documentViewController());
        controller->close(false);
        if (freeController) {
            controller->assetViewControllerDidCloseAnimated(false);
            controller->view()->removeFromSuperview();
            // The weak reference proves that dropping the test's reference frees the controller,
            // so neither the plugin, the container nor the pending fallback keeps it alive.
            Weak<HXBookViewController> weak(controller.get());
            controller = nullptr;
            EXPECT_FALSE(weak.lock());
        }
        // 3.5 seconds is past the three-second limit, so a fallback that survived the close would
        // have fired by now.
        OBTestPump::runFor(3.5);
        EXPECT_EQ(animator->told, 0);
        if (controller) controller->view()->removeFromSuperview();
    }
}

TEST_F(HXBookViewControllerTest, AnOpeningPageLandsOnItAndTellsTheAnimatorAtOnce) {
    Ref<HXBookViewController> controller = controllerFor(package());
    controller->setOpeningAbsolutePageIndexOverride(1);
    openAndRead(controller.get());
    ASSERT_TRUE(controller->documentViewController());
    EXPECT_FALSE(controller->bookOpenDestinationIsTOC());
    // The open uses the request up, so a later open does not land on the same page again.
    EXPECT_EQ(controller->openingAbsolutePageIndexOverride(), OBNotFound);
    EXPECT_EQ(controller->documentViewController()->currentChapter(), 1u);
    EXPECT_EQ(controller->visibleViewController(), controller->documentViewController());
    EXPECT_EQ(animator->told, 1);
}

TEST_F(HXBookViewControllerTest, ASampleOpensOnItsFirstPageNeverOnTheContents) {
    // A sample lacks the bodies past its preview: here the last chapter's document.
    const std::string path = package();
    // The file goes before the controller is made, while the package document stays as it was, so
    // the book still lists a chapter whose body is absent. That is what makes it a sample.
    std::filesystem::remove(path + "/OPS/glossary.xhtml");
    Ref<HXBookViewController> controller = controllerFor(path);
    openAndRead(controller.get());
    ASSERT_TRUE(controller->documentViewController());
    EXPECT_FALSE(controller->isCompleteBook());
    EXPECT_FALSE(controller->bookOpenDestinationIsTOC());
    EXPECT_EQ(controller->visibleViewController(), controller->documentViewController());
    EXPECT_EQ(controller->documentViewController()->currentChapter(), 0u);
    EXPECT_EQ(animator->told, 1);
}

TEST_F(HXBookViewControllerTest, CloseDuringTheReadOrAFreedControllerRunsNothingLater) {
    struct Case {
        const char* name;
        bool freeController;
    } cases[] = {{"close during the read", false}, {"controller freed before the read ends", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<HXBookViewController> controller = controllerFor(package());
        show(controller.get());
        controller->open(true);
        // The test's own reference keeps the opener alive after the controller drops it, so the
        // wait below can still ask whether the read has finished.
        Ref<HXBookOpener> opener(controller->bookOpener());
        ASSERT_TRUE(opener);
        Weak<HXBookViewController> weak(controller.get());
        if (c.freeController) {
            controller->view()->removeFromSuperview();
            controller = nullptr;
            // A read in progress must not own its controller; if it did, the weak reference would
            // still lock here.
            EXPECT_FALSE(weak.lock());
        } else {
            controller->close(true);
            EXPECT_FALSE(controller->bookOpener());
            EXPECT_TRUE(controller->isClosing());
        }
        // The read runs to its end in both rounds. Draining then delivers whatever it queued, and
        // 3.5 more seconds outlast the fallback, so late work would show itself here.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return opener->isFinished(); }));
        OBTestPump::drain();
        OBTestPump::runFor(3.5);
        if (controller) {
            EXPECT_FALSE(controller->documentViewController());
            EXPECT_EQ(animator->told, 0);
            EXPECT_FALSE(plugin->currentBook());
            controller->view()->removeFromSuperview();
        }
        // The freed round never calls close, so the plugin is told here, which keeps one round's
        // book from staying current in the next.
        plugin->didCloseBook(plugin->currentBook().get());
    }
}

TEST_F(HXBookViewControllerTest, AFailedReadClosesThroughTheContainerWithTheAlertAndWritesNothingIntoThePackage) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> spoil;
    } cases[] = {
        {"bad mimetype", [](const std::string& path) { textbookfixture::writeFile(path + "/mimetype", "text/plain"); }},
        {"no container", [](const std::string& path) { std::filesystem::remove(path + "/META-INF/container.xml"); }},
        {"broken package document", [](const std::string& path) { textbookfixture::writeFile(path + "/OPS/content.opf", "<package"); }},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The index gives each case a folder of its own, Broken0 to Broken2, so one case's damage
        // does not carry into the next.
        const std::string path = package(onePageChapters(), "Broken" + std::to_string(index++) + ".folians");
        c.spoil(path);
        // Taken after the spoiling, so a difference later can only come from the opening itself.
        const auto before = folderContents(path);
        Ref<HXBookViewController> controller = controllerFor(path);
        // The container is shared by the cases; without clearing its calls the requestClose count
        // would grow past 1 from the second case on.
        container->calls.clear();
        OBAssertionCapture reports;
        openAndRead(controller.get());
        EXPECT_FALSE(controller->documentViewController());
        // The close asks the container once the toolbar has faded out.
        OBTestPump::runFor(1);
        EXPECT_EQ(container->count("requestClose"), 1u);
        EXPECT_EQ(takeAlert(), "Unable to open book.");
        EXPECT_EQ(folderContents(path), before);
        // The request alone closes nothing, so the test carries out both stages of the close
        // before the next case.
        controller->close(false);
        controller->assetViewControllerDidCloseAnimated(false);
        controller->view()->removeFromSuperview();
    }
}

TEST_F(HXBookViewControllerTest, ADescriptionWithoutAnAssetIdentifierClosesAtOnce) {
    Ref<HXBookViewController> controller = HXBookViewController::makeWithBookDescription(describe(package(), ""));
    controller->setAssetViewControllerDelegate(container.get());
    controller->open(false);
    // The open stops before an opener is made, so no read is started.
    EXPECT_FALSE(controller->bookOpener());
    OBTestPump::drain();  // a book not yet in a window asks for its close on the next turn
    EXPECT_EQ(container->count("requestClose"), 1u);
    EXPECT_EQ(takeAlert(), "");
}

TEST_F(HXBookViewControllerTest, ClosingInTwoStagesClosesTheRootUnderTheReadAccess) {
    Ref<HXBookViewController> controller = controllerFor(package());
    controller->setOpeningAbsolutePageIndexOverride(1);
    openAndRead(controller.get());
    ASSERT_TRUE(controller->documentViewController());
    // Held by the test so that the root can still be asked about its closing after the controller
    // has let go of the book.
    Ref<HXDocumentRoot> root(controller->documentViewController()->hxDocumentRoot());
    ASSERT_TRUE(root);
    EXPECT_TRUE(fontLoadingIsPaused()) << "from the open until its animation ends";
    {
        OBAssertionCapture reports;  // no annotation store in a test
        controller->assetViewControllerDidOpenAnimated(true);
    }
    EXPECT_FALSE(fontLoadingIsPaused());
    EXPECT_TRUE(controller->openAnimationDidFinish());
    // First stage: the container is told and the plugin forgets the book, but the root stays open
    // because its pages are still on screen during the animation.
    controller->close(true);
    EXPECT_EQ(container->count("willClose"), 1u);
    EXPECT_FALSE(plugin->currentBook());
    EXPECT_FALSE(root->isClosing()) << "the root closes after the close animation";
    controller->assetViewControllerDidCloseAnimated(true);
    OBTestPump::drain();
    EXPECT_TRUE(root->isClosing());
    EXPECT_FALSE(controller->bookDescription());
    // The document view controller is still reachable after the close; what has gone is its link
    // to the parent.
    EXPECT_FALSE(controller->documentViewController()->parentViewController());
    EXPECT_TRUE(controller->isClosing());
    EXPECT_FALSE(fontLoadingIsPaused());
}

// The open animation's end, which normally lifts the pause, is not reported here, so the close has
// to lift it. The font loader is a shared instance, and a pause left behind would reach later
// books.
TEST_F(HXBookViewControllerTest, ABookClosedBeforeItsOpenAnimationEndsGivesTheFontLoadingBack) {
    Ref<HXBookViewController> controller = controllerFor(package());
    openAndRead(controller.get());
    EXPECT_TRUE(fontLoadingIsPaused());
    controller->close(false);
    controller->assetViewControllerDidCloseAnimated(false);
    OBTestPump::drain();
    EXPECT_FALSE(fontLoadingIsPaused());
}

TEST_F(HXBookViewControllerTest, OpenToLocationOnTheOpenBookJumpsInsideIt) {
    Ref<HXBookViewController> controller = controllerFor(package());
    controller->setOpeningAbsolutePageIndexOverride(0);
    openAndRead(controller.get());
    ASSERT_TRUE(controller->documentViewController());
    ASSERT_EQ(controller->documentViewController()->currentChapter(), 0u);
    // The first open has let its opener go, so an opener found after the jump would mean that the
    // book was being read again.
    Ref<HXBookOpener> noOpener(controller->bookOpener());
    EXPECT_FALSE(noOpener);
    // A location of the library that gives a CFI, the third chapter's.
    class TCFILocation : public OBObject {
    public:
        // In a CFI, element children carry even numbers, so the step /6 after the spine's /6 is
        // the 6 / 2 = third spine item, which is chapter 2 counted from zero.
        std::string cfi() const { return "epubcfi(/6/6!/4)"; }
    };
    static const bool once = [] {
        OBRegistry::shared().def<TCFILocation, OBObject>("THXBookViewCFIOnlyLocation").exposed("cfi", &TCFILocation::cfi);
        return true;
    }();
    (void)once;
    Ref<TCFILocation> location = adopt(new TCFILocation());
    controller->openToLocation_animated(location.get(), true);
    // The single willOpen comes from openAndRead; the jump must add none.
    EXPECT_EQ(container->count("willOpen"), 1u) << "not opened again";
    EXPECT_FALSE(controller->bookOpener());
    EXPECT_EQ(controller->documentViewController()->currentChapter(), 2u);
}

TEST_F(HXBookViewControllerTest, AMemoryWarningWhileOpenKeepsTheViews) {
    Ref<HXBookViewController> controller = controllerFor(package());
    controller->setOpeningAbsolutePageIndexOverride(1);
    openAndRead(controller.get());
    controller->didReceiveMemoryWarning();
    EXPECT_TRUE(controller->isViewLoaded());
    ASSERT_TRUE(controller->documentViewController());
    // Being loaded is not enough: the pages must also still sit inside the book's view.
    EXPECT_EQ(controller->documentViewController()->view()->superview(), controller->view());
}

}  // namespace

TEST_F(HXBookViewControllerTest, ClosingTheBookOrLeavingTheAppSavesItsUserData) {
    Ref<HXBookViewController> controller = controllerFor(package());
    openAndRead(controller.get());
    ASSERT_TRUE(controller->documentViewController());
    Ref<HXDocumentRoot> root(controller->documentViewController()->hxDocumentRoot());
    auto* manager = dynamic_cast<HXUserDataManager*>(root->userDataManager().get());
    ASSERT_TRUE(manager) << "the root makes the book's user-data store";
    ASSERT_TRUE(root->moc());
    const std::string path = manager->persistentStore()->URL();
    manager->setMetadataObject_forKey(std::string("answered"), "review");
    // Reads the metadata from the store's file and not through the manager, so it sees only what
    // has been saved. A store without such metadata gives a null value.
    auto stored = [&] {
        OBValue metadata = OBPersistentStoreCoordinator::metadataForPersistentStoreOfType_URL_options_error(
            OBSQLiteStoreType, path, HXUserDataManager::persistentStoreCoordinatorOptions(), nullptr);
        return metadata.isDictionary() ? metadata.dictionary()[HXUserDataMetadataKey] : OBValue();
    };
    // The value set above is still only in memory.
    EXPECT_TRUE(stored().isNull());
    // The app leaving the foreground saves it too.
    plugin->applicationWillResignActive(nullptr);
    EXPECT_EQ(stored().dictionary()["review"].string(), "answered");
    // A different value from the first, so the check after the close cannot pass on what the
    // earlier save left in the file.
    manager->setMetadataObject_forKey(std::string("reviewed"), "review");
    controller->close(false);
    // Checked between the two stages: close itself has saved, without waiting for the animation's
    // end.
    EXPECT_EQ(stored().dictionary()["review"].string(), "reviewed");
    controller->assetViewControllerDidCloseAnimated(false);
    OBTestPump::drain();
}
