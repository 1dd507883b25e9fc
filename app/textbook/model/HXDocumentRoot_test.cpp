/*
 * Drives a document root through creation, loading, closing and release, and checks what it
 * builds, whom it waits for and in which order it lets go. Classes the root finds by name are
 * replaced by small doubles that registerDoubles puts into the shared registry, so that call must
 * come before the root is made. Some doubles record what they were handed, others write their
 * names into a shared log when they are destroyed. The threaded tests hold work at a known point,
 * check that the root waits, then release the work from a second thread. Reading step, registry,
 * call list and release log are process-wide, so tests that change them clear or reset them.
 */
#include "HXDocumentRoot.h"

#include "platform/frameworks/rvreading/infos/RVWPShapeInfo.h"
#include "platform/frameworks/rvreading/styles/RVSTheme.h"

#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXDocumentProperties.h"
#include "app/textbook/model/HXModelLink.h"
#include "app/textbook/model/HXTOCModel.h"
#include "app/textbook/model/HXModelContainerNode.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelContentNodeBody.h"
#include "app/textbook/model/HXBookDescription.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvreading/styles/RVWPColumnStyle.h"
#include "platform/frameworks/rvreading/styles/RVWPListStyle.h"
#include "platform/core/OBFileManager.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"

#include "platform/frameworks/formulon/FormulonEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <thread>

#include <unistd.h>

namespace {

// A reading step held at a gate until the test opens it.
struct Gate {
    // Guards open; the condition variable is waited on and notified with this same mutex.
    std::mutex lock;
    std::condition_variable opened;
    bool open = false;
    // Atomic because the test thread polls it without taking the lock.
    std::atomic<int> entered{0};
};
// The reading step is a plain function with no captures, so it reaches the test's gate through
// this pointer.
Gate* gGate = nullptr;

// Takes the place of the real reading step and never looks at the entry's data. It blocks the
// loading thread until the gate opens, then hands back one paginated body and reports success.
bool readBehindGate(HXModelContentLoadOperation* operation, HXModelContentLoadOperation::DocumentForm,
                    HXContentLoadResult& result) {
    // Counted before the wait, so the test can tell that a load has reached the gate and is held
    // there.
    gGate->entered++;
    {
        std::unique_lock hold(gGate->lock);
        // The predicate covers spurious wake-ups and a gate that was opened before this load
        // arrived, in which case there is no wait.
        gGate->opened.wait(hold, [] { return gGate->open; });
    }
    RVPObjectContext* context = operation->contentNode()->context();
    result.bodies.emplace_back(HXPresentationType::paginatedPresentationTypeInContext(context),
                               HXModelContentNodeBody::makeWithContext(context));
    return true;
}

}  // namespace

