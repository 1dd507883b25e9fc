#pragma once
// "HXNotesViewAnnotationRendererDelegate": what the notes renderer asks of the table it draws for, and where
// it hands each drawing. Main thread.

#include "platform/draw/GFGeometry.h"

#include <cstdint>

class HXCachedAnnotation;
class HXModelContentNode;
class HXNotesViewAnnotationRenderer;
class HXNotesViewRenderedAnnotation;

class HXNotesViewAnnotationRendererDelegate {
public:
    virtual ~HXNotesViewAnnotationRendererDelegate() = default;
    virtual void annotationRenderer_didRenderAnnotation_withResult(HXNotesViewAnnotationRenderer*, HXCachedAnnotation*,
                                                                   HXNotesViewRenderedAnnotation*) = 0;
    virtual void annotationRenderer_didLoadContentNode(HXNotesViewAnnotationRenderer*, HXModelContentNode*) = 0;
    virtual GFFloat highlightWidthForAnnotationRenderer(HXNotesViewAnnotationRenderer*) = 0;
    virtual GFFloat editingHighlightWidthForAnnotationRenderer(HXNotesViewAnnotationRenderer*) = 0;
    virtual int64_t maxLinesForAnnotationRenderer(HXNotesViewAnnotationRenderer*) = 0;
    virtual HXModelContentNode* annotationRenderer_contentNodeForAnnotation(HXNotesViewAnnotationRenderer*, HXCachedAnnotation*) = 0;
};
