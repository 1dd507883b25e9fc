/*
 * Applies the link of an anchor inside an SVG to the drawables it encloses. The anchor makes no
 * shape of its own: at its end tag it hands its children's results to the parent state and then
 * sets its link on them.
 */
#include "app/import/drawables/PFXSvgAnchor.h"

#include "app/import/drawables/PFXDrawable.h"
#include "app/import/reader/PFXHtmlEntryMediaState.h"
#include "app/import/reader/PFXHtmlStackEntry.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/infos/RVDDrawableInfo.h"

OB_REGISTERS(PFXSvgAnchor);

bool PFXSvgAnchor::mapStartElementWithState(PFXXmlStreamReaderState* state) {
    PFXHtmlStackEntry* entry = PFXDrawable::currentEntry(state);
    if (!entry) return false;
    _URL = entry->valueForAttribute("href").value_or("");
    return true;
}

void PFXSvgAnchor::mapEndElementWithState(PFXXmlStreamReaderState* state) {
    PFXHtmlEntryMediaState* media = PFXDrawable::currentMediaState(state);
    PFXHtmlEntryMediaState* parent = media ? media->parentEntryMediaState() : nullptr;
    if (!parent) return;
    // Done before the check for an empty link, so drawables under an anchor without an href still
    // reach the parent.
    parent->addChildResultsFromState(media);
    if (_URL.empty()) return;
    for (const auto& child : media->childResults()) {
        // A child's result can also be an array of several drawables; then each drawable in it
        // gets the link.
        if (auto* info = dynamic_cast<RVDDrawableInfo*>(child.second.get())) info->setHyperlinkURL(_URL);
        else if (auto* array = dynamic_cast<PFXResultArray*>(child.second.get()))
            for (const Ref<OBObject>& item : array->items)
                if (auto* each = dynamic_cast<RVDDrawableInfo*>(item.get())) each->setHyperlinkURL(_URL);
    }
}

void PFXSvgAnchor::obRegister(OBRegistry& r) {
    r.def<PFXSvgAnchor, PFXElementReader>("PFXSvgAnchor")
        .ivar("_URL", &PFXSvgAnchor::_URL)
        .property("URL", &PFXSvgAnchor::URL, &PFXSvgAnchor::setURL)
        .factory([] { return Ref<OBObject>(make()); });
}
