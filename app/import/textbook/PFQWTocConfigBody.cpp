/*
 * Reads the `body` of a contents page and completes the page when that element ends. The start tag
 * runs the base reader and then ties the node's GUID to the body storage; the end tag runs the
 * base again, builds the text box and copies the collected drawables into the page's z-order. The
 * reader state carries what these steps share: the page, the drawable list that fills up during
 * the read, and the paginated layout's page masters. With no page the box still joins the list,
 * but nothing is added to a z-order.
 */
#include "app/import/textbook/PFQWTocConfigBody.h"

#include "app/import/css/PFSPageCache.h"
#include "app/import/css/PFSPropertySet.h"
#include "app/import/styles/PFXDrawablePlacement.h"
#include "app/import/textbook/PFQWDocOrientationState.h"
#include "app/import/textbook/PFQWHead.h"
#include "app/import/textbook/PFQWTocConfigState.h"
#include "app/textbook/model/HXModelBodyTextInfo.h"
#include "app/textbook/model/HXModelPageInfo.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDExteriorTextWrap.h"
#include "platform/frameworks/rvreading/styles/RVSPropertyMap.h"
#include "platform/frameworks/rvreading/styles/RVWPColumnStyle.h"
#include "platform/frameworks/rvreading/styles/RVWPColumns.h"
#include "platform/frameworks/rvreading/styles/RVWPPadding.h"

#include <algorithm>

OB_REGISTERS(PFQWTocConfigBody);

namespace {

constexpr int32_t kColumnPaddingProperty = 146, kColumnsProperty = 148, kVerticalAlignmentProperty = 149;

// The first page master's properties, as the drawable placement reads bounds from them.
Ref<PFSPropertySet> firstPageProperties(PFQWTocConfigState* state) {
    // The values are gathered in a fresh set, so the page master itself is not touched. The set
    // stays empty when the cache is absent or of another type, or when it has no page at index 0.
    Ref<PFSPropertySet> set = PFSPropertySet::make();
    auto* cache = dynamic_cast<PFSPageCache*>(state->paginatedState()->pageCache().get());
    if (const PFSPage* page = cache ? cache->pageWithIndex(0) : nullptr)
        for (const auto& [name, value] : page->properties()) set->addPropertyValue_forProperty(value, name);
    return set;
}

}  // namespace

void PFQWTocConfigBody::createBodiesWithState(PFQWTocConfigState* state) {
    GFRect bounds = PFXDrawablePlacement::boundsWithProperties_readerState(firstPageProperties(state).get(), state);
    // No page master places the box: it takes the page inside a margin, as its text would otherwise lay out nowhere.
    const RVDInfoGeometry* pageGeometry = state->pageInfo() ? state->pageInfo()->geometry() : nullptr;
    // One unusable dimension is enough to drop the whole rectangle, origin included; a NaN fails
    // the comparison too and lands here. Without page geometry the bounds stay as they were
    // computed.
    if (!(bounds.size.width > 0 && bounds.size.height > 0) && pageGeometry) {
        constexpr double m = PFQWHead::kPagelessMargin;
        const GFSize page = pageGeometry->size();
        // The clamp keeps a small page from giving a negative size. Were the margin 50, a 600 by
        // 800 page would give a 500 by 700 box at (50, 50), and a page 60 wide would give width 0
        // instead of -40.
        bounds = {{m, m}, {std::max(0.0, double(page.width) - 2 * m), std::max(0.0, double(page.height) - 2 * m)}};
    }
    Ref<HXModelBodyTextInfo> box = HXModelBodyTextInfo::makeWithContext_geometry(
        state->rvpContext(), RVDInfoGeometry::makeWithPosition_size_angle(bounds.origin, bounds.size));
    Ref<RVSPropertyMap> map = RVSPropertyMap::make();
    map->setObject_forProperty(OBValue(Ref<OBObject>(RVWPColumns::makeWithColumnCount(1))), kColumnsProperty);
    map->setObject_forProperty(OBValue(Ref<OBObject>(RVWPPadding::makeWithTop_left_bottom_right(0, 0, 0, 0))),
                               kColumnPaddingProperty);
    map->setIntValue_forProperty(0, kVerticalAlignmentProperty);
    box->setColumnStyle(RVWPColumnStyle::makeWithContext_name_overridePropertyMap_isVariation(
        state->rvpContext(), "BOGUS Column Style Name", map.get(), false));
    box->setExteriorTextWrap(RVDExteriorTextWrap::make());
    if (HXModelPageInfo* page = state->pageInfo()) page->addBodyBoxInfo_insertContext(box);
    // Appended after the drawables met during the read, which is what puts the box last when the
    // list is copied to the z-order.
    state->pageDrawableList().push_back(box);
}

void PFQWTocConfigBody::addDrawablesToPageZOrderWithState(PFQWTocConfigState* state) {
    HXModelPageInfo* page = state->pageInfo();
    if (!page) return;
    // The list is not emptied here, so a second call would hand the same drawables to the page
    // again.
    for (const Ref<OBObject>& drawable : state->pageDrawableList()) page->drawablesZOrder()->addDrawable(drawable);
}

bool PFQWTocConfigBody::mapStartElementWithState(PFXXmlStreamReaderState* streamState) {
    // When the base refuses the element, no GUID is registered and the refusal is passed on.
    if (!PFXBody::mapStartElementWithState(streamState)) return false;
    if (auto* state = dynamic_cast<PFQWTocConfigState*>(streamState))
        state->hxNodeBody()->setNodeUniqueID_forInfo(state->nodeGUID(), state->hxNodeBody()->bodyStorage());
    return true;
}

void PFQWTocConfigBody::mapEndElementWithState(PFXXmlStreamReaderState* streamState) {
    // The base goes first, so any drawable it lists while closing comes before the text box.
    PFXBody::mapEndElementWithState(streamState);
    auto* state = dynamic_cast<PFQWTocConfigState*>(streamState);
    const PFXXmlStackEntry* entry = state ? state->currentXmlStackEntry() : nullptr;
    // The name is compared exactly, case included, and a state of another type or an empty stack
    // ends the work here.
    if (!entry || !xmlStrEqual(entry->xmlElementName(), BAD_CAST "body")) return;
    createBodiesWithState(state);
    addDrawablesToPageZOrderWithState(state);
}

void PFQWTocConfigBody::obRegister(OBRegistry& r) {
    r.def<PFQWTocConfigBody, PFXBody>("PFQWTocConfigBody").factory([] { return Ref<OBObject>(make()); });
}
