/*
 * Reads one callout of an interactive image. At the start the enclosing widget's bound may refuse
 * it. At the end its child shapes are sorted into leader line, title and description, and combined
 * with the scale and offset from its attributes and the box from its properties. The callout info
 * built from these becomes the element's result, for the parts above to collect.
 */
#include "app/import/widgets/PFXInteractiveImageWidgetCalloutType.h"

#include "app/import/drawables/PFXDrawable.h"
#include "app/import/reader/PFXHtmlEntryMediaState.h"
#include "app/import/reader/PFXHtmlStackEntry.h"
#include "app/import/reader/PFXString.h"
#include "app/import/styles/PFXDrawablePlacement.h"
#include "app/import/widgets/PFXWidgetPartBound.h"
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageCalloutInfo.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/infos/RVWPShapeInfo.h"
#include "platform/frameworks/rvreading/styles/RVDShapeStyle.h"
#include "platform/frameworks/rvreading/styles/RVSPropertyMap.h"

#include <cmath>
#include <cstdio>

OB_REGISTERS(PFXInteractiveImageWidgetCalloutType);

namespace {

constexpr const char* kMethod = "-[PFXInteractiveImageWidgetCalloutType mapEndElementWithState:]";

// Of two shapes claiming the same role the later one stays, and the clash is reported instead of
// ending the read.
template <class T>
void keepLast(Ref<T>& slot, T* found, const char* message) {
    if (slot) OB_REPORT(kMethod, "%s", message);
    slot = Ref<T>(found);
}

}  // namespace

// The outputs are written only on success, so the caller must fill in its defaults first. A null
// entry changes nothing, and a null output skips its attribute.
void PFXInteractiveImageWidgetCalloutType::readScaleTranslation_translation_stackEntry(double* scale, GFPoint* translation,
                                                                                      const PFXXmlStackEntry* entry) {
    if (!entry) return;
    if (const char* text = entry->xmlValueForAttribute("data-interactive-image-scale"); text && scale) {
        double value = 0;
        // sscanf counts converted numbers and not the letters after them, so "1.5pt" and a bare
        // "1.5" both give 1.5. Text that does not begin with a number leaves the scale alone.
        if (std::sscanf(text, "%lgpt", &value) == 1 && std::isfinite(value)) *scale = value;
    }
    if (const char* text = entry->xmlValueForAttribute("data-interactive-image-translate"); text && translation) {
        double x = 0, y = 0;
        const int read = std::sscanf(text, "(%lg,%lg)", &x, &y);
        // "(5,7)" converts two numbers and gives 5, 7, while "(5)" converts one and gives 5, 0.
        // "5,7" fails at the missing bracket and converts none, so the offset keeps its default.
        // With "(5,inf)" the x is dropped along with the y.
        if (read >= 1 && std::isfinite(x) && (read == 1 || std::isfinite(y))) *translation = {GFFloat(x), GFFloat(read == 2 ? y : 0)};
    }
}

bool PFXInteractiveImageWidgetCalloutType::mapStartElementWithState(PFXXmlStreamReaderState* streamState) {
    auto* state = dynamic_cast<PFXHtmlReaderState*>(streamState);
    PFXWidgetPartBound* bound = PFXWidgetPartBound::boundAbove(state, "Callouts");
    // A callout with no bound above it is read without being counted.
    return !bound || bound->admitPart("Callouts", state);
}

void PFXInteractiveImageWidgetCalloutType::mapEndElementWithState(PFXXmlStreamReaderState* streamState) {
    auto* state = dynamic_cast<PFXHtmlReaderState*>(streamState);
    PFXHtmlStackEntry* entry = PFXDrawable::currentEntry(state);
    PFXHtmlEntryMediaState* media = PFXDrawable::currentMediaState(state);
    if (!entry || !media) return;
    const GFRect box = PFXDrawablePlacement::boundsWithProperties_readerState(PFXDrawable::propertiesOf(media), state);
    // These stand when the attributes are absent or unreadable: the picture at its own scale, not
    // moved.
    double scale = 1;
    GFPoint offset{0, 0};
    readScaleTranslation_translation_stackEntry(&scale, &offset, entry);
    Ref<RVDShapeInfo> line;
    Ref<RVWPShapeInfo> title, description;
    for (const auto& child : media->childResults()) {
        auto* shape = dynamic_cast<RVDShapeInfo*>(child.second.get());
        // Results that are not shapes, such as loose text, take no part in the callout.
        if (!shape) continue;
        PFXString* type = media->xmlAttributeValueForResult(shape, "data-widget-object-type");
        // The leader line is recognised by having no type. Titles and captions must also be shapes
        // that can hold text, and shapes of another type are ignored.
        if (!type) keepLast(line, shape, "PFXInteractiveImageWidget: line assigned already");
        else if (type->nsString() == "title")
            keepLast(title, dynamic_cast<RVWPShapeInfo*>(shape), "PFXInteractiveImageWidget: title assigned already");
        else if (type->nsString() == "caption")
            keepLast(description, dynamic_cast<RVWPShapeInfo*>(shape), "PFXInteractiveImageWidget: caption assigned already");
    }
    // One of the three is enough; those missing go into the callout as null.
    if (!line && !title && !description) return;
    Ref<RVSPropertyMap> empty = RVSPropertyMap::make();
    // The group shape exists to carry the callout's box: it has an empty style, no path, and an
    // unrotated geometry made from the box's origin and size.
    Ref<RVDShapeInfo> group = RVDShapeInfo::makeWithContext_geometry_style_pathSource(
        state->rvpContext(), RVDInfoGeometry::makeWithPosition_size_angle(box.origin, box.size),
        RVDShapeStyle::makeWithContext_name_overridePropertyMap_isVariation(state->rvpContext(), "", empty.get(), false), nullptr);
    // Gives null for a missing shape as well as for a shape without geometry, so title and
    // description need no checks of their own.
    auto geometryOf = [](RVWPShapeInfo* shape) {
        return shape && shape->geometry() ? Ref<RVDInfoGeometry>(shape->geometry()) : nullptr;
    };
    // Title and description are taken apart into text storage and geometry, whereas the leader
    // line is handed over as a whole shape.
    media->setResult(HXWInteractiveImageCalloutInfo::
                         makeWithViewScale_contentOffset_groupShape_titleStorage_titleGeometry_descriptionStorage_descriptionGeometry_lineShape(
                             scale, offset, group, title ? Ref<RVWPStorage>(title->containedStorage()) : nullptr, geometryOf(title.get()),
                             description ? Ref<RVWPStorage>(description->containedStorage()) : nullptr,
                             geometryOf(description.get()), line));
}

void PFXInteractiveImageWidgetCalloutType::obRegister(OBRegistry& r) {
    r.def<PFXInteractiveImageWidgetCalloutType, PFXElementReader>("PFXInteractiveImageWidgetCalloutType").factory([] {
        return Ref<OBObject>(make());
    });
}
