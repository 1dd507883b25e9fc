/*
 * Picks a show's format by which JSON file its bundle holds, then hands the parsed top-level
 * object to that format's document and marks it. The choice rests on a file being found, not on
 * its being readable, so a broken file still yields a document, built from a null value.
 */
#include "app/textbook/slideshows/SWXDocumentFactory.h"

#include "app/textbook/slideshows/SWXBundleFiles.h"
#include "app/textbook/slideshows/SWXDocument.h"
#include "app/textbook/slideshows/SWXZinjoDocument.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(SWXDocumentFactory);

namespace {

OBValue topLevelObject(OBBundle* bundle, const std::string& found) {
    if (!bundle || found.empty()) return {};
    return SWXJSONObjectAtPath(SWXBundleFoundFilePath(bundle->bundlePath(), found));
}

}  // namespace

Ref<OBObject> SWXDocumentFactory::createDocumentWithSWXBundle(OBBundle* bundle) {
    const std::string header = bundle ? bundle->pathForResource("header", "json") : std::string();
    // Finding the header settles the format: when it fails to parse, swx.json is not tried as a
    // second choice.
    if (!header.empty()) {
        Ref<SWXZinjoDocument> document = SWXZinjoDocument::makeWithSWXBundle_swxDictionary(bundle, topLevelObject(bundle, header));
        document->setIsLegacy(false);
        return document;
    }
    std::string legacy = bundle ? bundle->pathForResource("swx", "json") : std::string();
    // Reached only when there is no swx.json, so an alpha.json beside it does not win by name
    // order.
    if (legacy.empty() && bundle) legacy = bundle->pathForResource("", "json");
    Ref<SWXDocument> document = SWXDocument::makeWithSWXBundle_swxDictionary(bundle, topLevelObject(bundle, legacy));
    // A null bundle also ends here, as a legacy show without slides.
    document->setIsLegacy(true);
    return document;
}

void SWXDocumentFactory::obRegister(OBRegistry& r) {
    r.def<SWXDocumentFactory, OBObject>("SWXDocumentFactory")
        .classMethod("createDocumentWithSWXBundle:", &SWXDocumentFactory::createDocumentWithSWXBundle)
        .factory({});
    r.protocol(SWXDocumentProtocolName)
        .required<GFSize()>("showSize")
        .required<bool()>("isLooping")
        .required<bool()>("isLegacy")
        .required<void(bool)>("setIsLegacy:");
}
