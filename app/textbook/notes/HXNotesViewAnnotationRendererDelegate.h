#pragma once
// "HXNotesViewAnnotationRendererDelegate": what the notes renderer asks of the table it draws for, and where
// it hands each drawing. Main thread, but for the storage, which the worker asks.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <cstdint>
#include <optional>
#include <string>

class HXCachedAnnotation;
class HXModelContentNode;
class HXNotesViewAnnotationRenderer;
class HXNotesViewRenderedAnnotation;
class RVKDocumentRoot;
class RVWPStorage;

class HXNotesViewAnnotationRendererDelegate {
public:
    virtual ~HXNotesViewAnnotationRendererDelegate() = default;
    virtual GFFloat highlightWidthForAnnotationRenderer(HXNotesViewAnnotationRenderer*) = 0;
    virtual GFFloat editingHighlightWidthForAnnotationRenderer(HXNotesViewAnnotationRenderer*) = 0;
    virtual HXModelContentNode* annotationRenderer_contentNodeForAnnotation(HXNotesViewAnnotationRenderer*, HXCachedAnnotation*) = 0;
    // The document's read/write access: drawing reads the document under its read access. None: no locking.
    virtual RVKDocumentRoot* accessControllerForAnnotationRenderer(HXNotesViewAnnotationRenderer*) = 0;
    virtual int64_t maxLinesForAnnotationRenderer(HXNotesViewAnnotationRenderer*) = 0;
    virtual void annotationRenderer_didLoadContentNode(HXNotesViewAnnotationRenderer*, HXModelContentNode*) = 0;
    virtual void annotationRenderer_didRenderAnnotation_withResult(HXNotesViewAnnotationRenderer*, HXCachedAnnotation*,
                                                                   HXNotesViewRenderedAnnotation*) = 0;
    // Background worker: the book's text storage at the note's place; none for a note without one.
    virtual Ref<RVWPStorage> annotationRenderer_storageForAnnotationLocation(HXNotesViewAnnotationRenderer*,
                                                                            const std::optional<std::string>& location) = 0;
};
