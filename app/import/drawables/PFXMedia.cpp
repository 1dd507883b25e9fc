/*
 * Turns a video or audio element into a movie info, all of it at the start tag. It resolves the
 * source and poster to paths in the package, builds the info with the placement's geometry, then
 * sets playback options, title and ids around handing it over as the element's result. A reference
 * that can't be resolved does not stop this: the movie is still made, with an empty URL or no
 * poster.
 */
#include "app/import/drawables/PFXMedia.h"

#include "app/import/reader/PFXHtmlEntryMediaState.h"
#include "app/import/reader/PFXHtmlStackEntry.h"
#include "app/textbook/widgets/media/HXWMovieInfo.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/values/RVDMediaStyle.h"

#include <libxml/xmlstring.h>

#include <cmath>
#include <cstdlib>

OB_REGISTERS(PFXMedia);

namespace {

// A negative number is dropped, and so is a NaN, since its comparison with 0 is false; the caller
// then leaves that end of the span unset.
std::optional<double> secondsAttribute(const PFXHtmlStackEntry* entry, const char* name) {
    std::optional<double> value = PFXDrawable::numberAttribute(entry, name);
    return value && *value >= 0 ? value : std::nullopt;
}

}  // namespace

bool PFXMedia::mapStartElementWithState(PFXXmlStreamReaderState* streamState) {
    auto* state = dynamic_cast<PFXHtmlReaderState*>(streamState);
    PFXHtmlStackEntry* entry = currentEntry(state);
    PFXHtmlEntryMediaState* media = currentMediaState(state);
    if (!entry || !media) return false;
    PFXDrawable::mapStartElementWithState(state);

    std::string url, folder;
    if (std::optional<std::string> path = packagePathOfReference(state, entry->valueForAttribute("src").value_or(""), "Media")) {
        folder = state->archive() ? state->archive()->packageFolder() : std::string();
        url = "file://" + (folder.empty() ? "/" + *path : folder + "/" + *path);
    }
    Ref<RVPData> poster;
    if (std::optional<std::string> path = packagePathOfReference(state, entry->valueForAttribute("poster").value_or(""), "Poster")) {
        poster = state->imageDataForUri("/" + *path);
        if (!poster) importLog()->error("Poster '%s' not read: missing or outside the package", *path);
    }

    Ref<RVDInfoGeometry> geometry = mPlacement && mPlacement->infoGeometry() ? mPlacement->infoGeometry() : RVDInfoGeometry::make();
    // No media asset is opened here: the player that opens one comes with the media widgets.
    Ref<HXWMovieInfo> movie = HXWMovieInfo::makeWithContext_geometry_style_movieRemoteURL_loadedAsset(
        state->rvpContext(), geometry, newStyle<RVDMediaStyle>(state, nullptr), url, nullptr);
    const bool audio = xmlStrEqual(entry->xmlElementName(), BAD_CAST "audio");
    // Only the exact value "loop" turns looping on; loop="yes" does not.
    movie->setLoopOption(entry->valueForAttribute("loop").value_or("") == "loop");
    movie->setPosterImageData(poster);
    movie->setAudioOnly(audio);
    // Video takes 0 whatever its controls attribute says; audio takes 1 with controls="controls"
    // and 2 otherwise.
    movie->setControlStyle(!audio ? 0 : entry->valueForAttribute("controls").value_or("") == "controls" ? 1 : 2);
    movie->setUrlForMPMPC(url);
    movie->setPackageFolder(folder);
    if (std::optional<double> start = secondsAttribute(entry, "data-start")) movie->setStartTime(*start);
    if (std::optional<double> end = secondsAttribute(entry, "data-end")) movie->setEndTime(*end);
    if (std::string title = objectTitleAbove(entry); !title.empty())
        movie->setAccessibilityDescription_forKey(title, "container");

    state->setUniqueIdForInfo_fromStackEntry(movie, entry);
    media->setResult(movie);
    if (mPlacement) mPlacement->mapEndElementWithState(state);
    return false;
}

void PFXMedia::obRegister(OBRegistry& r) {
    r.def<PFXMedia, PFXDrawable>("PFXMedia").factory([] { return Ref<OBObject>(make()); });
}