// Three loads are started and the first is held inside its reading step while the root closes. The
// close must cancel them, wait until the queue is empty and leave both kinds of completion block
// uncalled.
TEST(HXDocumentRoot, ClosingWaitsForEveryLoadAndRunsNoneOfTheirCompletions) {
    Gate gate;
    gGate = &gate;
    HXModelContentLoadOperation::setReadingStep(readBehindGate);
    auto folder = RVUTemporaryDirectory::make();
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    auto root = HXDocumentRoot::makeWithContext(context.get());
    // Counts the finished and the error block alike, so a final zero means that neither ran for
    // any node.
    std::atomic<int> completions{0};
    auto book = HXModelContainerNode::makeWithTitle_includeInTOC_context("Book", false, context.get());
    root->setRootNode(book);
    for (int i = 0; i < 3; ++i) {
        const std::string entry = "n" + std::to_string(i) + ".xhtml";
        // The file only has to exist; its single character is not parsed, since the replaced
        // reading step ignores it.
        OBFileManager::defaultManager()->createFileAtPath(folder->path() + "/" + entry, OBData::fromString("x"));
        auto node = HXModelContentNode::makeWithTitle_includeInTOC_context("Lesson", true, context.get());
        node->setOrivanePubURL(folder->path());
        node->setOrivanePubRelativePath(entry);
        node->startLoading();
        // Registered while the load is pending. The blocks hold the counter by reference, so they
        // must not run after this test has returned.
        node->performWhenFinishedLoading_onError([&] { completions++; }, [&] { completions++; });
        book->addNode(node);
    }
    // Exactly one load is expected at the gate: the other two are still queued behind it when the
    // close begins.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return gate.entered.load() == 1; }));
    // The gate opens once the close has had every node cancel its load (the states are atomic).
    std::thread opener([&] {
        // True once all three nodes are back at not loaded. Opening the gate sooner would let the
        // held read finish before it was cancelled, and its completion could then rightly run.
        auto cancelled = [&] {
            for (const auto& node : book->children())
                if (static_cast<HXModelContentNode*>(node.get())->loadState() != HXContentNodeLoadStateNotLoaded) return false;
            return true;
        };
        while (!cancelled()) std::this_thread::yield();
        // The flag changes under the mutex the reader holds while testing it, so the notification
        // cannot fall between that test and the reader's sleep.
        std::lock_guard hold(gate.lock);
        gate.open = true;
        gate.opened.notify_all();
    });
    // Blocks until the held load has finished, which is why the gate is opened from another
    // thread: a statement after this call would never be reached.
    root->willClose();
    opener.join();
    EXPECT_EQ(root->contentLoadOperationQueue()->operationCount(), 0u) << "every load finished before the close returned";
    // Gives a completion that was already posted to this thread the chance to run; without it the
    // zero below would prove little.
    OBTestPump::runFor(0.05);
    EXPECT_EQ(completions.load(), 0);
    for (const auto& node : book->children())
        EXPECT_EQ(static_cast<HXModelContentNode*>(node.get())->loadState(), HXContentNodeLoadStateNotLoaded);
    // The step is static and would outlive the test, while the gate it uses lives on this test's
    // stack.
    HXModelContentLoadOperation::setReadingStep({});
}

// Loads a book of one chapter with one lesson, then loads it again. Asking for the first lesson of
// a node whose first child is a container is reported and yields null.
TEST(HXDocumentRoot, LoadBuildsTheNavigationModelAndReportsServicesMadeTwice) {
    auto folder = RVUTemporaryDirectory::make();
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    auto root = HXDocumentRoot::makeWithContext(context.get());
    EXPECT_TRUE(root->properties());
    EXPECT_TRUE(root->tocModel());
    EXPECT_TRUE(root->stylesheet());
    EXPECT_EQ(root->libraryDatabaseKey(), "");
    auto book = HXModelContainerNode::makeWithTitle_includeInTOC_context("Book", false, context.get());
    auto chapter = HXModelContainerNode::makeWithTitle_includeInTOC_context("Chapter", true, context.get());
    auto lesson = HXModelContentNode::makeWithTitle_includeInTOC_context("Lesson", true, context.get());
    OBFileManager::defaultManager()->createFileAtPath(folder->path() + "/l.xhtml", OBData::fromString("x"));
    lesson->setOrivanePubURL(folder->path());
    lesson->setOrivanePubRelativePath("l.xhtml");
    chapter->addNode(lesson);
    book->addNode(chapter);
    // The tree is complete before documentDidLoad, which builds the navigation model from it.
    root->setRootNode(book);

    root->documentDidLoad();
    ASSERT_TRUE(root->navigationModel());
    // One chapter with one lesson gives one navigation unit, so 0 is the only index there is.
    EXPECT_EQ(root->navigationModel()->navigationUnits().size(), 1u);
    EXPECT_TRUE(root->linkForNavigationUnitIndex(0));
    EXPECT_EQ(root->firstLessonOfChapter(chapter.get()), lesson);
    OBAssertionCapture capture;
    // The book's child is the chapter, a container and not a content node, so there is no lesson
    // to return.
    EXPECT_FALSE(root->firstLessonOfChapter(book.get()));
    EXPECT_TRUE(capture.contains("Expecting chapter child node to be a content node"));
    auto first = root->navigationModel();
    // The second load reports that a model already exists but carries on and puts a new one in its
    // place.
    root->documentDidLoad();
    EXPECT_TRUE(capture.contains("expected nil value for 'navigationModel'"));
    EXPECT_NE(root->navigationModel(), first) << "replaced";
}

