/*
 * Holds the start and end that widget elements such as PFEIWeb share. The start prepares a
 * paragraph in the surrounding text, remembers that storage and swaps in a scratch one. At the end
 * a subclass stores its model among the result pairs and then calls the end here, which finds the
 * widget by type, adds title, caption and background, and inserts it into the remembered storage.
 * Data passes between these calls through the entry's media state and _drawablePlacement.
 */
#include "app/import/epub/PFEIWidget.h"

#include "app/import/epub/PFEIReaderState.h"
#include "app/import/reader/PFXBlock.h"
#include "app/import/reader/PFXCharacterRun.h"
#include "app/import/widgets/PFXWidgetPlacement.h"
#include "app/textbook/widgets/HXWAnchoredWidgetInfo.h"
#include "app/textbook/widgets/HXWWidgetAdornmentInfo.h"
#include "app/textbook/widgets/HXWWidgetBackgroundInfo.h"
#include "app/textbook/widgets/HXWWidgetInfo.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/infos/RVWPShapeInfo.h"
#include "platform/frameworks/rvreading/storage/RVWPDrawableAttachment.h"
#include "platform/frameworks/rvreading/styles/RVSPropertyMap.h"
#include "platform/frameworks/rvreading/styles/RVWPShapeStyle.h"

#include <cmath>
#include <cstdlib>

OB_REGISTERS(PFEIWidget);

namespace {

constexpr const char* kEndMethod = "-[PFEIWidget mapEndElementWithState:]";
constexpr int32_t kOpacity = 518;

PFXHtmlEntryMediaState* currentMedia(PFXHtmlReaderState* state) {
    PFXHtmlStackEntry* entry = state ? state->currentHtmlStackEntry() : nullptr;
    return entry ? entry->currentEntryMediaState() : nullptr;
}

// The text-box style of a widget's title and caption: opaque, with the sheet's text-box defaults.
Ref<RVWPShapeStyle> titleStyle(PFXHtmlReaderState* state) {
    RVSStylesheet* sheet = state->currentHtmlDocMediaState()->stylesheet();
    Ref<RVSPropertyMap> map = RVSPropertyMap::make();
    map->setObject_forProperty(OBValue(1.0), kOpacity);
    // Only properties for which the sheet's default has a value are copied; a null one is left out
    // of the map instead of being stored as an override.
    if (Ref<RVSStyle> defaults = sheet->defaultStyleOfKind(RVSStyleKindTextShape))
        for (int32_t property : {148, 146, 516, 517, 519, 520})
            if (OBValue value = defaults->valueForProperty(property); !value.isNull()) map->setObject_forProperty(value, property);
    Ref<RVWPShapeStyle> style =
        RVWPShapeStyle::makeWithContext_name_overridePropertyMap_isVariation(state->rvpContext(), "", map.get(), false);
    sheet->addStyle(style.get());
    return style;
}

}  // namespace

// Null when the entry, the attribute or the parser is missing, so a caller that needs a geometry
// supplies its own default, as PFEIWeb does.
Ref<RVDInfoGeometry> PFEIWidget::geometryAttribute(PFXHtmlReaderState* state, const char* name) {
    PFXHtmlStackEntry* entry = state ? state->currentHtmlStackEntry() : nullptr;
    std::optional<std::string> text = entry ? entry->valueForAttribute(name) : std::nullopt;
    const auto& parse = PFXDrawablePlacement::transformParsers().affineGeometry;
    return text && parse ? parse(*text) : nullptr;
}

bool PFEIWidget::mapStartElementWithState(PFXXmlStreamReaderState* streamState) {
    auto* state = dynamic_cast<PFEIReaderState*>(streamState);
    PFXHtmlStackEntry* entry = state ? state->currentHtmlStackEntry() : nullptr;
    PFXHtmlEntryMediaState* media = currentMedia(state);
    RVWPStorage* text = media ? media->storage().get() : nullptr;
    // Without a storage there is no place for the widget, so this is settled before the widget is
    // counted.
    if (!text) return false;
    if (!state->countWidget()) return false;
    // The parent's break state has to be taken over first, since it tells whether the surrounding
    // text still owes a break before the widget. The end hands the state back to the parent.
    media->setCurrentBreakStateSameAsParent();
    PFXBlock::addBreakIfApplicableToEntry(entry, PFXCharacterRun::kParagraphBreak);
    PFQWDocOrientationState* layout = state->orientationState();
    // Worked out after the break was added, so it is the last paragraph, the one the widget will
    // stand in, and not the text before it that gets the level and style.
    const OBRange paragraph{text->paragraphIndexAtCharIndex(text->length()), 1};
    text->setParagraphLevel_forParagraphIndexRange(0, paragraph);
    if (RVSStyle* style = layout->defaultParagraphStyle())
        text->applyObject_toParagraphIndexRange_forKind(style, paragraph, RVWPAttributeKindParagraphStyle);
    // Remembered before the override, because the end inserts the widget here.
    media->setOriginalStorage(Ref<RVWPStorage>(text));
    // Loose text inside the widget is read and dropped.
    Ref<RVPObjectContext> scratch = RVPObjectContext::makeTemporaryWithDocumentContext(state->rvpContext());
    media->setOverriddenStorage(RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(
        scratch.get(), "", RVWPStorageKindTextBox, layout->stylesheet()));
    // Kept in the member because the end needs it again to map the background, and a subclass may
    // refuse to go on without it.
    _drawablePlacement = PFXDrawablePlacement::makeWithClass_drawable(state->drawablePlacementClass(), this);
    _drawablePlacement->mapStartElementWithState(state);
    _drawablePlacement->setInfoGeometry(geometryAttribute(state, "data-geometry"));
    return true;
}

