/*
 * Checks the definition table, how a definition becomes a queue of tests, and how runs report,
 * fail and exclude each other. The fixture gives each test its own application and runner, and a
 * small delegate registered by name counts library requests. Work is posted to the main queue and
 * the tests queue, so a test has to pump before it looks at reports or counts. Most tests go
 * through prepare or execute with definitions of their own, whose steps are told by options how to
 * end.
 */
#include "app/devtools/PPTRunner.h"

#include "app/devtools/PPTTestRunner.h"
#include "app/devtools/PPTTestRunnerSM.h"
#include "app/devtools/PPTTestRunnerTesting.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>

using pptrunnertest::StepTest;

namespace {

using Strings = std::vector<std::string>;

// The app's delegate as the runner reaches it by name, when the shell is not in this program.
class TMainViewController : public OBObject {
public:
    void showLibrary() { ++shown; }
    // Static, so a test can read the count without reaching the controller; it outlives each test,
    // which is why SetUp puts it back to 0.
    static inline std::atomic<int> shown{0};
};

class TAppDelegate : public OBObject {
public:
    // Called on the class, as the runner does it. The one instance is kept for the process, so
    // repeated requests reach the same controller.
    static Ref<OBObject> delegate() {
        static Ref<OBObject> shared = make<TAppDelegate>();
        return shared;
    }
    Ref<OBObject> mainViewController() { return _main; }

private:
    Ref<OBObject> _main = make<TMainViewController>();
};

// Whether the library was asked for can only be seen through our own delegate.
bool ownDelegate() { return obClassOf<TAppDelegate>() != nullptr; }

class PPTRunnerTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // The registry is shared by the whole process, so this runs once, not once per test. If
        // FLAppDelegate already exists, neither class is registered, ownDelegate() is false and
        // the library counts are not checked.
        static const bool registered = [] {
            if (!obClassNamed("FLAppDelegate")) {
                OBRegistry::shared()
                    .def<TAppDelegate, OBObject>("FLAppDelegate")
                    .classMethod("delegate", &TAppDelegate::delegate)
                    .exposed("mainViewController", &TAppDelegate::mainViewController);
                OBRegistry::shared()
                    .def<TMainViewController, OBObject>("TPPTMainViewController")
                    .exposed("showLibrary", &TMainViewController::showLibrary);
            }
            return true;
        }();
        (void)registered;
        // The runner finds step classes by name and leaves out the ones it cannot find, so these
        // must be registered before a queue is filled.
        StepTest::registerClasses();
        TMainViewController::shown = 0;
        app->launchWithOptions({});
    }
    void TearDown() override {
        OBTestPump::runFor(300);  // whatever run is left ends
        UXToolkitTest::TearDown();
    }

    // What the harness heard since the last look.
    Strings reports() {
        // Failures are posted to the main queue, so the list is complete only after a drain.
        OBTestPump::drain();
        Strings heard;
        const auto& all = app->testReports();
        // The cursor stays where the last call ended, so a later call returns only what is new.
        // With four reports already read, two more give a list of two, not six.
        for (; _seen < all.size(); ++_seen) {
            const UXApplicationTestReport& r = all[_seen];
            switch (r.kind) {
            case UXApplicationTestReport::Started: heard.push_back("started " + r.name); break;
            case UXApplicationTestReport::Finished: heard.push_back("finished " + r.name); break;
            case UXApplicationTestReport::Failed: heard.push_back("failed " + r.name + ": " + r.failure); break;
            }
        }
        return heard;
    }
    static OBDictionary definition(OBArray subTests) {
        return {{std::string(kPPTBookTitle), OBValue("A book")},
                {std::string(kPPTSubTests), OBValue(std::move(subTests))}};
    }
    // The type key is set last and replaces one given by the caller. It stays in the dictionary
    // the test receives: one option passed in arrives as two entries.
    static OBValue step(OBDictionary options) {
        options.set(std::string(kPPTSubTestType), OBValue("TPPTStepTest"));
        return OBValue(std::move(options));
    }
    Strings queued() {
        Strings names;
        // Reads the list on the tests queue, the one the run is started on, and waits for the
        // names to be filled in before returning.
        obDispatchSync(runner->queue(), [&] {
            for (const Ref<OBObject>& test : runner->runner()->testQueue())
                names.push_back(obClassNameOf(test.get()) + (pptrunnertest::isMainTest(test.get()) ? " (measured)" : ""));
        });
        return names;
    }
    // The migration wait is ours, so it finds its book at once.
    bool ownMigrationWait() {
        bool own = false;
        obDispatchSync(runner->queue(), [&] {
            const auto& tests = runner->runner()->testQueue();
            // The wait is appended before any step, so the front of the queue tells which class
            // answered to its name; an empty queue counts as not ours.
            own = !tests.empty() && dynamic_cast<StepTest*>(tests.front().get());
        });
        return own;
    }

    Ref<UXApplication> app = UXApplication::make();
    Ref<PPTRunner> runner = PPTRunner::make();
    size_t _seen = 0;
};

}  // namespace

