/*
 * Writes small indexed book packages to a temporary folder and checks where the locator places a
 * text, how it waits for the search index, and how notes made on one version come back when the
 * next is opened. The two tests that need a load to hang put up a gate in place of the load
 * operation's main, and the tests of waiting take over the shared clock. Making a locator can
 * block, so where the wait is under test it happens on a second thread while the test thread
 * pumps. Folders is the first local of each test, so it outlives the books opened from it.
 */
#include "HXAnnotationTextLocator.h"

#include "HXAnnotationTextLocatorTesting.h"
#include "HXCFISplitter.h"

#include "app/textbook/annotations/DXAnnotation+HXAdditions.h"
#include "app/textbook/model/HXBookVersion.h"
#include "app/textbook/search/HXSearchIndex.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBStoreKeys.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace hxlocatortest;

namespace {

// These sentences serve both as paragraphs of the written packages and as the texts searched for
// or highlighted. They differ from one another, so a match identifies one paragraph.
const std::string kGranite = "Granite forms when magma cools slowly underground.";
const std::string kBasalt = "Basalt forms when lava cools quickly at the surface.";
const std::string kSandstone = "Sandstone is made of cemented grains of quartz sand.";
const std::string kShale = "Shale splits into thin layers along its bedding.";
// The same sentence in two paragraphs: only its contexts tell them apart.
const std::string kRepeated = "Quartz scratches glass.";
// The contexts carry the spaces next to the repeated sentence, so left + text + right is the whole
// paragraph, character for character.
const std::string kFirstLeft = "Feldspar is common. ", kFirstRight = " Mica flakes apart.";
const std::string kSecondLeft = "Calcite fizzes in acid. ", kSecondRight = " Talc feels soapy.";

// The paths of one test. Each version gets its own package, while the stores folder is the same
// for all of them: that is how a book of version 1.1 finds the notes made on 1.0.
struct Folders {
    Ref<RVUTemporaryDirectory> folder = RVUTemporaryDirectory::make();
    // Members are initialized in the order they are declared, so the folder has to stay above this
    // line, which reads its path.
    std::string stores = folder->path() + "/stores";
    std::string package(const std::string& version) const { return folder->path() + "/book-" + version + ".folians"; }
};

// The storage identity a located text gets.
std::string storageUID(const std::string& nodeID, const std::string& storageID) {
    // The callee takes the storage identifier first and the node identifier second, the reverse of
    // this helper and of the locator's outs.
    return HXModelContentNode::annotationIDForInfoID_contentNodeID(storageID, nodeID);
}

// The identity a note in the node's body text is stored under, used as the expected value for
// located texts and migrated notes.
std::string bodyUID(const Book& book, HXModelContentNode* node) { return node->annotationIDForInfo(book.storage(node)); }

}  // namespace