// Any value other than the two tested puts the title on top and the caption at the bottom, so an
// unknown one still gives a layout.
int64_t PFEIWidget::_adornmentLayoutModeFromString(std::string_view value) {
    if (value == "top-together") return HXWWidgetAdornmentInfo::HXWAdornmentBothTop;
    if (value == "bottom") return HXWWidgetAdornmentInfo::HXWAdornmentBothBottom;
    return HXWWidgetAdornmentInfo::HXWAdornmentTitleTopCaptionBottom;
}

// The first result that is an HXWWidgetInfo is taken, whatever its pair is called, so subclasses
// are free in naming it. The pointer is borrowed from the results.
RVDInfo* PFEIWidget::_widgetFromResults(const PFEIResultPairs& results) {
    for (const auto& [name, result] : results.pairs)
        if (dynamic_cast<HXWWidgetInfo*>(result.get())) return dynamic_cast<RVDInfo*>(result.get());
    return nullptr;
}

Ref<HXWWidgetAdornmentInfo> PFEIWidget::_adornmentInfoWithResults_readerState(const PFEIResultPairs& results,
                                                                            PFXHtmlReaderState* state) const {
    PFXHtmlStackEntry* entry = state->currentHtmlStackEntry();
    RVWPStorage *title = nullptr, *caption = nullptr;
    // Texts are told apart by element name, and a later one replaces an earlier one of the same
    // name. Storages under other names are passed over.
    for (const auto& [name, result] : results.pairs)
        if (auto* storage = dynamic_cast<RVWPStorage*>(result.get())) {
            if (name == "header") title = storage;
            if (name == "figcaption") caption = storage;
        }
    Ref<HXWWidgetAdornmentInfo> adornment = HXWWidgetAdornmentInfo::make();
    // Keys run from 0 without gaps over the parts that exist, in the order background, title,
    // caption. With a title and a caption but no background, the title gets 0 and the caption 1.
    std::map<int64_t, Ref<RVDInfo>> order;
    int64_t k = 0;
    if (entry->valueForAttribute("data-background-enabled") == std::optional<std::string>("yes")) {
        Ref<HXWWidgetBackgroundInfo> background =
            PFXWidgetPlacement::mapDefaultBackgroundShapeWithPlacement_readerState(_drawablePlacement.get(), state);
        if (background) {
            order[k++] = background;
            adornment->setBackground(background);
        }
    }
    if (title || caption) {
        // Made only when there is a text to show, since titleStyle adds a new style to the sheet
        // on each call; title and caption share the one.
        Ref<RVWPShapeStyle> style = titleStyle(state);
        auto box = [&](RVWPStorage* storage) {
            return RVWPShapeInfo::makeWithContext_geometry_style_wpStorage(
                state->rvpContext(), RVDInfoGeometry::makeWithPosition_size_angle({}, {50, 50}), style,
                Ref<RVWPStorage>(storage));
        };
        if (title) {
            Ref<RVWPShapeInfo> shape = box(title);
            order[k++] = shape;
            adornment->setTitle(shape);
        }
        if (caption) {
            Ref<RVWPShapeInfo> shape = box(caption);
            order[k++] = shape;
            adornment->setCaption(shape);
        }
    }
    adornment->setInsertionOrder(std::move(order));
    adornment->setLayoutMode(_adornmentLayoutModeFromString(entry->valueForAttribute("data-content-layout").value_or("")));
    // strtod reads as far as the number goes, so "12px" gives 12 and text without a number gives
    // 0. Without the attribute the adornment keeps the padding it was made with.
    if (std::optional<std::string> padding = entry->valueForAttribute("data-content-padding"))
        adornment->setContentPadding(std::strtod(padding->c_str(), nullptr));
    return adornment;
}