TEST_F(PPTRunnerTest, TheTableHoldsThirtyTwoRunsEachWithItsBookAndItsSteps) {
    const OBDictionary& table = PPTRunner::createGlobalTestDefinitions();
    // Two families switch layout and have 6 runs each (open, close, two switches, two turns); the
    // other five have 4: 2 * 6 + 5 * 4 = 32.
    EXPECT_EQ(table.size(), 32u);
    EXPECT_EQ(&PPTRunner::createGlobalTestDefinitions(), &table) << "built once";
    struct Row {
        const char* name;
        const char* title;
        Strings steps;
    };
    // The rows cover families with and without a step before the turns. A null step is dropped, so
    // the epub-FXL turn has three steps where the epub-ltr turn has four.
    const Row rows[] = {
        {"epub-ltr-open", "EPUBTEST 0100 - Reflowable Content Tests", {"PPTOpenBookTest"}},
        {"epub-rtl-go-to-paged", "EPUBTEST 0130 - RTL Progression and Vertical Writing Tests",
         {"PPTOpenBookTest", "PPTEpubGoToScrolledTest", "PPTEpubGoToPagedTest"}},
        {"epub-ltr-forward-page-turn", "EPUBTEST 0100 - Reflowable Content Tests",
         {"PPTOpenBookTest", "PPTEpubGoToPagedTest", "PPTEpubForwardPageTurnTest", "PPTEpubForwardPageTurnTest"}},
        {"epub-FXL-backward-page-turn", "EPUBTEST 0201 - FXL Support Tests",
         {"PPTOpenBookTest", "PPTPageScrollerForwardPageTurnTest", "PPTPageScrollerBackwardPageTurnTest"}},
        {"pdf-close", "example", {"PPTOpenBookTest", "PPTCloseBookTest"}},
        {"epub-FXL-Spreads-forward-page-turn", "EPUBTEST 0202 - FXL Spreads (both) Tests",
         {"PPTOpenBookTest", "PPTFXLEpubSpreadsForwardPageTurnTest", "PPTFXLEpubSpreadsForwardPageTurnTest"}},
        {"RMT-backward-page-turn", "The adventures of quillibaxer",
         {"PPTOpenBookTest", "PPTHXInteractiveCanvasControllerForwardPageTurnTest",
          "PPTHXInteractiveCanvasControllerBackwardPageTurnTest"}},
        {"MT-forward-page-turn", "The Adventures of Quillibaxer (Portrait)",
         {"PPTOpenBookTest", "PPTShowDVCTest", "PPTHXInteractiveCanvasControllerForwardPageTurnTest",
          "PPTHXInteractiveCanvasControllerForwardPageTurnTest"}},
    };
    for (const Row& row : rows) {
        const OBDictionary& d = table[row.name].dictionary();
        EXPECT_EQ(d[kPPTBookTitle].string(), row.title) << row.name;
        Strings steps;
        for (const OBValue& step : d[kPPTSubTests].array()) steps.push_back(step.string());
        EXPECT_EQ(steps, row.steps) << row.name;
    }
    // Counting by title covers the whole table where the rows only sample it: two families given
    // the same title would merge, for example 4 + 4 into one count of 8.
    std::map<std::string, int> runsPerBook;
    for (const auto& [name, d] : table) ++runsPerBook[d.dictionary()[kPPTBookTitle].string()];
    const std::map<std::string, int> expected{{"EPUBTEST 0100 - Reflowable Content Tests", 6},
                                              {"EPUBTEST 0130 - RTL Progression and Vertical Writing Tests", 6},
                                              {"EPUBTEST 0201 - FXL Support Tests", 4},
                                              {"EPUBTEST 0202 - FXL Spreads (both) Tests", 4},
                                              {"example", 4},
                                              {"The adventures of quillibaxer", 4},
                                              {"The Adventures of Quillibaxer (Portrait)", 4}};
    EXPECT_EQ(runsPerBook, expected) << "titles compare exactly, case included";
}

