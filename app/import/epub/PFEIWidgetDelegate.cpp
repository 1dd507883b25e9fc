/*
 * Supplies the table from which the base class picks a reader class for a widget, and registers
 * the delegate under its name with a factory.
 */
#include "app/import/epub/PFEIWidgetDelegate.h"

#include "app/import/epub/PFEIFrame.h"
#include "app/import/epub/PFEIGallery.h"
#include "app/import/epub/PFEIViewport.h"
#include "app/import/epub/PFEIWeb.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFEIWidgetDelegate);

const PFXClassMapDelegatingReader::DelegateMap* PFEIWidgetDelegate::delegateMap() const {
    // Built on the first call and shared by every delegate afterwards. The keys are character
    // pointers, so the map is given xmlLess to order them.
    static const DelegateMap map({{BAD_CAST "gallery", &pfxReaderClass<PFEIGallery>},
                                  {BAD_CAST "frame", &pfxReaderClass<PFEIFrame>},
                                  {BAD_CAST "html", &pfxReaderClass<PFEIWeb>},
                                  {BAD_CAST "viewport", &pfxReaderClass<PFEIViewport>}},
                                 &xmlLess);
    return &map;
}

void PFEIWidgetDelegate::obRegister(OBRegistry& r) {
    r.def<PFEIWidgetDelegate, PFXClassMapDelegatingReader>("PFEIWidgetDelegate")
        .factory([] { return Ref<OBObject>(make()); });
}
