/*
 * Exercises the annotation controller through a document root that loads and closes it, so the
 * set-up around it is tested too. The first tests put a plain object in place of the store and
 * check which store and rights the controller gets, using a serialisation-manager double found by
 * its registered class name. The later ones open a small generated book over a real SQLite file,
 * edit it through explicit undo groups, and compare the controller's caches with what a separate
 * context reads back from the store. The double's state is static and outlives a book, so it is
 * reset before a book is set up. Notices of saves arrive on the main queue, which a test must pump
 * before it can see their effect.
 */
#include "HXAnnotationController.h"

#include "app/textbook/model/HXBookDescription.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXDocumentProperties.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBBlock.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"

#include "DXAnnotation+HXAdditions.h"
#include "HXInsertAnnotationAction.h"

#include "app/textbook/model/HXModelTesting.h"
#include "app/textbook/model/HXPresentationType.h"
#include "platform/core/OBUndoManager.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/testing/OBTestProcess.h"
#include "platform/testing/OBTestSQLiteFile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <thread>
#include <unistd.h>

namespace {

// The book's asset as the description and the set-up ask it.
class TAsset : public OBObject {
public:
    bool managed = false;
    Ref<OBURL> url() const { return OBURL::fileURLWithPath_isDirectory("/books/Bio.folians", true); }
    // Records the tests build by hand carry this same ID, and stored() asks for it; a record under
    // another ID would not count as this book's.
    std::string assetID() const { return "BIO-1"; }
    bool isManagedBook() const { return managed; }
};

class TBookVersion : public OBObject {
public:
    // Hand-made records that must stay where they are get this same version. An older or missing
    // version would make them candidates for migration, which may move or orphan them.
    std::string versionString() const { return "3.1"; }
};

// The annotation serialisation manager ("Notes by chapter and note cards" builds it): how the test
// wants the book's annotation store to stand, and what the set-up asked of it.
class TSerializationManager : public OBObject {
public:
    // Static because the set-up makes the manager itself through the class function, so a test
    // never holds the instance it would have to configure. The values carry over from one test to
    // the next until resetManager runs.
    static inline bool offline = false, takesOffline = false, wentOffline = false;
    static inline std::vector<std::string> asked;
    static inline Ref<OBObject> offlineProvider;
    bool isOffline(const std::string& id) {
        asked.push_back("isAssetOffline " + id);
        return offline;
    }
    bool takeOffline(OBObject*, const std::string&) {
        asked.push_back("takeBookOffline");
        return takesOffline;
    }
    bool went(OBObject* provider, OBObject*, OBObject* bookVersion, const std::string&, OBURL*, bool copy) {
        // Logs whether the provider and the version were passed, not their values, and adds the
        // last word only for a true copy flag. The entry "wentOffline provider version" therefore
        // proves that both objects arrived and that no copy was asked for.
        asked.push_back(std::string("wentOffline") + (provider ? " provider" : "") + (bookVersion ? " version" : "") +
                        (copy ? " copy" : ""));
        return wentOffline;
    }
    Ref<OBObject> providerFor(const std::string&) { return offlineProvider; }
    void removeOthers(const std::string& id, const std::string& keep) { asked.push_back("remove " + id + " except " + keep); }
};
OBValue makeManager(OBObject*, OBSel, const std::string& id, OBURL* url, const std::string& version, const std::string&,
                    bool managed) {
    // A null URL leaves the path blank instead of failing. For an unmanaged book the entry reads
    // "made BIO-1 /books/Bio.folians 3.1"; a managed one has " managed" at the end.
    TSerializationManager::asked.push_back("made " + id + " " + (url ? url->path() : "") + " " + version +
                                           (managed ? " managed" : ""));
    return OBValue(adopt(new TSerializationManager()));
}

void registerDoubles() {
    // The registry is shared by the whole process, while every book constructor calls this
    // function. The static initialiser makes the definitions run once, however many books are
    // built.
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TAsset, OBObject>("TAsset")
            .exposed("url", &TAsset::url)
            .exposed("assetID", &TAsset::assetID)
            .exposed("isManagedBook", &TAsset::isManagedBook);
        r.def<TBookVersion, OBObject>("TBookVersion").exposed("versionString", &TBookVersion::versionString);
        // Registered under the name the set-up looks up, not the double's own, and with the full
        // selectors. A selector that differs by one label would not be reached, and its entry
        // would be absent from the asked list.
        r.def<TSerializationManager, OBObject>("HXAnnotationSerializationManager")
            .classFunction("annotationSerializationManagerWithAssetID:assetURL:bookVersionString:"
                           "pathToAssetContextDirectory:isManagedBook:",
                           &makeManager)
            .exposed("isAssetOfflineWithAssetID:", &TSerializationManager::isOffline)
            .exposed("takeBookOfflineIfManagedWithAnnotationProvider:assetID:", &TSerializationManager::takeOffline)
            .exposed("wentOfflineAfterHandleAnnotationProvider:willEncounterAnnotationAssetVersion:assetAssetVersion:"
                     "assetID:assetURL:copyIfGoingOffline:",
                     &TSerializationManager::went)
            .exposed("annotationProviderForOfflineDBWithAssetID:", &TSerializationManager::providerFor)
            .exposed("removeOfflineDBFilesWithAssetID:exceptBookVersionString:", &TSerializationManager::removeOthers);
        return true;
    }();
    (void)once;
}

class TObserver : public OBObject, public HXAnnotationObserver {
public:
    int told = 0;
    void annotationsUpdatedForContentNode(HXModelContentNode*) override { told++; }
};

