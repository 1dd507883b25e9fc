/*
 * When the `body` element ends, this code completes the paginated layout from what reading has
 * gathered. Body boxes are made first, from the slots of each page's single flow, and cached by
 * z-index beside the drawables already placed. The cached drawables are then added to the pages'
 * z-orders, and last the recorded page starts are turned into character ranges and page numbers
 * for inline drawables. The steps share the paginated orientation state, and the z-order step
 * depends on the boxes being cached before it runs.
 */
#include "app/import/textbook/PFQWDualBody.h"

#include "app/import/css/PFSPageCache.h"
#include "app/import/css/PFSPropertySet.h"
#include "app/import/styles/PFXColumnStyle.h"
#include "app/import/textbook/PFQWContentState.h"
#include "app/import/textbook/PFQWDrawablePlacement.h"
#include "app/textbook/model/HXBookDescription.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelBodyTextInfo.h"
#include "app/textbook/model/HXModelFlowPageInfo.h"
#include "app/textbook/model/HXModelPageInfo.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/storage/RVWPDrawableAttachment.h"
#include "platform/frameworks/rvreading/styles/RVWPColumnStyle.h"
#include "platform/frameworks/rvreading/styles/RVWPColumns.h"
#include "platform/frameworks/rvreading/styles/RVWPPadding.h"

OB_REGISTERS(PFQWDualBody);

namespace {

constexpr int32_t kColumnPaddingProperty = 145, kColumnsProperty = 148, kVerticalAlignmentProperty = 149;

// Columns, padding and vertical alignment of a slot, as a body box's column style takes them: the
// slot's padding is the box's column padding.
Ref<RVSPropertyMap> columnStyleMapOfSlot(const PFSPropertySet* set, PFQWContentState* state) {
    // Columns and padding are written only when the slot declares them, so a plain slot's map has
    // no entry for either and overrides nothing there. Vertical alignment is written for every
    // slot.
    Ref<RVSPropertyMap> map = RVSPropertyMap::make();
    if (PFXColumnStyle::propertiesHaveColumnStyle(set))
        map->setObject_forProperty(OBValue(PFXColumnStyle::createColumnsWithPropertySet_readerState(set, state)),
                                   kColumnsProperty);
    if (PFXColumnStyle::propertiesHaveInset(set))
        map->setObject_forProperty(OBValue(PFXColumnStyle::createPaddingWithPropertySet_readerState(set, state)),
                                   kColumnPaddingProperty);
    map->setIntValue_forProperty(PFXColumnStyle::mapVerticalAlignmentWithPropertySet(set), kVerticalAlignmentProperty);
    return map;
}

// Makes a new box from the slot's own properties: bounds become the geometry, and columns, padding
// and alignment become the column style. The slot is dereferenced without a check, so the caller
// must have found it first.
Ref<HXModelBodyTextInfo> bodyBoxOfSlot(const PFSSlot* slot, PFQWContentState* state) {
    Ref<PFSPropertySet> set = PFQWDrawablePlacement::propertySetOfSlot(slot);
    const GFRect bounds = PFXDrawablePlacement::boundsWithProperties_readerState(set.get(), state);
    Ref<HXModelBodyTextInfo> box = HXModelBodyTextInfo::makeWithContext_geometry(
        state->rvpContext(), RVDInfoGeometry::makeWithPosition_size_angle(bounds.origin, bounds.size));
    Ref<RVSPropertyMap> map = columnStyleMapOfSlot(set.get(), state);
    // The style is a variation that holds just the overrides from the map, and its name carries
    // the slot id: slot "a" gives "Body a Column Style".
    box->setColumnStyle(RVWPColumnStyle::makeWithContext_name_overridePropertyMap_isVariation(
        state->rvpContext(), "Body " + slot->slotId() + " Column Style", map.get(), true));
    PFQWDocOrientationState* paginated = state->paginatedState();
    // The hints are looked up against the paginated storage, because the box shows paginated text.
    // The result may be none, for instance when the slot asks for hints past the end of the file,
    // and the box is then left without hints.
    box->setLineHints(PFQWDrawablePlacement::lineHintsForPropertySet_textStorage_contentState(
        set.get(), paginated->bodyStorage(), state));
    // Two things can be absent: the property itself, and the list it refers to. Both cases are
    // passed on as a null value.
    const PFSValueListRef* wrap = slot->valueForProperty("-folians-box-wrap-exterior-path");
    box->setExteriorTextWrap(PFXDrawablePlacement::exteriorTextWrapWithCssValue_readerState(
        wrap && *wrap ? wrap->get() : nullptr, state));
    return box;
}

// Answers false when there is no document root or its description is not a book, so the flow page
// is then left as it is, just as for a locked book.
bool bookHasNoOrientationLock(PFQWContentState* state) {
    HXDocumentRoot* root = state->hxDocumentRoot();
    auto* book = root ? dynamic_cast<HXBookDescription*>(root->bookDescription().get()) : nullptr;
    return book && book->orientationLock() == HXOrientationLockAny;
}

}  // namespace