TEST(HXAnnotationTextLocator, PlacesATextByItsWordsAndTellsRepeatedTextApartByItsContexts) {
    Folders f;
    // Each inner list is one lesson and becomes one content node. The repeated sentence stands in
    // the second paragraph of the first lesson and in the first paragraph of the second, so its
    // position in the lesson differs as well.
    const Chapters chapters = {{kGranite, kFirstLeft + kRepeated + kFirstRight}, {kSecondLeft + kRepeated + kSecondRight, kBasalt}};
    Book book(writeIndexedPackage(f.package("1.0"), "1.0", chapters), f.stores);
    Ref<HXAnnotationTextLocator> locator = HXAnnotationTextLocator::makeWithDocumentRoot(book.root.get());
    ASSERT_TRUE(locator);
    HXModelContentNode* first = book.nodes().at(0).get();
    HXModelContentNode* second = book.nodes().at(1).get();
    struct Case {
        const char* what;
        std::string text, left, right;
        HXModelContentNode* node;  // none: not placed
    };
    // The contexts matter only for text that occurs more than once. One matching context is not
    // enough even where it would single out a paragraph, as kFirstLeft does; both have to be
    // given. Granite occurs once, so it is placed although neither of its contexts is in the book.
    const Case cases[] = {
        {"a text found in one paragraph", "magma cools slowly", "", "", first},
        {"a text found in one paragraph, of the second lesson", kBasalt, "", "", second},
        {"repeated text without contexts", kRepeated, "", "", nullptr},
        {"repeated text with one context only", kRepeated, kFirstLeft, "", nullptr},
        {"repeated text with the first paragraph's contexts", kRepeated, kFirstLeft, kFirstRight, first},
        {"repeated text with the second paragraph's contexts", kRepeated, kSecondLeft, kSecondRight, second},
        {"contexts that changed leave the text alone", kGranite, "Words the book lost. ", " More of them.", first},
        {"a text none of whose words the book holds", "Obsidian pumice", "", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A value no lookup returns, so an out that was written to shows up even if it was written
        // as empty.
        std::string nodeID = "unset", storageID = "unset";
        const bool found = locator->locateAnnotationText_leftContext_rightContext_contentNodeID_storageID(c.text, c.left, c.right,
                                                                                                          &nodeID, &storageID);
        ASSERT_EQ(found, c.node != nullptr);
        if (!c.node) {
            // The outs are set only when placed.
            EXPECT_EQ(nodeID, "unset");
            EXPECT_EQ(storageID, "unset");
            continue;
        }
        EXPECT_EQ(nodeID, c.node->nodeGUID());
        // A body CFI names no storage of its own: the node's identifier stands for it, which is the body's.
        EXPECT_EQ(storageUID(nodeID, storageID), bodyUID(book, c.node));
    }
    // Granite is in the book once and would be placed, so the missing storage out is what makes
    // this call fail.
    std::string nodeID;
    EXPECT_FALSE(locator->locateAnnotationText_leftContext_rightContext_contentNodeID_storageID(kGranite, "", "", &nodeID, nullptr));
}

// Covers the path without a search controller, where making the locator has to load the index, and
// drives it through the runtime's selectors rather than the C++ methods.
TEST(HXAnnotationTextLocator, LoadsTheIndexItselfWhenTheBookHasNoSearchControllerAndIsMadeByName) {
    Folders f;
    Book book(writeIndexedPackage(f.package("1.0"), "1.0", {{kGranite}, {kShale}}), f.stores, false);
    ASSERT_FALSE(book.root->searchController());
    auto* index = dynamic_cast<HXSearchIndex*>(book.root->searchIndex().get());
    ASSERT_TRUE(index);
    // Checked before the locator exists, so that the same check after the initializer shows that
    // the initializer did the loading.
    EXPECT_FALSE(index->loaded());
    Ref<OBObject> made = obClassNamed("HXAnnotationTextLocator")->makeInstance();
    Ref<OBObject> locator = obSend<Ref<OBObject>>(made.get(), obSel("initWithDocumentRoot:"), static_cast<OBObject*>(book.root.get()));
    // The initializer returns its receiver on success, so the made object and the locator are the
    // same instance.
    ASSERT_EQ(locator.get(), made.get());
    EXPECT_TRUE(index->loaded());
    std::string nodeID, storageID;
    EXPECT_TRUE(obSend<bool>(locator.get(), obSel("locateAnnotationText:leftContext:rightContext:contentNodeID:storageID:"),
                             std::string("thin layers"), std::string(), std::string(), &nodeID, &storageID));
    EXPECT_EQ(nodeID, book.nodes().at(1)->nodeGUID());
}

TEST(HXAnnotationTextLocator, ABookWithoutAnIndexDocumentGetsALocatorThatPlacesNothing) {
    Folders f;
    Book book(writeIndexedPackage(f.package("1.0"), "1.0", {{kGranite}}), f.stores, false);
    // Changed before the locator is made, since for a book without a search controller that is the
    // moment the index gets loaded.
    book.root->properties()->setSearchIndexEntry("");
    Ref<HXAnnotationTextLocator> locator = HXAnnotationTextLocator::makeWithDocumentRoot(book.root.get());
    ASSERT_TRUE(locator);
    std::string nodeID, storageID;
    // The sentence is in the book's only lesson, so the lookup fails for want of an index and not
    // for want of the text.
    EXPECT_FALSE(locator->locateAnnotationText_leftContext_rightContext_contentNodeID_storageID(kGranite, "", "", &nodeID, &storageID));
    EXPECT_FALSE(dynamic_cast<HXSearchIndex*>(book.root->searchIndex().get())->loaded()) << "nothing was loaded into it";
}

// The book's index loads stand at a gate the test opens, as on a slow disk.
class IndexLoadGate {
public:
    // Swaps the main method for the whole class, so every load that starts while the gate stands
    // is held, whichever book it belongs to. The replacement is a plain function without captures,
    // which is why the gate's state is static. Only one gate may stand at a time: a second would
    // take the first one's replacement for the original.
    IndexLoadGate() {
        OBClass* cls = obClassNamed("HXSearchIndexLoadOperation");
        original() = cls->replaceMethod(obSel("main"), obImpFromFunction(+[](OBObject* self, OBSel sel) {
            {
                // The lock covers only the wait. It is released at the end of this block, before
                // the real load runs, so open and loadIsWaiting do not block behind a long load.
                std::unique_lock hold(lock());
                ++waiting();
                cv().notify_all();
                cv().wait(hold, [] { return opened(); });
            }
            obCallImplementation(original(), self, sel);
        }));
    }
    // Opens the gate before restoring the method, so that a held load is let go and does not keep
    // its thread blocked.
    ~IndexLoadGate() {
        open();
        obClassNamed("HXSearchIndexLoadOperation")->replaceMethod(obSel("main"), original());
        // The state is static and outlives this object, so it is reset for the gate of a later
        // test.
        opened() = false;
        waiting() = 0;
    }
    static void open() {
        // The flag changes under the lock the waiters check it with, so a load between its check
        // and its sleep cannot miss the wake-up.
        std::lock_guard hold(lock());
        opened() = true;
        cv().notify_all();
    }
    static bool loadIsWaiting() {
        std::lock_guard hold(lock());
        // The count is not lowered when a load goes on, so this stays true from the first arrival
        // until the gate is destroyed.
        return waiting() > 0;
    }

private:
    // The accessors return references to function-local statics, so callers assign through them
    // and the class needs no definitions outside its body.
    static const OBImp*& original() {
        static const OBImp* imp = nullptr;
        return imp;
    }
    static std::mutex& lock() {
        static std::mutex m;
        return m;
    }
    static std::condition_variable& cv() {
        static std::condition_variable c;
        return c;
    }
    static bool& opened() {
        static bool o = false;
        return o;
    }
    static int& waiting() {
        static int w = 0;
        return w;
    }
};

TEST(HXAnnotationTextLocator, AnIndexLoadPastTheTimeOutIsReportedAndMakesNoLocator) {
    Folders f;
    Book book(writeIndexedPackage(f.package("1.0"), "1.0", {{kGranite}}), f.stores);
    // Put up before the locator is made, so the load it waits for stops here. Being declared after
    // the book, the gate is also destroyed before it.
    IndexLoadGate gate;
    OBAssertionCapture capture;
    OBManualClockScope manual;
    // With idle advancing on, the clock could run to the deadline by itself while the load is
    // held, and the check just before the time-out would prove nothing.
    OBClock::shared().setAdvancesWhenIdle(false);
    const double start = OBClock::shared().now();
    std::atomic<bool> done{false};
    Ref<HXAnnotationTextLocator> locator;
    // The call blocks until the load ends or the time-out passes, and this thread is needed to
    // move the clock. The locator is read only after join, so it needs no lock of its own.
    std::thread maker([&] {
        locator = HXAnnotationTextLocator::makeWithDocumentRoot(book.root.get());
        done = true;
    });
    // The load has started and the locator waits on the clock for it.
    // The deadline is the time-out from now, give or take the dispatch time's rounding.
    ASSERT_TRUE(OBTestPump::runUntil([&] {
        // Both conditions are needed. A held load alone does not show that the maker has begun its
        // timed wait, and a wait begun after the clock moved would have a later deadline.
        return IndexLoadGate::loadIsWaiting() && OBClock::shared().nextDeadline() <= start + HXAnnotationTextLocatorIndexLoadTimeout + 0.001;
    }));
    // Moved from another thread: the main thread's advance would wait for the held load's queue to settle.
    const auto advance = [](double seconds) { std::thread([seconds] { OBClock::shared().advance(seconds); }).join(); };
    // With the 30 seconds the report names, this stops at 29, where the maker must still be
    // waiting. The next step goes to 31, one second past the deadline.
    advance(HXAnnotationTextLocatorIndexLoadTimeout - 1);
    EXPECT_FALSE(done);
    advance(2);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return done.load(); }));
    maker.join();
    EXPECT_FALSE(locator);
    EXPECT_TRUE(capture.contains("search index did not load within 30 seconds"));
    // The load goes on once the disk answers; the index is there for the next locator, made at once.
    IndexLoadGate::open();
    auto* index = dynamic_cast<HXSearchIndex*>(book.root->searchIndex().get());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return index->loaded(); }));
    EXPECT_TRUE(HXAnnotationTextLocator::makeWithDocumentRoot(book.root.get()));
    // The clock is shared by the whole process, so the setting is put back for the tests that
    // follow.
    OBClock::shared().setAdvancesWhenIdle(true);
}

