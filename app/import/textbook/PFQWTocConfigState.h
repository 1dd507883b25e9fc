#pragma once
// The state of one table-of-contents configuration document read (a chapter tile's browser page): one
// paginated layout filling the node body, the tile whose entries the local tables of contents link, and
// the drawables that go into the page's z-order in the order their elements ended.

#include "app/import/reader/PFXHtmlReaderState.h"

#include <vector>

class HXModelContentNodeBody;
class HXModelPageInfo;
class HXTOCTileModel;
class OBRegistry;
class PFQWDocOrientationState;
class RVSStylesheet;

class PFQWTocConfigState : public PFXHtmlReaderState {
public:
    // "initWithDocumentRoot:nodeBody:tocTile:archive:documentEntryUri:": none without a body.
    static Ref<PFQWTocConfigState> makeWithDocumentRoot_nodeBody_tocTile_archive_documentEntryUri(
        HXDocumentRoot* root, Ref<HXModelContentNodeBody> body, HXTOCTileModel* tile, Ref<PFXEntryArchive> archive,
        std::string_view entryUri);
    ~PFQWTocConfigState() override;

    OBClass* drawablePlacementClass() const override;
    // The paginated layout, for every element: there is no flow reading.
    PFXHtmlDocMediaState* currentHtmlDocMediaState() const override;
    bool isTOC() const override { return true; }
    bool isWidgetEntry(const PFXXmlStackEntry* entry) const override;
    std::string setUniqueIdForInfo_withPostfix_fromStackEntry(const Ref<OBObject>& info, const char* postfix,
                                                              const PFXXmlStackEntry* entry) override;

    // The node body's only page; none unless it has exactly one.
    HXModelPageInfo* pageInfo() const;
    std::vector<Ref<OBObject>>& pageDrawableList() noexcept { return mPageDrawableList; }
    HXModelContentNodeBody* hxNodeBody() const noexcept { return mNodeBody.get(); }
    HXTOCTileModel* tocTile() const noexcept { return mTocTile; }
    PFQWDocOrientationState* paginatedState() const noexcept { return mPaginatedState.get(); }
    RVSStylesheet* stylesheet() const;

    static void obRegister(OBRegistry&);

private:
    PFQWTocConfigState() = default;

    HXTOCTileModel* mTocTile = nullptr;  // the root's, alive for the read
    Ref<HXModelContentNodeBody> mNodeBody;
    Ref<PFQWDocOrientationState> mPaginatedState;
    std::vector<Ref<OBObject>> mPageDrawableList;
};
