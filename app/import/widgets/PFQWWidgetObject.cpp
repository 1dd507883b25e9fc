/*
 * Hands a widget object to the reader its kind calls for, once PFXWidgetObject has admitted the
 * widget. The inherited delegating reader does the choosing; this class supplies the attribute
 * name and the table of kinds.
 */
#include "app/import/widgets/PFQWWidgetObject.h"

#include "app/import/widgets/PFQWDrawablesWidget.h"
#include "app/import/widgets/PFQWDualGalleryWidget.h"
#include "app/import/widgets/PFQWDualReviewWidget.h"
#include "app/import/widgets/PFQWDualSceneWidget.h"
#include "app/import/widgets/PFQWDualShowdeckWidget.h"
#include "app/import/widgets/PFQWDualViewport.h"
#include "app/import/widgets/PFQWDualVisualDictionaryWidget.h"
#include "app/import/widgets/PFQWDualWebWidget.h"
#include "app/import/widgets/PFXWidgetObject.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFQWWidgetObject);

bool PFQWWidgetObject::mapStartElementWithState(PFXXmlStreamReaderState* state) {
    // Admission is asked first: a refusal returns false before the delegating start runs, so a
    // refused widget reaches no delegate.
    return PFXWidgetObject::admitsWidget(state) && PFXClassMapDelegatingReader::mapStartElementWithState(state);
}

const PFXClassMapDelegatingReader::DelegateMap* PFQWWidgetObject::delegateMap() const {
    // A function-local static: built once, complete before any thread sees it.
    static const DelegateMap map = [] {
        // The keys are character pointers, which a map would by default order by address; xmlLess
        // is given so that a value from the document can match a literal.
        DelegateMap readers(&PFXClassMapDelegatingReader::xmlLess);
        // The one entry without a dual reader, since a frame goes into the paginated body alone.
        readers.emplace(BAD_CAST "frame", &pfxReaderClass<PFQWDrawablesWidget>);
        readers.emplace(BAD_CAST "gallery", &pfxReaderClass<PFQWDualGalleryWidget>);
        readers.emplace(BAD_CAST "showdeck", &pfxReaderClass<PFQWDualShowdeckWidget>);
        readers.emplace(BAD_CAST "review", &pfxReaderClass<PFQWDualReviewWidget>);
        readers.emplace(BAD_CAST "3D", &pfxReaderClass<PFQWDualSceneWidget>);
        readers.emplace(BAD_CAST "html", &pfxReaderClass<PFQWDualWebWidget>);
        readers.emplace(BAD_CAST "interactive-image", &pfxReaderClass<PFQWDualVisualDictionaryWidget>);
        readers.emplace(BAD_CAST "viewport", &pfxReaderClass<PFQWDualViewport>);
        return readers;
    }();
    return &map;
}

void PFQWWidgetObject::obRegister(OBRegistry& r) {
    r.def<PFQWWidgetObject, PFXClassMapDelegatingReader>("PFQWWidgetObject").factory([] { return Ref<OBObject>(make()); });
}