// A book over a store that is a plain object, enough to check which provider is chosen. The
// constructor stops short of loading, so that a test can still change the asset, the properties or
// the manager's answers; documentDidLoad then reads them.
struct Book {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    Ref<OBObject> shared = adopt(new OBObject());
    Ref<TAsset> asset = adopt(new TAsset());

    explicit Book(bool supplyProvider = true) {
        registerDoubles();
        root->setBookDescription(HXBookDescription::makeWithAsset_summary(asset, {}));
        root->properties()->setBookVersion(adopt(new TBookVersion()));
        if (supplyProvider) root->setSuppliedAnnotationProvider(shared);
    }
    // Runs even when the test has closed the root itself, so closing twice has to be harmless.
    ~Book() { root->willClose(); }
    HXAnnotationController* controller() const {
        // Null when the root has no controller, so tests assert it before use.
        return dynamic_cast<HXAnnotationController*>(root->annotationController().get());
    }
};

void resetManager() {
    TSerializationManager::offline = TSerializationManager::takesOffline = TSerializationManager::wentOffline = false;
    TSerializationManager::asked.clear();
    // A new object each time, different from any book's shared one. The tests compare providers by
    // identity, and this is what tells the offline store from the shared store.
    TSerializationManager::offlineProvider = adopt(new OBObject());
}

}  // namespace

TEST(HXAnnotationController, TheRootMakesOneAtLoadOverTheSharedStoreAndTearsItDownAtClose) {
    resetManager();
    Book book;
    book.root->documentDidLoad();
    HXAnnotationController* controller = book.controller();
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->annotationProvider(), book.shared);
    EXPECT_EQ(controller->documentNavigationModel(), Ref<OBObject>(book.root->navigationModel()));
    EXPECT_TRUE(controller->annotationsReadEnabled());
    EXPECT_TRUE(controller->annotationsWriteEnabled());
    // The order matters as well as the content: the manager is made, asked whether the book is
    // offline already, then asked to take it offline, then asked to compare versions, and last
    // told to remove other versions' files. With all answers false, the set-up goes through every
    // question and stays with the shared store.
    const std::vector<std::string> asked{"made BIO-1 /books/Bio.folians 3.1", "isAssetOffline BIO-1", "takeBookOffline",
                                         "wentOffline provider version", "remove BIO-1 except 3.1"};
    EXPECT_EQ(TSerializationManager::asked, asked);

    // A reference of the test's own keeps the controller alive past the close, so the check below
    // is about the root letting go of it, not about its destruction.
    Ref<HXAnnotationController> kept(controller);
    book.root->willClose();
    EXPECT_FALSE(book.root->annotationController());
}

TEST(HXAnnotationController, ABookWhoseSharedStoreItMustNotTouchReadsItsOwnOfflineStore) {
    struct Case {
        const char* name;
        bool offline, takesOffline, wentOffline, preview, managed;
        // The expected outcome. In these rows an offline store is writable when the book is
        // managed or a preview and read-only otherwise, while the shared store is writable.
        // Reading stays enabled in every row.
        bool usesOffline, writable;
    } cases[] = {
        {"offline already", true, false, false, false, false, true, false},
        {"taken offline", false, true, false, false, true, true, true},
        {"newer stored annotations", false, false, true, false, false, true, false},
        {"newer, a preview", false, false, true, true, false, true, true},
        {"online", false, false, false, true, true, false, true},
    };
    for (const Case& c : cases) {
        resetManager();
        TSerializationManager::offline = c.offline;
        TSerializationManager::takesOffline = c.takesOffline;
        TSerializationManager::wentOffline = c.wentOffline;
        Book book;
        // These must be set before documentDidLoad, since the controller's store and its write
        // flag are settled during the load.
        book.asset->managed = c.managed;
        book.root->properties()->setIsPreview(c.preview);
        book.root->documentDidLoad();
        HXAnnotationController* controller = book.controller();
        ASSERT_TRUE(controller) << c.name;
        EXPECT_EQ(controller->annotationProvider(),
                  c.usesOffline ? TSerializationManager::offlineProvider : book.shared) << c.name;
        EXPECT_TRUE(controller->annotationsReadEnabled()) << c.name;
        EXPECT_EQ(controller->annotationsWriteEnabled(), c.writable) << c.name;
        // Removing the files of other versions comes last whichever store was chosen, and it
        // spares the version now open.
        EXPECT_EQ(TSerializationManager::asked.back(), "remove BIO-1 except 3.1") << c.name;
    }
}

TEST(HXAnnotationController, MissingPreconditionsAreReportedAndTheBookStillGetsAController) {
    resetManager();
    // Neither a provider nor document properties: two preconditions fail in one load. Each is
    // reported, and a controller with a null provider still results, so code that asks the root
    // for one finds it.
    Book book(false);
    book.root->setProperties(nullptr);
    OBAssertionCapture capture;
    book.root->documentDidLoad();
    EXPECT_TRUE(capture.contains("expected annotationProvider to have been supplied"));
    EXPECT_TRUE(capture.contains("expected to access document properties but it is nil"));
    ASSERT_TRUE(book.controller());
    EXPECT_FALSE(book.controller()->annotationProvider());
    // A second load finds a controller in place, and that is reported as well.
    book.root->documentDidLoad();
    EXPECT_TRUE(capture.contains("expected nil value for 'annotationController'"));
}


namespace {

// A book of two chapters of two lessons over a package made in the test, its annotations in a real
// store file, opened the way the reader opens it.
struct StoredBook {
    // Declared first because members are initialised in declaration order, and storePath below
    // reads this folder's path. Being destroyed last, the folder also outlasts the provider and
    // the root that use files in it.
    Ref<RVUTemporaryDirectory> folder = RVUTemporaryDirectory::make();
    std::string storePath;
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    Ref<TAsset> asset = adopt(new TAsset());
    Ref<DXAnnotationProvider> provider;
    Ref<HXAnnotationController> controller;
    Ref<OBUndoManager> undo = OBUndoManager::make();

