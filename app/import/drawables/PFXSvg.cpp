/*
 * Collects the drawables read inside an svg into one result and passes the svg's own title and
 * link down to them. The link is taken at the start tag and kept until the end tag, when the
 * children's results are known. A single drawable child becomes the result as it is; several go
 * through the group reader's helper with this placement.
 */
#include "app/import/drawables/PFXSvg.h"

#include "app/import/drawables/PFXGroup.h"
#include "app/import/reader/PFXHtmlEntryMediaState.h"
#include "app/import/reader/PFXHtmlStackEntry.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/infos/RVDDrawableInfo.h"

OB_REGISTERS(PFXSvg);

bool PFXSvg::mapStartElementWithState(PFXXmlStreamReaderState* state) {
    PFXHtmlStackEntry* entry = currentEntry(state);
    if (!entry) return false;
    _URL = entry->valueForAttribute("href").value_or("");
    return PFXDrawable::mapStartElementWithState(state);
}

void PFXSvg::mapEndElementWithState(PFXXmlStreamReaderState* streamState) {
    auto* state = dynamic_cast<PFXHtmlReaderState*>(streamState);
    PFXHtmlStackEntry* entry = currentEntry(state);
    PFXHtmlEntryMediaState* media = currentMediaState(state);
    if (!entry || !media) return;
    const bool inWidget = state->isInsideWidget();
    auto treat = [&](RVDDrawableInfo* info) {
        _addAlternateDescription_toChildInfo(media->altDesc(), info);
        _addURLToChildInfo(info);
        if (inWidget) entry->addChildAttributesToParentForResult(Ref<OBObject>(info));
    };
    const auto& children = media->childResults();
    if (children.size() == 1) {
        // A lone child that is no drawable is not taken as the result.
        if (auto* info = dynamic_cast<RVDDrawableInfo*>(children.front().second.get())) {
            media->setResult(children.front().second);
            treat(info);
        }
    } else {
        // Having no children leads here too, with an empty list. Children that are not drawables
        // are skipped.
        std::vector<Ref<OBObject>> infos;
        for (const auto& child : children)
            if (auto* info = dynamic_cast<RVDDrawableInfo*>(child.second.get())) {
                treat(info);
                infos.push_back(child.second);
            }
        media->setResult(PFXGroup::resultOfInfos_placement_readerState(std::move(infos), mPlacement.get(), state));
    }
    PFXDrawable::mapEndElementWithState(state);
}

void PFXSvg::_addAlternateDescription_toChildInfo(const std::string& description, RVDDrawableInfo* info) const {
    if (info && !description.empty()) info->setAccessibilityDescription_forKey(description, "siblingTitle");
}

// Runs after the children have ended, so an svg with an href overrides a link that an anchor
// inside it has set; without one, that link stays.
void PFXSvg::_addURLToChildInfo(RVDDrawableInfo* info) const {
    if (info && !_URL.empty()) info->setHyperlinkURL(_URL);
}

void PFXSvg::obRegister(OBRegistry& r) {
    r.def<PFXSvg, PFXDrawable>("PFXSvg")
        .ivar("_URL", &PFXSvg::_URL)
        .property("URL", &PFXSvg::URL, &PFXSvg::setURL)
        .factory([] { return Ref<OBObject>(make()); });
}