TEST_F(PPTRunnerTest, ARunQueuesTheMigrationWaitThenItsStepsAndOnlyTheLastIsMeasured) {
    struct Case {
        const char* name;
        Strings queued;
    };
    const Case cases[] = {
        {"epub-ltr-open", {"PPTWaitForMigrationTest", "PPTOpenBookTest (measured)"}},
        {"MT-forward-page-turn",
         {"PPTWaitForMigrationTest", "PPTOpenBookTest", "PPTShowDVCTest",
          "PPTHXInteractiveCanvasControllerForwardPageTurnTest",
          "PPTHXInteractiveCanvasControllerForwardPageTurnTest (measured)"}},
    };
    for (const Case& c : cases) {
        const OBDictionary& d = PPTRunner::createGlobalTestDefinitions()[c.name].dictionary();
        // Called directly, this neither marks a run as going nor starts one. The second pass also
        // shows that filling clears first, or the first case's two tests would still lead the
        // list.
        runner->prepareTestRunnerQueue_definition(c.name, d);
        EXPECT_EQ(queued(), c.queued) << c.name;
        for (const Ref<OBObject>& test : runner->runner()->testQueue()) {
            // A test that does not expose its name is passed over, so the check covers those that
            // can answer.
            if (!obRespondsToSelector(test.get(), obSel("name"))) continue;
            EXPECT_EQ(obSendBoxed(test.get(), obSel("name")).string(), c.name) << "each carries the run's name";
        }
    }
    EXPECT_EQ(runner->runner()->machine()->state(), PPTTestRunnerSM::Idle) << "only filled, not started";
}

TEST_F(PPTRunnerTest, ADictionaryStepCarriesItsOptionsAndAStepWithoutAClassIsLeftOut) {
    const OBDictionary labelled{{std::string(kPPTSubTestType), OBValue("TPPTStepTest")}, {"label", OBValue("D")}};
    const OBDictionary missing{{std::string(kPPTSubTestType), OBValue("TPPTNoSuchTest")}};
    // Of five steps two survive: 42 is neither a string nor a dictionary, and the last two name no
    // class. The measured flag goes by position in the definition, here index 4, not to the last
    // test that could be made, so no test gets it.
    const OBDictionary d = definition(
        {OBValue("TPPTStepTest"), OBValue(42), OBValue(labelled), OBValue("TPPTNoSuchTest"), OBValue(missing)});
    runner->prepareTestRunnerQueue_definition("run", d);
    EXPECT_EQ(queued(), (Strings{"PPTWaitForMigrationTest", "TPPTStepTest", "TPPTStepTest"}))
        << "the last step has no class: nothing is measured";
    const auto& tests = runner->runner()->testQueue();
    // Stops here on a wrong count, since the next lines index up to 2.
    ASSERT_EQ(tests.size(), 3u);
    auto* plain = dynamic_cast<StepTest*>(tests[1].get());
    auto* withOptions = dynamic_cast<StepTest*>(tests[2].get());
    ASSERT_TRUE(plain && withOptions);
    // A plain string step gets empty options; a dictionary step gets its whole dictionary, type
    // key included.
    EXPECT_TRUE(plain->options().empty());
    EXPECT_EQ(withOptions->options(), labelled);
    EXPECT_EQ(withOptions->testOptions(), d) << "each test gets the whole definition";
    EXPECT_EQ(withOptions->name(), "run");
}

TEST_F(PPTRunnerTest, AnUnknownNameAnswersNoButTheLibraryIsStillAskedFor) {
    // The library is requested before the name is looked up, so even an unknown name causes one
    // request.
    EXPECT_FALSE(runner->runTestWithName_options("no-such-test", {}));
    OBTestPump::drain();
    if (ownDelegate()) {
        EXPECT_EQ(TMainViewController::shown, 1);
    }
    EXPECT_TRUE(runner->runner()->testQueue().empty()) << "the runner is untouched";
    EXPECT_EQ(runner->runner()->testSequence(), 0);
    EXPECT_EQ(runner->runner()->machine()->state(), PPTTestRunnerSM::Idle);
    EXPECT_FALSE(runner->isRunning());
    EXPECT_EQ(reports(), Strings{});

    // The app's call, by name and in its shape.
    EXPECT_FALSE(obSend<bool>(runner.get(), obSel("runTestWithName:options:"), std::string("no-such-test"),
                              OBValue(OBDictionary{})));
    EXPECT_TRUE(runner->runTestWithName_options("epub-ltr-open", {}));
    OBTestPump::drain();
    if (ownDelegate()) {
        // Three requests by now: two with the unknown name and this known one. The known one
        // counts too, because the running flag is read before its own run sets it.
        EXPECT_EQ(TMainViewController::shown, 3);
    }
    // The flag is set within the call and cleared only by a main-queue block after the runner goes
    // idle. This run is left to the pumping in TearDown.
    EXPECT_TRUE(runner->isRunning());
}