    // Without an argument the store lies in the book's own folder and goes with it. With a path,
    // two books can share one store, or a store can outlive the process that wrote it.
    explicit StoredBook(std::string store = {}) : storePath(store.empty() ? folder->path() + "/Library/Annotations/DXAnnotations.sqlite" : store) {
        registerDoubles();
        resetManager();
        hxmodeltest::registerCFIReader();
        // The reading step is a static setting shared by all load operations, so it must be in
        // place before the root loads and is taken away again in the destructor.
        HXModelContentLoadOperation::setReadingStep(hxmodeltest::readPagedBodies);
        // Two chapters of two lessons give content nodes 0 to 3: nodes 0 and 1 belong to the first
        // chapter, 2 and 3 to the second.
        hxmodeltest::buildChapters(root.get(), folder->path(), 2, 2);
        root->setBookDescription(HXBookDescription::makeWithAsset_summary(asset, {}));
        root->properties()->setBookVersion(adopt(new TBookVersion()));
        provider = DXAnnotationProvider::makeWithStorePath(storePath, nullptr);
        // Supplied before documentDidLoad; a load without a provider reports it and leaves the
        // controller without a store.
        root->setSuppliedAnnotationProvider(provider);
        root->documentDidLoad();
        controller = Ref<HXAnnotationController>(dynamic_cast<HXAnnotationController*>(root->annotationController().get()));
        // Each edit is its own event here, as in the app: one group per edit.
        undo->setGroupsByEvent(false);
        controller->registerWithUndoManager(undo.get());
    }
    // The order matters. Closing comes first, then the wait for loads still queued, because they
    // use the reading step that the next line clears. Draining comes last, so that notices still
    // waiting on the main queue are handled here and not in the middle of the next test.
    ~StoredBook() {
        root->willClose();
        root->contentLoadOperationQueue()->waitUntilAllOperationsAreFinished();
        HXModelContentLoadOperation::setReadingStep({});
        OBTestPump::drain();
    }
    HXModelContentNode* node(size_t i) const { return root->navigationModel()->contentNodes().at(i).get(); }
    HXWPStorage* storage(size_t i) const {
        return node(i)->bodyStorageForPresentationType(HXPresentationType::paginatedPresentationTypeInContext(context.get()).get()).get();
    }
    // One event of the reader's: one undo group.
    template <class F>
    auto edit(F&& f) {
        // With grouping by event off, the undo manager opens no group by itself, so each edit
        // needs this pair. The result is kept in a variable across endUndoGrouping, so f must
        // return a value; edits that have none return 0.
        undo->beginUndoGrouping();
        auto result = f();
        undo->endUndoGrouping();
        return result;
    }
    // Null when the controller refuses the edit or its save fails, which tests rely on to see a
    // rejected highlight.
    Ref<HXCachedAnnotation> highlight(OBRange range, int32_t style, size_t n = 0) {
        return edit([&] { return controller->addAnnotationForStorage_range_contentNode_style_undoContext(storage(n), range, node(n), style, {}); });
    }
    HXAnnotationCache::List highlightsOf(size_t n = 0) {
        // The cache may have no list at all for a storage without highlights; that is turned into
        // an empty list, so tests can compare sizes and ranges directly.
        HXAnnotationCache::SharedList list = controller->cachedAnnotationsForContentNode(node(n))->annotationsForStorage(storage(n));
        return list ? *list : HXAnnotationCache::List{};
    }
    // What the store holds for the book, read by a context of its own.
    std::vector<Ref<DXAnnotation>> stored(bool includingDeleted = false) {
        // A new context for each call has no objects of its own yet, so it shows what was really
        // saved and not what the controller's caches or contexts hold in memory.
        Ref<OBManagedObjectContext> moc = provider->newManagedObjectContext();
        return DXAnnotation::annotationsForAssetID_includingDeleted_inManagedObjectContext("BIO-1", includingDeleted, moc.get());
    }
};

// Keeps the order of the list, so comparing with a vector checks the cache's ordering by position
// as well as the ranges.
std::vector<OBRange> rangesOf(const HXAnnotationCache::List& list) {
    std::vector<OBRange> out;
    for (const auto& a : list) out.push_back(a->annotationStorageRange());
    return out;
}

class TCountingObserver : public OBObject, public HXAnnotationObserver {
public:
    // Atomic because a notification on the wrong thread is one of the things being looked for, and
    // recording it must not itself be a data race.
    std::atomic<int> told{0};
    std::atomic<bool> offMain{false};
    void annotationsUpdatedForContentNode(HXModelContentNode*) override {
        told++;
        if (!OBThread::isMainThread()) offMain = true;
    }
};

}  // namespace

