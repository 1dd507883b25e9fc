#pragma once
// Draws the notes of the notes table one after another, in the order given, on the engine's background
// worker: each note's passage at the table's normal and at its editing width, under the document's read
// access, handed to the delegate on the main thread. The passage comes from the book's text storage at the
// note's place, or from the note's own text when there is none (an orphan). A new list cancels the drawing
// under way: its result is dropped and its delegate asked nothing more. The main thread may wait, up to a
// deadline, for enough drawings.
//
// The delegate is not owned; a delegate that ends clears itself (`setDelegate(nullptr)`) first, which ends
// the drawing under way with it.

#include "HXNotesViewAnnotationRendererDelegate.h"

#include "app/textbook/annotations/HXCachedAnnotation.h"
#include "platform/ui/UXLayer.h"

#include <deque>
#include <functional>
#include <vector>

class HXNotesViewAnnotationRenderJob;
class HXNotesViewRenderedAnnotation;
class OBRegistry;

class HXNotesViewAnnotationRenderer : public OBObject {
public:
    // "initWithDelegate:"
    static Ref<HXNotesViewAnnotationRenderer> makeWithDelegate(OBObject* delegate);
    ~HXNotesViewAnnotationRenderer() override;

    OBObject* delegateObject() const { return _delegate.lock().get(); }
    // Another delegate (or none) cancels the drawing under way; none also empties the queue.
    void setDelegate(OBObject* delegate);
    // Replaces the queue with these notes, cancels the drawing under way and starts the first.
    void renderAnnotations(const std::vector<Ref<HXCachedAnnotation>>& annotations);
    // The queue is empty and no drawing runs.
    bool doneRendering() const noexcept { return _annotationQueue.empty() && !_currentRenderJob; }
    const std::deque<Ref<HXCachedAnnotation>>& annotationQueue() const noexcept { return _annotationQueue; }
    HXNotesViewAnnotationRenderJob* currentRenderJob() const noexcept { return _currentRenderJob.get(); }
    // At once when the condition holds; else harvests the drawings here, one after another, as each finishes
    // before the deadline (on the dispatch clock), until the condition holds or the queue runs dry.
    void waitWithTimeout_forCondition(double seconds, const std::function<bool()>& condition);

    static void obRegister(OBRegistry&);

private:
    HXNotesViewAnnotationRenderer() = default;
    HXNotesViewAnnotationRendererDelegate* delegate() const;
    void cancelCurrentJob();
    void startNextJob();
    void startJob(HXNotesViewAnnotationRenderJob* job);
    void finishJob(HXNotesViewAnnotationRenderJob* job);

    Weak<OBObject> _delegate;
    std::deque<Ref<HXCachedAnnotation>> _annotationQueue;
    Ref<HXNotesViewAnnotationRenderJob> _currentRenderJob;
};
