/*
 * Gives tall link rows of a structured store page their own cell configuration class and
 * placeholder artwork; other items get exactly what the superclass answers. One override picks the
 * class and another fills in the configuration, and each sends its own selector on to the
 * superclass.
 */
#include "FLStructuredPageGroupedTableDataSource.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storeui/VUCellConfiguration.h"
#include "platform/frameworks/storeui/VUStructuredPage.h"
#include "platform/ui/UXImage.h"

OB_REGISTERS(FLStructuredPageGroupedTableDataSource);

namespace {
bool isTallLink(VUStructuredPageItem* item) { return item && item->itemType() == FLStructuredPageTallLinkItemType; }
}  // namespace

OBClass* FLStructuredPageGroupedTableDataSource::impl_classForItem(VUStructuredPageItem* item) {
    // The class is looked up by name at run time, so when none is registered under it the row
    // falls back to the superclass's choice instead of getting null.
    if (isTallLink(item))
        if (OBClass* tall = obClassNamed("VUTallLinkCellConfiguration")) return tall;
    return obSendSuper<OBClass*>(this, obClassOf<VUStructuredPageGroupedTableDataSource>(), OB_SEL("cellConfigurationClassForItem:"), item);
}

Ref<VUCellConfiguration> FLStructuredPageGroupedTableDataSource::impl_configurationFor(int64_t index, VUStructuredPageItem* item) {
    Ref<VUCellConfiguration> configuration = obSendSuper<Ref<VUCellConfiguration>>(
        this, obClassOf<VUStructuredPageGroupedTableDataSource>(), OB_SEL("cellConfigurationForIndex:item:"), index, item);
    VUCellConfigurationContext* context = configuration ? configuration->context() : nullptr;
    // A placeholder already on the context is kept, and a null configuration goes back to the
    // caller as it is.
    if (!isTallLink(item) || !context || context->placeholderImage()) return configuration;
    // Without the image the configuration is still returned, only with no placeholder.
    if (Ref<UXImage> placeholder = UXImage::imageNamed("PlaceholderNormal.png"))
        context->setPlaceholderImage(UXImage::imageWithGFImage(placeholder->renderedImageForSize({58, 88})).get());
    return configuration;
}

void FLStructuredPageGroupedTableDataSource::obRegister(OBRegistry& r) {
    r.def<FLStructuredPageGroupedTableDataSource, VUStructuredPageGroupedTableDataSource>("FLStructuredPageGroupedTableDataSource")
        .factory([] { return Ref<OBObject>(adopt(new FLStructuredPageGroupedTableDataSource())); })
        .dispatched("cellConfigurationClassForItem:", &FLStructuredPageGroupedTableDataSource::impl_classForItem)
        .dispatched("cellConfigurationForIndex:item:", &FLStructuredPageGroupedTableDataSource::impl_configurationFor);
}
