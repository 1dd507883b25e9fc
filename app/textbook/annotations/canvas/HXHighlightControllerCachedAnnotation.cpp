/*
 * Keeps what the highlight controller knows about a single annotation and tells when its
 * margin-note marker is out of step. The annotation and its last rendered style are plain fields,
 * while the highlight and the marker sit behind a mutex and are handed out as references of the
 * caller's own. A fresh annotation object replaces the old one here and in the highlight together.
 */
#include "HXHighlightControllerCachedAnnotation.h"

#include "HXAnnotationByName.h"

#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/core/OBRegistry.h"
#include "platform/dispatch/OBThread.h"

OB_REGISTERS(HXHighlightControllerCachedAnnotation);

Ref<HXHighlightControllerCachedAnnotation> HXHighlightControllerCachedAnnotation::makeWithAnnotation(OBObject* annotation) {
    if (!OBThread::isMainThread())
        RVU_ASSERT_FAILURE("-[HXHighlightControllerCachedAnnotation initWithAnnotation:]",
                  "This operation must only be performed on the main thread.");
    if (!annotation)
        RVU_ASSERT_FAILURE("-[HXHighlightControllerCachedAnnotation initWithAnnotation:]", "Invalid parameter not satisfying: %s",
                  "annotation");
    Ref<HXHighlightControllerCachedAnnotation> record = adopt(new HXHighlightControllerCachedAnnotation());
    record->mAnnotation = Ref<OBObject>(annotation);
    // The style starts as the annotation's present one, so a new record does not look restyled
    // before anything has been drawn.
    record->mLastRenderedStyle = hxAnnotationStyle(annotation);
    return record;
}

Ref<HXHighlight> HXHighlightControllerCachedAnnotation::highlight() const {
    std::lock_guard hold(_lock);
    return _highlight;
}
void HXHighlightControllerCachedAnnotation::setHighlight(Ref<HXHighlight> highlight) {
    std::lock_guard hold(_lock);
    _highlight = std::move(highlight);
}
Ref<DXMarginNote> HXHighlightControllerCachedAnnotation::marginNote() const {
    std::lock_guard hold(_lock);
    return _marginNote;
}
void HXHighlightControllerCachedAnnotation::setMarginNote(Ref<DXMarginNote> note) {
    std::lock_guard hold(_lock);
    _marginNote = std::move(note);
}

void HXHighlightControllerCachedAnnotation::updateAnnotation(OBObject* annotation) {
    // Equal UUIDs are what make two objects the same annotation. The same pointer again, null or
    // another UUID leaves the record untouched.
    if (!annotation || annotation == mAnnotation.get() || hxAnnotationUuid(annotation) != hxAnnotationUuid(mAnnotation.get()))
        return;
    // The last rendered style is left alone: it describes the layers as built, which the new
    // object may no longer match.
    mAnnotation = Ref<OBObject>(annotation);
    // highlight() releases the lock before setAnnotation() runs. Holding it across the call would
    // deadlock if that call came back to this record, as std::mutex is not recursive.
    if (Ref<HXHighlight> h = highlight()) h->setAnnotation(annotation);
}

bool HXHighlightControllerCachedAnnotation::needsMarginNoteUpdate() const {
    // A marker without a note and a note without a marker both give true. A note whose text merely
    // changed gives false, since just presence is compared.
    return bool(marginNote()) != hxAnnotationHasNote(mAnnotation.get());
}

void HXHighlightControllerCachedAnnotation::obRegister(OBRegistry& r) {
    r.def<HXHighlightControllerCachedAnnotation, OBObject>("HXHighlightControllerCachedAnnotation")
        .factory(nullptr)
        .ivar("mAnnotation", &HXHighlightControllerCachedAnnotation::mAnnotation)
        .ivar("mLastRenderedStyle", &HXHighlightControllerCachedAnnotation::mLastRenderedStyle)
        .exposed("annotation", &HXHighlightControllerCachedAnnotation::annotation)
        .exposed("lastRenderedStyle", &HXHighlightControllerCachedAnnotation::lastRenderedStyle)
        .exposed("highlight", &HXHighlightControllerCachedAnnotation::highlight)
        .exposed("marginNote", &HXHighlightControllerCachedAnnotation::marginNote)
        .exposed("updateAnnotation:", &HXHighlightControllerCachedAnnotation::updateAnnotation)
        .exposed("needsMarginNoteUpdate", &HXHighlightControllerCachedAnnotation::needsMarginNoteUpdate);
}
