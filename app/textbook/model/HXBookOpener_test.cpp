/*
 * Runs openers on the real loading queue against a book description and a structure reader
 * registered by name. The reader builds chapters in code and chooses its outcome from the package
 * folder's name, so a test selects success, an error or an exception by naming its package. Atomic
 * counters shared by the tests record how many reads ran and how many overlapped. Each test adds
 * its opener to the queue and waits for it before looking at the result.
 */
#include "HXBookOpener.h"

#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXModelContainerNode.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelContentNodeBody.h"
#include "app/textbook/model/HXModelTesting.h"
#include "app/textbook/model/HXVynDocument.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace {

// The book description as the opener reads it by name (its class comes with the plug-in's issue).
class TBookDescription : public OBObject {
public:
    // The defaults suit a normal book; the two paths are filled in by each opening once its
    // temporary folder is known.
    std::string contextPath, packagePath, key = "ASSET-1", title = "Biology";
    std::string vizObjectContextPath() const { return contextPath; }
    Ref<OBURL> bookBundleUrl() const { return OBURL::fileURLWithPath(packagePath); }
    std::string databaseKey() const { return key; }
    std::string bookTitle() const { return title; }
};

// The importer's structure read as a test gives it: two chapters of two content nodes,
// built in code over the package folder; "throw" and "throw-platform" packages throw.
std::atomic<int> gReads{0}, gInFlight{0}, gMostInFlight{0};

// The counters come first, so a read that later throws or fails is counted too.
bool readStructure(OBObject* self, OBSel, std::string packagePath, Ref<OBError>* error) {
    const int now = ++gInFlight;
    gMostInFlight = std::max(gMostInFlight.load(), now);
    ++gReads;
    // Giving up the processor here gives a second read, if one could run, a chance to overlap and
    // raise the peak.
    std::this_thread::yield();
    // The destructor lowers the count on every way out, including the two throws, so a failed read
    // does not look as if it were still running in later tests.
    struct Leave { ~Leave() { --gInFlight; } } leave;
    // Two kinds of exception are thrown because the opener catches them in separate handlers.
    if (packagePath.ends_with("/throw")) throw std::runtime_error("a broken package");
    if (packagePath.ends_with("/throw-platform")) OBException::raise(OBInternalInconsistencyException, "%s", "bad");
    if (packagePath.ends_with("/missing")) {
        if (error) *error = OBError::make("com.orivane.Deskora.Compatibility.OrivanePubImport", 0, "no package");
        return false;
    }
    hxmodeltest::buildChapters(static_cast<HXDocumentRoot*>(self), packagePath, 2, 2);
    return true;
}

// The registry belongs to the whole process, so the static guard keeps the class and the added
// method from being registered again by each opening.
void registerDoubles() {
    static bool once = [] {
        OBRegistry::shared()
            .def<TBookDescription, OBObject>("TBookDescription")
            .exposed("vizObjectContextPath", &TBookDescription::vizObjectContextPath)
            .exposed("bookBundleUrl", &TBookDescription::bookBundleUrl)
            .exposed("databaseKey", &TBookDescription::databaseKey)
            .exposed("bookTitle", &TBookDescription::bookTitle);
        OBRegistry::shared().extend("HXDocumentRoot").function("readStructureFromURL:error:", &readStructure);
        return true;
    }();
    (void)once;
}

struct Opening {
    Ref<RVUTemporaryDirectory> folder = RVUTemporaryDirectory::make();
    Ref<TBookDescription> description = adopt(new TBookDescription());
    Ref<HXVynDocument> document;
    Ref<HXBookOpener> opener;

    explicit Opening(const std::string& package = "book") {
        // Registration comes before the document and the opener are made, since the description is
        // reached by name through the registry.
        registerDoubles();
        description->packagePath = folder->path() + "/" + package;
        // The context folder is deliberately not created: a path with nothing at it is accepted,
        // so the read goes ahead.
        description->contextPath = folder->path() + "/context/database";
        // The package folder is created for every name, even "missing", so the outcome depends on
        // the name's ending and not on the disk.
        OBFileManager::defaultManager()->createDirectoryAtPath(description->packagePath, true);
        document = HXVynDocument::makeWithBookDescription(description);
        opener = HXBookOpener::makeWithDocumentRoot(document->hxDocumentRoot());
    }
};

}  // namespace