namespace {

// While this is null the doubles log nothing, so objects freed elsewhere leave no entry.
std::vector<std::string>* gReleases = nullptr;  // set by the release test only

// An object that writes its name into the release log when it goes.
class TLogged : public OBObject {
public:
    // An object left without a name stays out of the log, as the history delegate does.
    std::string name;
    ~TLogged() override {
        if (gReleases && !name.empty()) gReleases->push_back(name);
    }
};

Ref<TLogged> logged(const char* name) {
    auto object = adopt(new TLogged());
    object->name = name;
    return object;
}

// Stand-ins for the classes above the model the root finds by name.
class TTableStyles : public OBObject {
public:
    // Static because the styles are made through a class function, with no instance to hold the
    // record. It grows with each root made after registration, so a test clears it before
    // counting.
    static inline std::vector<std::pair<RVSStylesheet*, int64_t>> calls;
};
// Only a call with no colors and no alternate flag is recorded; any other arguments show up as a
// missing entry. The first two parameters are the receiver and the selector of the message.
OBValue createTableStyles(OBObject*, OBSel, RVSStylesheet* sheet, int64_t preset, OBObject* colors, bool alternate) {
    if (!colors && !alternate) TTableStyles::calls.emplace_back(sheet, preset);
    return {};
}

// The page history's delegate, as the document navigator is.
class THistoryDelegate : public TLogged, public HXPageSpotHistoryDelegate {
public:
    // These answers offer the history no page to record and refuse each jump; the release test
    // only needs an object that can be set as delegate.
    uint64_t currentAbsolutePageIndex() override { return OBNotFound; }
    Ref<HXPageLocation> currentBookspotLocation() override { return nullptr; }
    bool jumpToPageLocation_touchHistory_minor(HXPageLocation*, bool, bool) override { return false; }
};

class TSearchController : public TLogged {
public:
    // The root makes this object itself from the class name, so the name is set here and not
    // through logged.
    TSearchController() { name = "searchController"; }
    // Logs a line of its own, which lets the test tell the advance notice from the later
    // destruction.
    void willDealloc() {
        if (gReleases) gReleases->push_back("documentWillDealloc");
    }
};
class TGlossaryController : public TLogged {
public:
    TGlossaryController() { name = "glossaryController"; }
    Ref<OBObject> model;
    // Keeps the glossary so the test can compare it with the root's own; the document root
    // argument is ignored.
    void initWithModel(OBObject* glossary, OBObject*) { model = Ref<OBObject>(glossary); }
};
// The book-wide models made with the root: the context they live in, and the root (not retained).
class TBookModel : public OBObject {
public:
    // Both pointers are plain. The root holds these models, so a retained root would form a cycle
    // and the root would never be released.
    RVPObjectContext* context = nullptr;
    OBObject* root = nullptr;
    void initWithContext(RVPObjectContext* c) { context = c; }
    void initWithContextAndRoot(RVPObjectContext* c, OBObject* r) { context = c, root = r; }
};
// Separate types give each model its own registered class name while the recording code stays
// shared in the base.
class TSearchModel : public TBookModel {};
class TGlossary : public TBookModel {};
class TUserContext : public TLogged {
public:
    TUserContext() { name = "moc"; }
    // Set by the release test to stand for edits that were not saved.
    bool changes = false;
    bool hasChanges() const { return changes; }
};
class TUserDataManager : public TLogged {
public:
    TUserDataManager() { name = "userDataManager"; }
    // Makes a new context for each call and keeps no reference, so the context's lifetime rests
    // with whoever asked for it.
    Ref<OBObject> newContext() { return adopt(new TUserContext()); }
};

// The package's asset as the description asks it: its folder and whether it is an EPUB.
class TBookAsset : public OBObject {
public:
    Ref<OBURL> location;
    bool epub = false;
    Ref<OBURL> url() const { return location; }
    bool isEpub() const { return epub; }
};

// The static initializer runs the registration once per process, however many tests call this.
// Except for a few helper types, the doubles go under the class names the root looks up.
void registerDoubles() {
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TLogged, OBObject>("TLogged");
        r.def<TTableStyles, OBObject>("RVTTableStyleNetwork")
            .classFunction("createStylesInStylesheet:presetIndex:colors:alternate:", &createTableStyles);
        r.def<THistoryDelegate, TLogged>("THistoryDelegate");
        r.def<TSearchController, TLogged>("HXSearchController").exposed("documentWillDealloc", &TSearchController::willDealloc);
        r.def<TGlossaryController, TLogged>("HXGlossaryController")
            .exposed("initWithModel:documentRoot:", &TGlossaryController::initWithModel);
        r.def<TBookModel, OBObject>("TBookModel");
        r.def<TSearchModel, TBookModel>("HXSearchModel").exposed("initWithContext:", &TBookModel::initWithContext);
        r.def<TGlossary, TBookModel>("HXModelGlossary")
            .exposed("initWithContext:documentRoot:", &TBookModel::initWithContextAndRoot);
        r.def<TUserContext, TLogged>("TUserContext").exposed("hasChanges", &TUserContext::hasChanges);
        r.def<TUserDataManager, TLogged>("HXUserDataManager").exposed("newManagedObjectContext", &TUserDataManager::newContext);
        r.def<TBookAsset, OBObject>("TBookAsset").exposed("url", &TBookAsset::url).exposed("isEpub", &TBookAsset::isEpub);
        // The value only gives the static something to hold; the registration is the point.
        return true;
    }();
    (void)once;
}

