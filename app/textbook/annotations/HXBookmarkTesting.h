#pragma once
// Test support: a small book for bookmarks and the reading place. Two chapters of two lessons, three pages of
// ten characters each (twelve pages), over a package made in the test, its annotations in a real store file;
// `reopen` opens the same package and store again. Tests of the annotation controller and of the screens over
// it (the bookmark menu) share it.

#include "app/textbook/annotations/DXAnnotation+HXAdditions.h"
#include "app/textbook/annotations/HXAnnotationController.h"
#include "app/textbook/model/HXBookDescription.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXDocumentProperties.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelStorageAnchor.h"
#include "app/textbook/model/HXModelTesting.h"
#include "app/textbook/model/HXPageLocation.h"
#include "app/textbook/model/HXPresentationType.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/persist/OBManagedObjectContext.h"

#include <algorithm>
#include <vector>

namespace hxbookmarktest {

// The book's asset: a fixed-layout or reflowable book, a sample or a bought one.
class TBookmarkAsset : public OBObject {
public:
    bool epub = false, sample = false;
    Ref<OBURL> url() const { return OBURL::fileURLWithPath_isDirectory("/books/Geo.folians", true); }
    std::string assetID() const { return "GEO-1"; }
    bool isEpub() const { return epub; }
    bool isSample() const { return sample; }
};

class TBookmarkBookVersion : public OBObject {
public:
    std::string versionString() const { return "2.0"; }
};

inline void registerDoubles() {
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TBookmarkAsset, OBObject>("TBookmarkAsset")
            .exposed("url", &TBookmarkAsset::url)
            .exposed("assetID", &TBookmarkAsset::assetID)
            .exposed("isEpub", &TBookmarkAsset::isEpub)
            .exposed("isSample", &TBookmarkAsset::isSample);
        r.def<TBookmarkBookVersion, OBObject>("TBookmarkBookVersion").exposed("versionString", &TBookmarkBookVersion::versionString);
        return true;
    }();
    (void)once;
}

struct Book {
    Ref<RVUTemporaryDirectory> folder;
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    Ref<TBookmarkAsset> asset = adopt(new TBookmarkAsset());
    Ref<DXAnnotationProvider> provider;
    Ref<HXAnnotationController> controller;

    explicit Book(bool epub = false, bool sample = false, Ref<RVUTemporaryDirectory> in = RVUTemporaryDirectory::make())
        : folder(std::move(in)) {
        registerDoubles();
        asset->epub = epub;
        asset->sample = sample;
        hxmodeltest::registerCFIReader();
        HXModelContentLoadOperation::setReadingStep(hxmodeltest::readPagedBodies);
        hxmodeltest::buildChapters(root.get(), folder->path(), 2, 2);
        root->setBookDescription(HXBookDescription::makeWithAsset_summary(asset, {}));
        root->properties()->setBookVersion(adopt(new TBookmarkBookVersion()));
        provider = DXAnnotationProvider::makeWithStorePath(folder->path() + "/Library/Annotations/DXAnnotations.sqlite", nullptr);
        root->setSuppliedAnnotationProvider(provider);
        root->documentDidLoad();
        controller = Ref<HXAnnotationController>(dynamic_cast<HXAnnotationController*>(root->annotationController().get()));
        // Every node read, as paging through the book does: the page count is known.
        for (size_t i = 0; i < 4; ++i) storage(i);
    }
    ~Book() {
        root->willClose();
        root->contentLoadOperationQueue()->waitUntilAllOperationsAreFinished();
        HXModelContentLoadOperation::setReadingStep({});
        OBTestPump::drain();
    }
    Ref<HXPresentationType> paginated() const { return HXPresentationType::paginatedPresentationTypeInContext(context.get()); }
    HXModelContentNode* node(size_t i) const { return root->navigationModel()->contentNodes().at(i).get(); }
    HXWPStorage* storage(size_t i) const { return node(i)->bodyStorageForPresentationType(paginated().get()).get(); }
    Ref<HXModelPageInfo> page(size_t n, uint64_t relative) const { return node(n)->pageInfoAtRelativeIndex(relative, paginated().get()); }
    Ref<HXModelStorageAnchor> anchor(size_t n, OBRange range) const {
        return HXModelStorageAnchor::storageAnchorWithContentNode_storage_range(node(n), storage(n), range);
    }
    // The book's records of one type, read by a context of their own.
    std::vector<Ref<DXAnnotation>> stored(int32_t type) {
        Ref<OBManagedObjectContext> moc = provider->newManagedObjectContext();
        std::vector<Ref<DXAnnotation>> out;
        for (const auto& a : DXAnnotation::annotationsForAssetID_includingDeleted_inManagedObjectContext("GEO-1", false, moc.get()))
            if (a->annotationType() == type) out.push_back(a);
        return out;
    }
    Ref<HXPageLocation> location(uint64_t page, size_t n = 0, OBRange range = {0, 10}) const {
        return HXPageLocation::makeWithAbsolutePageIndex_range_storageUID_contentNodeGUID(page, range, "body", node(n)->nodeGUID());
    }
    // A bookmark on page `page`, the (page % 3)th of lesson page / 3, over that page's text.
    void bookmark(uint64_t page) {
        const size_t n = size_t(page / 3);
        controller->bookmarkAbsolutePhysicalPage_anchor(page, anchor(n, {(page % 3) * 10, 10}).get());
    }
    // The pages of the stored bookmarks, in order.
    std::vector<uint64_t> storedPages() {
        std::vector<uint64_t> out;
        for (const auto& a : stored(DXAnnotationTypeBookmark)) out.push_back(hx_absolutePhysicalPageIndex(a.get()));
        std::sort(out.begin(), out.end());
        return out;
    }
    void save(uint64_t page, size_t n = 0, OBValue history = {}) {
        controller->setPlaceholder_pageHistoryDictionary_withContentNode(location(page, n).get(), std::move(history), node(n));
    }
};

}  // namespace hxbookmarktest
