#include "app/devtools/PPTRunner.h"

#include "app/devtools/PPTTestDelegate.h"
#include "app/devtools/PPTTestRunner.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/ui/UXApplication.h"

#include <vector>

OB_REGISTERS(PPTRunner);

namespace {

constexpr const char* kOpen = "PPTOpenBookTest";
constexpr const char* kClose = "PPTCloseBookTest";
constexpr const char* kMigrationWait = "PPTWaitForMigrationTest";
constexpr const char* kGoToPaged = "PPTEpubGoToPagedTest";
constexpr const char* kGoToScrolled = "PPTEpubGoToScrolledTest";

// One kind of book: its title, its turns, and what a turn needs first (nothing, or one step).
struct BookFamily {
    const char* prefix;
    const char* title;
    const char* forward;
    const char* backward;
    const char* beforeTurns;
    bool switchesLayout;
};

constexpr BookFamily kFamilies[] = {
    {"epub-ltr", "EPUBTEST 0100 - Reflowable Content Tests", "PPTEpubForwardPageTurnTest",
     "PPTEpubBackwardPageTurnTest", kGoToPaged, true},
    {"epub-rtl", "EPUBTEST 0130 - RTL Progression and Vertical Writing Tests", "PPTEpubForwardPageTurnTest",
     "PPTEpubBackwardPageTurnTest", kGoToPaged, true},
    {"epub-FXL", "EPUBTEST 0201 - FXL Support Tests", "PPTPageScrollerForwardPageTurnTest",
     "PPTPageScrollerBackwardPageTurnTest", nullptr, false},
    {"pdf", "example", "PPTPageScrollerForwardPageTurnTest", "PPTPageScrollerBackwardPageTurnTest", nullptr, false},
    {"epub-FXL-Spreads", "EPUBTEST 0202 - FXL Spreads (both) Tests", "PPTFXLEpubSpreadsForwardPageTurnTest",
     "PPTFXLEpubSpreadsBackwardPageTurnTest", nullptr, false},
    {"RMT", "The adventures of quillibaxer", "PPTHXInteractiveCanvasControllerForwardPageTurnTest",
     "PPTHXInteractiveCanvasControllerBackwardPageTurnTest", nullptr, false},
    {"MT", "The Adventures of Quillibaxer (Portrait)", "PPTHXInteractiveCanvasControllerForwardPageTurnTest",
     "PPTHXInteractiveCanvasControllerBackwardPageTurnTest", "PPTShowDVCTest", false},
};

void addDefinition(OBDictionary& table, const BookFamily& family, const char* suffix, std::vector<const char*> steps) {
    OBArray subTests;
    for (const char* step : steps)
        if (step) subTests.push_back(OBValue(step));
    OBDictionary definition;
    definition.set(std::string(kPPTBookTitle), OBValue(family.title));
    definition.set(std::string(kPPTSubTests), OBValue(std::move(subTests)));
    table.set(std::string(family.prefix) + "-" + suffix, OBValue(std::move(definition)));
}

OBDictionary buildDefinitions() {
    OBDictionary table;
    for (const BookFamily& f : kFamilies) {
        addDefinition(table, f, "open", {kOpen});
        addDefinition(table, f, "close", {kOpen, kClose});
        if (f.switchesLayout) {
            // A switch first puts the book into the other layout.
            addDefinition(table, f, "go-to-scrolled", {kOpen, kGoToPaged, kGoToScrolled});
            addDefinition(table, f, "go-to-paged", {kOpen, kGoToScrolled, kGoToPaged});
        }
        // A backward turn needs a page behind it; a forward turn is measured on the second one.
        addDefinition(table, f, "backward-page-turn", {kOpen, f.beforeTurns, f.forward, f.backward});
        addDefinition(table, f, "forward-page-turn", {kOpen, f.beforeTurns, f.forward, f.forward});
    }
    return table;
}

// A test of the named class made with the runner's initialiser, whether the class offers it on its instances or
// on its class side; none when the class does not exist or makes no test.
Ref<OBObject> makeTest(const std::string& className, const std::string& name, const OBDictionary& options,
                       const OBDictionary& definition, OBDispatchQueue* queue, bool isMainTest) {
    static const OBSel init = obSel("initWithName:options:testOptions:queue:isMainTest:");
    OBClass* cls = obClassNamed(className);
    if (!cls) return nullptr;
    OBArray args;
    args.push_back(OBValue(name));
    args.push_back(OBValue(options));
    args.push_back(OBValue(definition));
    args.push_back(OBValue(Ref<OBDispatchQueue>(queue)));
    args.push_back(OBValue(isMainTest));
    Ref<OBObject> test;
    if (obRespondsToSelector(cls, init)) {
        test = obSendBoxed(cls, init, args).object();
    } else {
        test = cls->makeInstance();
        if (!test || !obRespondsToSelector(test.get(), init)) return nullptr;
        obSendBoxed(test.get(), init, args);
    }
    return dynamic_cast<PPTTestDelegate*>(test.get()) ? test : nullptr;
}

// On the main queue: the harness hears that the run failed; it hears the start first unless the measured
// test already reported it.
void reportFailure(const std::string& name, const std::string& message) {
    obDispatchAsync(obDispatchGetMainQueue(), [name, message] {
        UXApplication* app = UXApplication::sharedApplication();
        if (!app) return;
        if (!app->isRunningTest(name)) app->startedTest(name);
        app->failedTest_withFailure(name, message);
    });
}

// On the main queue: the library, through the app's delegate, found by name (the shell is above this layer).
void requestLibrary() {
    obDispatchAsync(obDispatchGetMainQueue(), [] {
        static const OBSel delegateSel = obSel("delegate"), mainSel = obSel("mainViewController"),
                           showSel = obSel("showLibrary");
        OBClass* cls = obClassNamed("FLAppDelegate");
        if (!cls || !obRespondsToSelector(cls, delegateSel)) return;
        Ref<OBObject> delegate = obSendBoxed(cls, delegateSel).object();
        if (!delegate || !obRespondsToSelector(delegate.get(), mainSel)) return;
        Ref<OBObject> main = obSendBoxed(delegate.get(), mainSel).object();
        if (main && obRespondsToSelector(main.get(), showSel)) obSendBoxed(main.get(), showSel);
    });
}

}  // namespace

