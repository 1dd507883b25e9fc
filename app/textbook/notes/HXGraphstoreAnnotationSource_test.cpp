// The annotations of a text storage reach its runs through the real path: the content node names the
// storage's annotations, the storage makes its source by name with the book's annotation controller, and
// a highlight added to the controller cuts the storage's runs at its edges.
#include "HXGraphstoreAnnotationSource.h"

#include "app/textbook/annotations/HXAnnotation.h"
#include "app/textbook/annotations/HXAnnotationController.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContentLoadOperation.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelContentNodeBody.h"
#include "app/textbook/model/HXPresentationType.h"
#include "app/textbook/model/HXWPStorage.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"

#include <gtest/gtest.h>

namespace {

// The importer's reading step as a test gives it: one paginated body whose storage, ID "body", is the entry's text.
bool readOneBody(HXModelContentLoadOperation* operation, HXModelContentLoadOperation::DocumentForm, HXContentLoadResult& result) {
    auto data = operation->readEntryData();
    if (!data) return false;
    RVPObjectContext* context = operation->contentNode()->context();
    auto body = HXModelContentNodeBody::makeWithContext(context);
    auto storage = HXWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle(
        context, std::string(reinterpret_cast<const char*>(data->bytes()), data->length()), RVWPStorageKindBody, nullptr);
    body->setBodyStorage(storage);
    body->setNodeUniqueID_forInfo("body", storage);
    result.bodies.emplace_back(HXPresentationType::paginatedPresentationTypeInContext(context), body);
    return true;
}

// A client that notes what it was told.
class TClient : public OBObject {
public:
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
    void annotationsChangedInRange(OBRange range) { told.push_back(range); }
    OBRange interest;
    std::vector<OBRange> told;
};

struct Book {
    Ref<RVUTemporaryDirectory> folder = RVUTemporaryDirectory::make();
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    Ref<HXAnnotationController> annotations = HXAnnotationController::make();
    Ref<HXModelContentNode> node;
    Ref<HXWPStorage> storage;

    Book() {
        HXModelContentLoadOperation::setReadingStep(readOneBody);
        root->setAnnotationController(annotations);
        OBFileManager::defaultManager()->createFileAtPath(folder->path() + "/ch1.xhtml", OBData::fromString(std::string(100, 'a')));
        node = HXModelContentNode::makeWithTitle_includeInTOC_context("Chapter", true, context.get());
        node->setOrivanePubURL(folder->path());
        node->setOrivanePubRelativePath("ch1.xhtml");
        storage = node->bodyStorageForPresentationType(HXPresentationType::paginatedPresentationTypeInContext(context.get()).get());
    }
    ~Book() {
        root->contentLoadOperationQueue()->waitUntilAllOperationsAreFinished();
        HXModelContentLoadOperation::setReadingStep({});
    }
    OBRange cut(OBRange run) {
        storage->createFilteredGlyphlineAttributes_effectiveRange_filterDelegate({}, &run, nullptr);
        return run;
    }
};

}  // namespace

TEST(HXGraphstoreAnnotationSource, AHighlightOfTheBooksAnnotationsCutsTheStoragesRuns) {
    Book book;
    ASSERT_TRUE(book.storage);
    const std::string storageUID = book.node->annotationIDForInfo(book.storage.get());
    ASSERT_FALSE(storageUID.empty());
    EXPECT_EQ(storageUID, book.node->nodeGUID() + "-body");
    book.storage->updateAnnotationSourceWithContentNode(book.node.get());
    auto* source = dynamic_cast<HXGraphstoreAnnotationSource*>(book.storage->annotationSource().get());
    ASSERT_TRUE(source) << "made by name, for the storage's annotations";
    EXPECT_EQ(source->storageID(), storageUID);
    EXPECT_EQ(book.cut({0, 100}), (OBRange{0, 100})) << "no highlight yet";

    auto highlight = HXAnnotation::makeWithStorageUID_range_style(storageUID, {40, 20}, 3);
    auto elsewhere = HXAnnotation::makeWithStorageUID_range_style(book.node->nodeGUID() + "-other", {0, 10}, 3);
    book.annotations->addAnnotation_forContentNode(highlight.get(), book.node.get());
    book.annotations->addAnnotation_forContentNode(elsewhere.get(), book.node.get());
    struct Case { OBRange run, cut; };
    for (const Case& c : {Case{{0, 100}, {0, 40}}, Case{{40, 60}, {40, 20}}, Case{{60, 40}, {60, 40}}})
        EXPECT_EQ(book.cut(c.run), c.cut) << c.run.location;

    book.annotations->removeAnnotation_forContentNode(highlight.get(), book.node.get());
    EXPECT_EQ(book.cut({0, 100}), (OBRange{0, 100})) << "the highlight went";
}

TEST(HXGraphstoreAnnotationSource, ChangesReachOnlyTheClientsWhoseRangeTheyTouch) {
    Book book;
    const std::string storageUID = book.node->annotationIDForInfo(book.storage.get());
    auto source = HXGraphstoreAnnotationSource::makeWithAnnotationController_contentNode_storageId(book.annotations.get(), book.node.get(),
                                                                                                    storageUID);
    auto near = TClient::make({30, 20}), far = TClient::make({80, 20});
    source->addInterest(near.get());
    source->addInterest(near.get());  // once
    source->addInterest(far.get());
    source->removeInterest(nullptr);
    auto highlight = HXAnnotation::makeWithStorageUID_range_style(storageUID, {40, 20}, 1);
    source->setTemporaryAnnotation(highlight.get());
    source->setTemporaryAnnotation(highlight.get());  // the same again: nothing
    EXPECT_EQ(near->told, (std::vector<OBRange>{{40, 20}})) << "told once, with the whole changed range";
    EXPECT_TRUE(far->told.empty());
    EXPECT_TRUE(source->annotationsForRange({50, 0}).empty()) << "an empty range has none";
    EXPECT_TRUE(source->annotationsForRange({60, 5}).empty()) << "touching at the end shares no character";
    EXPECT_EQ(source->annotationsForRange({59, 1}).size(), 1u);
    source->removeInterest(near.get());
    source->removeInterest(far.get());
}
