/*
 * Builds the mail body and subject for shared annotations. An item request records the activity
 * type, then documentString makes a generator, fills it and returns its document. Making and
 * filling are both virtual, so a subclass can change either and keep the rest. The provider also
 * hands itself to the generator as data source and answers for its annotations by index.
 */
#include "app/reader/sharing/DXAnnotationHTMLActivityItemProvider.h"

#include "platform/core/OBRuntime.h"
#include "app/reader/sharing/DXSingleAnnotationHTMLGenerator.h"
#include "app/reader/sharing/VXActivityTypes.h"
#include "platform/core/OBStringFormat.h"

OB_REGISTERS(DXAnnotationHTMLActivityItemProvider);

std::vector<std::string> DXAnnotationHTMLActivityItemProvider::supportedActivityTypes() { return {std::string(VXActivityTypeMail)}; }

OBValue DXAnnotationHTMLActivityItemProvider::activityViewControllerPlaceholderItem(UXActivityViewController*) {
    return OBValue(obClassName(obClass()));
}

Ref<DXAssetHTMLGenerator> DXAnnotationHTMLActivityItemProvider::makeHTMLGenerator() {
    return Ref<DXAssetHTMLGenerator>(DXSingleAnnotationHTMLGenerator::make());
}

void DXAnnotationHTMLActivityItemProvider::populateHTMLGenerator(DXAssetHTMLGenerator* generator) {
    // The base filling runs first and stands even if the cast below fails; only the annotation
    // settings are then left out.
    DXAnnotationActivityItemProviderSource::populateHTMLGenerator(generator);
    auto* annotationGenerator = dynamic_cast<DXSingleAnnotationHTMLGenerator*>(generator);
    if (!annotationGenerator) return;
    annotationGenerator->setCitationsAllowed(areCitationAllowed());
    annotationGenerator->setPaginationDataSource(paginationDataSourceObject());
    annotationGenerator->setDataSource(this);
    annotationGenerator->setAnnotations(annotations());
}

std::string DXAnnotationHTMLActivityItemProvider::documentString() {
    // A new generator is made for each call and its reference is dropped on return, so no settings
    // carry over from one share to the next.
    Ref<DXAssetHTMLGenerator> generator = makeHTMLGenerator();
    populateHTMLGenerator(generator.get());
    return generator->documentString();
}

OBValue DXAnnotationHTMLActivityItemProvider::activityViewController_itemForActivityType(UXActivityViewController*, const std::string& type) {
    // The type is stored before the document is built, so whatever reads it during the filling
    // sees this request and not the one before.
    setActivityType(type);
    return type == VXActivityTypeMail ? OBValue(documentString()) : OBValue();
}

std::string DXAnnotationHTMLActivityItemProvider::activityViewController_subjectForActivityType(UXActivityViewController*, const std::string& type) {
    if (type != VXActivityTypeMail) return {};
    std::string by = author();
    // Without an author the short format is used, so the subject does not end in a bare "by". With
    // the default strings, title "Tides" and author "Ann" give: Excerpt from “Tides” by Ann.
    return by.empty() ? obStringWithFormat(DXShareLocalizedString("Email_Subject_Short", "Excerpt from \u201C%@\u201D"), title())
                      : obStringWithFormat(DXShareLocalizedString("Email_Subject", "Excerpt from \u201C%@\u201D by %@"), title(), by);
}

DXAnnotation* DXAnnotationHTMLActivityItemProvider::annotationHTMLGeneratorAnnotationAtIndex(uint64_t index) {
    // An index past the end, or any index into an empty list, gives null, which the loop in
    // DXAnnotationHTMLGenerator::documentString skips.
    return index < annotations().size() ? annotations()[index].get() : nullptr;
}

void DXAnnotationHTMLActivityItemProvider::obRegister(OBRegistry& r) {
    // The count, annotation and chapter selectors must keep the spelling that
    // DXAnnotationHTMLGenerator::obRegister declares as required for this protocol.
    r.def<DXAnnotationHTMLActivityItemProvider, DXAnnotationActivityItemProviderSource>("DXAnnotationHTMLActivityItemProvider")
        .adopts("VXActivityItemSource")
        .adopts("DXAnnotationHTMLGeneratorDelegate")
        .exposed("activityViewController:subjectForActivityType:", &DXAnnotationHTMLActivityItemProvider::activityViewController_subjectForActivityType)
        .exposed("annotationHTMLGeneratorNumberOfAnnotations", &DXAnnotationHTMLActivityItemProvider::annotationHTMLGeneratorNumberOfAnnotations)
        .exposed("annotationHTMLGeneratorAnnotationAtIndex:", &DXAnnotationHTMLActivityItemProvider::annotationHTMLGeneratorAnnotationAtIndex)
        .exposed("annotationHTMLGeneratorChapterTitleForAnnotation:",
                 &DXAnnotationHTMLActivityItemProvider::annotationHTMLGeneratorChapterTitleForAnnotation);
}
