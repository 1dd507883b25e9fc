/*
 * Leaves a paragraph style or a fill as the element's result when the element ends, chosen by its
 * data-widget-style-type attribute. mapEndElementWithState() makes sure there is a current entry
 * and media state, then hands over to one of the two map methods, which look up the same current
 * element again through PFXDrawable.
 */
#include "app/import/widgets/PFXWidgetStyleType.h"

#include "app/import/drawables/PFXDrawable.h"
#include "app/import/reader/PFXHtmlEntryMediaState.h"
#include "app/import/reader/PFXHtmlStackEntry.h"
#include "app/import/styles/PFXGraphicStyle.h"
#include "app/import/styles/PFXParagraphStyle.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/styles/RVSStyle.h"
#include "platform/frameworks/rvreading/values/RVDFill.h"

OB_REGISTERS(PFXWidgetStyleType);

Ref<OBObject> PFXWidgetStyleType::mapParagraphStyleWithState(PFXHtmlReaderState* state) {
    PFXHtmlStackEntry* entry = PFXDrawable::currentEntry(state);
    // Starts out null and is filled in by map_stackEntry(), so without a current entry the answer
    // is null.
    Ref<RVSStyle> style;
    if (entry) PFXParagraphStyle::map_stackEntry(style, entry);
    return style;
}

Ref<OBObject> PFXWidgetStyleType::mapGraphicStyleWithState(PFXHtmlReaderState* state) {
    const PFSPropertySet* properties = PFXDrawable::propertiesOf(PFXDrawable::currentMediaState(state));
    return properties ? PFXGraphicStyle::mapFillFromStyleProperties_contentState(properties, state).fill : nullptr;
}

void PFXWidgetStyleType::mapEndElementWithState(PFXXmlStreamReaderState* streamState) {
    auto* state = dynamic_cast<PFXHtmlReaderState*>(streamState);
    PFXHtmlStackEntry* entry = PFXDrawable::currentEntry(state);
    PFXHtmlEntryMediaState* media = PFXDrawable::currentMediaState(state);
    if (!entry || !media) return;
    const std::optional<std::string> type = entry->valueForAttribute("data-widget-style-type");
    // A missing attribute is an empty optional, which equals neither name, so no result is set.
    if (type == "paragraph-style") media->setResult(mapParagraphStyleWithState(state));
    else if (type == "graphic-style") media->setResult(mapGraphicStyleWithState(state));
}

void PFXWidgetStyleType::obRegister(OBRegistry& r) {
    r.def<PFXWidgetStyleType, PFXElementReader>("PFXWidgetStyleType").factory([] { return Ref<OBObject>(make()); });
}
