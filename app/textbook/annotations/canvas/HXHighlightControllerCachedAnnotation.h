#pragma once
// The highlight controller's record of one annotation: the annotation object,
// the style its layers were last built with, its highlight once drawn and its
// margin-note marker while one shows. Main thread only.

#include "app/reader/annotations/views/DXMarginNote.h"
#include "app/textbook/annotations/HXHighlight.h"

#include <mutex>

class OBRegistry;

class HXHighlightControllerCachedAnnotation : public OBObject {
public:
    // "initWithAnnotation:": an annotation is required; off the main thread it is reported.
    static Ref<HXHighlightControllerCachedAnnotation> makeWithAnnotation(OBObject* annotation);

    OBObject* annotation() const noexcept { return mAnnotation.get(); }
    int32_t lastRenderedStyle() const noexcept { return mLastRenderedStyle; }
    void setLastRenderedStyle(int32_t style) { mLastRenderedStyle = style; }
    Ref<HXHighlight> highlight() const;
    void setHighlight(Ref<HXHighlight> highlight);
    Ref<DXMarginNote> marginNote() const;
    void setMarginNote(Ref<DXMarginNote> note);

    // "updateAnnotation:": takes a different object for the same annotation (equal UUID), and gives it
    // to the highlight too; anything else is ignored.
    void updateAnnotation(OBObject* annotation);
    // The marker shown and the note present disagree.
    bool needsMarginNoteUpdate() const;

    static void obRegister(OBRegistry&);

private:
    HXHighlightControllerCachedAnnotation() = default;

    Ref<OBObject> mAnnotation;
    int32_t mLastRenderedStyle = 0;
    mutable std::mutex _lock;  // the highlight and the marker are read atomically
    Ref<HXHighlight> _highlight;
    Ref<DXMarginNote> _marginNote;
};
