/*
 * Runs a drawable element's placement alongside its reader and gives other readers lookups into
 * the reader state. The start call makes a placement of the class the state names and passes the
 * event on, and the end call goes to that same object, so placement() is null until a start has
 * been accepted. The lookups step from state to entry, media state and property set, and answer
 * none at the first missing link. Registration also hands the placement code its transform
 * parsers, so it has to come before transforms are read.
 */
#include "app/import/drawables/PFXDrawable.h"

#include "app/import/drawables/PFXGeometryParsers.h"
#include "app/import/reader/PFXHtmlDocMediaState.h"
#include "app/import/reader/PFXHtmlEntryMediaState.h"
#include "app/import/reader/PFXHtmlStackEntry.h"
#include "app/import/styles/PFXDrawablePlacement.h"
#include "app/import/styles/PFXGraphicStyle.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"

#include <libxml/xmlstring.h>

#include <cmath>
#include <cstdlib>

OB_REGISTERS(PFXDrawable);

bool PFXDrawable::mapStartElementWithState(PFXXmlStreamReaderState* streamState) {
    auto* state = dynamic_cast<PFXHtmlReaderState*>(streamState);
    // A state of another kind is refused before a placement is made, which is why the end call
    // tests for one.
    if (!state) return false;
    // The member is set before the placement's own start runs, so placement() already answers if
    // it is asked during that call.
    mPlacement = PFXDrawablePlacement::makeWithClass_drawable(state->drawablePlacementClass(), this);
    return mPlacement->mapStartElementWithState(state);
}

void PFXDrawable::mapEndElementWithState(PFXXmlStreamReaderState* state) {
    if (mPlacement) mPlacement->mapEndElementWithState(state);
}

PFXDrawablePlacement* PFXDrawable::placement() const { return mPlacement.get(); }

Ref<OBObject> PFXDrawable::placementObject() const { return mPlacement; }

PFXHtmlStackEntry* PFXDrawable::currentEntry(PFXXmlStreamReaderState* state) {
    auto* html = dynamic_cast<PFXHtmlReaderState*>(state);
    return html ? html->currentHtmlStackEntry() : nullptr;
}

PFXHtmlEntryMediaState* PFXDrawable::currentMediaState(PFXXmlStreamReaderState* state) {
    PFXHtmlStackEntry* entry = currentEntry(state);
    return entry ? entry->currentEntryMediaState() : nullptr;
}

const PFSPropertySet* PFXDrawable::propertiesOf(const PFXHtmlEntryMediaState* media) {
    // The answer is a borrowed pointer with no reference taken, so it should not be kept beyond
    // the media state.
    return media ? dynamic_cast<const PFSPropertySet*>(media->propertySet().get()) : nullptr;
}

PFXElementReader* PFXDrawable::parentDrawableReader(PFXHtmlReaderState* state, const PFXHtmlStackEntry* entry) {
    PFXHtmlStackEntry* parent = entry ? entry->parentHtmlStackEntry() : nullptr;
    // The state is read only when the entry has a parent, and must not be null then.
    return parent ? state->drawableReaderForCurrentMediaStateWithStackEntry(parent) : nullptr;
}

bool PFXDrawable::isKindOfClassNamed(const OBObject* object, const char* name) {
    // The class is found by its registered name at run time, so callers need no header for it. An
    // unknown name answers false.
    OBClass* cls = object ? obClassNamed(name) : nullptr;
    return cls && obIsKindOfClass(object, cls);
}

std::optional<std::string> PFXDrawable::packagePathOfReference(PFXHtmlReaderState* state, std::string_view reference,
                                                               const char* what) {
    if (!state || reference.empty()) return std::nullopt;
    return PFXGraphicStyle::packagePathForBookReference(reference, state->entryURI(), what);
}

std::optional<double> PFXDrawable::numberAttribute(const PFXHtmlStackEntry* entry, const char* name) {
    std::optional<std::string> text = entry ? entry->valueForAttribute(name) : std::nullopt;
    if (!text) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text->c_str(), &end);
    // strtod leaves `end` at the start when it finds no number. "12px" gives 12, while "inf" and
    // "nan" parse but fail the finite check.
    return end != text->c_str() && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

std::string PFXDrawable::objectTitleAbove(const PFXHtmlStackEntry* entry) {
    // The walk begins at the parent, so the entry's own title never counts. The nearest object
    // settles it: if that one has no title the answer is "", even when an outer object has one.
    for (const PFXXmlStackEntry* up = entry ? entry->parentEntry() : nullptr; up; up = up->parentEntry())
        if (xmlStrEqual(up->xmlElementName(), BAD_CAST "object")) return up->valueForAttribute("title").value_or("");
    return {};
}

const Ref<OBLog>& PFXDrawable::importLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("folians", "import");
    return log;
}

void PFXDrawable::addStyleToSheet(PFXHtmlReaderState* state, RVSStyle* style) {
    PFXHtmlDocMediaState* document = state ? state->currentHtmlDocMediaState() : nullptr;
    // Without a document or sheet the style is simply not added, and the caller gets no sign of
    // it.
    if (RVSStylesheet* sheet = document ? document->stylesheet() : nullptr) sheet->addStyle(style);
}

void PFXDrawable::obRegister(OBRegistry& r) {
    // The placement sits below this library and reads transforms with its parsers.
    PFXDrawablePlacement::installTransformParsers(
        {[](const std::string& text) { return PFXAffineTransformFromSVGMatrixString(text.c_str()); },
         [](const PFSValueList& values, const PFXHtmlReaderState* state, GFRect bounds) {
             // The parser takes a shared list but the placement passes a plain reference, so the
             // values are copied into a new list for the call.
             return PFXAffineTransformFromCSSTransformList(std::make_shared<PFSValueList>(values), state, bounds);
         },
         [](const std::string& text) { return PFXGeometryFromAffineGeometryString(text.c_str()); }});
    r.def<PFXDrawable, PFXElementReader>("PFXDrawable")
        .adopts("PFXDrawablePlacementVendor")
        .ivar("mPlacement", &PFXDrawable::mPlacement)
        .exposed("placement", &PFXDrawable::placementObject)
        .factory([] { return Ref<OBObject>(make()); });
}
