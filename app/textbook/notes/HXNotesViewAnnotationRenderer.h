#pragma once
// Draws the notes of the notes table one after another, in the order given: each drawing loads the note's
// content node, then draws the highlighted passage at the table's normal and editing widths, and hands the
// result to the delegate. A node that fails to load still gives a drawing, without its passage, so that the
// table's reveal in order goes on past it. Main thread.

#include "HXNotesViewAnnotationRendererDelegate.h"

#include "app/textbook/annotations/HXCachedAnnotation.h"
#include "platform/ui/UXLayer.h"

#include <deque>
#include <functional>
#include <vector>

class HXNotesViewRenderedAnnotation;
class OBRegistry;

class HXNotesViewAnnotationRenderer : public OBObject {
public:
    // "initWithDelegate:": the delegate is not owned.
    static Ref<HXNotesViewAnnotationRenderer> makeWithDelegate(OBObject* delegate);

    void setDelegate(OBObject* delegate);
    // Replaces the queue with these notes, cancels the drawing under way and starts the next.
    void renderAnnotations(const std::vector<Ref<HXCachedAnnotation>>& annotations);
    // The queue is empty and no drawing runs.
    bool doneRendering() const noexcept { return _queue.empty() && !_current; }
    // At once when the condition holds; else draws synchronously, one note after another, until it holds, the
    // queue is empty or the time (on the dispatch clock) is up.
    void waitWithTimeout_forCondition(double seconds, const std::function<bool()>& condition);

    // The passage of a note drawn at a width, at most that many lines (0: no limit), highlighted in its colour.
    struct Drawing {
        Ref<UXLayer> layer;
        GFRect textFrame{};
    };
    static Drawing drawPassage(const HXCachedAnnotation& annotation, GFFloat width, int64_t maxLines);

    static void obRegister(OBRegistry&);

private:
    HXNotesViewAnnotationRenderer() = default;
    HXNotesViewAnnotationRendererDelegate* delegate() const;
    void scheduleNext();
    void startNext();
    // The drawing of the current note once its node has loaded (or failed: no passage).
    void finishCurrent(uint64_t generation, bool loaded);
    Ref<HXNotesViewRenderedAnnotation> renderedAnnotationFor(HXCachedAnnotation* annotation, bool loaded);

    Weak<OBObject> _delegate;
    std::deque<Ref<HXCachedAnnotation>> _queue;
    Ref<HXCachedAnnotation> _current;
    Ref<HXModelContentNode> _currentNode;
    // Bumped by every new queue and every drawing: a load that ends after it belongs to another drawing.
    uint64_t _generation = 0;
    bool _scheduled = false;
};