TEST(HXAnnotationTextLocator, AFailedIndexLoadEndsTheWaitAtOnceAndMakesNoLocator) {
    Folders f;
    const std::string package = writeIndexedPackage(f.package("1.0"), "1.0", {{kGranite}});
    // Overwrites the index before the book is opened. Neither element is closed, so the reader
    // fails partway through the document.
    textbookfixture::writeFile(std::filesystem::path(package) / kIndexEntry, "<s:index xmlns:s=\"urn:search\"><ts>");
    Book book(package, f.stores);
    ASSERT_TRUE(book.root->searchController()) << "the book's search controller loads the index";
    OBAssertionCapture capture;
    // The clock moves only when told, so only the load's end can end the wait.
    OBManualClockScope manual;
    OBClock::shared().setAdvancesWhenIdle(false);
    std::atomic<bool> done{false};
    Ref<HXAnnotationTextLocator> locator;
    std::thread maker([&] {
        locator = HXAnnotationTextLocator::makeWithDocumentRoot(book.root.get());
        done = true;
    });
    const bool endedByTheLoad = OBTestPump::runUntil([&] { return done.load(); }, 10);
    // Reached only when the load's failure did not end the wait. Moving the clock past the
    // time-out lets the maker return, so the test fails on the expectation below instead of
    // hanging in join.
    if (!endedByTheLoad) std::thread([] { OBClock::shared().advance(HXAnnotationTextLocatorIndexLoadTimeout + 1); }).join();
    maker.join();
    OBClock::shared().setAdvancesWhenIdle(true);
    EXPECT_TRUE(endedByTheLoad) << "the locator waited out its time-out";
    EXPECT_FALSE(locator) << "a partly read index places nothing";
    EXPECT_TRUE(capture.contains("failed to load search index"));
    // Tells the two ways of getting no locator apart: the wait ended because the load failed, not
    // because time ran out.
    EXPECT_FALSE(capture.contains("did not load within"));
}

