/*
 * Opens books through the flow controller against a presenter's navigation stack and checks which
 * book ends up open, how often the completion answers and with what result. The fixture puts books
 * A and B in the library, shows the presenter and then makes it the flow's delegate. Each open
 * returns at once with a shared answer record, and the test moves the clock with OBTestPump until
 * that record is filled, since the pushes and waits run on that clock. The launch tests hand the
 * flow a coordinator before asking for a book and signal its conditions by hand. The last fixture
 * swaps in a library of managed books to follow the new mark.
 */
#include "app/shell/presenting/FLBookFlowController.h"

#include "app/shell/presenting/FLPresentingTesting.h"

#include "app/shell/launch/FLAppLaunchCoordinator.h"
#include "platform/core/OBError.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset+Services.h"
#include "platform/frameworks/vxcommoncore/BCTransaction.h"
#include "platform/frameworks/vxcommoncore/DXAnnotationSerializationManager.h"
#include "platform/persist/OBManagedObjectContext.h"

namespace {

// What a completion reported. The count tells "not answered yet" (0) from "answered with no",
// which both leave opened false, and it shows a completion that runs twice.
struct Answer {
    int calls = 0;
    bool opened = false;
    Ref<OBError> error;
};

class FLBookFlowControllerTest : public presentingtest::PresentingTest {
protected:
    Ref<FLBookFlowController> flow;
    void SetUp() override {
        PresentingTest::SetUp();
        // The flow is made over the library before the books are added; the delegate is set last
        // because the presenter exists only after showPresenter.
        flow = FLBookFlowController::initWithLibraryAssetProvider(library.get());
        addBook("A", writeBook("a.epub", "Book A"));
        addBook("B", writeBook("b.epub", "Book B"));
        showPresenter();
        flow->setDelegate(presenter.get());
    }
    void TearDown() override {
        // Lets go of the flow before the base fixture takes down what the flow was built on.
        flow = nullptr;
        PresentingTest::TearDown();
    }
    std::shared_ptr<Answer> open(const std::string& id, OBDictionary options = {}, Ref<OBObject> location = nullptr) {
        // Shared with the completion, which may run long after this helper has returned; a local
        // captured by reference would be gone by then.
        auto answer = std::make_shared<Answer>();
        Ref<BCTransaction> transaction = BCTransaction::makeWithName_info_queue("showAsset", OBValue(), Ref<OBDispatchQueue>(obDispatchGetMainQueue()));
        flow->showAssetWithTransaction_assetID_location_options_completion(transaction, id, location, options, [answer](bool opened, Ref<OBError> e, Ref<OBObject>) {
            ++answer->calls;
            answer->opened = opened;
            answer->error = e;
        });
        return answer;
    }
    // Runs the clock on until the open answered (the pushes animate on it), then lets the book settle.
    void settle(const std::shared_ptr<Answer>& answer) {
        // At most 600 steps of 0.05, so 30 seconds of test time, ending early at the first answer.
        // The 2 seconds afterwards also give a wrong second answer time to be counted.
        for (int i = 0; i < 600 && answer->calls == 0; ++i) OBTestPump::runFor(0.05);
        EXPECT_GT(answer->calls, 0);
        OBTestPump::runFor(2);
    }
    std::vector<std::string> openBooks() {
        std::vector<std::string> ids;
        // Controllers that are not a book's container, such as the stack's root, are skipped, so
        // an empty result means no book is open even though the stack is not empty.
        for (const Ref<UXViewController>& c : presenter->navigationStack()->viewControllers())
            if (auto* p = dynamic_cast<FLAssetPresentingViewController*>(c.get())) ids.push_back(p->assetPresenterAssetID());
        return ids;
    }
    // Null when the top controller is not a book's container, so tests assert it before using it.
    FLAssetPresentingViewController* top() { return dynamic_cast<FLAssetPresentingViewController*>(presenter->navigationStack()->topViewController()); }
};

}  // namespace

