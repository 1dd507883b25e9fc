#pragma once
// Serves mail: the HTML document of one annotation, and the subject; it answers the notes generator too.

#include "app/reader/sharing/DXAnnotationActivityItemProviderSource.h"
#include "app/reader/sharing/DXAnnotationHTMLGeneratorDelegate.h"

class DXAssetHTMLGenerator;

class DXAnnotationHTMLActivityItemProvider : public DXAnnotationActivityItemProviderSource, public DXAnnotationHTMLGeneratorDelegate {
public:
    std::vector<std::string> supportedActivityTypes() override;
    OBValue activityViewControllerPlaceholderItem(UXActivityViewController*) override;
    OBValue activityViewController_itemForActivityType(UXActivityViewController*, const std::string& type) override;
    std::string activityViewController_subjectForActivityType(UXActivityViewController*, const std::string& type) override;
    // The book's facts, then the annotations, the quoting flag and the open book.
    void populateHTMLGenerator(DXAssetHTMLGenerator* generator) override;
    // The generator this provider fills: one annotation here, the group in a subclass.
    virtual Ref<DXAssetHTMLGenerator> makeHTMLGenerator();
    // The filled generator's document.
    std::string documentString();

    uint64_t annotationHTMLGeneratorNumberOfAnnotations() override { return annotations().size(); }
    DXAnnotation* annotationHTMLGeneratorAnnotationAtIndex(uint64_t index) override;
    std::string annotationHTMLGeneratorChapterTitleForAnnotation(DXAnnotation* a) override { return chapterTitleForAnnotation(a); }

    static void obRegister(OBRegistry&);

protected:
    DXAnnotationHTMLActivityItemProvider() = default;
    friend class DXAssetActivityItemProviderSource;
};