PPTRunner* PPTRunner::shared() {
    static PPTRunner* const runner = make().leak();  // for the process
    return runner;
}

Ref<PPTRunner> PPTRunner::make() {
    Ref<PPTRunner> runner = adopt(new PPTRunner());
    runner->_queue = obDispatchQueueCreate(kPPTTestsQueueLabel);
    runner->_runner = PPTTestRunner::makeWithQueue(runner->_queue.get());
    return runner;
}

const OBDictionary& PPTRunner::createGlobalTestDefinitions() {
    static const OBDictionary definitions = buildDefinitions();
    return definitions;
}

bool PPTRunner::runTestWithName_options(const std::string& name, const OBDictionary&) {
    const OBDictionary& definitions = createGlobalTestDefinitions();
    // The library under a running test would pull its book away.
    if (!_running.load()) requestLibrary();
    const OBValue* definition = definitions.find(name);
    if (!definition || !definition->isDictionary()) return false;
    executeTestWithName_definition(name, definition->dictionary());
    return true;
}

void PPTRunner::executeTestWithName_definition(const std::string& name, const OBDictionary& definition) {
    bool idle = false;
    // One run at a time: a second one would refill the queue under the running test.
    if (!_running.compare_exchange_strong(idle, true)) return reportFailure(name, std::string(kPPTBusyFailure));
    prepareTestRunnerQueue_definition(name, definition);
    Weak<PPTRunner> weakSelf(this);
    Weak<PPTTestRunner> weakRunner(_runner.get());
    _runner->setOnStart([] {});
    _runner->setOnSuccess([] {});
    _runner->setOnFatalError([name, weakRunner] {
        Ref<PPTTestRunner> runner = weakRunner.lock();
        reportFailure(name, runner ? runner->errorMessage() : std::string("unknown error"));
    });
    // Queued after any failure report, so a request never overtakes the report of the run before it.
    _runner->setOnIdle([weakSelf] {
        obDispatchAsync(obDispatchGetMainQueue(), [weakSelf] {
            if (Ref<PPTRunner> self = weakSelf.lock()) self->_running.store(false);
        });
    });
    Ref<PPTTestRunner> runner = _runner;
    obDispatchAsync(_queue.get(), [runner] { runner->start(); });
}

void PPTRunner::prepareTestRunnerQueue_definition(const std::string& name, const OBDictionary& definition) {
    _runner->removeAllTests();
    OBDispatchQueue* queue = _queue.get();
    if (Ref<OBObject> wait = makeTest(kMigrationWait, name, {}, definition, queue, false))
        _runner->appendTest(wait.get());
    const OBArray& subTests = definition[kPPTSubTests].array();
    for (size_t i = 0; i < subTests.size(); ++i) {
        const OBValue& subTest = subTests[i];
        std::string className;
        OBDictionary options;
        if (subTest.isString()) {
            className = subTest.string();
        } else if (subTest.isDictionary()) {
            className = subTest.dictionary()[kPPTSubTestType].string();
            options = subTest.dictionary();
        } else {
            continue;
        }
        if (Ref<OBObject> test = makeTest(className, name, options, definition, queue, i + 1 == subTests.size()))
            _runner->appendTest(test.get());
    }
}

void PPTRunner::obRegister(OBRegistry& r) {
    using C = PPTRunner;
    r.def<C, OBObject>("PPTRunner")
        .classMethod("shared", +[] { return Ref<OBObject>(shared()); })
        .classMethod("createGlobalTestDefinitions", +[] { return createGlobalTestDefinitions(); })
        .exposed("runTestWithName:options:", &C::runTestBoxed)
        .exposed("executeTestWithName:definition:", &C::executeTestWithName_definition)
        .exposed("prepareTestRunnerQueue:definition:", &C::prepareTestRunnerQueue_definition)
        .property("queue", &C::queue)
        .property("runner", &C::runner);
}