// The decision: open, bring forward, decline, or open again.
TEST_F(FLBookFlowControllerTest, TheOpenDecisionAndItsOptions) {
    auto first = open("A");
    settle(first);
    EXPECT_TRUE(first->opened);
    EXPECT_EQ(openBooks(), std::vector<std::string>{"A"});
    ASSERT_TRUE(top());
    EXPECT_EQ(top()->assetState(), FLAssetPresentingViewController::Open);
    EXPECT_EQ(flow->bookPresenterCurrentlyOpenBook().get(), top());

    // With A open and the force option false, B may not push A out. The refusal still has to
    // answer, exactly once, with neither success nor an error.
    auto declined = open("B", {{std::string(FLBookPresentingForceExistingAssetToClose), false}});
    settle(declined);
    EXPECT_EQ(declined->calls, 1);
    EXPECT_FALSE(declined->opened);
    EXPECT_FALSE(declined->error);
    EXPECT_FALSE(presenter->presentedViewController()) << "no alert for a declined open";
    EXPECT_EQ(openBooks(), std::vector<std::string>{"A"});

    // Kept for its identity: the next open must leave this same container on top, and the reopen
    // after it must not. It is compared and not used otherwise, because the reopen closes that
    // container.
    FLAssetPresentingViewController* a = top();
    auto again = open("A", {}, Ref<OBObject>(UXViewController::make()));
    settle(again);
    EXPECT_TRUE(again->opened);
    EXPECT_EQ(top(), a) << "the open book is brought forward, not made again";

    auto reopened = open("A", {{std::string(FLBookPresentingCloseAndReopenAssetIfNeeded), true}});
    settle(reopened);
    EXPECT_TRUE(reopened->opened);
    EXPECT_EQ(openBooks(), std::vector<std::string>{"A"});
    EXPECT_NE(top(), a) << "closed and opened again in a new container";

    auto second = open("B");  // no force option: counts as YES
    settle(second);
    EXPECT_TRUE(second->opened);
    EXPECT_EQ(openBooks(), std::vector<std::string>{"B"}) << "the first book closed for the second";
}

TEST_F(FLBookFlowControllerTest, ABookThatCannotBeReadEndsWithItsError) {
    // Nothing here writes gone.epub, so the library lists a book whose file cannot be read.
    addBook("Z", OBDeviceRoot::hostPath("/var/mobile/Media/Books/gone.epub"));
    auto failed = open("Z");
    settle(failed);
    EXPECT_FALSE(failed->opened);
    ASSERT_TRUE(failed->error);
    EXPECT_EQ(failed->error->code(), 1);
    EXPECT_TRUE(openBooks().empty());
    EXPECT_TRUE(presenter->presentedViewController()) << "the error's alert";
}

// Of two opens asked for before the launch got far enough, only the latest opens.
TEST_F(FLBookFlowControllerTest, TheLaunchWaitLetsOnlyTheLatestEarlyOpenThrough) {
    Ref<FLAppLaunchCoordinator> launch = FLAppLaunchCoordinator::make();
    flow->setLaunchCoordinator(launch.get());
    auto early = open("A");
    auto latest = open("B");
    OBTestPump::runFor(0.5);
    // The sum covers both opens at once: neither may answer while the launch conditions are unmet.
    EXPECT_EQ(early->calls + latest->calls, 0);
    launch->signalConditionSatisfied(FLAppLaunchConditionMainScreenShown);
    OBTestPump::runFor(0.5);
    EXPECT_FALSE(launch->appLaunchCoordinatorIsConditionSatisfied(FLAppLaunchConditionMainScreenShown))
        << "the main screen waits for the library's first fetch";
    // This signal releases the wait. The earlier open then ends with one unsuccessful answer
    // instead of being dropped silently, and B goes on to open.
    launch->signalConditionSatisfied(FLAppLaunchConditionInitialFetchInitiated);
    settle(latest);
    EXPECT_EQ(early->calls, 1);
    EXPECT_FALSE(early->opened);
    EXPECT_TRUE(latest->opened);
    EXPECT_EQ(openBooks(), std::vector<std::string>{"B"});
}

// A launch that never reaches the library's first fetch ends the open after 30 seconds and lets the
// main screen go.
TEST_F(FLBookFlowControllerTest, ALaunchWaitThatIsNeverAnsweredEndsAfterThirtySeconds) {
    Ref<FLAppLaunchCoordinator> launch = FLAppLaunchCoordinator::make();
    flow->setLaunchCoordinator(launch.get());
    auto waiting = open("A");
    // Stops just short of the limit, at 29 seconds, and the next run reaches 31, so the two checks
    // bracket the 30 second timeout.
    OBTestPump::runFor(29);
    EXPECT_EQ(waiting->calls, 0);
    OBTestPump::runFor(2);
    EXPECT_EQ(waiting->calls, 1);
    EXPECT_FALSE(waiting->opened);
    // The first fetch is still not signalled here. In the test above the same signal left the
    // condition unsatisfied; being satisfied now shows that the timed out open gave up its hold.
    launch->signalConditionSatisfied(FLAppLaunchConditionMainScreenShown);
    OBTestPump::runFor(0.1);
    EXPECT_TRUE(launch->appLaunchCoordinatorIsConditionSatisfied(FLAppLaunchConditionMainScreenShown)) << "condition 2 is no longer held";
    EXPECT_TRUE(openBooks().empty());
}

