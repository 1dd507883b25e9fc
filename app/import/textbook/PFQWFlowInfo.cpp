/*
 * Builds the flow layout's header page from an element's content. The start adds a page as high as
 * the head, turns the element's content over to the flow layout only and passes the line hints to
 * it; the end adds the body text box below the head and gives the hints back. Start and end share
 * the property set of the html body, from which the head height and margins come. The end undoes
 * the start's changes to the shared content state, so the two must pair up.
 */
#include "app/import/textbook/PFQWFlowInfo.h"

#include "app/import/css/PFSStyleCache.h"
#include "app/import/css/PFSStyleSelector.h"
#include "app/import/styles/PFXStyleUtilities.h"
#include "app/import/textbook/PFQWContentState.h"
#include "app/import/textbook/PFQWStackEntry.h"
#include "app/textbook/model/HXModelBodyTextInfo.h"
#include "app/textbook/model/HXModelFlowPageInfo.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/styles/RVWPColumnStyle.h"
#include "platform/frameworks/rvreading/styles/RVWPColumns.h"
#include "platform/frameworks/rvreading/styles/RVWPPadding.h"

#include <cmath>

OB_REGISTERS(PFQWFlowInfo);

// Gives 0 when there is no state, no current entry or no such attribute.
double PFQWFlowInfo::lengthForAttribute_contentState(const char* attribute, PFQWContentState* state) {
    PFXHtmlStackEntry* entry = state ? state->currentHtmlStackEntry() : nullptr;
    std::optional<std::string> text = entry ? entry->valueForAttribute(attribute) : std::nullopt;
    return text ? PFXStyleUtilities::pointLengthInString_readerState(*text, state) : 0;
}

// A missing property set, a missing property and a length that isn't finite all give 0. Negative
// lengths pass through, so callers clamp them where needed.
double PFQWFlowInfo::pointLength(std::string_view property, PFQWContentState* state) const {
    const PFSValueListRef* found = mPropertySet ? mPropertySet->valueForProperty(property) : nullptr;
    const double length = found && *found ? PFXStyleUtilities::pointLengthInArray_readerState(*found, state) : 0;
    return std::isfinite(length) ? length : 0;
}

bool PFQWFlowInfo::mapStartElementWithState(PFXXmlStreamReaderState* streamState) {
    auto* state = dynamic_cast<PFQWContentState*>(streamState);
    auto* entry = state ? dynamic_cast<PFQWStackEntry*>(state->currentHtmlStackEntry()) : nullptr;
    // Both layouts' entry states are needed below; without them the element is refused before
    // anything has changed.
    if (!entry || !entry->flowState() || !entry->paginatedState()) return false;
    PFQWDocOrientationState* flow = state->flowState();
    mPropertySet = htmlBodyPropertySet(flow);
    // A negative head height counts as 0, as it does again at the end, so the page and the body
    // box agree.
    const double height = std::max(0.0, pointLength("-folians-head-height", state));
    Ref<HXModelFlowPageInfo> page = HXModelFlowPageInfo::makeWithContext(state->rvpContext());
    page->setGeometry(RVDInfoGeometry::makeWithPosition_size_angle({}, {GFFloat(kFlowPageWidth), GFFloat(height)}));
    page->setAutosizes(true);
    // The end finds this page as the last one of the body, so it has to be added here.
    flow->contentNodeBody()->addPageInfo(page);
    // These flags belong to the element's entry, while flow is the state of the whole document:
    // the content is read in the flow layout and left out of the paginated one.
    entry->flowState()->setProcessOrientation(true);
    entry->paginatedState()->setProcessOrientation(false);
    flow->takeHintsFromState(state->paginatedState());
    state->setInFlowHeader(true);
    return true;
}

// The selector names html first and body second, and is frozen before the cache uses it. Without a
// layout or a style cache of the expected class the result is null, which the length lookups treat
// as no properties.
Ref<PFSPropertySet> PFQWFlowInfo::htmlBodyPropertySet(PFXHtmlDocMediaState* layout) {
    auto* cache = layout ? dynamic_cast<PFSStyleCache*>(layout->styleCache().get()) : nullptr;
    if (!cache) return nullptr;
    Ref<PFSStyleSelector> selector = PFSStyleSelector::makeWithParseOrder();
    PFSSelectorAddElementName(selector->addSimpleSelector(), "html");
    PFSSelectorAddElementName(selector->addSimpleSelector(), "body");
    selector->freeze();
    return cache->createPropertySetWithSelector(selector);
}

