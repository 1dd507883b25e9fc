#pragma once
// The checked-in migration fixture's book (tests/fixtures/textbook-migration), opened as the reader opens
// one: a package of textbookfixture::migrationPackage read by the importer into a document root, over the
// annotation store "DXAnnotations.sqlite" and the user-data store "userdata_v0.sqlite" of one folder. The
// fixture's generator writes the stores on version 1.0; the migration test opens copies of them on 2.0.
// The importer makes no side text storages a node lists yet (a table's cells and a gutter aside's text are
// not among the node's storages), so the book's side storages are added to the first chapter's paginated
// body after the importer's read, as gutter drawables. The program registers the importer (a test links it
// from a later folder, so calls its registration).

#include "HXAnnotationController.h"

#include "app/import/textbook/HXModelContentLoadOperation+PFQWContentLoad.h"
#include "app/textbook/model/HXBookDescription.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelPageInfo.h"
#include "app/textbook/model/HXModelStorageAnchor.h"
#include "app/textbook/model/HXOrivanePubController.h"
#include "app/textbook/model/HXPresentationType.h"
#include "app/textbook/model/HXModelContentNodeBody.h"
#include "app/textbook/model/HXUserDataManager.h"
#include "app/textbook/model/HXWGutterDrawableStorage.h"
#include "app/textbook/model/HXWGutterObjectPositioning.h"
#include "app/textbook/model/HXWPStorage.h"
#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/persist/OBFetchRequest.h"

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hxmigrationfixture {

inline constexpr const char* kAssetID = "GEOLOGY-1";
inline constexpr const char* kAnnotationStore = "DXAnnotations.sqlite";
inline constexpr const char* kUserDataStore = "userdata_v0.sqlite";
// The user-data metadata the generator leaves: the version the stores were written on, and a count.
inline constexpr const char* kWrittenOnKey = "HXMigrationFixtureWrittenOn";
inline constexpr const char* kRecordCountKey = "HXMigrationFixtureRecordCount";
// The first chapter's side storages: on 1.0 "side1" and "side2"; on 2.0 "side1" is gone and its text is in "side2".
inline constexpr const char* kSide1 = "side1";
inline constexpr const char* kSide2 = "side2";
inline constexpr const char* kSidesEntry = "OPS/rocks.xhtml";

inline std::vector<std::pair<std::string, std::string>> sideStorages(const std::string& version) {
    if (version == "2.0") return {{kSide2, "More words. A box: alpha here."}};
    return {{kSide1, "A box: alpha here."}, {kSide2, "More words."}};
}

// The version whose side storages the reading step adds.
inline std::string& openVersion() {
    static std::string version;
    return version;
}

// The importer's read, then the side storages of the open version in the first chapter's paginated body.
inline bool readWithSideStorages(HXModelContentLoadOperation* operation, HXModelContentLoadOperation::DocumentForm form,
                                 HXContentLoadResult& result) {
    if (!hx_readContentDocument(operation, form, result)) return false;
    if (!std::string_view(operation->entryPath()).ends_with(kSidesEntry)) return true;
    for (auto& [type, body] : result.bodies) {
        if (!type || !type->isPaginated()) continue;
        RVPObjectContext* context = body->context();
        if (!body->gutterDrawableStorage()) body->setGutterDrawableStorage(HXWGutterDrawableStorage::makeWithContext(context));
        for (const auto& [id, text] : sideStorages(openVersion())) {
            auto side = HXWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle(context, text, RVWPStorageKindBody, nullptr);
            body->addGutterDrawable_positioning_insertContext(side, HXWGutterObjectPositioning::makeWithContext(context));
            body->setNodeUniqueID_forInfo(id, side);
        }
    }
    return true;
}

// The library's asset of the book: one ID for both versions, its context folder the stores' folder.
class TFixtureAsset : public OBObject {
public:
    std::string package, folder;
    Ref<OBURL> url() const { return OBURL::fileURLWithPath_isDirectory(package, true); }
    std::string assetID() const { return kAssetID; }
    bool isManagedBook() const { return false; }
};

// The plug-in's context folders (the plug-in sits above the annotations): the fixture asset's own folder.
class TFixtureContextFolders : public OBObject {
public:
    static std::string folderFor(OBObject* asset) {
        auto* a = dynamic_cast<TFixtureAsset*>(asset);
        return a ? a->folder : std::string();
    }
    static void ensure(OBObject* asset) {
        if (std::string folder = folderFor(asset); !folder.empty()) OBFileManager::defaultManager()->createDirectoryAtPath(folder, true);
    }
};

inline void registerDoubles() {
    static const bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TFixtureAsset, OBObject>("HXMigrationFixtureAsset")
            .exposed("url", &TFixtureAsset::url)
            .exposed("assetID", &TFixtureAsset::assetID)
            .exposed("isManagedBook", &TFixtureAsset::isManagedBook);
        r.def<TFixtureContextFolders, OBObject>("HXApplicationDelegate")
            .classMethod("contextDirectoryForAsset:", &TFixtureContextFolders::folderFor)
            .classMethod("ensureContextDirectoryExists:", &TFixtureContextFolders::ensure);
        return true;
    }();
    (void)once;
}

