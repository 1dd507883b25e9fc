/*
 * Decides where each drawable of a glossary entry ends up and drops pictures that do not decode.
 * When a drawable's element ends, mapEndElementWithState first clears an undecodable result and
 * then runs the base class, which hands the drawables it does not attach itself to
 * mapNonChildResults_withState. mapNonChildPlacementModeWithState sets the mode that step depends
 * on, and floating infos go to the body held by the glossary state.
 */
#include "app/import/textbook/PFQWGlossaryDrawablePlacement.h"

#include "app/import/css/PFSUtilities.h"
#include "app/import/reader/PFXBlock.h"
#include "app/import/reader/PFXHtmlReaderState.h"
#include "app/import/textbook/PFQWGlossaryState.h"
#include "app/textbook/glossary/HXModelGlossaryEntryBody.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFImage.h"
#include "platform/draw/GFImageLimits.h"
#include "platform/frameworks/rvreading/infos/RVDImageInfo.h"
#include "platform/frameworks/rvreading/infos/RVDInfo.h"

OB_REGISTERS(PFQWGlossaryDrawablePlacement);

namespace {

const OBLog& importLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("folians", "import");
    return *log;
}

PFXHtmlEntryMediaState* mediaStateOf(const PFXHtmlStackEntry* entry) {
    return entry ? entry->currentEntryMediaState() : nullptr;
}

// "position" holding exactly the one identifier "absolute".
bool isAbsolutelyPositioned(const PFXHtmlStackEntry* entry) {
    // The property set is filled on demand, so this has to run before it is read.
    entry->loadPropertiesIfNecessary();
    PFXHtmlEntryMediaState* media = mediaStateOf(entry);
    const auto* set = media ? dynamic_cast<const PFSPropertySet*>(media->propertySet().get()) : nullptr;
    const PFSValueListRef* values = set ? set->valueForProperty("position") : nullptr;
    // Each test guards the dereference that follows: no property, a null list, more or fewer than
    // one value, a null value. "absolute" with a second value beside it therefore does not count.
    if (!values || !*values || (*values)->size() != 1 || !(**values)[0]) return false;
    const std::string* identifier = PFSUtilities::identValueOrNilFromPair(*(**values)[0]);
    return identifier && *identifier == "absolute";
}

// The stored pixel size is read without decoding; one the drawing layer would refuse counts as undecodable.
bool decodes(const RVDImageInfo* image) {
    const RVPData* data = image->imageData();
    size_t width = 0, height = 0;
    if (!data || !GFImage::pixelSizeOfData(data->data(), &width, &height)) return false;
    // The product is widened to 64 bits so that the area cannot wrap where size_t has only 32.
    return width > 0 && height > 0 && width <= GFImageMaximumPixelSide && height <= GFImageMaximumPixelSide &&
           uint64_t(width) * height <= GFImageMaximumPixelCount;
}

}  // namespace

Ref<PFQWGlossaryDrawablePlacement> PFQWGlossaryDrawablePlacement::makeWithDrawable(PFXDrawablePlacementVendor* drawable) {
    return adopt(new PFQWGlossaryDrawablePlacement(drawable));
}

void PFQWGlossaryDrawablePlacement::mapNonChildPlacementModeWithState(PFXHtmlReaderState* state) {
    // A surrounding block wins over everything else: a table with "position: absolute" inside a
    // paragraph still stays inline.
    if (state->ancestorEntryWithReaderClass<PFXBlock>()) {
        setMode(kModeInline);
        return;
    }
    PFXHtmlStackEntry* entry = state->currentHtmlStackEntry();
    const bool table = entry && xmlStrEqual(entry->xmlElementName(), BAD_CAST "table");
    // An image outside a block floats, and so does a drawable without a current entry, since
    // neither counts as a table; a table floats only through the position test.
    setMode(!table || isAbsolutelyPositioned(entry) ? kModeFloating : kModeInline);
}

void PFQWGlossaryDrawablePlacement::addFloatingDrawable_withState(OBObject* drawable, PFXHtmlReaderState* state) const {
    auto* glossary = dynamic_cast<PFQWGlossaryState*>(state);
    HXModelGlossaryEntryBody* body = glossary ? glossary->entryBody() : nullptr;
    // Nothing is added without a glossary state and its body, or for an object that is not a
    // drawable info.
    if (body && dynamic_cast<RVDInfo*>(drawable)) body->addFloatingInfo(drawable);
}

void PFQWGlossaryDrawablePlacement::mapNonChildResults_withState(const std::vector<Ref<OBObject>>& infos,
                                                                 PFXHtmlReaderState* state) {
    // The base hands over every mode it does not attach itself; only floating ones belong to the entry.
    if (mode() != kModeFloating) return;
    for (const Ref<OBObject>& info : infos) addFloatingDrawable_withState(info.get(), state);
}

void PFQWGlossaryDrawablePlacement::mapEndElementWithState(PFXXmlStreamReaderState* streamState) {
    auto* state = dynamic_cast<PFXHtmlReaderState*>(streamState);
    PFXHtmlEntryMediaState* media = mediaStateOf(state ? state->currentHtmlStackEntry() : nullptr);
    const auto* image = media ? dynamic_cast<const RVDImageInfo*>(media->result().get()) : nullptr;
    // This has to come before the base call below, which places the result: clearing it now keeps
    // the picture out of the text and the floating infos alike. Results that are not images pass
    // untouched.
    if (image && !decodes(image)) {
        importLog().info("A glossary picture that does not decode is left out");
        media->setResult(nullptr);
    }
    PFXDrawablePlacement::mapEndElementWithState(streamState);
}

void PFQWGlossaryDrawablePlacement::obRegister(OBRegistry& r) {
    using C = PFQWGlossaryDrawablePlacement;
    r.def<C, PFXDrawablePlacement>("PFQWGlossaryDrawablePlacement")
        .factory([] { return Ref<OBObject>(makeWithDrawable(nullptr)); })
        .exposed("addFloatingDrawable:withState:", &C::addFloatingDrawable_withState)
        .exposed("mapNonChildPlacementModeWithState:", &C::mapNonChildPlacementModeWithState)
        .exposed("mapNonChildResults:withState:", &C::mapNonChildResults_withState);
}