// Walks the page masters and the paginated pages in step, by index. It answers false at once when
// there is no paginated page cache, and in that case the flow page isn't touched either. Each call
// makes new boxes without looking for earlier ones, so it belongs once at the body's end.
bool PFQWDualBody::createBodiesWithContentState(PFQWContentState* state) {
    PFQWDocOrientationState* paginated = state ? state->paginatedState() : nullptr;
    auto* cache = paginated ? dynamic_cast<PFSPageCache*>(paginated->pageCache().get()) : nullptr;
    if (!cache) return false;
    const std::vector<Ref<HXModelPageInfo>> pages = paginated->contentNodeBody()->pages();
    bool made = false;
    // Only the pages the head made: past the page bound a master has no page.
    for (uint64_t i = 0; i < cache->pageCount() && i < pages.size(); ++i) {
        // Set before the slots are handled because the caching call below receives the state but
        // no page; the state's current page must be the one whose boxes are being made. After the
        // loop the index stays at the last page visited.
        paginated->setCurrentPageIndex(int64_t(i));
        const PFSPage* master = cache->pageWithIndex(i);
        // A flow is its slot ids, then its name.
        if (master->flows().size() != 1 || master->flows()[0].empty()) continue;
        // Reached only with exactly one flow that isn't empty. A page with positioned slots but no
        // flow, or with two flows, gets no body boxes.
        const PFSPage::Flow& flow = master->flows()[0];
        // Stops before the last item, which is the flow's name. For {"a", "b", "f"} it visits "a"
        // and "b"; for {"f"} alone it visits nothing and the page gets no box.
        for (size_t s = 0; s + 1 < flow.size(); ++s) {
            const PFSSlot* slot = master->slotWithId(flow[s]);
            // A flow may name a slot this page doesn't have; that id is passed over and the flow's
            // other slots still get their boxes.
            if (!slot) continue;
            Ref<HXModelBodyTextInfo> box = bodyBoxOfSlot(slot, state);
            pages[i]->addBodyBoxInfo_insertContext(box);
            // The page's list of body boxes and the z-index cache are filled separately, and the
            // z-order is built from the cache alone. Without this call the box would be missing
            // from that step.
            PFQWDrawablePlacement::cacheDrawable_forSlot_withContentState(box, slot, state);
            made = true;
        }
    }
    // The flag is written only for a book open to either orientation whose flow body is a single
    // page. It is written as false too, when no page got a box.
    if (bookHasNoOrientationLock(state) && state->flowState()->contentNodeBody()->pageCount() == 1) {
        Ref<HXModelPageInfo> page = state->flowState()->pageAtRelativeIndex(0);
        if (auto* flowPage = dynamic_cast<HXModelFlowPageInfo*>(page.get()))
            flowPage->setHasBodyFlow(made);
        else
            OB_REPORT(__func__, "invalid nil value for '%s'", "flowPageInfo");
    }
    return made;
}

// Must run after the boxes are made, since they reach the z-order through the cached maps. Map i
// belongs to the page at relative index i; an index without a page is skipped.
void PFQWDualBody::addDrawablesToPageZOrderWithContentState(PFQWContentState* state) {
    PFQWDocOrientationState* paginated = state ? state->paginatedState() : nullptr;
    if (!paginated) return;
    const std::vector<PFQWDocOrientationState::PageDrawableMap>& maps = paginated->pageDrawableMaps();
    for (uint64_t i = 0; i < maps.size(); ++i) {
        Ref<HXModelPageInfo> page = paginated->pageAtRelativeIndex(i);
        if (!page) continue;
        // The map is ordered by z-index; each z-index's drawables in the order they were placed.
        for (const auto& [zIndex, drawables] : maps[i])
            for (const Ref<OBObject>& drawable : drawables) page->drawablesZOrder()->addDrawable(drawable);
    }
}