// The two settings travel by different routes: the EPUB flag and the folder come from the asset,
// hyphenation from the summary dictionary.
Ref<HXBookDescription> describe(const std::string& folder, bool epub, bool hyphenate) {
    auto asset = adopt(new TBookAsset());
    asset->location = OBURL::fileURLWithPath_isDirectory(folder, true);
    asset->epub = epub;
    return HXBookDescription::makeWithAsset_summary(asset, {{"book-info-auto-hyphenate", OBValue(hyphenate)}});
}

}  // namespace

// Checks what the root has straight after creation, before any load: styles, theme, page history
// and the book-wide models. Only the glossary controller is checked after the load.
TEST(HXDocumentRoot, CreationMakesTheEngineDefaultStylesTheTableStylesAndAnEmptyPageHistory) {
    registerDoubles();
    // Roots made by earlier tests may have added entries, and exactly one is expected below.
    TTableStyles::calls.clear();
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    auto root = HXDocumentRoot::makeWithContext(context.get());
    RVSStylesheet* sheet = root->stylesheet().get();
    EXPECT_FALSE(sheet->canCullStyles());
    Ref<RVSStyle> paragraph = sheet->styleWithIdentifier("RVWPDefaultParagraphStyleIdentifier");
    ASSERT_TRUE(paragraph);
    EXPECT_EQ(paragraph, sheet->defaultStyleOfKind(RVSStyleKindParagraph)) << "text without a style uses the filled one";
    // Two sample properties, 17 and 83, show that the style was filled in and not merely created.
    EXPECT_DOUBLE_EQ(paragraph->valueForProperty(17).doubleValue(), 12.0);
    EXPECT_DOUBLE_EQ(paragraph->valueForProperty(83).doubleValue(), 36.0);
    // The cast checks existence and concrete class together: a missing style and one of another
    // class both give null.
    EXPECT_TRUE(dynamic_cast<RVWPListStyle*>(sheet->styleWithIdentifier("RVWPDefaultListStyleIdentifier").get()));
    EXPECT_TRUE(dynamic_cast<RVWPColumnStyle*>(sheet->styleWithIdentifier("RVWPDefaultColumnStyleIdentifier").get()));
    ASSERT_EQ(TTableStyles::calls.size(), 1u);
    EXPECT_EQ(TTableStyles::calls[0].first, sheet);
    EXPECT_EQ(TTableStyles::calls[0].second, 0);

    Ref<HXPageSpotHistory> history = root->pagespotHistory();
    ASSERT_TRUE(history);
    // Both accessors answer the same object, so there is one history and not two to keep in step.
    EXPECT_EQ(root->bookspotHistorySlave(), history);
    // A fresh history is not quite empty: it starts with one spot, at page 0.
    ASSERT_EQ(history->stack().size(), 1u);
    EXPECT_EQ(history->stack()[0]->pageIndex(), 0u);
    OBArray spots{OBValue(HXPageLocation::makeWithAbsolutePageIndex(4)->dictionaryRepresentation()),
                  OBValue(HXPageLocation::makeWithAbsolutePageIndex(9)->dictionaryRepresentation())};
    // The stored history has spots for pages 4 and 9 and a cursor of 1, which points at page 9.
    // After the reset the stack holds 2 spots and not 3, so the initial spot for page 0 was
    // replaced.
    OBDictionary stored{{"stack", OBValue(spots)}, {"cursor", OBValue(int64_t(1))}};
    // Sent to the root by selector. The history fetched earlier is the one that changes, so the
    // reset works in place.
    obSendBoxed(root.get(), obSel("resetWithDictionaryRepresentation:"), {OBValue(stored)});
    ASSERT_EQ(history->stack().size(), 2u) << "the root hands a stored history on";
    EXPECT_EQ(history->cursorIndex(), 1u);
    EXPECT_EQ(root->writingDirection(), 1);
    // The book's theme holds its sheet and the engine's shape presets, which the screen reader names.
    ASSERT_TRUE(root->theme());
    EXPECT_EQ(root->theme()->stylesheet().get(), sheet);
    EXPECT_EQ(root->theme()->presetsOfKind(RVSShapeStylePresetKind).size(), RVWPShapeInfo::kShapePresetCount);
    EXPECT_EQ(obSendBoxed(root.get(), obSel("theme")).object().get(), static_cast<OBObject*>(root->theme().get()));

    auto* search = dynamic_cast<TBookModel*>(root->searchModel().get());
    auto* glossary = dynamic_cast<TBookModel*>(root->glossary().get());
    ASSERT_TRUE(search && glossary);
    EXPECT_EQ(search->context, context.get());
    EXPECT_EQ(glossary->context, context.get());
    EXPECT_EQ(glossary->root, static_cast<OBObject*>(root.get()));
    root->documentDidLoad();
    auto* glossaryController = dynamic_cast<TGlossaryController*>(root->glossaryController().get());
    ASSERT_TRUE(glossaryController);
    // Compares identity: the controller must have been given the very glossary the root made.
    EXPECT_EQ(glossaryController->model, root->glossary()) << "the glossary service reads the book's glossary";
}