TEST(HXAnnotationController, HighlightsMergeByStyleAndCoverageAndLandInTheStore) {
    StoredBook book;
    auto first = book.highlight({2, 6}, 3);
    ASSERT_TRUE(first);
    EXPECT_EQ(book.undo->undoActionName(), "Add Highlight");
    EXPECT_FALSE(first->annotationIsOrphan()) << "it has a place in the book";
    EXPECT_EQ(first->annotationRepresentativeText(), hxmodeltest::kText.substr(2, 6));

    // The rows build on each other, and a range is location and length. The start is {2, 6},
    // places 2 to 8. Adding {6, 4} in the same style reaches 10, so the union is {2, 8}. {7, 6}
    // covers all of {8, 4} but only part of {2, 8}, so it takes over the first and lies over the
    // second. The underline {4, 3} meets {3, 2} and gives {3, 4}.
    struct Case {
        const char* name;
        OBRange range;
        int32_t style;
        std::vector<OBRange> after;  // the storage's highlights, by position
    } cases[] = {
        {"same style over a part: one record over the union", {6, 4}, 3, {{2, 8}}},
        {"another colour over a part: a second record on top", {8, 4}, 1, {{2, 8}, {8, 4}}},
        {"another colour covering it whole: that record takes it over", {7, 6}, 4, {{2, 8}, {7, 6}}},
        {"an underline over plain highlights: its own record", {3, 2}, 6, {{2, 8}, {3, 2}, {7, 6}}},
        {"an underline over an underline: merged", {4, 3}, 6, {{2, 8}, {3, 4}, {7, 6}}},
    };
    for (const Case& c : cases) {
        book.highlight(c.range, c.style);
        EXPECT_EQ(rangesOf(book.highlightsOf()), c.after) << c.name;
        // The store must hold as many records as the cache shows, so a merge changes an existing
        // record and leaves no second one behind.
        EXPECT_EQ(book.stored().size(), c.after.size()) << c.name;
    }
    EXPECT_EQ(book.highlightsOf().back()->annotationStyle(), 4) << "the covered highlight took the new colour";
}

TEST(HXAnnotationController, NotesStylesAndRemovalsAreEachOneNamedUndoStep) {
    StoredBook book;
    auto one = book.highlight({0, 5}, 3);
    auto two = book.highlight({12, 5}, 2);
    // The action name follows the change: a note on a highlight without one is "Add Note", a
    // different text is "Edit Note", and an empty text is "Remove Note".
    auto noted = book.edit([&] { return book.controller->modifyAnnotation_withNoteText_undoContext(one.get(), "why", {}); });
    EXPECT_EQ(book.undo->undoActionName(), "Add Note");
    ASSERT_TRUE(noted && noted->annotationNote());
    EXPECT_EQ(*noted->annotationNote(), "why");
    // Each step assigns its result back to noted. Snapshots are immutable, so the next step has to
    // start from the newest one to be compared with the current note and style.
    struct Step {
        const char* name;
        std::function<void()> edit;
    } steps[] = {
        {"Edit Note", [&] { noted = book.controller->modifyAnnotation_withNoteText_undoContext(noted.get(), "because", {}); }},
        {"Edit Highlight", [&] { noted = book.controller->modifyAnnotation_withStyle_undoContext(noted.get(), 5, {}); }},
        {"Remove Note", [&] { noted = book.controller->modifyAnnotation_withNoteText_undoContext(noted.get(), "", {}); }},
    };
    for (const Step& s : steps) {
        book.edit([&] { s.edit(); return 0; });
        EXPECT_EQ(book.undo->undoActionName(), s.name);
    }
    // The same note or style again: the same snapshot and no step.
    const std::string before = book.undo->undoActionName();
    // Run outside edit(), with no undo group open, since no step may be registered. The comparison
    // is of identity: the very snapshot passed in comes back, not an equal copy.
    EXPECT_EQ(book.controller->modifyAnnotation_withStyle_undoContext(noted.get(), 5, {}), noted);
    EXPECT_EQ(book.controller->modifyAnnotation_withNoteText_undoContext(noted.get(), "", {}), noted);
    EXPECT_EQ(book.undo->undoActionName(), before);

    // Puts a note back so that the removal below has something to count: two highlights, one of
    // them with a note, give the plural "Highlights" and the singular "Note".
    noted = book.edit([&] { return book.controller->modifyAnnotation_withNoteText_undoContext(noted.get(), "again", {}); });
    book.edit([&] {
        book.controller->destroyAnnotations_undoContext({noted, two}, {});
        return 0;
    });
    EXPECT_EQ(book.undo->undoActionName(), "Remove Highlights and Note");
    EXPECT_TRUE(book.highlightsOf().empty());
    EXPECT_TRUE(book.stored().empty());
    EXPECT_EQ(book.stored(true).size(), 2u) << "deleted records stay, marked";
}

// A note past the 1 MiB a synced record may hold is cut at a character's start, so the record stays one that
// sync and backup take, and the cut is reported.
TEST(HXAnnotationController, ANoteLongerThanARecordMayHoldIsCutAtACharacter) {
    StoredBook book;
    auto one = book.highlight({0, 5}, 3);
    // Two one-byte characters shift the three-byte ones so that the limit of 1048576 falls inside
    // a character. The loop ends at 2 + 3 * 349525 = 1048577 bytes, one past the limit.
    std::string note = "xy";
    while (note.size() <= (size_t(1) << 20)) note += "\xE2\x82\xAC";  // three-byte characters across the limit
    OBAssertionCapture capture;
    auto noted = book.edit([&] { return book.controller->modifyAnnotation_withNoteText_undoContext(one.get(), note, {}); });
    ASSERT_TRUE(noted && noted->annotationNote());
    const std::string& kept = *noted->annotationNote();
    // The largest 2 + 3n within 1048576 has n = 349524 and gives 1048574, which is the limit less
    // 2. A cut at the limit itself would keep two bytes of a three-byte character and leave
    // invalid UTF-8.
    EXPECT_EQ(kept.size(), (size_t(1) << 20) - 2) << "2 + 3n bytes: the character across the limit goes whole";
    EXPECT_EQ(kept, note.substr(0, kept.size()));
    EXPECT_TRUE(capture.contains("cut to"));
    auto shortNote = book.edit([&] { return book.controller->modifyAnnotation_withNoteText_undoContext(noted.get(), "short", {}); });
    EXPECT_EQ(shortNote->annotationNote().value_or(""), "short");
}