// Notes made on version 1.0, the book replaced by 1.1 with its paragraphs moved between lessons.
TEST(HXAnnotationTextLocator, NotesOfAnOlderVersionAreOnTheirMovedParagraphsAgainAfterOpening) {
    Folders f;
    {
        // The block closes version 1.0 before 1.1 is opened on the same stores.
        Book v1(writeIndexedPackage(f.package("1.0"), "1.0", {{kGranite, kBasalt}, {kSandstone, kShale}}), f.stores);
        for (const std::string& paragraph : {kGranite, kBasalt, kSandstone, kShale}) ASSERT_TRUE(v1.highlight(paragraph)) << paragraph;
    }
    // New lessons: granite moves to the second, sandstone to the first; shale is gone.
    const std::string v11 =
        writeIndexedPackage(f.package("1.1"), "1.1", {{kSandstone, kBasalt}, {"Marble is metamorphosed limestone.", kGranite}}, true);
    // Atomic, so the count holds whichever thread a save is reported on. The observer is added
    // before the book is opened, because the rescue can start with the opening.
    std::atomic<int> saves{0};
    Ref<OBObject> observer = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        OBManagedObjectContextDidSaveNotification, nullptr, nullptr, [&](OBNotification*) { ++saves; });
    Book book(v11, f.stores);
    ASSERT_TRUE(book.waitForRescue());
    // Removed before the annotations are read below, so that any save the migration makes then is
    // not counted. The one save expected is the rescue's, although it places three notes.
    OBNotificationCenter::defaultCenter()->removeObserver(observer.get());
    EXPECT_EQ(saves.load(), 1);
    // The book's views read their annotations: the migration finds each text in its new storage.
    for (const Ref<HXModelContentNode>& node : book.nodes()) book.controller->cachedAnnotationsForContentNode(node.get());
    book.controller->cachedAnnotationsForContentNode(nullptr);
    Ref<OBManagedObjectContext> moc = book.provider->newManagedObjectContext();
    // Keyed by text, which works because the four paragraphs differ. Deleted notes are fetched
    // too, so a size of 4 shows that no text was lost on the way.
    std::map<std::string, Ref<DXAnnotation>> byText;
    for (const auto& a : DXAnnotation::annotationsForAssetID_includingDeleted_inManagedObjectContext(kAssetID, true, moc.get()))
        byText[a->annotationRepresentativeText()] = a;
    ASSERT_EQ(byText.size(), 4u);
    for (const std::string& paragraph : {kGranite, kBasalt, kSandstone}) {
        SCOPED_TRACE(paragraph);
        DXAnnotation* a = byText.at(paragraph).get();
        // The expected place is looked up in the new book. Basalt stays in the first lesson, but
        // the sentence before it grows from 50 characters (granite) to 52 (sandstone), so its
        // range has to be renewed as well.
        auto [node, range] = book.find(paragraph);
        ASSERT_TRUE(node);
        EXPECT_EQ(a->plStorageUUID(), bodyUID(book, node.get()));
        EXPECT_EQ(hx_annotationStorageRange(a).location, range.location);
        EXPECT_EQ(hx_annotationStorageRange(a).length, range.length);
        EXPECT_EQ(hx_annotationBookVersion(a), "1.1");
        EXPECT_FALSE(hx_isOrphan(a));
    }
    // What the index cannot place is left to the migration, which orphans it.
    EXPECT_TRUE(hx_isOrphan(byText.at(kShale).get()));
}