// Signals the first fetch and nothing else. The closing check that the main screen condition is
// still unsatisfied proves the forced open did not need it.
TEST_F(FLBookFlowControllerTest, ForcedBeforeTheWelcomeWaitsOnlyForTheFirstFetch) {
    Ref<FLAppLaunchCoordinator> launch = FLAppLaunchCoordinator::make();
    flow->setLaunchCoordinator(launch.get());
    auto forced = open("A", {{std::string(FLBookPresentingForceOpenBeforeWelcomeCompleted), true},
                             {std::string(FLBookPresentingForceLargeCover), true}});
    launch->signalConditionSatisfied(FLAppLaunchConditionInitialFetchInitiated);
    settle(forced);
    EXPECT_TRUE(forced->opened);
    EXPECT_EQ(openBooks(), std::vector<std::string>{"A"});
    EXPECT_FALSE(launch->appLaunchCoordinatorIsConditionSatisfied(FLAppLaunchConditionMainScreenShown));
}

TEST_F(FLBookFlowControllerTest, ACancelledTransactionEndsTheOpenOnce) {
    auto answer = std::make_shared<Answer>();
    Ref<BCTransaction> transaction = BCTransaction::makeWithName_info_queue("showAsset", OBValue(), Ref<OBDispatchQueue>(obDispatchGetMainQueue()));
    flow->showAssetWithTransaction_assetID_location_options_completion(transaction, "A", nullptr, {}, [answer](bool opened, Ref<OBError>, Ref<OBObject>) {
        ++answer->calls;
        answer->opened = opened;
    });
    // Cancels before the clock has moved on, so the open is still under way. No answer and one
    // answer are both accepted; a second answer, a success or a book on the stack is not.
    transaction->cancel();
    OBTestPump::runFor(2);
    EXPECT_LE(answer->calls, 1);
    EXPECT_FALSE(answer->opened);
    EXPECT_TRUE(openBooks().empty());
}

namespace {

// The library's books come from device management here.
class FLBookFlowControllerManagedTest : public presentingtest::PresentingTest {
protected:
    void SetUp() override {
        PresentingTest::SetUp();
        // Replaces the library the base set up, with a store of its own and one source under the
        // managed identifier. This has to come before showPresenterWithFlow, so that the presenter
        // and flow start with this library in place.
        library = FLLibrary::makeWithPersistentStorePath(db.root.path() + "/managed.sqlite");
        ASSERT_TRUE(library);
        FLLibrary::setDefaultLibrary(library.get());
        source = presentingtest::TBookSource::make("com.orivane.folians.plist.managed", 250);
        library->sortAndInitializeDataSources({Ref<OBObject>(source)});
        showPresenterWithFlow();
    }
    void TearDown() override {
        // The standard defaults are shared by the whole process, so a value left here would reach
        // later tests.
        OBUserDefaults::standardUserDefaults()->removeObjectForKey(kDXAnnotationManagedBooksAllowedToSyncKey);
        PresentingTest::TearDown();
    }
};

}  // namespace

// A new managed book whose notes may not sync loses its new mark once it opened; where managed books may sync
// the mark stays for the usual rules.
TEST_F(FLBookFlowControllerManagedTest, OpeningANewManagedBookClearsItsMarkUnlessManagedBooksSync) {
    // Sync off uses M1, whose mark must go; sync on uses M2, whose mark must stay. Separate books
    // keep the first open from affecting the second.
    for (bool maySync : {false, true}) {
        const std::string id = maySync ? "M2" : "M1";
        OBUserDefaults::standardUserDefaults()->setBool(maySync, kDXAnnotationManagedBooksAllowedToSyncKey);
        addBook(id, writeBook(id + ".epub"));
        // Sets the mark on the library's worker queue and waits for it, so that the check below
        // reads the new value.
        library->performBlockOnWorkerQueueAndWait([&](OBManagedObjectContext* context) {
            library->libraryAssetWithAssetID_inManagedObjectContext(id, context)->setValue_forKey(OBValue(true), kFLLibraryAssetIsNewKey);
        });
        ASSERT_TRUE(isNew(id));
        bool opened = false;
        int calls = 0;
        // This open passes no transaction. Its completion captures locals by reference, so the
        // wait below has to see the answer before the loop goes round.
        flow->showAssetWithTransaction_assetID_location_options_completion(nullptr, id, nullptr, {}, [&](bool o, Ref<OBError>, Ref<OBObject>) {
            ++calls;
            opened = o;
        });
        for (int i = 0; i < 600 && calls == 0; ++i) OBTestPump::runFor(0.05);
        ASSERT_TRUE(opened) << id;
        // The answer can come before the library has finished its own work, so the mark is read
        // once processing is over.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return !library->isProcessing(); }));
        EXPECT_EQ(isNew(id), maySync) << id;
    }
}
