#pragma once
// A place to take the reader to: an annotation of a content node, and the
// range of its note.

#include "HXCachedAnnotation.h"

#include "app/textbook/model/HXModelNavigableAnchor.h"

class HXAnnotationAnchor : public HXModelNavigableAnchor {
public:
    // "annotationAnchorWithContentNode:annotation:noteRange:"
    static Ref<HXAnnotationAnchor> annotationAnchorWithContentNode_annotation_noteRange(HXModelContentNode* node,
                                                                                      Ref<HXCachedAnnotation> annotation,
                                                                                      OBRange noteRange);
    const Ref<HXCachedAnnotation>& annotation() const noexcept { return _annotation; }
    void setAnnotation(Ref<HXCachedAnnotation> annotation) { _annotation = std::move(annotation); }
    OBRange noteRange() const noexcept { return _noteRange; }
    void setNoteRange(OBRange range) { _noteRange = range; }
    // The annotation's page in the whole book; OBNotFound without one.
    uint64_t absolutePageIndex() const;

    static void obRegister(OBRegistry&);

private:
    explicit HXAnnotationAnchor(HXModelContentNode* node) : HXModelNavigableAnchor(node) {}
    Ref<HXCachedAnnotation> _annotation;
    OBRange _noteRange{0, 0};
};
