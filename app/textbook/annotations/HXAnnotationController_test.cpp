#include "HXAnnotationController.h"

#include "app/textbook/model/HXBookDescription.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXDocumentProperties.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"

#include <gtest/gtest.h>

namespace {

// The book's asset as the description and the set-up ask it.
class TAsset : public OBObject {
public:
    bool managed = false;
    Ref<OBURL> url() const { return OBURL::fileURLWithPath_isDirectory("/books/Bio.folians", true); }
    std::string assetID() const { return "BIO-1"; }
    bool isManagedBook() const { return managed; }
};

class TBookVersion : public OBObject {
public:
    std::string versionString() const { return "3.1"; }
};

// The annotation serialisation manager ("Notes by chapter and note cards" builds it): how the test
// wants the book's annotation store to stand, and what the set-up asked of it.
class TSerializationManager : public OBObject {
public:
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
        asked.push_back(std::string("wentOffline") + (provider ? " provider" : "") + (bookVersion ? " version" : "") +
                        (copy ? " copy" : ""));
        return wentOffline;
    }
    Ref<OBObject> providerFor(const std::string&) { return offlineProvider; }
    void removeOthers(const std::string& id, const std::string& keep) { asked.push_back("remove " + id + " except " + keep); }
};
OBValue makeManager(OBObject*, OBSel, const std::string& id, OBURL* url, const std::string& version, const std::string&,
                    bool managed) {
    TSerializationManager::asked.push_back("made " + id + " " + (url ? url->path() : "") + " " + version +
                                           (managed ? " managed" : ""));
    return OBValue(adopt(new TSerializationManager()));
}

void registerDoubles() {
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TAsset, OBObject>("TAsset")
            .exposed("url", &TAsset::url)
            .exposed("assetID", &TAsset::assetID)
            .exposed("isManagedBook", &TAsset::isManagedBook);
        r.def<TBookVersion, OBObject>("TBookVersion").exposed("versionString", &TBookVersion::versionString);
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
    ~Book() { root->willClose(); }
    HXAnnotationController* controller() const {
        return dynamic_cast<HXAnnotationController*>(root->annotationController().get());
    }
};

void resetManager() {
    TSerializationManager::offline = TSerializationManager::takesOffline = TSerializationManager::wentOffline = false;
    TSerializationManager::asked.clear();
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
    const std::vector<std::string> asked{"made BIO-1 /books/Bio.folians 3.1", "isAssetOffline BIO-1", "takeBookOffline",
                                         "wentOffline provider version", "remove BIO-1 except 3.1"};
    EXPECT_EQ(TSerializationManager::asked, asked);

    Ref<HXAnnotationController> kept(controller);
    auto node = HXModelContentNode::makeWithTitle_includeInTOC_context("Lesson", true, book.context.get());
    auto observer = adopt(new TObserver());
    kept->registerAnnotationObserver_forContentNode(observer.get(), node.get());
    book.root->willClose();
    EXPECT_FALSE(book.root->annotationController());
    kept->addAnnotation_forContentNode(HXAnnotation::makeWithStorageUID_range_style("s", {0, 1}, 0).get(), node.get());
    EXPECT_EQ(observer->told, 0) << "torn down: its observers are gone";
}

TEST(HXAnnotationController, ABookWhoseSharedStoreItMustNotTouchReadsItsOwnOfflineStore) {
    struct Case {
        const char* name;
        bool offline, takesOffline, wentOffline, preview, managed;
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
        book.asset->managed = c.managed;
        book.root->properties()->setIsPreview(c.preview);
        book.root->documentDidLoad();
        HXAnnotationController* controller = book.controller();
        ASSERT_TRUE(controller) << c.name;
        EXPECT_EQ(controller->annotationProvider(),
                  c.usesOffline ? TSerializationManager::offlineProvider : book.shared) << c.name;
        EXPECT_TRUE(controller->annotationsReadEnabled()) << c.name;
        EXPECT_EQ(controller->annotationsWriteEnabled(), c.writable) << c.name;
        EXPECT_EQ(TSerializationManager::asked.back(), "remove BIO-1 except 3.1") << c.name;
    }
}

TEST(HXAnnotationController, MissingPreconditionsAreReportedAndTheBookStillGetsAController) {
    resetManager();
    Book book(false);
    book.root->setProperties(nullptr);
    OBAssertionCapture capture;
    book.root->documentDidLoad();
    EXPECT_TRUE(capture.contains("expected annotationProvider to have been supplied"));
    EXPECT_TRUE(capture.contains("expected to access document properties but it is nil"));
    ASSERT_TRUE(book.controller());
    EXPECT_FALSE(book.controller()->annotationProvider());
    book.root->documentDidLoad();
    EXPECT_TRUE(capture.contains("expected nil value for 'annotationController'"));
}

TEST(HXAnnotationController, AnUnreadableStoreAnswersNothingAndAnUnwritableOneRefusesChanges) {
    Ref<HXAnnotationController> controller = HXAnnotationController::make();
    auto context = RVPObjectContext::make();
    auto node = HXModelContentNode::makeWithTitle_includeInTOC_context("Lesson", true, context.get());
    auto annotation = HXAnnotation::makeWithStorageUID_range_style("s", {0, 4}, 1);
    controller->addAnnotation_forContentNode(annotation.get(), node.get());
    controller->setAnnotationsWriteEnabled(false);
    {
        OBAssertionCapture capture;
        controller->removeAnnotation_forContentNode(annotation.get(), node.get());
        EXPECT_TRUE(capture.contains("read-only"));
    }
    EXPECT_EQ(controller->cachedAnnotationsForContentNode(node.get())->allAnnotations().size(), 1u);
    controller->setAnnotationsReadEnabled(false);
    EXPECT_TRUE(controller->cachedAnnotationsForContentNode(node.get())->allAnnotations().empty());
    controller->setAnnotationsReadEnabled(true);
    EXPECT_EQ(controller->cachedAnnotationsForContentNode(node.get())->allAnnotations().size(), 1u);
}