TEST(HXAnnotationController, UndoAndRedoRestoreTheStoreAndTheCaches) {
    StoredBook book;
    auto observer = adopt(new TCountingObserver());
    book.controller->registerAnnotationObserver_forContentNode(observer.get(), book.node(0));
    auto first = book.highlight({0, 4}, 3);
    // Places 0 to 4 and 2 to 8 overlap in one style, so the first record grows to {0, 8}. It is
    // still a step of its own, and its undo must restore {0, 4} and the shorter text instead of
    // deleting the record.
    book.highlight({2, 6}, 3);  // extends the first
    auto noted = book.edit([&] {
        return book.controller->modifyAnnotation_withNoteText_undoContext(book.highlightsOf().front().get(), "n", {});
    });
    ASSERT_EQ(book.highlightsOf().size(), 1u);
    EXPECT_EQ(book.highlightsOf()[0]->annotationStorageRange(), (OBRange{0, 8}));

    book.undo->undo();  // the note
    ASSERT_EQ(book.highlightsOf().size(), 1u);
    EXPECT_FALSE(book.highlightsOf()[0]->annotationNote());
    book.undo->undo();  // the extension
    EXPECT_EQ(book.highlightsOf()[0]->annotationStorageRange(), (OBRange{0, 4}));
    EXPECT_EQ(hx_annotationStorageRange(book.stored()[0].get()), (OBRange{0, 4}));
    EXPECT_EQ(book.stored()[0]->annotationRepresentativeText(), hxmodeltest::kText.substr(0, 4)) << "the text followed the range";
    book.undo->undo();  // the insert
    EXPECT_TRUE(book.highlightsOf().empty());
    EXPECT_TRUE(book.stored().empty());
    // Three edits made three steps, so three undos must empty the stack; a step left over would
    // mean that one edit had registered twice.
    EXPECT_FALSE(book.undo->canUndo());

    book.undo->redo();
    book.undo->redo();
    book.undo->redo();
    ASSERT_EQ(book.highlightsOf().size(), 1u);
    EXPECT_EQ(book.highlightsOf()[0]->annotationStorageRange(), (OBRange{0, 8}));
    ASSERT_TRUE(book.highlightsOf()[0]->annotationNote());
    EXPECT_EQ(book.stored().size(), 1u);
    EXPECT_EQ(book.stored()[0]->annotationNote(), "n");
    // Three edits, three undos and three redos each change the node's annotations, so at least
    // nine calls are due. More are allowed, as one change may tell the observer more than once.
    EXPECT_GE(observer->told.load(), 9);

    // Writing off: edits do nothing (reported); undo still applies.
    book.controller->setAnnotationsWriteEnabled(false);
    {
        OBAssertionCapture capture;
        EXPECT_FALSE(book.highlight({20, 3}, 1));
        EXPECT_TRUE(capture.contains("cannot modify annotations"));
    }
    // The note is the latest step again after the three redos. That it is the one taken back also
    // shows that the refused highlight left no step on top of it.
    book.undo->undo();
    EXPECT_FALSE(book.highlightsOf()[0]->annotationNote());
    book.controller->unregisterAnnotationObserver_forContentNode(observer.get(), book.node(0));
}

TEST(HXAnnotationController, TeardownTakesItsStepsOffTheUndoManager) {
    StoredBook book;
    book.highlight({0, 4}, 3);
    ASSERT_TRUE(book.undo->canUndo());
    // Called directly, before the root closes, so the undo manager can be examined while the book
    // is still there. The fixture's destructor closes the root afterwards.
    book.controller->teardown();
    EXPECT_FALSE(book.undo->canUndo()) << "no undo may write into a closed book's store";
    book.controller->teardown();  // twice is harmless
}

TEST(HXAnnotationController, AForeignSaveDropsTheCachesAndTheUndoHistoryButItsOwnDoNot) {
    StoredBook book;
    auto observer = adopt(new TCountingObserver());
    book.controller->registerAnnotationObserver_forContentNode(observer.get(), book.node(0));
    book.highlight({0, 4}, 3);
    book.highlight({10, 4}, 1);
    OBTestPump::drain();  // our own saves' notices: nothing dropped
    EXPECT_TRUE(book.undo->canUndo());
    // Holding this reference matters for the later inequality check: while it lives, a newly built
    // cache cannot have the same address.
    Ref<HXAnnotationCache> before = book.controller->cachedAnnotationsForContentNode(book.node(0));
    EXPECT_EQ(book.controller->cachedAnnotationsForContentNode(book.node(0)), before);

    // Another party (sync) adds a record of the same node to the store.
    Ref<OBManagedObjectContext> other = book.provider->newManagedObjectContext();
    // Filled in by hand, since no controller action makes it: the asset ID makes it this book's,
    // the type makes it a highlight, and the storage UUID files it under node 0.
    Ref<DXAnnotation> synced = DXAnnotation::newAnnotationInContext(other.get());
    synced->setAnnotationAssetID("BIO-1");
    synced->setAnnotationType(DXAnnotationTypeHighlight);
    synced->setAnnotationStyle(2);
    synced->setAnnotationLocation("epubcfi(/6/2!/4/2)");
    synced->setValue_forKey(OBValue(book.node(0)->annotationIDForInfo(book.storage(0))), "plStorageUUID");
    hx_setAnnotationStorageRange(synced.get(), {20, 5});
    hx_setAnnotationBookVersion(synced.get(), "3.1");  // made on this version: not migrated
    synced->setAnnotationVersion("4");
    // Read after the drain above, so the notices of the controller's own saves are already handled
    // and any rise comes from the foreign one.
    const int toldBefore = observer->told.load();
    // Saved on another thread: heard, and handled, on the main one.
    std::thread saver([&] { EXPECT_TRUE(book.provider->saveManagedObjectContext(other.get())); });
    saver.join();
    // The save itself is finished by now, but its notice is waiting on the main queue, so the
    // queue has to run before the observer can be told. The undo history goes too, because its
    // steps describe records another party may have changed.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return observer->told.load() > toldBefore; }));
    EXPECT_FALSE(observer->offMain.load());
    EXPECT_FALSE(book.undo->canUndo());
    EXPECT_NE(book.controller->cachedAnnotationsForContentNode(book.node(0)), before);
    EXPECT_EQ(rangesOf(book.highlightsOf()), (std::vector<OBRange>{{0, 4}, {10, 4}, {20, 5}}));
    book.controller->unregisterAnnotationObserver_forContentNode(observer.get(), book.node(0));
}