// Runs the four combinations of the two flags, so a mix-up shows: with epub true and hyphenate
// false, swapped answers would fail both checks.
TEST(HXDocumentRoot, EPUBHyphenationAndTheSlideShowBaseComeFromTheDescription) {
    registerDoubles();
    struct Case {
        bool epub, hyphenate;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    auto folder = RVUTemporaryDirectory::make();
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    auto root = HXDocumentRoot::makeWithContext(context.get());
    EXPECT_FALSE(root->isEPUB());
    EXPECT_FALSE(root->shouldHyphenate());
    EXPECT_EQ(root->swxDocumentBaseResourcePath(), "") << "no description, no package";
    for (const Case& c : cases) {
        // The same root gets a new description each round, so its answers must follow the current
        // one and not the first.
        root->setBookDescription(describe(folder->path(), c.epub, c.hyphenate));
        // Asked by selector here and by direct call above, which covers both ways of reaching the
        // answer.
        EXPECT_EQ(obSend<bool>(root.get(), obSel("isEPUB")), c.epub);
        EXPECT_EQ(root->shouldHyphenate(), c.hyphenate);
        EXPECT_EQ(root->swxDocumentBaseResourcePath(), folder->path());
    }
    EXPECT_TRUE(obConformsToProtocol(root.get(), "SWXDocumentResourceOwning"));
}

// For each entry name, six threads ask a new root for its equation environment. They must share
// one object, built from the package's file where the entry is acceptable and from the default
// otherwise.
TEST(HXDocumentRoot, TheEquationEnvironmentIsMadeOnceFromThePackageOrTheDefault) {
    registerDoubles();
    auto folder = RVUTemporaryDirectory::make();
    OBFileManager::defaultManager()->createDirectoryAtPath(folder->path() + "/math", true);
    OBFileManager::defaultManager()->createFileAtPath(folder->path() + "/math/env.xml", OBData::fromString("<env/>"));
    // One byte over the limit, the smallest size that must be turned down.
    OBFileManager::defaultManager()->createFileAtPath(folder->path() + "/math/big.xml",
                                                      OBData(std::vector<uint8_t>(FormulonEnvironment::kMaximumDataLength + 1, 'x')));
    // Links: one inside the book is read, one out of it (the file, or a folder on the way) is not.
    auto elsewhere = RVUTemporaryDirectory::make();
    OBFileManager::defaultManager()->createFileAtPath(elsewhere->path() + "/env.xml", OBData::fromString("<outside/>"));
    ASSERT_EQ(::symlink((folder->path() + "/math/env.xml").c_str(), (folder->path() + "/math/inside.xml").c_str()), 0);
    ASSERT_EQ(::symlink((elsewhere->path() + "/env.xml").c_str(), (folder->path() + "/math/outside.xml").c_str()), 0);
    // Here the link is a folder on the way, so away/env.xml looks like a path inside the book but
    // leads to the other folder.
    ASSERT_EQ(::symlink(elsewhere->path().c_str(), (folder->path() + "/away").c_str()), 0);
    // Two of the nine entries are read: math/env.xml and math/inside.xml, a link that stays in the
    // book. The rest give the default, among them a missing file, a path that climbs out of the
    // folder, an oversized file, links that lead outside, and math, which is a folder.
    struct Case {
        const char* entry;
        const char* from;  // none: the default
    } cases[] = {{"math/env.xml", "<env/>"}, {"", nullptr}, {"math/none.xml", nullptr}, {"../../etc/passwd", nullptr},
                 {"math/big.xml", nullptr}, {"math/inside.xml", "<env/>"}, {"math/outside.xml", nullptr},
                 {"away/env.xml", nullptr}, {"math", nullptr}};
    for (const Case& c : cases) {
        // Each case needs its own root, because the environment is made once and then kept.
        Ref<RVPObjectContext> context = RVPObjectContext::make();
        auto root = HXDocumentRoot::makeWithContext(context.get());
        root->setBookDescription(describe(folder->path(), false, false));
        root->properties()->setEquationEnvironmentEntry(c.entry);
        std::vector<std::thread> askers;
        // Sized before the threads start and never resized, so each thread writes its own slot
        // without a lock.
        std::vector<Ref<OBObject>> answers(6);
        for (size_t i = 0; i < answers.size(); ++i) askers.emplace_back([&, i] { answers[i] = root->equationEnvironment(); });
        // The answers may be read only after the joins, which make the threads' writes visible
        // here.
        for (auto& asker : askers) asker.join();
        for (const auto& answer : answers) EXPECT_EQ(answer, answers[0]) << "made once";
        auto* environment = dynamic_cast<FormulonEnvironment*>(answers[0].get());
        ASSERT_TRUE(environment);
        // The null in from doubles as the expected flag: no source text means the default
        // environment.
        EXPECT_EQ(environment->isDefault(), c.from == nullptr) << c.entry;
        if (c.from) {
            EXPECT_EQ(environment->data().toString(), c.from);
        }
    }
}

// Two readers are admitted, then the read is cancelled from another thread. The cancel must refuse
// newcomers at once but return only when both readers have signed off.
TEST(HXDocumentRoot, CancellingTheReadWaitsForEveryBackgroundReaderAndLetsNoneStartAfter) {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    auto root = HXDocumentRoot::makeWithContext(context.get());
    // A true result admits a reader and must be matched by one decrement.
    ASSERT_TRUE(root->incrementBackgroundReaderCount());
    ASSERT_TRUE(root->incrementBackgroundReaderCount());
    std::atomic<bool> returned{false};
    // The cancel blocks while readers run, and this thread stands for both of them, so calling it
    // here would never return.
    std::thread canceller([&] {
        root->cancelOrivanePubRead();
        returned = true;
    });
    // The cancelled flag turns true while the cancel is still waiting; the refusal below can be
    // relied on only after that.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return root->isCancelled(); }));
    // A refused reader is not counted and must not sign off, so the count goes 2, 1, 0 with just
    // two decrements.
    EXPECT_FALSE(root->incrementBackgroundReaderCount()) << "no reader starts once cancelled";
    EXPECT_FALSE(returned.load()) << "two readers still run";
    root->decrementBackgroundReaderCount();
    EXPECT_FALSE(returned.load()) << "one reader still runs";
    root->decrementBackgroundReaderCount();
    canceller.join();
    EXPECT_TRUE(returned.load());
    OBAssertionCapture capture;
    // The count is already 0, so one more decrement is reported.
    root->decrementBackgroundReaderCount();
    EXPECT_TRUE(capture.contains("no background reader is running"));
    root->cancelOrivanePubRead();  // nothing running: returns at once
}

// Fills a root with doubles that log their own destruction, then drops it and compares the order.
// Changes left in the user-data context must be reported on the way.
TEST(HXDocumentRoot, ReleaseTearsDownInTheBookOrderAndReportsUncommittedUserData) {
    registerDoubles();
    // Declared outside the inner block so that it outlives the objects that write to it.
    std::vector<std::string> releases;
    {
        Ref<RVPObjectContext> context = RVPObjectContext::make();
        auto root = HXDocumentRoot::makeWithContext(context.get());
        root->setBookDescription(logged("description"));
        root->setSuppliedAnnotationProvider(logged("provider"));
        root->documentDidLoad();
        EXPECT_TRUE(root->searchController());
        EXPECT_TRUE(root->glossaryController());
        auto* moc = dynamic_cast<TUserContext*>(root->moc().get());
        ASSERT_TRUE(moc) << "the user-data manager's context";
        // Leaves the context with changes, the condition for the report expected below.
        moc->changes = true;
        Ref<HXPageSpotHistory> history = root->pagespotHistory();
        // The test keeps its own references to history and delegate, so the link can be gone
        // afterwards only because it was cleared, not because the delegate died.
        Ref<THistoryDelegate> navigator = adopt(new THistoryDelegate());
        history->setDelegate(navigator.get());
        root->willClose();
        // Switched on after the close, so the log holds the teardown alone.
        gReleases = &releases;
        OBAssertionCapture capture;
        // Drops the test's reference to the root, then to the context; the raw moc pointer must
        // not be used from here on.
        root = nullptr;
        context = nullptr;
        EXPECT_TRUE(capture.contains("User Data managed object context has uncommitted changes."));
        // The log vector ends with this test, so the pointer must not stay behind for later
        // destructors.
        gReleases = nullptr;
        EXPECT_FALSE(history->delegateObject()) << "the page history loses its delegate with the root";
    }
    // The search controller gets its notice first, while the other logged objects still exist, yet
    // is itself destroyed last.
    const std::vector<std::string> expected{"documentWillDealloc", "description",
                                            "provider", "moc", "userDataManager", "glossaryController", "searchController"};
    EXPECT_EQ(releases, expected);
}