// Looks only at the first child, and answers null when that child left something other than pairs,
// so callers have to test for it.
const PFEIResultPairs* PFEIWidget::figurePairsOfCurrentElement(PFXHtmlReaderState* state) {
    PFXHtmlEntryMediaState* media = currentMedia(state);
    return media ? dynamic_cast<const PFEIResultPairs*>(media->childResultAtIndex(0)) : nullptr;
}

// The model goes in last, after the kept texts. This replaces the element's result and has to
// happen before the end below, which reads it.
void PFEIWidget::setResultOfCurrentElement(PFXHtmlReaderState* state, std::vector<PFXXmlStackEntry::ChildPair> kept,
                                           const char* name, Ref<OBObject> model) {
    kept.emplace_back(name, std::move(model));
    if (PFXHtmlEntryMediaState* media = currentMedia(state)) media->setResult(PFEIResultPairs::make(std::move(kept)));
}

void PFEIWidget::mapEndElementWithState(PFXXmlStreamReaderState* streamState) {
    auto* state = dynamic_cast<PFEIReaderState*>(streamState);
    PFXHtmlStackEntry* entry = state ? state->currentHtmlStackEntry() : nullptr;
    PFXHtmlEntryMediaState* media = currentMedia(state);
    if (!media) return;
    // Points into the media state's result, so that result must not be replaced before the
    // adornment is built from it.
    const auto* results = dynamic_cast<const PFEIResultPairs*>(media->result().get());
    // A missing result does not return here: it leaves the widget null, and the test below reports
    // that as well and gives up.
    if (!results) OB_REPORT(kEndMethod, "invalid nil value for '%s'", "results");
    RVDInfo* widget = results ? _widgetFromResults(*results) : nullptr;
    RVWPStorage* text = media->originalStorage().get();
    if (!widget || !text) {
        OB_REPORT(kEndMethod, "invalid nil value for '%s'", "widgetInfo");
        return;
    }
    const Ref<RVDInfo> held(widget);
    // The length is the index just behind the last character: in a text of 5 characters the
    // attachment goes in at 5.
    const uint64_t n = text->length();
    Ref<HXWWidgetAdornmentInfo> adornment = _adornmentInfoWithResults_readerState(*results, state);
    // The cast needs no test, as _widgetFromResults picks only a result that passed the same cast.
    dynamic_cast<HXWWidgetInfo*>(widget)->setAdornmentInfo(adornment);
    adornment->updateParentInfo(widget);
    Ref<HXWAnchoredWidgetInfo> anchored = HXWAnchoredWidgetInfo::makeWithContext_widgetInfo(state->rvpContext(), held);
    Ref<RVWPDrawableAttachment> attachment =
        RVWPDrawableAttachment::makeWithContext_drawable_isAnchored(state->rvpContext(), anchored, false);
    // The attachment knows the storage it stands in: the anchored info's owner.
    text->insertAttachment_atCharIndex(attachment.get(), n);
    // Counterpart of the takeover at the start: text after the widget goes on from the break state
    // reached here.
    media->setParentBreakStateSameAsCurrent();
    // A web widget shown through its expanded-only wrapper gave the element's id to the web info: the wrapper
    // takes it with a postfix rather than being reported as replacing it.
    const std::string known = state->uniqueIdForInfo(widget);
    const char* id = entry->xmlElementId();
    const char* original = entry->xmlValueForAttribute("data-original-id");
    // The lookup prefers data-original-id, but only for an element that has an id at all. For id
    // "web" already held by the web info, the wrapper becomes "web-widget".
    const bool taken = id && state->flowBody()->infoForNodeUniqueID(original ? original : id);
    // A widget that already has an id, such as a web info placed without a wrapper, keeps it.
    if (known.empty()) state->setUniqueIdForInfo_withPostfix_fromStackEntry(held, taken ? "widget" : nullptr, entry);
}

void PFEIWidget::obRegister(OBRegistry& r) {
    using C = PFEIWidget;
    r.def<C, PFXElementReader>("PFEIWidget")
        .factory(nullptr)
        .adopts("PFXDrawablePlacementVendor")
        .ivar("_drawablePlacement", &C::_drawablePlacement)
        .property("drawablePlacement", &C::drawablePlacement, &C::setDrawablePlacement)
        .classMethod("_adornmentLayoutModeFromString:", +[](const std::string& value) {
            return _adornmentLayoutModeFromString(value);
        });
}
