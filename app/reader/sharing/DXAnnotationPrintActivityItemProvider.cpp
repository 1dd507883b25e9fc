/*
 * Offers the inherited annotation document for printing, wrapped in a print formatter. The parent
 * does all the making and filling of the generator; only the accepted type and the wrapping differ
 * here. The parent's subject method answers mail alone, so it gives an empty subject for print.
 */
#include "app/reader/sharing/DXAnnotationPrintActivityItemProvider.h"

#include "platform/core/OBRuntime.h"
#include "app/reader/sharing/DXSingleAnnotationHTMLGenerator.h"
#include "app/reader/sharing/VXActivityTypes.h"
#include "platform/frameworks/vxcommoncore/DXAssetHTMLGenerator.h"
#include "platform/ui/UXMarkupTextPrintFormatter.h"

OB_REGISTERS(DXAnnotationPrintActivityItemProvider);

std::vector<std::string> DXAnnotationPrintActivityItemProvider::supportedActivityTypes() { return {std::string(VXActivityTypePrint)}; }

OBValue DXAnnotationPrintActivityItemProvider::activityViewControllerPlaceholderItem(UXActivityViewController*) {
    return OBValue(UXMarkupTextPrintFormatter::initWithMarkupText(""));
}

OBValue DXAnnotationPrintActivityItemProvider::activityViewController_itemForActivityType(UXActivityViewController*, const std::string& type) {
    setActivityType(type);
    // Only the chosen branch runs, so no document is built for other types.
    return type == VXActivityTypePrint ? OBValue(UXMarkupTextPrintFormatter::initWithMarkupText(documentString())) : OBValue();
}

void DXAnnotationPrintActivityItemProvider::obRegister(OBRegistry& r) {
    r.def<DXAnnotationPrintActivityItemProvider, DXAnnotationHTMLActivityItemProvider>("DXAnnotationPrintActivityItemProvider");
}
