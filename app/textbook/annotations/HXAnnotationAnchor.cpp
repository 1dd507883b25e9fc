/*
 * Builds an anchor from a content node, an annotation and a note range, and answers its page from
 * the annotation it holds. The page is not stored in the anchor, so it follows a replaced
 * annotation.
 */
#include "HXAnnotationAnchor.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(HXAnnotationAnchor);

Ref<HXAnnotationAnchor> HXAnnotationAnchor::annotationAnchorWithContentNode_annotation_noteRange(HXModelContentNode* node,
                                                                                               Ref<HXCachedAnnotation> annotation,
                                                                                               OBRange noteRange) {
    // The constructor is private and takes the node alone; the other fields are filled in here
    // before anyone sees the anchor.
    Ref<HXAnnotationAnchor> anchor = adopt(new HXAnnotationAnchor(node));
    anchor->_annotation = std::move(annotation);
    anchor->_noteRange = noteRange;
    return anchor;
}

uint64_t HXAnnotationAnchor::absolutePageIndex() const {
    // The annotation may be null, and then there is no page to go to.
    return _annotation ? _annotation->annotationAbsolutePhysicalPageIndex() : OBNotFound;
}

void HXAnnotationAnchor::obRegister(OBRegistry& r) {
    using C = HXAnnotationAnchor;
    r.def<C, HXModelNavigableAnchor>("HXAnnotationAnchor")
        .exposed("annotation", &C::annotation)
        .exposed("noteRange", &C::noteRange)
        .exposed("setNoteRange:", &C::setNoteRange)
        .exposed("absolutePageIndex", &C::absolutePageIndex);
}
