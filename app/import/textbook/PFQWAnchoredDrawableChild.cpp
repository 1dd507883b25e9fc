/*
 * Turns the child results of a closing part into the part's own result, separately for each
 * layout. The generic fallthrough reader runs first at both tags, so the children's results are in
 * when the end handler looks at them. The paginated state then passes on a lone child result,
 * while a reader that is also a PFQWGutter packs the flow state's two results into one
 * description.
 */
#include "app/import/textbook/PFQWAnchoredDrawableChild.h"

#include "app/import/styles/PFXDrawablePlacement.h"
#include "app/import/styles/PFXStyleUtilities.h"
#include "app/import/textbook/PFQWContentState.h"
#include "app/import/textbook/PFQWGutter.h"
#include "app/import/textbook/PFQWGutterDescription.h"
#include "app/import/textbook/PFQWStackEntry.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFQWAnchoredDrawableChild);

namespace {

// The gutter element's description for the flow layout; none without a geometry, an image or a style.
Ref<PFQWGutterDescription> gutterDescription(PFQWStackEntry* entry) {
    PFQWEntryOrientationState* flow = entry->flowState();
    // The count is the only bar here: geometry, image and style are each set only if found, so a
    // caller must test the fields it needs.
    if (!flow || flow->childResultCount() != 2) return nullptr;
    Ref<PFQWGutterDescription> description = PFQWGutterDescription::make();
    entry->loadPropertiesIfNecessary();
    description->properties = Ref<PFSPropertySet>(dynamic_cast<PFSPropertySet*>(flow->propertySet().get()));
    const auto parse = PFXDrawablePlacement::transformParsers().affineGeometry;
    std::optional<std::string> geometry = entry->valueForAttribute("data-geometry");
    if (geometry && parse) description->geometry = parse(*geometry);
    if (std::optional<std::string> order = entry->valueForAttribute("data-gutter-order"))
        description->gutterOrder = PFXStyleUtilities::integerValue(*order);
    // The kind of each result decides its field, not its position; of two images the later one
    // would stay and the style remain unset.
    for (const auto& child : flow->childResults()) {
        if (auto* image = dynamic_cast<RVDImageInfo*>(child.second.get())) description->image = Ref<RVDImageInfo>(image);
        if (auto* style = dynamic_cast<RVSStyle*>(child.second.get())) description->paragraphStyle = Ref<RVSStyle>(style);
    }
    return description;
}

}  // namespace

bool PFQWAnchoredDrawableChild::mapStartElementWithState(PFXXmlStreamReaderState* state) {
    PFXFallthroughReader::mapStartElementWithState(state);
    // The generic reader's own answer is dropped, so the part is accepted in every case.
    return true;
}

void PFQWAnchoredDrawableChild::mapEndElementWithState(PFXXmlStreamReaderState* state) {
    PFXFallthroughReader::mapEndElementWithState(state);
    auto* content = dynamic_cast<PFQWContentState*>(state);
    auto* entry = content ? dynamic_cast<PFQWStackEntry*>(content->currentHtmlStackEntry()) : nullptr;
    if (!entry) return;
    if (PFQWEntryOrientationState* paginated = entry->paginatedState(); paginated && paginated->childResultCount() == 1)
        paginated->setResult(Ref<OBObject>(paginated->childResultAtIndex(0)));
    // A description is returned only when flowState() was non-null, so the state needs no second
    // test here.
    if (dynamic_cast<PFQWGutter*>(this))
        if (Ref<PFQWGutterDescription> description = gutterDescription(entry)) entry->flowState()->setResult(description);
}

void PFQWAnchoredDrawableChild::obRegister(OBRegistry& r) {
    r.def<PFQWAnchoredDrawableChild, PFXFallthroughReader>("PFQWAnchoredDrawableChild").factory([] {
        return Ref<OBObject>(make());
    });
}