// Each page runs from its start to the next page's start, and the last one to the end of the text.
// With starts {0, 3} and a text of 6 characters the ends are {3, 6}, giving 0 to 3 and 3 to 6,
// each end exclusive.
void PFQWDualBody::finalizePageHintsForOrientation(PFQWDocOrientationState* layout) {
    RVWPStorage* storage = layout ? layout->bodyStorage() : nullptr;
    if (!storage) return;
    const std::vector<uint64_t> starts = layout->pageStartIndices();
    // Copies the starts without the first. The offset is 0 for an empty list, because stepping
    // past the end of an empty vector would be undefined.
    std::vector<uint64_t> ends(starts.begin() + (starts.empty() ? 0 : 1), starts.end());
    ends.push_back(storage->length());
    HXModelContentNodeBody* body = layout->contentNodeBody();
    // Lives outside the callback so that it moves forward once through the text, which relies on
    // the attachments arriving in text order. With ends {3, 6}, drawables at 1, 3 and 5 get pages
    // 0, 1 and 1: one that sits exactly on an end belongs to the next page. The index stops at the
    // last range.
    size_t k = 0;
    storage->enumerateAttachmentsInTextRange_usingBlock({0, storage->length()}, [&](RVWPAttachment* attachment, uint64_t at) {
        auto* drawable = dynamic_cast<RVWPDrawableAttachment*>(attachment);
        if (!drawable || !drawable->drawable()) return;
        while (k + 1 < ends.size() && at >= ends[k]) ++k;
        // Without recorded starts there is a single end, the text length, so every drawable lands
        // on page 0. So does a drawable that stands before the first start.
        body->setRelativePageIndex_forInfo(k, drawable->drawable());
    });
    const std::vector<Ref<HXModelPageInfo>> pages = body->pages();
    // Where starts exist there are as many ends as starts, so both lookups stay in range. Pages
    // beyond the recorded starts keep the range they had.
    for (size_t i = 0; i < pages.size() && i < starts.size(); ++i) {
        pages[i]->setPageStartCharIndex(starts[i]);
        pages[i]->setPageEndCharIndex(ends[i]);
    }
}

// The base class ends the element first, so the text is complete when its length and attachments
// are read. Other elements, and states that aren't content states, stop after that.
void PFQWDualBody::mapEndElementWithState(PFXXmlStreamReaderState* streamState) {
    PFQWDualReader::mapEndElementWithState(streamState);
    auto* state = dynamic_cast<PFQWContentState*>(streamState);
    const PFXXmlStackEntry* entry = state ? state->currentXmlStackEntry() : nullptr;
    if (!entry || !xmlStrEqual(entry->xmlElementName(), BAD_CAST "body")) return;
    state->setPaginatedAsCurrent();
    createBodiesWithContentState(state);
    addDrawablesToPageZOrderWithContentState(state);
    finalizePageHintsForOrientation(state->paginatedState());
}

// The registered methods take untyped objects. An argument of another class becomes null in the
// cast, which each of the three methods accepts by doing nothing, the first answering false.
void PFQWDualBody::obRegister(OBRegistry& r) {
    r.def<PFQWDualBody, PFQWDualReader>("PFQWDualBody")
        .factory([] { return Ref<OBObject>(make()); })
        .classMethod("createBodiesWithContentState:", +[](OBObject* state) {
            return createBodiesWithContentState(dynamic_cast<PFQWContentState*>(state));
        })
        .classMethod("addDrawablesToPageZOrderWithContentState:", +[](OBObject* state) {
            addDrawablesToPageZOrderWithContentState(dynamic_cast<PFQWContentState*>(state));
        })
        .classMethod("finalizePageHintsForOrientation:", +[](OBObject* layout) {
            finalizePageHintsForOrientation(dynamic_cast<PFQWDocOrientationState*>(layout));
        });
}
