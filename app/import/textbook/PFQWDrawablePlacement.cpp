/*
 * Decides where a drawable goes and then puts it there. mapNonChildPlacementModeWithState picks
 * the mode and, where one is found, the slot; wrap and bounds are then taken from that slot, and
 * mapNonChildResults_withState uses the same mode and slot to add the finished infos to pages. In
 * the paginated layout the current page index is shared state: finding a slot can move it, and
 * results go to the page it names. Line hints are cut from the document's hint data by a separate
 * static method.
 */
#include "app/import/textbook/PFQWDrawablePlacement.h"

#include "app/import/css/PFSPair.h"
#include "app/import/css/PFSPropertySet.h"
#include "app/import/css/PFSPageCache.h"
#include "app/import/reader/PFXAside.h"
#include "app/import/styles/PFXStyleUtilities.h"
#include "app/import/textbook/PFQWGutter.h"
#include "app/import/textbook/PFQWContentState.h"
#include "app/import/textbook/PFQWFlowInfo.h"

#include "app/import/textbook/PFQWReferenceAnchor.h"
#include "app/import/textbook/PFQWStackEntry.h"
#include "app/textbook/model/HXModelPageInfo.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDInfo.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRegistry.h"

#include <charconv>
#include <optional>
#include <string>

OB_REGISTERS(PFQWDrawablePlacement);

namespace {

const OBLog& importLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("folians", "import");
    return *log;
}

// Null stands for both a missing string and an empty one, so callers need a single test.
const std::string* textOf(const PFSPair& pair) {
    const std::string* text = pair.stringValue();
    return text && !text->empty() ? text : nullptr;
}

// A whole non-negative integer, or none.
std::optional<uint64_t> countOf(const PFSPair& pair) {
    const std::string* text = textOf(pair);
    if (!text) return std::nullopt;
    int64_t value = -1;
    // The parse must use up the whole text: "12" gives 12, while "12a" stops early and "-3" is
    // below zero, so both give none, as does a number too big for int64_t.
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (error != std::errc() || end != text->data() + text->size() || value < 0) return std::nullopt;
    return uint64_t(value);
}

PFSPageCache* pageCacheOf(PFQWDocOrientationState* layout) {
    return layout ? dynamic_cast<PFSPageCache*>(layout->pageCache().get()) : nullptr;
}

bool insideAside(PFQWContentState* state) { return state->ancestorReaderWithClass<PFXAside>() != nullptr; }

// Drawable infos among the results, in order.
std::vector<Ref<RVDInfo>> drawableInfos(const std::vector<Ref<OBObject>>& infos) {
    std::vector<Ref<RVDInfo>> drawables;
    for (const Ref<OBObject>& info : infos)
        if (auto* drawable = dynamic_cast<RVDInfo*>(info.get())) drawables.emplace_back(drawable);
    return drawables;
}

}  // namespace

Ref<PFQWDrawablePlacement> PFQWDrawablePlacement::makeWithDrawable(PFXDrawablePlacementVendor* drawable) {
    return adopt(new PFQWDrawablePlacement(drawable));
}

std::string PFQWDrawablePlacement::slotIdWithLayoutModeState(const PFXHtmlEntryMediaState* layout) {
    auto* set = layout ? dynamic_cast<const PFSPropertySet*>(layout->propertySet().get()) : nullptr;
    // The lookup gives a pointer to a reference, and either can be null. Two identifiers, or one
    // value of another kind, count as no slot.
    const PFSValueListRef* found = set ? set->valueForProperty("-folians-slot") : nullptr;
    if (!found || !*found || (*found)->size() != 1 || (**found)[0]->type() != PFXStyleUtilities::kIdent) return {};
    const std::string* text = (**found)[0]->stringValue();
    return text ? *text : std::string();
}