TEST(HXAnnotationController, RecordsNoNodeOwnsAreFoundWithOneBoundListOfGUIDs) {
    StoredBook book;
    Ref<OBManagedObjectContext> moc = book.provider->newManagedObjectContext();
    // Returns the record's UUID, by which the test recognises the one that must turn up as an
    // orphan. Nothing reaches the store until the single save below.
    auto add = [&](const std::string& uid) {
        Ref<DXAnnotation> a = DXAnnotation::newAnnotationInContext(moc.get());
        a->setAnnotationAssetID("BIO-1");
        a->setAnnotationType(DXAnnotationTypeHighlight);
        a->setAnnotationLocation("epubcfi(/6/2!/4/2)");
        a->setValue_forKey(OBValue(uid), "plStorageUUID");
        // Of the open version, so that no migration orphans them.
        hx_setAnnotationBookVersion(a.get(), "3.1");
        a->setAnnotationVersion("4");
        return a->annotationUuid();
    };
    // A container's GUID owns a record too; a GUID of no node of the book does not.
    Ref<HXModelNode> chapter(book.node(0)->parent());
    // A storage UUID is the owner's GUID with a suffix. The three records cover the three cases: a
    // container, an unknown GUID, and a lesson of the second chapter. Only the unknown one may
    // count as an orphan.
    add(chapter->nodeGUID() + "-body");
    const std::string lost = add("{00000000-0000-0000-0000-000000000000}-body");
    add(book.node(3)->nodeGUID() + "-body");
    ASSERT_TRUE(book.provider->saveManagedObjectContext(moc.get()));
    OBTestPump::drain();
    Ref<HXAnnotationCache> orphans = book.controller->cachedAnnotationsForContentNode(nullptr);
    ASSERT_EQ(orphans->numberOfHighlightAnnotations(), 1u);
    EXPECT_EQ(orphans->highlightAnnotations()[0]->annotationUuid(), lost);
    // Three records were saved and two are expected: the orphan and the one of node 3, without the
    // chapter's.
    EXPECT_EQ(book.controller->allAnnotations().size(), 2u) << "the container's record is reached through its own cache";
}

TEST(HXAnnotationController, ReadersOnOtherThreadsSeeWholeCachesWhileTheMainThreadEdits) {
    StoredBook book;
    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    auto reader = [&] {
        while (!done.load()) {
            Ref<HXAnnotationCache> cache = book.controller->cachedAnnotationsForContentNode(book.node(1));
            uint64_t counted = 0;
            cache->enumerateAnnotationsWithBlock([&](HXCachedAnnotation*) { counted++; });
            // Holds even if an edit lands between the two calls, because both ask the same
            // immutable cache; the edit produces a new one instead of changing this one.
            EXPECT_EQ(counted, cache->numberOfHighlightAnnotations());
            book.controller->allAnnotations();
            reads++;
        }
    };
    std::thread a(reader), b(reader);
    // The readers are under way before the edits start and read again after them, however loaded the machine.
    while (reads.load() < 1) std::this_thread::yield();
    // Highlights of length 1 at 0, 2, 4 and so on up to 22 never touch, so none merge whatever
    // their styles, and exactly twelve records must result.
    for (uint64_t i = 0; i < 12; ++i) book.highlight({i * 2, 1}, 1 + int32_t(i % 5), 1);
    for (const int after = reads.load(); reads.load() < after + 2;) std::this_thread::yield();
    done = true;
    a.join();
    b.join();
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(book.highlightsOf(1).size(), 12u);
    EXPECT_EQ(book.stored().size(), 12u);
}

TEST(HXAnnotationController, AFailedSaveIsReportedAndLeavesCachesAndUndoAsTheStoreIs) {
    StoredBook book;
    auto kept = book.highlight({0, 4}, 3);
    Ref<HXAnnotationCache> before = book.controller->cachedAnnotationsForContentNode(book.node(0));
    {
        OBTestSQLiteFile other(book.storePath);
        // A second connection takes SQLite's exclusive lock, so the controller's saves fail while
        // its own state is in order. The lock is released before stored() is called, as the lock
        // can keep readers out too.
        ASSERT_TRUE(other.exec("BEGIN EXCLUSIVE"));
        OBAssertionCapture capture;
        EXPECT_FALSE(book.highlight({10, 4}, 1));
        // Null, not the old snapshot: the caller can tell a failed save from an edit that changed
        // nothing, which returns the annotation it was given.
        EXPECT_FALSE(book.edit([&] { return book.controller->modifyAnnotation_withNoteText_undoContext(kept.get(), "lost", {}); }));
        EXPECT_TRUE(capture.contains("failed to save annotations"));
        other.exec("ROLLBACK");
    }
    // The very same cache object, since caches are updated after a successful save and this one
    // never came.
    EXPECT_EQ(book.controller->cachedAnnotationsForContentNode(book.node(0)), before) << "nothing the store lacks is shown";
    ASSERT_EQ(book.stored().size(), 1u);
    EXPECT_TRUE(book.stored()[0]->valueForKey("annotationNote").isNull());
    book.undo->undo();  // the failed edits left no step: this takes back the first highlight
    EXPECT_TRUE(book.stored().empty());
    EXPECT_TRUE(book.highlightsOf().empty());
    EXPECT_TRUE(book.highlight({10, 4}, 1)) << "the store takes the next save";
}