// One version of the book open over the stores in `stores`, until it is destroyed (closed as the reader closes it).
struct Book {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    Ref<DXAnnotationProvider> provider;
    Ref<HXAnnotationController> controller;

    // `version`: the package's, which picks its side storages.
    Book(const std::string& package, const std::string& version, const std::string& stores) {
        registerDoubles();
        openVersion() = version;
        HXModelContentLoadOperation::setReadingStep(readWithSideStorages);
        Ref<OBError> error;
        if (!HXOrivanePubController::readAppPubFileToDocumentRoot_url_error(root.get(), package, &error))
            throw std::runtime_error("the package " + package + " did not read: " + (error ? error->localizedDescription() : ""));
        auto asset = adopt(new TFixtureAsset());
        asset->package = package;
        asset->folder = stores;
        root->setBookDescription(HXBookDescription::makeWithAsset_summary(asset, {}));
        provider = DXAnnotationProvider::makeWithStorePath(stores + "/" + kAnnotationStore, nullptr);
        root->setSuppliedAnnotationProvider(provider);
        root->documentDidLoad();
        controller = Ref<HXAnnotationController>(dynamic_cast<HXAnnotationController*>(root->annotationController().get()));
        if (!controller) throw std::runtime_error("the book made no annotation controller");
    }
    ~Book() {
        root->willClose();
        root->contentLoadOperationQueue()->waitUntilAllOperationsAreFinished();
        HXModelContentLoadOperation::setReadingStep({});
        OBTestPump::drain();
    }
    Book(const Book&) = delete;
    Book& operator=(const Book&) = delete;

    // Every node's annotations, the records no node owns and the reading place, as the book's views read them
    // (each read a fetch with migration).
    void readAll() {
        for (const Ref<HXModelContentNode>& node : root->navigationModel()->contentNodes()) controller->cachedAnnotationsForContentNode(node.get());
        controller->cachedAnnotationsForContentNode(nullptr);
        controller->cachedAnnotationsForFetchRequest_migrateIfNecessary(controller->placeholderFetchRequest().get(), true);
    }
    HXUserDataManager* userData() const { return dynamic_cast<HXUserDataManager*>(root->userDataManager().get()); }
    HXModelContentNode* node(size_t i) const { return root->navigationModel()->contentNodes().at(i).get(); }
    // The node's body storage (an empty ID) or the side storage of that unique ID, loaded.
    HXWPStorage* storage(size_t n, const std::string& id = {}) const {
        HXModelContentNode* content = node(n);
        content->willRead();
        if (id.empty()) return content->bodyStorageForPresentationType(content->paginatedPresentationType()).get();
        return dynamic_cast<HXWPStorage*>(content->infoForNodeUniqueID(id).get());
    }
    // The node's page as [start, end) of its body text.
    OBRange page(size_t n, uint64_t relative) const {
        HXModelContentNode* content = node(n);
        content->willRead();
        auto* info = dynamic_cast<HXModelPageInfo*>(
            content->pageAtRelativeIndex_forPresentationType(relative, content->paginatedPresentationType()).get());
        if (!info) throw std::runtime_error("no page " + std::to_string(relative));
        return {info->pageStartCharIndex(), info->pageEndCharIndex() - info->pageStartCharIndex()};
    }
    // Where `text` is in a storage; fails when it is not there.
    static OBRange rangeOf(HXWPStorage* storage, const std::string& text) {
        const std::string all = storage ? storage->substringWithRange({0, storage->length()}) : std::string();
        const size_t at = all.find(text);
        if (at == std::string::npos) throw std::runtime_error("no \"" + text + "\" in the storage");
        return {at, text.size()};
    }
};

}  // namespace hxmigrationfixture