TEST_F(PPTRunnerTest, AFailureReachesTheHarnessUnderTheRunsNameAfterItsStart) {
    struct Case {
        const char* what;
        OBArray steps;
    };
    // In the first case no step has reported a start when the failure comes, so the runner must
    // add it. In the second the step reports its own, and the runner must not repeat it.
    const Case cases[] = {
        {"a step before the measured one", {step({{"outcome", "fail"}}), step({{"outcome", "hang"}})}},
        {"the measured one, started", {step({{"outcome", "fail"}, {"reportsStart", true}})}},
    };
    for (const Case& c : cases) {
        runner->executeTestWithName_definition("a-run", definition(c.steps));
        const bool ownWait = ownMigrationWait();
        OBTestPump::runFor(200);
        const Strings heard = reports();
        ASSERT_EQ(heard.size(), 2u) << c.what;
        EXPECT_EQ(heard[0], "started a-run") << "once: " << c.what;
        EXPECT_EQ(heard[1], "failed a-run: " + runner->runner()->errorMessage());
        // The exact text can be expected only if the wait is a StepTest too; otherwise just the
        // agreement with errorMessage() is checked.
        if (ownWait) {
            EXPECT_EQ(heard[1], "failed a-run: TPPTStepTest: failed");
        }
        // The next case uses the same runner, and a flag still set would turn its request into a
        // busy failure.
        EXPECT_FALSE(runner->isRunning());
        EXPECT_FALSE(app->isRunningTest("a-run"));
    }
}

TEST_F(PPTRunnerTest, ASecondRequestWhileARunGoesIsRefusedAndTheRunGoesOn) {
    runner->executeTestWithName_definition("first", definition({step({{"outcome", "hang"}})}));
    // The copy holds references, so these tests stay alive and a refilled queue could not pass for
    // the old one by reusing their addresses.
    const std::vector<Ref<OBObject>> running = runner->runner()->testQueue();
    // The answer says only that the name is in the table; the refusal is told to the harness
    // alone.
    EXPECT_TRUE(runner->runTestWithName_options("epub-ltr-open", {})) << "known: taken, and refused";
    runner->executeTestWithName_definition("second", definition({step({})}));
    // Neither refused run had started, so each report brings its own start, giving four entries in
    // the order of the requests.
    EXPECT_EQ(reports(), (Strings{"started epub-ltr-open", "failed epub-ltr-open: busy", "started second",
                                  "failed second: busy"}));
    EXPECT_FALSE(runner->runTestWithName_options("no-such-test", {}));
    if (ownDelegate()) {
        // Executing a definition directly never asks for the library, and both named requests came
        // while the flag was set.
        EXPECT_EQ(TMainViewController::shown, 0) << "the library would pull the book from under the run";
    }
    EXPECT_EQ(runner->runner()->testQueue(), running) << "never refilled under the running test";

    OBTestPump::runFor(200);
    const Strings heard = reports();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], "started first");
    // A search backwards from position 0 can match only at the very start, so this checks the
    // prefix and leaves the message open.
    EXPECT_EQ(heard[1].rfind("failed first: ", 0), 0u) << heard[1];
    EXPECT_FALSE(runner->isRunning());
    EXPECT_TRUE(runner->runTestWithName_options("epub-ltr-open", {})) << "the run is over: the next one is taken";
    EXPECT_EQ(reports(), Strings{});
    // The finished run's tests are gone: the two left are the new run's migration wait and its
    // open step.
    EXPECT_EQ(queued().size(), 2u);
}

TEST_F(PPTRunnerTest, TheSharedRunnerIsOneAndRunsOnTheTestsQueue) {
    // This runner lives on after the test, unlike the fixture's, so it is only looked at and no
    // run is started on it.
    PPTRunner* shared = PPTRunner::shared();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(PPTRunner::shared(), shared);
    EXPECT_EQ(obSend<Ref<OBObject>>(obClassNamed("PPTRunner"), obSel("shared")).get(), shared);
    EXPECT_EQ(obDispatchQueueGetLabel(shared->queue()), kPPTTestsQueueLabel);
    EXPECT_EQ(shared->runner()->queue(), shared->queue());
}
