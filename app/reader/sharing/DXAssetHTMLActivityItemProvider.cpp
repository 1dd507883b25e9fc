/*
 * Answers a mail share with an HTML body and a plain subject. The body comes from a generator that
 * the base class fills with the book's facts; the subject is formatted from the title alone.
 */
#include "app/reader/sharing/DXAssetHTMLActivityItemProvider.h"

#include "platform/core/OBRuntime.h"
#include "app/reader/sharing/VXActivityTypes.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/vxcommoncore/DXAssetHTMLGenerator.h"

OB_REGISTERS(DXAssetHTMLActivityItemProvider);

std::vector<std::string> DXAssetHTMLActivityItemProvider::supportedActivityTypes() { return {std::string(VXActivityTypeMail)}; }

OBValue DXAssetHTMLActivityItemProvider::activityViewController_itemForActivityType(UXActivityViewController*, const std::string& type) {
    // Stored before the type check, so a refused type is remembered as the current one too.
    setActivityType(type);
    if (type != VXActivityTypeMail) return {};
    // A new generator for each request, so nothing is carried over from an earlier share.
    Ref<DXAssetHTMLGenerator> generator = DXAssetHTMLGenerator::make();
    populateHTMLGenerator(generator.get());
    return OBValue(generator->documentString());
}

std::string DXAssetHTMLActivityItemProvider::activityViewController_subjectForActivityType(UXActivityViewController*, const std::string& type) {
    if (type != VXActivityTypeMail) return {};
    // The title goes in unescaped because a subject is not HTML: with the default format, Emma
    // gives "Check out “Emma”".
    return obStringWithFormat(DXShareLocalizedString("Email_Check_Out_Title", "Check out \u201C%@\u201D"), title());
}

void DXAssetHTMLActivityItemProvider::obRegister(OBRegistry& r) {
    r.def<DXAssetHTMLActivityItemProvider, DXAssetActivityItemProviderSource>("DXAssetHTMLActivityItemProvider")
        .adopts("VXActivityItemSource")
        .exposed("activityViewController:subjectForActivityType:", &DXAssetHTMLActivityItemProvider::activityViewController_subjectForActivityType);
}