void PFQWDrawablePlacement::mapNonChildPlacementModeWithState(PFXHtmlReaderState* html) {
    auto* state = dynamic_cast<PFQWContentState*>(html);
    auto* entry = state ? dynamic_cast<PFQWStackEntry*>(state->currentHtmlStackEntry()) : nullptr;
    if (!entry) return PFXDrawablePlacement::mapNonChildPlacementModeWithState(html);
    // The slot names below are read from the entry's property sets, so the properties are loaded
    // first.
    entry->loadPropertiesIfNecessary();
    PFXHtmlStackEntry* parent = entry->parentHtmlStackEntry();
    PFXElementReader* reader = parent ? state->readerForCurrentMediaStateWithStackEntry(parent) : nullptr;
    // The parent's reader makes the choice. Under a flow info the mode is flow even if no slot is
    // found; a master slot, looked up without a page index, then only supplies wrap and bounds.
    if (dynamic_cast<PFQWFlowInfo*>(reader)) {
        setMode(kModeFlow);
        const std::string slotId = slotIdWithLayoutModeState(entry->flowState());
        PFSPageCache* pages = slotId.empty() ? nullptr : pageCacheOf(state->flowState());
        if (PFSSlot* slot = pages ? pages->findMasterSlotWithId(slotId) : nullptr) mSlot = Ref<PFSSlot>(slot);
        return;
    }
    const std::string slotId = slotIdWithLayoutModeState(entry->paginatedState());
    PFQWDocOrientationState* paginated = state->paginatedState();
    PFSPageCache* pages = slotId.empty() ? nullptr : pageCacheOf(paginated);
    // The search starts from the current page and can change `index`. If it starts at 2 and the
    // slot is on page 4, then 4 becomes the current page and the next drawable searches from
    // there.
    uint64_t index = paginated ? uint64_t(paginated->currentPageIndex()) : 0;
    // The page index moves on only to the page that holds the slot: a missing slot leaves the pages as
    // they were, and the drawable inline.
    if (PFSSlot* slot = pages ? pages->findSlotWithId_pageIndex(slotId, index) : nullptr) {
        mSlot = Ref<PFSSlot>(slot);
        // A found slot means `paginated` is not null, since pageCacheOf gives null without a
        // layout. Setting the index also creates the page's drawable map, which
        // cacheDrawable_forSlot_withContentState needs.
        paginated->setCurrentPageIndex(int64_t(index));
        setMode(kModeFloating);
    } else {
        setMode(kModeInline);
    }
    // This comes last so that the gutter mode replaces floating or inline; a slot found above
    // stays set.
    if (dynamic_cast<PFQWGutter*>(reader)) setMode(kModeGutter);
}

PFSValueListRef PFQWDrawablePlacement::wrapPropertyValueWithState(PFXHtmlReaderState* state) {
    if (!mSlot) return PFXDrawablePlacement::wrapPropertyValueWithState(state);
    const PFSValueListRef* found = mSlot->valueForProperty("-folians-box-wrap-exterior-path");
    // A slot without this property gives null; the element's own wrap is not tried.
    return found ? *found : nullptr;
}

void PFQWDrawablePlacement::mapBoundsWithState(PFXHtmlReaderState* state) {
    if (!mSlot) return PFXDrawablePlacement::mapBoundsWithState(state);
    // The bounds calculation takes a property set, so the slot's declarations are copied into one
    // first.
    setBounds(boundsWithProperties_readerState(propertySetOfSlot(mSlot.get()).get(), state));
}

Ref<PFSPropertySet> PFQWDrawablePlacement::propertySetOfSlot(const PFSSlot* slot) {
    // A null slot gives an empty set, not null.
    Ref<PFSPropertySet> set = PFSPropertySet::make();
    if (slot)
        for (const auto& [name, value] : slot->properties()) set->addPropertyValue_forProperty(value, name);
    return set;
}

bool PFQWDrawablePlacement::mapStartElementWithState(PFXXmlStreamReaderState* streamState) {
    auto* state = dynamic_cast<PFQWContentState*>(streamState);
    // The reference anchor is mapped before the base class handles the start of the element, and
    // the path is set after it. The answer is the base class's alone.
    if (state) PFQWReferenceAnchor::mapReferenceAnchorWithStackEntry_contentState(state->currentHtmlStackEntry(), state);
    const bool answer = PFXDrawablePlacement::mapStartElementWithState(streamState);
    if (state) state->setCfiPathForCurrentStorage();
    return answer;
}

void PFQWDrawablePlacement::mapNonChildResults_withState(const std::vector<Ref<OBObject>>& infos,
                                                         PFXHtmlReaderState* html) {
    auto* state = dynamic_cast<PFQWContentState*>(html);
    if (!state) return;
    // Mode and current layout must agree: a flow placement adds nothing while another layout is
    // current, and the same holds for a floating one below.
    if (mode() == kModeFlow && state->flowIsCurrent()) {
        // Flow drawables go to the first page, and without that page nothing is placed.
        Ref<HXModelPageInfo> page = state->flowState()->pageAtRelativeIndex(0);
        if (!page) return;
        for (const Ref<RVDInfo>& drawable : drawableInfos(infos)) {
            page->addFloatingDrawable_insertContext(drawable);
            page->drawablesZOrder()->addDrawable(drawable);
        }
    } else if (mode() == kModeFloating && state->paginatedIsCurrent() && !insideAside(state)) {
        PFQWDocOrientationState* paginated = state->paginatedState();
        const uint64_t index = uint64_t(paginated->currentPageIndex());
        Ref<HXModelPageInfo> page = paginated->pageAtRelativeIndex(index);
        for (const Ref<RVDInfo>& drawable : drawableInfos(infos)) {
            if (page) page->addFloatingDrawable_insertContext(drawable);
            // Unlike the flow case, the page's z-order is not filled here; the drawable is filed
            // in the page's z-index map instead. This and the page index record are made even when
            // the page object is null.
            cacheDrawable_forSlot_withContentState(drawable, mSlot.get(), state);
            paginated->contentNodeBody()->setRelativePageIndex_forInfo(index, drawable);
        }
    }
}