TEST(HXBookOpener, ReadsTheStructureOnTheLoadingQueueAndTheRootFinishesOnTheMainThread) {
    Opening book;
    EXPECT_EQ(book.document->name(), "Biology");
    EXPECT_EQ(book.document->hxDocumentRoot()->bookDescription(), book.description);
    HXBookOpener::loadingQueue()->addOperation(book.opener.get());
    // The results are read only after this wait, when the operation has stopped writing to the
    // root.
    book.opener->waitUntilFinished();
    ASSERT_TRUE(book.opener->isSuccessful());
    auto root = book.document->hxDocumentRoot();
    EXPECT_EQ(root->libraryDatabaseKey(), "ASSET-1");
    EXPECT_EQ(root->zipPackage(), book.description->packagePath);
    // The navigation model is asked for after this call, which completes the loading on the
    // calling thread.
    root->documentDidLoad();
    ASSERT_TRUE(root->navigationModel());
    // The reader builds two chapters, and each becomes one navigation unit.
    EXPECT_EQ(root->navigationModel()->navigationUnits().size(), 2u);
    EXPECT_EQ(root->bookUserDefaults()->bookID(), "ASSET-1");
    // The model's reading step gives the bodies; a lesson then reads on the root's load queue.
    HXModelContentLoadOperation::setReadingStep([](HXModelContentLoadOperation* operation,
                                                   HXModelContentLoadOperation::DocumentForm, HXContentLoadResult& result) {
        auto data = operation->readEntryData();
        RVPObjectContext* context = operation->contentNode()->context();
        auto body = HXModelContentNodeBody::makeWithContext(context);
        body->setBodyStorage(HXWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle(
            context, std::string(reinterpret_cast<const char*>(data->bytes()), data->length()), RVWPStorageKindBody,
            nullptr));
        result.bodies.emplace_back(HXPresentationType::paginatedPresentationTypeInContext(context), body);
        return true;
    });
    // Two chapters of two nodes give four content nodes, so index 3 is the last one, in the second
    // chapter.
    auto lesson = root->navigationModel()->contentNodes()[3];
    auto storage = lesson->bodyStorageForPresentationType(lesson->paginatedPresentationType());
    ASSERT_TRUE(storage);
    EXPECT_EQ(storage->string(), "text");
    book.document->close();
    // The reading step is set for the class and not for one document, so it is cleared to keep it
    // out of later tests.
    HXModelContentLoadOperation::setReadingStep({});
    EXPECT_TRUE(root->isClosing());
}

TEST(HXBookOpener, TwoBooksAreReadOneAfterTheOther) {
    Opening first, second;
    // The peak is reset because earlier tests may have raised it, while the running total is
    // compared with its value beforehand.
    gMostInFlight = 0;
    const int before = gReads.load();
    HXBookOpener::loadingQueue()->addOperation(first.opener.get());
    HXBookOpener::loadingQueue()->addOperation(second.opener.get());
    first.opener->waitUntilFinished();
    second.opener->waitUntilFinished();
    EXPECT_TRUE(first.opener->isSuccessful());
    EXPECT_TRUE(second.opener->isSuccessful());
    EXPECT_EQ(gReads.load() - before, 2);
    // Both openers were queued before either wait, so a peak of one shows that the queue kept them
    // apart.
    EXPECT_EQ(gMostInFlight.load(), 1);
}

TEST(HXBookOpener, FailuresAreKeptNeverThrown) {
    {  // A context path that is a file: 101, and no read.
        Opening book;
        // The parent folder is made first so that the context path itself can then be created as a
        // plain file.
        OBFileManager::defaultManager()->createDirectoryAtPath(book.folder->path() + "/context", true);
        OBFileManager::defaultManager()->createFileAtPath(book.description->contextPath, OBData::fromString("x"));
        const int before = gReads.load();
        OBAssertionCapture capture;
        HXBookOpener::loadingQueue()->addOperation(book.opener.get());
        book.opener->waitUntilFinished();
        ASSERT_TRUE(book.opener->error());
        EXPECT_EQ(book.opener->error()->domain(), "com.orivane.Deskora.Glimfin");
        EXPECT_EQ(book.opener->error()->code(), 101);
        // An unchanged count shows that the opener stopped at the context path and did not reach
        // the structure reader.
        EXPECT_EQ(gReads.load(), before);
        EXPECT_TRUE(capture.contains("The object context path should have been a folder."));
    }
    for (const char* package : {"throw", "throw-platform"}) {
        Opening book(package);
        HXBookOpener::loadingQueue()->addOperation(book.opener.get());
        book.opener->waitUntilFinished();
        EXPECT_TRUE(book.opener->exception()) << package;
        EXPECT_TRUE(book.opener->wasError());
        EXPECT_FALSE(book.opener->isSuccessful());
    }
    {
        Opening book("missing");
        HXBookOpener::loadingQueue()->addOperation(book.opener.get());
        book.opener->waitUntilFinished();
        ASSERT_TRUE(book.opener->error());
        EXPECT_EQ(book.opener->error()->domain(), "com.orivane.Deskora.Compatibility.OrivanePubImport");
        // The key stays empty because the reader returned false, even though the description has
        // one to give.
        EXPECT_EQ(book.document->hxDocumentRoot()->libraryDatabaseKey(), "");
    }
    {  // Cancelled while waiting: no read, not successful, no error.
        Opening book;
        const int before = gReads.load();
        // Suspending the queue first guarantees that the cancel arrives while the opener is still
        // waiting; without it the read could already have run.
        HXBookOpener::loadingQueue()->setSuspended(true);
        HXBookOpener::loadingQueue()->addOperation(book.opener.get());
        book.opener->cancel();
        // The queue must resume before the wait, both to let the cancelled operation finish and
        // because later tests share the same queue.
        HXBookOpener::loadingQueue()->setSuspended(false);
        book.opener->waitUntilFinished();
        EXPECT_FALSE(book.opener->isSuccessful());
        EXPECT_FALSE(book.opener->error());
        EXPECT_EQ(gReads.load(), before);
    }
}