// Opening never waits for the index: when it loads past the time-out, the notes keep their old version and
// places for this opening, and the next opening places them.
TEST(HXAnnotationTextLocator, NotesWaitForTheNextOpeningWhenTheIndexLoadsTooLate) {
    Folders f;
    {
        Book v1(writeIndexedPackage(f.package("1.0"), "1.0", {{kGranite}, {kSandstone}}), f.stores);
        for (const std::string& paragraph : {kGranite, kSandstone}) ASSERT_TRUE(v1.highlight(paragraph)) << paragraph;
    }
    const std::string v11 = writeIndexedPackage(f.package("1.1"), "1.1", {{kSandstone}, {kGranite}}, true);
    // Flattens each note to "version|storage|state", such as "1.0|...|placed", so that all notes
    // can be compared in one step. A new context for each call reads the stored state, not objects
    // kept from an earlier call.
    const auto records = [&](Book& book) {
        std::map<std::string, std::string> out;
        Ref<OBManagedObjectContext> moc = book.provider->newManagedObjectContext();
        for (const auto& a : DXAnnotation::annotationsForAssetID_includingDeleted_inManagedObjectContext(kAssetID, true, moc.get()))
            out[a->annotationRepresentativeText()] = hx_annotationBookVersion(a.get()) + "|" + a->plStorageUUID() + "|" +
                                                     (hx_isOrphan(a.get()) ? "orphan" : "placed");
        return out;
    };
    std::map<std::string, std::string> before;
    {
        // Unlike in the time-out test above, the gate precedes the book, because opening this book
        // is itself what starts the load.
        IndexLoadGate gate;
        OBAssertionCapture capture;
        OBManualClockScope manual;
        OBClock::shared().setAdvancesWhenIdle(false);
        const double start = OBClock::shared().now();
        Book book(v11, f.stores);
        // Taken while the load is held, so it shows the notes as the opening found them.
        before = records(book);
        ASSERT_TRUE(book.controller->isMigrationHeld());
        ASSERT_TRUE(OBTestPump::runUntil([&] {
            return IndexLoadGate::loadIsWaiting() && OBClock::shared().nextDeadline() <= start + HXAnnotationTextLocatorIndexLoadTimeout + 0.001;
        }));
        std::thread([] { OBClock::shared().advance(HXAnnotationTextLocatorIndexLoadTimeout + 1); }).join();
        ASSERT_TRUE(OBTestPump::runUntil([&] { return capture.contains("search index did not load within 30 seconds"); }));
        IndexLoadGate::open();
        auto* index = dynamic_cast<HXSearchIndex*>(book.root->searchIndex().get());
        ASSERT_TRUE(OBTestPump::runUntil([&] { return index->loaded(); }));
        // Reading annotations is what normally lets the migration move notes. The index is loaded
        // by now, yet the hold has to last for this whole opening, so the records must come out
        // unchanged.
        for (const Ref<HXModelContentNode>& node : book.nodes()) book.controller->cachedAnnotationsForContentNode(node.get());
        book.controller->cachedAnnotationsForContentNode(nullptr);
        EXPECT_TRUE(book.controller->isMigrationHeld());
        EXPECT_EQ(records(book), before);
        OBClock::shared().setAdvancesWhenIdle(true);
    }
    // The bar is part of the prefix, so only the exact version 1.0 matches and not a longer one
    // that begins with it.
    for (const auto& [text, record] : before) EXPECT_TRUE(record.starts_with("1.0|")) << text;
    // A second opening of the same package on the same stores, with neither gate nor manual clock,
    // so the rescue gets its index and can finish.
    Book book(v11, f.stores);
    ASSERT_TRUE(book.waitForRescue());
    for (const Ref<HXModelContentNode>& node : book.nodes()) book.controller->cachedAnnotationsForContentNode(node.get());
    const std::map<std::string, std::string> after = records(book);
    for (const std::string& paragraph : {kGranite, kSandstone}) {
        auto [node, range] = book.find(paragraph);
        ASSERT_TRUE(node);
        EXPECT_EQ(after.at(paragraph), "1.1|" + bodyUID(book, node.get()) + "|placed") << paragraph;
    }
}