void PFQWDrawablePlacement::cacheDrawable_forSlot_withContentState(const Ref<OBObject>& drawable, const PFSSlot* slot,
                                                                   PFQWContentState* state) {
    // The caller above has tested most of this already, but the method is public and static, so it
    // checks for itself.
    if (!drawable || !state || !state->paginatedIsCurrent() || insideAside(state)) return;
    PFQWDocOrientationState::PageDrawableMap* map = state->paginatedState()->currentPageDrawableMap();
    if (!map) return;
    // One number is needed: `z-index: 3` files the drawable under 3, while `auto` or a list leaves
    // it under 0. The map is sorted by z-index, and drawables with equal values keep the order
    // they arrived in.
    int64_t zIndex = 0;
    const PFSValueListRef* found = slot ? slot->valueForProperty("z-index") : nullptr;
    if (found && *found && (*found)->size() == 1 && (**found)[0]->type() == PFXStyleUtilities::kNumber)
        zIndex = PFXStyleUtilities::integerValueInPair(*(**found)[0]);
    (*map)[zIndex].push_back(drawable);
}

Ref<RVWPLineHintCollection> PFQWDrawablePlacement::lineHintsForPropertySet_textStorage_contentState(
    const PFSPropertySet* properties, RVWPStorage* storage, PFQWContentState* state) {
    const PFSValueListRef* found = properties && state ? properties->valueForProperty("-folians-line-hints") : nullptr;
    const PFSValueList* values = found && *found ? found->get() : nullptr;
    // The five values are, in order, the shape, the presentation, the hint file, the first hint
    // and the number of hints.
    if (!values || values->size() != 5) return {};
    const std::string* shape = textOf(*(*values)[0]);
    const std::string* presentation = textOf(*(*values)[1]);
    const std::string* file = textOf(*(*values)[2]);
    const std::optional<uint64_t> first = countOf(*(*values)[3]);
    const std::optional<uint64_t> count = countOf(*(*values)[4]);
    if (!shape || !presentation || !file || !first || !count) {
        importLog().error("Line hints of '%s' ignored: they need a shape, a presentation, a file and two counts",
                          shape ? shape->c_str() : "");
        return {};
    }
    // The data is the document's own hint file; the URI only names the cache entry.
    RVWPLineHintCollection* collection = state->hintCollectionWithUrl_data(*file, state->paginatedState()->hintsData());
    if (!collection) {
        importLog().error("Line hints of '%s' ignored: the document's hint data cannot be read", shape->c_str());
        return {};
    }
    // Testing the first hint on its own keeps the subtraction from wrapping. With 10 hints, first
    // 8 and count 3 fail because 3 is more than 2, while first 10 and count 0 pass as an empty
    // range. Both numbers were parsed as int64_t, so their sum in the message cannot overflow.
    if (*first > collection->count() || *count > collection->count() - *first) {
        importLog().error("Line hints of '%s' ignored: hints %llu to %llu are past the %llu hints", shape->c_str(),
                          static_cast<unsigned long long>(*first), static_cast<unsigned long long>(*first + *count),
                          static_cast<unsigned long long>(collection->count()));
        return {};
    }
    Ref<RVWPLineHintCollection> sub = collection->subCollectionWithRange({*first, *count});
    // For a storage without a collector the hints are still returned, just not recorded.
    if (PFQWHintCollector* collector = state->hintCollectorOfStorage(storage))
        collector->addHintCollection_idref_presentationId(sub, *shape, *presentation);
    return sub;
}

void PFQWDrawablePlacement::obRegister(OBRegistry& r) {
    // Instances made through the registry start with a null drawable and no slot.
    r.def<PFQWDrawablePlacement, PFXDrawablePlacement>("PFQWDrawablePlacement")
        .factory([] { return Ref<OBObject>(makeWithDrawable(nullptr)); })
        .property("slot", &PFQWDrawablePlacement::slot, &PFQWDrawablePlacement::setSlot)
        .ivar("mSlot", &PFQWDrawablePlacement::mSlot);
}