TEST(HXAnnotationController, UnreadableAnswersEmptyUntilTheNextInvalidationAndUnwritableChangesNothing) {
    StoredBook book;
    book.highlight({0, 4}, 3);
    StoredBook again(book.storePath);  // another window on the same store, whose caches start empty
    again.controller->setAnnotationsReadEnabled(false);
    EXPECT_EQ(again.controller->cachedAnnotationsForContentNode(again.node(0))->numberOfHighlightAnnotations(), 0u);
    // Turning reading on does not invalidate anything. The empty cache built while it was off has
    // been kept for the node, so the stored highlight stays hidden until something drops the
    // caches.
    again.controller->setAnnotationsReadEnabled(true);
    EXPECT_EQ(again.controller->cachedAnnotationsForContentNode(again.node(0))->numberOfHighlightAnnotations(), 0u)
        << "kept until the next invalidation";
    book.controller->setAnnotationsWriteEnabled(false);
    OBAssertionCapture capture;
    book.edit([&] {
        book.controller->destroyAnnotations_undoContext(book.highlightsOf(), {});
        return 0;
    });
    EXPECT_TRUE(capture.contains("cannot modify annotations"));
    EXPECT_EQ(book.stored().size(), 1u);
}

TEST(HXAnnotationController, TheEditingCodeReachesTheEditsByName) {
    StoredBook book;
    const OBRange range{4, 3};
    OBValue made = book.edit([&] {
        // A call by selector with boxed arguments, as opposed to the typed calls above. The range
        // travels as raw bytes under an encoding of two unsigned 64-bit fields, so the encoding
        // string and the size must match OBRange.
        return obSendBoxed(book.controller.get(), obSel("addAnnotationForStorage:range:contentNode:style:undoContext:"),
                           {OBValue(Ref<OBObject>(book.storage(0))), OBValue::structure("{_OBRange=QQ}", &range, sizeof range),
                            OBValue(Ref<OBObject>(book.node(0))), OBValue(int32_t(2)), OBValue(OBDictionary{})});
    });
    Ref<HXCachedAnnotation> added = made.objectAs<HXCachedAnnotation>();
    ASSERT_TRUE(added);
    EXPECT_EQ(added->annotationStorageRange(), range);
    book.edit([&] {
        return obSendBoxed(book.controller.get(), obSel("destroyAnnotations:undoContext:"),
                           {OBValue(OBArray{OBValue(added)}), OBValue(OBDictionary{})});
    });
    EXPECT_EQ(book.undo->undoActionName(), "Remove Highlight");
    EXPECT_TRUE(book.stored().empty());
}

// As the text editor sends them: optional strings as nil, the edit as a block taking the editor.
TEST(HXAnnotationController, TheTextEditorsSharingAndNoteEditsReachTheControllerByName) {
    StoredBook book;
    const auto range = [](OBRange r) { return OBValue::structure("{_OBRange=QQ}", &r, sizeof r); };
    Ref<HXCachedAnnotation> one = book.highlight({4, 3}, 2);
    ASSERT_TRUE(one);
    const OBRange extended{2, 8};
    // The block gets the mutable editor and changes it by selector too. It captures locals by
    // reference, which holds because they live to the end of the test.
    Ref<OBBlock> block = OBBlock::make(std::function<void(OBObject*)>([&](OBObject* editor) {
        obSendBoxed(editor, obSel("setAnnotationStorageRange:"), {range(extended)});
    }));
    OBValue modified = book.edit([&] {
        // The two null values stand for no undo context and no action name; both must be accepted,
        // and the edit must still be saved.
        return obSendBoxed(book.controller.get(), obSel("modifyAnnotation:undoContext:undoActionName:withBlock:"),
                           {OBValue(one), OBValue(), OBValue(), OBValue(block)});
    });
    ASSERT_TRUE(modified.objectAs<HXCachedAnnotation>());
    EXPECT_EQ(modified.objectAs<HXCachedAnnotation>()->annotationStorageRange(), extended);
    EXPECT_EQ(rangesOf(book.highlightsOf()), (std::vector<OBRange>{extended}));
    ASSERT_EQ(book.stored().size(), 1u);

    // A null title has to arrive as an absent one and not as an empty string, so both forms go
    // through the same checks.
    for (const OBValue& title : {OBValue(), OBValue(std::string("Cells"))}) {
        SCOPED_TRACE(title.isNull() ? "no title" : "a title");
        Ref<HXCachedAnnotation> temporary =
            obSendBoxed(book.controller.get(), obSel("temporaryAnnotationForStorage:contentNode:withRange:style:chapterTitle:"),
                        {OBValue(Ref<OBObject>(book.storage(0))), OBValue(Ref<OBObject>(book.node(0))), range({0, 5}),
                         OBValue(int32_t(0)), title})
                .objectAs<HXCachedAnnotation>();
        ASSERT_TRUE(temporary);
        EXPECT_EQ(temporary->annotationStorageRange(), (OBRange{0, 5}));
        EXPECT_EQ(temporary->chapterTitle(), title.isNull() ? std::nullopt : std::optional<std::string>("Cells"));
    }
    EXPECT_EQ(book.stored().size(), 1u) << "a temporary annotation is stored nowhere";

    // Titles and page numbers are added to a snapshot for sharing and come back in the returned
    // annotation.
    Ref<HXCachedAnnotation> shared =
        obSendBoxed(book.controller.get(), obSel("modifiedAnnotation:withChapterTitle:physicalPageNumber:"),
                    {modified, OBValue(std::string("Chapter 1")), OBValue(std::string("12"))})
            .objectAs<HXCachedAnnotation>();
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->chapterTitle(), std::optional<std::string>("Chapter 1"));
    EXPECT_EQ(shared->physicalPageNumber(), std::optional<std::string>("12"));
}

