/*
 * Checks that a note's text can be found again in a book through its search index, and that notes
 * move along when a newer version of the book opens. Folders gives a test one temporary directory,
 * with a package path per version and one stores path shared by the versions. A Book opens a
 * package over those stores, so opening a second Book on the same stores stands for a reader whose
 * book was replaced. The locator is tried directly, by selector, and on its own thread under a
 * manual clock; the last test reaches the result through the opening of the book alone.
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
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace hxlocatortest;

namespace {

// Granite and basalt share words such as "when" and "cools", so the tests look for phrases or
// whole sentences. A phrase such as "thin layers" occurs in shale and in none of the others.
const std::string kGranite = "Granite forms when magma cools slowly underground.";
const std::string kBasalt = "Basalt forms when lava cools quickly at the surface.";
const std::string kSandstone = "Sandstone is made of cemented grains of quartz sand.";
const std::string kShale = "Shale splits into thin layers along its bedding.";
// The same sentence in two paragraphs: only its contexts tell them apart.
const std::string kRepeated = "Quartz scratches glass.";
// The spaces next to the repeated sentence belong to the contexts, so left + text + right gives
// exactly the paragraph that is written into the package.
const std::string kFirstLeft = "Feldspar is common. ", kFirstRight = " Mica flakes apart.";
const std::string kSecondLeft = "Calcite fizzes in acid. ", kSecondRight = " Talc feels soapy.";

// Declared first in each test, so that it is destroyed last: the directory has to outlast the
// Books reading from it. Within the struct, stores is built from folder and must stay below it.
struct Folders {
    Ref<RVUTemporaryDirectory> folder = RVUTemporaryDirectory::make();
    std::string stores = folder->path() + "/stores";
    std::string package(const std::string& version) const { return folder->path() + "/book-" + version + ".folians"; }
};

// The storage identity a located text gets.
std::string storageUID(const std::string& nodeID, const std::string& storageID) {
    // The model's function takes the storage before the node, the reverse of this helper's
    // parameters.
    return HXModelContentNode::annotationIDForInfoID_contentNodeID(storageID, nodeID);
}

// The expected identity is taken from the opened book's own body storage, not spelled out, so the
// tests do not depend on its format.
std::string bodyUID(const Book& book, HXModelContentNode* node) { return node->annotationIDForInfo(book.storage(node)); }

}  // namespace

TEST(HXAnnotationTextLocator, PlacesATextByItsWordsAndTellsRepeatedTextApartByItsContexts) {
    Folders f;
    // The repeated sentence ends up in the second paragraph of the first lesson and in the first
    // paragraph of the second, so a wrong choice shows as a wrong node.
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
    // Contexts matter when the words fit more than one place: then both sides are needed, and the
    // left one alone places nothing. A text that occurs once is placed by its words, even with
    // contexts the book no longer has.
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
        // A marker no lookup would produce, to tell an out that was left alone from one that was
        // set to empty.
        std::string nodeID = "unset", storageID = "unset";
        const bool found = locator->locateAnnotationText_leftContext_rightContext_contentNodeID_storageID(c.text, c.left, c.right,
                                                                                                          &nodeID, &storageID);
        // Has to stop the test on a mismatch, since the lines below use c.node according to this
        // result.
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
    // Granite is placed by the cases above; here a null storage out alone makes the answer false.
    std::string nodeID;
    EXPECT_FALSE(locator->locateAnnotationText_leftContext_rightContext_contentNodeID_storageID(kGranite, "", "", &nodeID, nullptr));
}

// Takes the path of a caller that knows the locator by its names alone: instance by class name,
// initializer and lookup by selector. The final false given to Book leaves out the search
// controller, so nothing else has loaded the index.
TEST(HXAnnotationTextLocator, LoadsTheIndexItselfWhenTheBookHasNoSearchControllerAndIsMadeByName) {
    Folders f;
    Book book(writeIndexedPackage(f.package("1.0"), "1.0", {{kGranite}, {kShale}}), f.stores, false);
    ASSERT_FALSE(book.root->searchController());
    auto* index = dynamic_cast<HXSearchIndex*>(book.root->searchIndex().get());
    ASSERT_TRUE(index);
    // Unloaded before and loaded after the initializer, which shows that the initializer does the
    // loading and returns once it is complete.
    EXPECT_FALSE(index->loaded());
    Ref<OBObject> made = obClassNamed("HXAnnotationTextLocator")->makeInstance();
    Ref<OBObject> locator = obSend<Ref<OBObject>>(made.get(), obSel("initWithDocumentRoot:"), static_cast<OBObject*>(book.root.get()));
    // The initializer answers the instance it was sent to; a failed one would answer something
    // else here.
    ASSERT_EQ(locator.get(), made.get());
    EXPECT_TRUE(index->loaded());
    std::string nodeID, storageID;
    EXPECT_TRUE(obSend<bool>(locator.get(), obSel("locateAnnotationText:leftContext:rightContext:contentNodeID:storageID:"),
                             std::string("thin layers"), std::string(), std::string(), &nodeID, &storageID));
    // The shale paragraph is in the second lesson, hence index 1.
    EXPECT_EQ(nodeID, book.nodes().at(1)->nodeGUID());
}

// Runs the locator's wait against a manual clock, so the time-out passes without real waiting. The
// index document is held back first, then delivered, to show that the load outlives the locator
// that gave up on it.
TEST(HXAnnotationTextLocator, AnIndexLoadPastTheTimeOutIsReportedAndMakesNoLocator) {
    Folders f;
    const std::string package = writeIndexedPackage(f.package("1.0"), "1.0", {{kGranite}});
    const std::string entry = package + "/" + kIndexEntry;
    // Read before the file is unlinked, as these bytes are written into the pipe later.
    const std::string document = readFile(entry);
    // The index document is a pipe nobody writes yet: its load waits, as on a slow disk.
    ASSERT_EQ(::unlink(entry.c_str()), 0);
    // Opening a pipe for reading blocks until a writer opens it, which holds the load for as long
    // as the test wants.
    ASSERT_EQ(::mkfifo(entry.c_str(), 0600), 0);
    // Opened after the pipe is in place, so no load can get at the regular file.
    Book book(package, f.stores);
    OBAssertionCapture capture;
    // In force before the start time is read and before the maker thread runs, so both sides
    // measure with the same clock.
    OBManualClockScope manual;
    const double start = OBClock::shared().now();
    std::atomic<bool> done{false};
    Ref<HXAnnotationTextLocator> locator;
    // Making the locator blocks its caller, so it gets a thread of its own; this one has to stay
    // free to advance the clock. The locator is written there and read here after the join.
    std::thread maker([&] {
        locator = HXAnnotationTextLocator::makeWithDocumentRoot(book.root.get());
        done = true;
    });
    // The locator waits on the clock: its deadline is scheduled.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return OBClock::shared().nextDeadline() <= start + HXAnnotationTextLocatorIndexLoadTimeout; }));
    EXPECT_FALSE(done);
    // One second beyond the limit, so the deadline has passed whatever the comparison at its edge.
    OBClock::shared().advance(HXAnnotationTextLocatorIndexLoadTimeout + 1);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return done.load(); }));
    maker.join();
    EXPECT_FALSE(locator);
    EXPECT_TRUE(capture.contains("search index did not load within 30 seconds"));
    // The load goes on once the document comes; the index is loaded for the next locator.
    const int fd = ::open(entry.c_str(), O_WRONLY);
    // Opening for writing waits for a reader in turn, so a valid descriptor means the load has the
    // pipe open.
    ASSERT_GE(fd, 0);
    // The close that follows gives the reader its end of file; without it the load would go on
    // waiting for more.
    ASSERT_EQ(::write(fd, document.data(), document.size()), ssize_t(document.size()));
    ::close(fd);
    auto* index = dynamic_cast<HXSearchIndex*>(book.root->searchIndex().get());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return index->loaded(); }));
    // Nobody advances the manual clock any more, so this relies on the index being loaded already.
    EXPECT_TRUE(HXAnnotationTextLocator::makeWithDocumentRoot(book.root.get()));
}

// Notes made on version 1.0, the book replaced by 1.1 with its paragraphs moved between lessons.
TEST(HXAnnotationTextLocator, NotesOfAnOlderVersionAreOnTheirMovedParagraphsAgainAfterOpening) {
    Folders f;
    {
        // The enclosing block ends this Book before the new version opens the same stores.
        Book v1(writeIndexedPackage(f.package("1.0"), "1.0", {{kGranite, kBasalt}, {kSandstone, kShale}}), f.stores);
        for (const std::string& paragraph : {kGranite, kBasalt, kSandstone, kShale}) ASSERT_TRUE(v1.highlight(paragraph)) << paragraph;
    }
    // New lessons: granite moves to the second, sandstone to the first; shale is gone.
    const std::string v11 =
        writeIndexedPackage(f.package("1.1"), "1.1", {{kSandstone, kBasalt}, {"Marble is metamorphosed limestone.", kGranite}}, true);
    // Counted from before the book opens, since the rescue starts with the opening and its save
    // could otherwise be missed.
    std::atomic<int> saves{0};
    Ref<OBObject> observer = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        OBManagedObjectContextDidSaveNotification, nullptr, nullptr, [&](OBNotification*) { ++saves; });
    Book book(v11, f.stores);
    ASSERT_TRUE(book.waitForRescue());
    // Removed before the annotations are read below, so that saves made by the migration stay out
    // of the count.
    OBNotificationCenter::defaultCenter()->removeObserver(observer.get());
    // Three notes are placed again, yet there is one save: they are stored together.
    EXPECT_EQ(saves.load(), 1);
    // The book's views read their annotations: the migration finds each text in its new storage.
    for (const Ref<HXModelContentNode>& node : book.nodes()) book.controller->cachedAnnotationsForContentNode(node.get());
    book.controller->cachedAnnotationsForContentNode(nullptr);
    // A fresh context reads what was stored, not what the controller holds in memory.
    Ref<OBManagedObjectContext> moc = book.provider->newManagedObjectContext();
    std::map<std::string, Ref<DXAnnotation>> byText;
    for (const auto& a : DXAnnotation::annotationsForAssetID_includingDeleted_inManagedObjectContext(kAssetID, true, moc.get()))
        byText[a->annotationRepresentativeText()] = a;
    // The four texts differ, so four keys mean that no note was lost, the unplaced one included.
    ASSERT_EQ(byText.size(), 4u);
    for (const std::string& paragraph : {kGranite, kBasalt, kSandstone}) {
        SCOPED_TRACE(paragraph);
        DXAnnotation* a = byText.at(paragraph).get();
        // The expected range comes from the new book. Basalt stays second in its lesson, but the
        // sandstone now before it has 52 characters where granite had 50, so its old range would
        // be off as well.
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
