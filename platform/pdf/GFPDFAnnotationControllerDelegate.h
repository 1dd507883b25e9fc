#pragma once
// What a page's annotation controller asks its delegate. Every message is
// optional: a delegate registers those it implements, and unanswered ones are
// never sent.
#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"
#include "platform/draw/GFImage.h"

class GFPDFAnnotation;
class GFPDFAnnotationController;

class GFPDFAnnotationControllerDelegate {
public:
    virtual ~GFPDFAnnotationControllerDelegate() = default;
    // "annotationController:didTapAnnotation:" — the user tapped an annotation of the page.
    virtual void annotationController_didTapAnnotation(GFPDFAnnotationController*, GFPDFAnnotation*) {}
    // "annotationController:didRemoveAnnotation:" — the user removed one.
    virtual void annotationController_didRemoveAnnotation(GFPDFAnnotationController*, GFPDFAnnotation*) {}
    // "annotationController:maskImageForHighlightRect:" — the marker look of a highlight's line, or none.
    virtual Ref<GFImage> annotationController_maskImageForHighlightRect(GFPDFAnnotationController*, GFRect) {
        return nullptr;
    }
};