TEST(HXAnnotationController, AnEditOfANodeNobodyReadYetTellsItsObserversAndItsCacheComesFromTheStore) {
    StoredBook book;
    auto observer = adopt(new TCountingObserver());
    book.controller->registerAnnotationObserver_forContentNode(observer.get(), book.node(2));
    book.highlight({0, 4}, 3, 2);
    // Told once, although no cache of this node existed to be updated: notification depends on the
    // saved change and not on whether somebody had read the node.
    EXPECT_EQ(observer->told.load(), 1);
    // Built only now, from the store.
    EXPECT_EQ(rangesOf(book.highlightsOf(2)), (std::vector<OBRange>{{0, 4}}));
    book.controller->unregisterAnnotationObserver_forContentNode(observer.get(), book.node(2));
}

// The crash child: run by the test below in a process of its own, killed with SIGKILL.
TEST(HXAnnotationController, DISABLED_CrashChild) {
    const char* store = std::getenv("HX_ANNOTATION_CRASH_STORE");
    const char* mode = std::getenv("HX_ANNOTATION_CRASH_MODE");
    // Without the variables set by the parent test the child returns at once, so a manual run that
    // includes disabled tests is not killed here.
    if (!store || !mode) return;
    StoredBook book(store);
    if (std::string(mode) == "open") {
        // Inside an open group: two inserts made, the group's save not reached.
        Ref<OBManagedObjectContext> moc = book.controller->p_newContext();
        // Opened and never closed. The save belongs to the close of the outermost group, so the
        // two inserts exist in this process's memory alone and the store must show none of them.
        book.controller->p_openActionGroup();
        for (uint64_t at : {0, 10}) {
            auto insert = HXInsertAnnotationAction::makeWithEntity_version_bookVersion_assetID_creatorID_contentNode_storage_updateBlock(
                nullptr, "4", "3.1", "BIO-1", "c", book.node(0), book.storage(0),
                [at](DXAnnotation* a) {
                    a->setAnnotationType(DXAnnotationTypeHighlight);
                    hx_setAnnotationStorageRange(a, {at, 3});
                });
            book.controller->p_performAction_undoable_moc(insert.get(), false, moc.get());
        }
    } else {
        // Each highlight is an action group of its own and has been saved when the call returns,
        // so both must survive the kill.
        book.highlight({0, 3}, 3);
        book.highlight({10, 3}, 1);
    }
    // SIGKILL cannot be caught: no destructor, no exit handler and no closing of the store runs,
    // and what is left on disk is what the saves had already written there.
    std::raise(SIGKILL);
}

TEST(HXAnnotationController, AKilledProcessLeavesTheStoreWholeWithTheEarlierStateOrEveryChange) {
    // Zeroed, and read one byte short of its size, because readlink does not terminate the string
    // it writes.
    char exe[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    ASSERT_GT(n, 0);
    struct Case {
        const char* mode;
        size_t records;
    } cases[] = {{"open", 0}, {"saved", 2}};
    for (const Case& c : cases) {
        Ref<RVUTemporaryDirectory> folder = RVUTemporaryDirectory::make();
        const std::string store = folder->path() + "/DXAnnotations.sqlite";
        // The child inherits the environment, which is how it learns the store and the mode. The
        // store lies in a folder of the parent's, so it is still there after the child is gone.
        setenv("HX_ANNOTATION_CRASH_STORE", store.c_str(), 1);
        setenv("HX_ANNOTATION_CRASH_MODE", c.mode, 1);
        OBTestProcess::Result result = OBTestProcess::run(
            {exe, "--gtest_also_run_disabled_tests", "--gtest_filter=HXAnnotationController.DISABLED_CrashChild"});
        unsetenv("HX_ANNOTATION_CRASH_STORE");
        unsetenv("HX_ANNOTATION_CRASH_MODE");
        // A process ended by a signal is reported as 128 plus its number, here 137. Any other
        // status means the child stopped before reaching the kill, and the checks below would
        // prove nothing.
        EXPECT_EQ(result.status, 128 + SIGKILL) << c.mode << result.output;

        Ref<DXAnnotationProvider> reopened = DXAnnotationProvider::makeWithStorePath(store, nullptr);
        ASSERT_TRUE(reopened) << c.mode;
        Ref<OBManagedObjectContext> moc = reopened->newManagedObjectContext();
        // Counts deleted records too, so a half-made one cannot hide behind its mark. The expected
        // numbers are 0 for the open group and 2 for the finished edits.
        EXPECT_EQ(DXAnnotation::annotationsForAssetID_includingDeleted_inManagedObjectContext("BIO-1", true, moc.get()).size(),
                  c.records)
            << c.mode;
        OBTestSQLiteFile file(store, true);
        EXPECT_EQ(file.value("PRAGMA integrity_check"), "ok") << c.mode;
        // Groups the rows by UUID and counts the groups with more than one row, so "0" means that
        // no annotation was written twice.
        EXPECT_EQ(file.value("SELECT COUNT(*) FROM (SELECT 1 FROM DXAnnotation GROUP BY annotationUuid HAVING COUNT(*) > 1)"), "0")
            << c.mode;
    }
}
