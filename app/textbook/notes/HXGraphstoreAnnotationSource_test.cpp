// The annotations of a text storage reach its runs through the real path: the content node names the
// storage's annotations, the storage makes its source by name with the book's annotation controller, and
// a highlight added to the controller cuts the storage's runs at its edges.
#include "HXGraphstoreAnnotationSource.h"

#include "app/textbook/annotations/HXAnnotationController.h"
#include "app/textbook/annotations/HXCachedAnnotation.h"
#include "app/textbook/model/HXBookDescription.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContentLoadOperation.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelContentNodeBody.h"
#include "app/textbook/model/HXModelTesting.h"
#include "app/textbook/model/HXPresentationType.h"
#include "app/textbook/model/HXWPStorage.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"

#include <gtest/gtest.h>

namespace {

// A client that notes what it was told.
class TClient : public OBObject {
public:
    // Clients are found by selector and not by a C++ interface, so the class has to be registered
    // before the first one is told of a change. The static runs the registration once, though
    // several tests make clients.
    static Ref<TClient> make(OBRange interest) {
        static bool once = [] {
            OBRegistry::shared()
                .def<TClient, OBObject>("TAnnotationClient")
                .exposed("rangeOfInterest", &TClient::rangeOfInterest)
                .exposed("annotationsChangedInRange:", &TClient::annotationsChangedInRange);
            return true;
        }();
        (void)once;
        auto client = adopt(new TClient());
        client->interest = interest;
        return client;
    }
    OBRange rangeOfInterest() { return interest; }
    // Appends instead of overwriting, so a test can check the number of calls as well as their
    // ranges.
    void annotationsChangedInRange(OBRange range) { told.push_back(range); }
    OBRange interest;
    std::vector<OBRange> told;
};

// The book's asset as its description asks it.
class TAsset : public OBObject {
public:
    std::string assetID() const { return "BOOK-1"; }
};

// One lesson of a package made in the test, its annotations in a store file of the test's.
struct Book {
    // The member order matters. root is made from context and needs it above; on destruction the
    // storage, node, controller and root go before the folder that holds their files.
    Ref<RVUTemporaryDirectory> folder = RVUTemporaryDirectory::make();
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    Ref<HXAnnotationController> annotations;
    Ref<HXModelContentNode> node;
    Ref<HXWPStorage> storage;

    // Builds the book in the order it is needed: the CFI reader and the reading step, the chapter,
    // the description and annotation store, then documentDidLoad. The controller, node and storage
    // are asked for last, from the loaded root.
    Book() {
        static bool once = [] {
            OBRegistry::shared().def<TAsset, OBObject>("TGraphstoreAsset").exposed("assetID", &TAsset::assetID);
            return true;
        }();
        (void)once;
        hxmodeltest::registerCFIReader();
        HXModelContentLoadOperation::setReadingStep(hxmodeltest::readPagedBodies);
        hxmodeltest::buildChapters(root.get(), folder->path(), 1, 1);
        root->setBookDescription(HXBookDescription::makeWithAsset_summary(adopt(new TAsset()), {}));
        // The store file lies in the test's own folder, so no test sees the highlights of another.
        root->setSuppliedAnnotationProvider(DXAnnotationProvider::makeWithStorePath(folder->path() + "/DXAnnotations.sqlite", nullptr));
        root->documentDidLoad();
        // Null if the root has no controller of this class; the first test asserts on it before
        // going on.
        annotations = Ref<HXAnnotationController>(dynamic_cast<HXAnnotationController*>(root->annotationController().get()));
        node = root->navigationModel()->contentNodes().front();
        storage = node->bodyStorageForPresentationType(HXPresentationType::paginatedPresentationTypeInContext(context.get()).get());
    }
    // Closes the document and waits for its loads before taking the reading step away. The step is
    // shared by the whole process, and a load still running would otherwise lose it midway.
    ~Book() {
        root->willClose();
        root->contentLoadOperationQueue()->waitUntilAllOperationsAreFinished();
        HXModelContentLoadOperation::setReadingStep({});
    }
    // The range goes in as the wanted run and comes back as the part over which the attributes
    // stay the same, so a highlight edge inside it shows as a shorter result.
    OBRange cut(OBRange run) {
        storage->createFilteredGlyphlineAttributes_effectiveRange_filterDelegate({}, &run, nullptr);
        return run;
    }
};

}  // namespace

