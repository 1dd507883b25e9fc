/*
 * Sets up and answers for the reading state of one contents page. The maker turns away a missing
 * body, then joins the general reader state, the body, the tile and a paginated layout state. The
 * later queries draw on these: the page and the stylesheet are looked up in the body at every
 * call, so they follow what the read has added to it so far. Registration offers the same queries
 * by name to callers that go through the runtime.
 */
#include "app/import/textbook/PFQWTocConfigState.h"

#include "app/import/textbook/PFQWDocOrientationState.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContentNodeBody.h"
#include "app/textbook/model/HXModelPageInfo.h"
#include "app/textbook/model/HXPresentationType.h"
#include "app/textbook/model/HXTOCTileModel.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

#include <cstring>

OB_REGISTERS(PFQWTocConfigState);

PFQWTocConfigState::~PFQWTocConfigState() = default;

Ref<PFQWTocConfigState> PFQWTocConfigState::makeWithDocumentRoot_nodeBody_tocTile_archive_documentEntryUri(
    HXDocumentRoot* root, Ref<HXModelContentNodeBody> body, HXTOCTileModel* tile, Ref<PFXEntryArchive> archive,
    std::string_view entryUri) {
    // The one check on the body: pageInfo() and stylesheet() use mNodeBody without testing it, so
    // a state must not exist without one. A null root or tile is let through.
    if (!body) return nullptr;
    Ref<PFQWTocConfigState> state = adopt(new PFQWTocConfigState());
    state->setUpWithDocumentRoot(root, nullptr, entryUri, std::move(archive));
    // The body is copied here and moved into the layout state below. Swapping the two would leave
    // mNodeBody empty.
    state->mNodeBody = body;
    state->mTocTile = tile;
    state->mPaginatedState = PFQWDocOrientationState::makeWithContentNodeBody(
        std::move(body), HXPresentationType::paginatedPresentationTypeInContext(root ? root->context() : nullptr),
        state.get());
    return state;
}

OBClass* PFQWTocConfigState::drawablePlacementClass() const { return obClassNamed("PFQWTocConfigDrawablePlacement"); }

PFXHtmlDocMediaState* PFQWTocConfigState::currentHtmlDocMediaState() const { return mPaginatedState.get(); }

bool PFQWTocConfigState::isWidgetEntry(const PFXXmlStackEntry* entry) const {
    // The general widget types are accepted first; this adds the local table of contents. The
    // element name and the type must match exactly, and an `object` without a type is no widget.
    if (PFXHtmlReaderState::isWidgetEntry(entry)) return true;
    if (!entry || !xmlStrEqual(entry->xmlElementName(), BAD_CAST "object")) return false;
    const char* type = entry->xmlValueForAttribute("type");
    return type && std::strcmp(type, "application/x-folians+toc") == 0;
}

std::string PFQWTocConfigState::setUniqueIdForInfo_withPostfix_fromStackEntry(const Ref<OBObject>& info, const char* postfix,
                                                                              const PFXXmlStackEntry* entry) {
    return setUniqueIdForInfo_nodeBody_withPostfix_fromStackEntry(info, mNodeBody.get(), postfix, entry);
}

HXModelPageInfo* PFQWTocConfigState::pageInfo() const {
    // With no page yet, or with two, the answer is null rather than a guess at the first. The
    // pointer is borrowed, so callers should not keep it beyond the body.
    const std::vector<Ref<HXModelPageInfo>> pages = mNodeBody->pages();
    return pages.size() == 1 ? pages.front().get() : nullptr;
}

RVSStylesheet* PFQWTocConfigState::stylesheet() const { return mNodeBody->stylesheet().get(); }

void PFQWTocConfigState::obRegister(OBRegistry& r) {
    using C = PFQWTocConfigState;
    // mTocTile is not among the ivars: it is a plain pointer, while the members listed hold
    // references.
    r.def<C, PFXHtmlReaderState>("PFQWTocConfigState")
        .factory(nullptr)
        .ivar("mNodeBody", &C::mNodeBody)
        .ivar("mPaginatedState", &C::mPaginatedState)
        .ivar("mPageDrawableList", &C::mPageDrawableList)
        .exposed("drawablePlacementClass", &C::drawablePlacementClass)
        .exposed("currentHtmlDocMediaState", &C::currentHtmlDocMediaState)
        .exposed("isTOC", &C::isTOC)
        .function("pageInfo", +[](OBObject* self, OBSel) { return Ref<OBObject>(static_cast<C*>(self)->pageInfo()); })
        .function("hxNodeBody", +[](OBObject* self, OBSel) { return Ref<OBObject>(static_cast<C*>(self)->hxNodeBody()); })
        .function("tocTile", +[](OBObject* self, OBSel) { return Ref<OBObject>(static_cast<C*>(self)->tocTile()); })
        .function("paginatedState",
                  +[](OBObject* self, OBSel) { return Ref<OBObject>(static_cast<C*>(self)->paginatedState()); })
        .function("stylesheet", +[](OBObject* self, OBSel) { return Ref<OBObject>(static_cast<C*>(self)->stylesheet()); });
}
