#pragma once
// What the notes document asks of the one it is written for: the annotations and their chapters.

#include <cstdint>
#include <string>

class DXAnnotation;

class DXAnnotationHTMLGeneratorDelegate {
public:
    virtual ~DXAnnotationHTMLGeneratorDelegate() = default;
    virtual uint64_t annotationHTMLGeneratorNumberOfAnnotations() = 0;                        // required
    virtual DXAnnotation* annotationHTMLGeneratorAnnotationAtIndex(uint64_t index) = 0;       // required
    virtual std::string annotationHTMLGeneratorChapterTitleForAnnotation(DXAnnotation*) = 0;  // required
    // "annotationHTMLGeneratorBookFormatString" (optional): the book's format for the footer.
    virtual std::string annotationHTMLGeneratorBookFormatString() { return {}; }
};
