/*
 * Prints the annotations by wrapping the inherited HTML document in a print formatter. An item
 * request records the activity type and then builds the document. The filling step is overridden
 * so that the parent fills the generator first and the print settings are applied last.
 */
#include "app/reader/sharing/DXAnnotationGroupPrintActivityItemProvider.h"

#include "platform/core/OBRuntime.h"
#include "app/reader/sharing/DXSingleAnnotationHTMLGenerator.h"
#include "app/reader/sharing/VXActivityTypes.h"
#include "platform/frameworks/vxcommoncore/DXAssetHTMLGenerator.h"
#include "platform/ui/UXMarkupTextPrintFormatter.h"

OB_REGISTERS(DXAnnotationGroupPrintActivityItemProvider);

std::vector<std::string> DXAnnotationGroupPrintActivityItemProvider::supportedActivityTypes() { return {std::string(VXActivityTypePrint)}; }

OBValue DXAnnotationGroupPrintActivityItemProvider::activityViewControllerPlaceholderItem(UXActivityViewController*) {
    return OBValue(UXMarkupTextPrintFormatter::initWithMarkupText(""));
}

OBValue DXAnnotationGroupPrintActivityItemProvider::activityViewController_itemForActivityType(UXActivityViewController*, const std::string& type) {
    setActivityType(type);
    // The document is built only for print; another type gets an empty value.
    return type == VXActivityTypePrint ? OBValue(UXMarkupTextPrintFormatter::initWithMarkupText(documentString())) : OBValue();
}
void DXAnnotationGroupPrintActivityItemProvider::populateHTMLGenerator(DXAssetHTMLGenerator* generator) {
    DXAnnotationGroupHTMLActivityItemProvider::populateHTMLGenerator(generator);
    // The quoting switch belongs to this generator class, so a generator of another class skips it
    // and still gets the print flag below.
    if (auto* group = dynamic_cast<DXSingleAnnotationHTMLGenerator*>(generator)) group->setCitationsAllowed(false);
    generator->setForPrint(true);
}

void DXAnnotationGroupPrintActivityItemProvider::obRegister(OBRegistry& r) {
    r.def<DXAnnotationGroupPrintActivityItemProvider, DXAnnotationGroupHTMLActivityItemProvider>("DXAnnotationGroupPrintActivityItemProvider");
}
