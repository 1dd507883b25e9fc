/*
 * Hands a widget `object` element to the reader for its kind, after counting it against the
 * document's bound. mapStartElementWithState asks admitsWidget first and then leaves the choice to
 * the base class, which works from the attribute named by keyXmlAttributeName and the table in
 * delegateMap. The count is kept in the reader state, so widgets read with the same state share
 * one bound.
 */
#include "app/import/widgets/PFXWidgetObject.h"

#include "app/import/drawables/PFXViewport.h"
#include "app/import/widgets/PFXDrawablesWidget.h"
#include "app/import/widgets/PFXGalleryWidget.h"
#include "app/import/widgets/PFXInteractiveImageWidget.h"
#include "app/import/widgets/PFXReviewWidget.h"
#include "app/import/widgets/PFXSceneWidget.h"
#include "app/import/widgets/PFXShowdeckWidget.h"
#include "app/import/widgets/PFXWebWidget.h"

#include "app/import/drawables/PFXDrawable.h"
#include "app/import/reader/PFXHtmlReaderState.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFXWidgetObject);

bool PFXWidgetObject::admitsWidget(PFXXmlStreamReaderState* streamState) {
    auto* state = dynamic_cast<PFXHtmlReaderState*>(streamState);
    // Another kind of state keeps no widget count, so the widget is admitted unbounded.
    if (!state) return true;
    // Counting and asking are one step, so ask once per widget element. Refused widgets count too,
    // which is why the count equals the bound plus one a single time and the message is not
    // repeated.
    const uint64_t count = state->countWidget();
    if (count <= PFXHtmlReaderState::kMaximumWidgets) return true;
    if (count == PFXHtmlReaderState::kMaximumWidgets + 1)
        PFXDrawable::importLog()->error("Widgets past the first %llu of '%s' not read", PFXHtmlReaderState::kMaximumWidgets,
                                        state->entryURI());
    return false;
}

bool PFXWidgetObject::mapStartElementWithState(PFXXmlStreamReaderState* state) {
    // The count runs before the type is looked up, so a widget of an unknown kind uses up the
    // bound as well.
    return admitsWidget(state) && PFXClassMapDelegatingReader::mapStartElementWithState(state);
}

const PFXClassMapDelegatingReader::DelegateMap* PFXWidgetObject::delegateMap() const {
    // A function-local static: built once, complete before any thread sees it.
    static const DelegateMap map = [] {
        // Keys match by exact case: "gallery" finds a reader, "Gallery" does not.
        DelegateMap readers(&PFXClassMapDelegatingReader::xmlLess);
        readers.emplace(BAD_CAST "frame", &pfxReaderClass<PFXDrawablesWidget>);
        readers.emplace(BAD_CAST "gallery", &pfxReaderClass<PFXGalleryWidget>);
        readers.emplace(BAD_CAST "showdeck", &pfxReaderClass<PFXShowdeckWidget>);
        readers.emplace(BAD_CAST "review", &pfxReaderClass<PFXReviewWidget>);
        readers.emplace(BAD_CAST "3D", &pfxReaderClass<PFXSceneWidget>);
        readers.emplace(BAD_CAST "html", &pfxReaderClass<PFXWebWidget>);
        readers.emplace(BAD_CAST "interactive-image", &pfxReaderClass<PFXInteractiveImageWidget>);
        readers.emplace(BAD_CAST "viewport", &pfxReaderClass<PFXViewport>);
        return readers;
    }();
    return &map;
}

void PFXWidgetObject::obRegister(OBRegistry& r) {
    r.def<PFXWidgetObject, PFXClassMapDelegatingReader>("PFXWidgetObject").factory([] { return Ref<OBObject>(make()); });
}