// Goes from the controller to the text's runs without touching the source by hand: adding or
// destroying a highlight has to reach it through its observer registration.
TEST(HXGraphstoreAnnotationSource, AStoredHighlightCutsTheStoragesRuns) {
    Book book;
    ASSERT_TRUE(book.storage && book.annotations);
    const std::string storageUID = book.node->annotationIDForInfo(book.storage.get());
    EXPECT_EQ(storageUID, book.node->nodeGUID() + "-body");
    // Makes the storage create its source by name; the cast below fails if another class, or none,
    // was made.
    book.storage->updateAnnotationSourceWithContentNode(book.node.get());
    auto* source = dynamic_cast<HXGraphstoreAnnotationSource*>(book.storage->annotationSource().get());
    ASSERT_TRUE(source) << "made by name, for the storage's annotations";
    EXPECT_EQ(source->storageID(), storageUID);
    // Taken before the highlight exists, to show that nothing else cuts this run.
    EXPECT_EQ(book.cut({0, 30}), (OBRange{0, 30})) << "no highlight yet";

    auto highlight = book.annotations->addAnnotationForStorage_range_contentNode_style_undoContext(book.storage.get(), {10, 10},
                                                                                                   book.node.get(), 3, {});
    ASSERT_TRUE(highlight);
    struct Case { OBRange run, cut; };
    // The highlight covers characters 10 to 19. A run from 0 stops in front of it at 10, a run
    // from 10 stops where it ends, after 10 characters, and a run from 20 lies behind it and stays
    // whole.
    for (const Case& c : {Case{{0, 30}, {0, 10}}, Case{{10, 20}, {10, 10}}, Case{{20, 10}, {20, 10}}})
        EXPECT_EQ(book.cut(c.run), c.cut) << c.run.location;

    // No update is asked for here, so the run is whole again only if the source heard of the
    // removal.
    book.annotations->destroyAnnotation_undoContext(highlight.get(), {});
    EXPECT_EQ(book.cut({0, 30}), (OBRange{0, 30})) << "the highlight went";
}

// Uses a temporary highlight, which goes straight into the source and is not added to the
// controller, so the calls counted come from this source's own changes.
TEST(HXGraphstoreAnnotationSource, ChangesReachOnlyTheClientsWhoseRangeTheyTouch) {
    Book book;
    const std::string storageUID = book.node->annotationIDForInfo(book.storage.get());
    auto source = HXGraphstoreAnnotationSource::makeWithAnnotationController_contentNode_storageId(book.annotations.get(), book.node.get(),
                                                                                                    storageUID);
    // The first client covers characters 5 to 14 and the second 25 to 29, so the highlight on 10
    // to 14 lies within one and well clear of the other.
    auto near = TClient::make({5, 10}), far = TClient::make({25, 5});
    source->addInterest(near.get());
    source->addInterest(near.get());  // once
    source->addInterest(far.get());
    // Removing null has to be harmless.
    source->removeInterest(nullptr);
    auto highlight = HXCachedAnnotation::makeTemporaryWithStorage_range_contentNode_style_chapterTitle(book.storage.get(), {10, 5},
                                                                                                     book.node.get(), 1, std::nullopt);
    source->setTemporaryAnnotation(highlight.get());
    source->setTemporaryAnnotation(highlight.get());  // the same again: nothing
    // One entry proves two things: the client added twice is in the set once, and setting the same
    // highlight again is no change.
    EXPECT_EQ(near->told, (std::vector<OBRange>{{10, 5}})) << "told once, with the whole changed range";
    EXPECT_TRUE(far->told.empty());
    EXPECT_TRUE(source->annotationsForRange({12, 0}).empty()) << "an empty range has none";
    // The highlight ends before 15, so 15 - 10 = 5 is not less than its length of 5.
    EXPECT_TRUE(source->annotationsForRange({15, 5}).empty()) << "touching at the end shares no character";
    // Character 14 is the highlight's last: 14 - 10 = 4 is less than 5.
    EXPECT_EQ(source->annotationsForRange({14, 1}).size(), 1u);
    source->removeInterest(near.get());
    source->removeInterest(far.get());
}

// Follows a source through the loss of its controller and the return of one, with the last cache
// answering in between.
TEST(HXGraphstoreAnnotationSource, AfterTeardownTheCacheStaysButIsNoLongerRenewedAndGoneClientsAreNotTold) {
    Book book;
    const std::string storageUID = book.node->annotationIDForInfo(book.storage.get());
    auto source = HXGraphstoreAnnotationSource::makeWithAnnotationController_contentNode_storageId(book.annotations.get(), book.node.get(),
                                                                                                    storageUID);
    auto client = TClient::make({0, 100});
    source->addInterest(client.get());
    {
        // A client that ends without removing its interest leaves the set.
        auto gone = TClient::make({0, 100});
        // The set does not retain its clients, so this one ends with the block; the change below
        // must pass it by.
        source->addInterest(gone.get());
    }
    ASSERT_TRUE(book.annotations->addAnnotationForStorage_range_contentNode_style_undoContext(book.storage.get(), {2, 4}, book.node.get(), 3, {}));
    // Checked right after the highlight was added, with no update in between: the controller tells
    // its observers before it returns.
    EXPECT_EQ(client->told, (std::vector<OBRange>{{2, 4}}));
    EXPECT_EQ(source->annotations().size(), 1u);

    EXPECT_EQ(source->annotationController(), book.annotations);
    // Ends the observation for this source alone; the controller goes on working and stores the
    // next highlight.
    source->annotationControllerTeardown();
    EXPECT_FALSE(source->annotationController());
    ASSERT_TRUE(book.annotations->addAnnotationForStorage_range_contentNode_style_undoContext(book.storage.get(), {20, 4}, book.node.get(), 3, {}));
    EXPECT_EQ(client->told.size(), 1u) << "no longer observing";
    // The controller has two highlights by now, and the source still answers with the one it last
    // saw.
    EXPECT_EQ(source->annotations().size(), 1u) << "the last cache stays readable";

    // Given a controller again, it observes the node through it.
    source->setAnnotationController(book.annotations);
    // Setting the controller registers the source but reads nothing, so the highlight added
    // meanwhile comes in with this update: {2, 4} and {20, 4} make two.
    source->updateAnnotations();
    EXPECT_EQ(source->annotations().size(), 2u);
    source->removeInterest(client.get());
}
