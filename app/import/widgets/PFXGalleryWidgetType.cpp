/*
 * Turns the typed elements inside a gallery into item objects. When an element starts, its type
 * attribute decides what happens: a caption gets a fresh storage for its text, and an item asks
 * the enclosing widget's bound for admission. Nested elements end first, so when an item ends, its
 * pictures and caption already wait among its child results, where itemOf gathers them. The reader
 * has no fields of its own; what must last from start to end lives in the stack entry and its
 * media state.
 */
#include "app/import/widgets/PFXGalleryWidgetType.h"

#include "app/import/drawables/PFXDrawable.h"
#include "app/import/reader/PFXHtmlEntryMediaState.h"
#include "app/import/reader/PFXHtmlStackEntry.h"
#include "app/import/reader/PFXString.h"
#include "app/import/widgets/PFXGalleryItem2.h"
#include "app/import/widgets/PFXWidgetPartBound.h"
#include "app/textbook/model/HXWPStorage.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/infos/RVDImageInfo.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string_view>

OB_REGISTERS(PFXGalleryWidgetType);

namespace {

// A missing entry or attribute reads as an empty type, which matches none of the names compared
// below. The view borrows the attribute's characters, so it must not outlive them.
std::string_view objectTypeOf(PFXXmlStreamReaderState* state) {
    PFXHtmlStackEntry* entry = PFXDrawable::currentEntry(state);
    const char* type = entry ? entry->xmlValueForAttribute("data-widget-object-type") : nullptr;
    return type ? std::string_view(type) : std::string_view();
}

// "x y width height": exactly four finite numbers, else none.
std::optional<GFRect> cropRectOf(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    double values[4];
    const char* at = text->c_str();
    for (double& value : values) {
        char* end = nullptr;
        value = std::strtod(at, &end);
        // strtod leaves end where it began when it finds no number, as for the fourth value of "10
        // 20 300". It also accepts "nan" and "inf", hence the finite check.
        if (end == at || !std::isfinite(value)) return std::nullopt;
        at = end;
    }
    while (*at == ' ' || *at == '\t' || *at == '\n' || *at == '\r') ++at;
    // Text after the fourth number voids the whole crop: "10 20 300 200 5" gives none, not its
    // first four numbers.
    if (*at) return std::nullopt;
    return GFRect{{GFFloat(values[0]), GFFloat(values[1])}, {GFFloat(values[2]), GFFloat(values[3])}};
}

// The crop of an image thinned by `scale`: the smallest integral rectangle around it scaled.
GFRect thinnedCrop(GFRect crop, double scale) {
    // The edges are rounded outwards, not the size. At scale 0.25, "10 20 300 200" spans 2.5 to
    // 77.5 across and 5 to 55 down, giving x 2, y 5, width 76, height 50. Scaling the width alone
    // would give 75 and stop at 77, short of the right edge.
    const double x = std::floor(crop.origin.x * scale), y = std::floor(crop.origin.y * scale);
    const double right = std::ceil((crop.origin.x + crop.size.width) * scale);
    const double bottom = std::ceil((crop.origin.y + crop.size.height) * scale);
    return {{GFFloat(x), GFFloat(y)}, {GFFloat(right - x), GFFloat(bottom - y)}};
}

// Sorts the finished children into an item by type and class. A missing or malformed crop becomes
// the zero rectangle and does not cost the item its place; a missing full-size picture does.
Ref<PFXGalleryItem2> itemOf(PFXHtmlReaderState* state, PFXHtmlStackEntry* entry, PFXHtmlEntryMediaState* media) {
    GFRect crop = cropRectOf(entry->valueForAttribute("data-gallery-item-fullscreen-crop-rect")).value_or(GFRect{});
    Ref<PFXGalleryItem2> item = PFXGalleryItem2::make();
    for (const auto& child : media->childResults()) {
        PFXString* type = media->xmlAttributeValueForResult(child.second.get(), "data-widget-object-type");
        auto* image = dynamic_cast<RVDImageInfo*>(child.second.get());
        if (type && type->nsString() == "gallery-fullscreen" && image) {
            item->setFullres(Ref<RVPData>(image->imageData()));
            item->setAccessibilityDescriptions(image->accessibilityDescriptions());
        } else if (type && type->nsString() == "gallery-thumb" && image) {
            item->setThumbnail(Ref<RVPData>(image->imageData()));
        } else if (auto* caption = dynamic_cast<HXWPStorage*>(child.second.get()); !type && caption) {
            item->setCaption(Ref<HXWPStorage>(caption));
        }
    }
    if (!item->fullres()) return nullptr;
    const double scale = state->thinningScaleForImageData(item->fullres());
    // The crop was written for the picture before thinning, so it shrinks by the same scale. A
    // scale of 1, of zero or below, or above 1 leaves it as read.
    if (scale > 1) OB_REPORT("-[PFXGalleryWidgetType mapEndElementWithState:]", "thinning scale is going the wrong way");
    else if (scale < 1 && scale > 0) crop = thinnedCrop(crop, scale);
    item->setFullresCropRect(crop);
    return item;
}

}  // namespace

bool PFXGalleryWidgetType::mapStartElementWithState(PFXXmlStreamReaderState* streamState) {
    auto* state = dynamic_cast<PFXHtmlReaderState*>(streamState);
    PFXHtmlEntryMediaState* media = PFXDrawable::currentMediaState(state);
    if (!media) return false;
    const std::string_view type = objectTypeOf(state);
    if (type == "caption") {
        PFXHtmlDocMediaState* document = state->currentHtmlDocMediaState();
        // Text inside the caption goes to this storage, which mapEndElementWithState then hands up
        // as the caption's result.
        media->setOverriddenStorage(HXWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle(
            state->rvpContext(), "", RVWPStorageKindTextBox, document ? document->stylesheet() : nullptr));
    } else if (type == "gallery-item") {
        // A refusal by the bound is returned as false; an item with no bound above it is admitted.
        if (PFXWidgetPartBound* bound = PFXWidgetPartBound::boundAbove(state, "Gallery items"))
            return bound->admitPart("Gallery items", state);
    }
    return true;
}

void PFXGalleryWidgetType::mapEndElementWithState(PFXXmlStreamReaderState* streamState) {
    auto* state = dynamic_cast<PFXHtmlReaderState*>(streamState);
    PFXHtmlStackEntry* entry = PFXDrawable::currentEntry(state);
    PFXHtmlEntryMediaState* media = PFXDrawable::currentMediaState(state);
    if (!entry || !media) return;
    const std::string_view type = objectTypeOf(state);
    // An item without child results sets no result at all, while one with children but no
    // full-size picture sets a null one.
    if (type == "caption") media->setResult(media->storage());
    else if (type == "gallery-item" && media->childResultCount() > 0) media->setResult(itemOf(state, entry, media));
}

void PFXGalleryWidgetType::obRegister(OBRegistry& r) {
    r.def<PFXGalleryWidgetType, PFXElementReader>("PFXGalleryWidgetType").factory([] { return Ref<OBObject>(make()); });
}