// Only a margin of exactly four values is read, in the CSS order top, right, bottom, left; any
// other count leaves the insets at their defaults. For 10pt 20pt 30pt 40pt, top is 10, right 20
// and left 40, and the bottom is not used.
PFQWFlowInfo::Insets PFQWFlowInfo::marginInsets(const PFSPropertySet* properties, PFXHtmlReaderState* state) {
    Insets insets;
    const PFSValueListRef* margin = properties ? properties->valueForProperty("margin") : nullptr;
    if (!margin || !*margin || (*margin)->size() != 4) return insets;
    auto length = [&](size_t i) {
        const double value = PFXStyleUtilities::pointLengthInPair_readerState(*(**margin)[i], state);
        return std::isfinite(value) ? value : 0.0;
    };
    insets.top = length(0), insets.right = length(1), insets.left = length(3);
    return insets;
}

// One column without padding, given as overrides of a variation style, so the body box doesn't
// take its columns from elsewhere.
Ref<RVWPColumnStyle> PFQWFlowInfo::flowColumnStyle(RVPObjectContext* context) {
    Ref<RVSPropertyMap> map = RVSPropertyMap::make();
    map->setObject_forProperty(OBValue(RVWPColumns::makeWithColumnCount(1)), 148);
    map->setObject_forProperty(OBValue(RVWPPadding::zero()), 146);
    map->setIntValue_forProperty(0, 149);
    return RVWPColumnStyle::makeWithContext_name_overridePropertyMap_isVariation(context, "Flow Column Style", map.get(), true);
}

void PFQWFlowInfo::mapEndElementWithState(PFXXmlStreamReaderState* streamState) {
    auto* state = dynamic_cast<PFQWContentState*>(streamState);
    if (!state) return;
    PFQWDocOrientationState* flow = state->flowState();
    // The names bind by position, so they must keep the order in which Insets declares its fields.
    const auto [top, right, left] = marginInsets(mPropertySet.get(), state);
    const double head = std::max(0.0, pointLength("-folians-head-height", state));
    // Margins wider than the page give a width of 0, not a negative one. With left 40, right 20,
    // top 10 and a head of 50, the box starts at (40, 60) and is 60 narrower than the page.
    const double width = std::max(0.0, kFlowPageWidth - left - right);
    Ref<HXModelBodyTextInfo> box = HXModelBodyTextInfo::makeWithContext_geometry(
        state->rvpContext(),
        RVDInfoGeometry::makeWithPosition_size_angle({GFFloat(left), GFFloat(top + head)}, {GFFloat(width), 0}));
    // The box is made with height 0 and set to autosize, so its height isn't fixed here.
    box->setAutosizes(true);
    box->setColumnStyle(flowColumnStyle(state->rvpContext()));
    HXModelContentNodeBody* body = flow->contentNodeBody();
    std::vector<Ref<HXModelPageInfo>> pages = body->pages();
    // With no page in the body the box is dropped, but the hints and the header flag below are
    // still put back.
    if (!pages.empty()) {
        pages.back()->addBodyBoxInfo_insertContext(box);
        // The box goes into the drawing order before the body storage, which is added only if it
        // exists.
        pages.back()->drawablesZOrder()->addDrawable(box);
        if (Ref<HXWPStorage> storage = body->bodyStorage()) pages.back()->drawablesZOrder()->addDrawable(storage);
    }
    // The reverse of the handover at the start; without it the paginated layout would go on
    // without its hints.
    state->paginatedState()->takeHintsFromState(flow);
    state->setInFlowHeader(false);
}

void PFQWFlowInfo::obRegister(OBRegistry& r) {
    r.def<PFQWFlowInfo, PFXElementReader>("PFQWFlowInfo")
        .factory([] { return Ref<OBObject>(make()); })
        .classMethod("lengthForAttribute:contentState:", +[](const std::string& attribute, OBObject* state) {
            return lengthForAttribute_contentState(attribute.c_str(), dynamic_cast<PFQWContentState*>(state));
        })
        .ivar("mPropertySet", &PFQWFlowInfo::mPropertySet);
}
