#pragma once
// One note's drawing by the notes renderer: made and harvested on the main thread, performed on the engine's
// background worker. The semaphore lets the main thread wait for the worker up to a deadline. Once cancelled,
// the job asks its renderer's delegate nothing more; cancelling waits for a question under way to return, so
// that a delegate that ends (and cancels first) is never asked after it.

#include "app/textbook/annotations/HXCachedAnnotation.h"
#include "platform/dispatch/OBDispatchQueue.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <string>

class HXModelContentNode;
class HXNotesViewAnnotationRendererDelegate;
class HXNotesViewAnnotationRenderer;
class HXNotesViewRenderedAnnotation;
class OBDispatchSemaphore;
class OBRegistry;
class RVWPStorage;

class HXNotesViewAnnotationRenderJob : public OBObject {
public:
    static Ref<HXNotesViewAnnotationRenderJob> makeWithAnnotation_contentNode_maxLines(Ref<HXCachedAnnotation> annotation,
                                                                                      Ref<HXModelContentNode> contentNode,
                                                                                      uint64_t maxLines);

    HXCachedAnnotation* annotation() const noexcept { return _annotation.get(); }
    HXModelContentNode* contentNode() const noexcept { return _contentNode.get(); }
    uint64_t maxLines() const noexcept { return _maxLines; }
    bool isCancelled() const noexcept { return _cancelled.load(); }
    // Main thread. Waits for a storage question under way to return; the job asks nothing after.
    void cancel();

    // Who the worker asks for the storage; the renderer sets it before the job starts.
    void setAsker(HXNotesViewAnnotationRenderer* renderer, HXNotesViewAnnotationRendererDelegate* delegate);
    // Worker: the delegate's storage at the location, none once cancelled.
    Ref<RVWPStorage> storageForAnnotationLocation(const std::optional<std::string>& location);

    Ref<HXNotesViewRenderedAnnotation> renderedAnnotation() const;
    void setRenderedAnnotation(Ref<HXNotesViewRenderedAnnotation> result);

    // Makes the semaphore, once.
    void willStart();
    // Signals the semaphore.
    void didFinish();
    // Main thread: true when the job finished before the time (on the dispatch clock). False at once for a job
    // not started.
    bool waitUntilFinishedWithTimeoutTime(OBDispatchTime time);

    static void obRegister(OBRegistry&);

private:
    HXNotesViewAnnotationRenderJob() = default;

    std::atomic<bool> _cancelled{false};
    Ref<HXCachedAnnotation> _annotation;
    Ref<HXModelContentNode> _contentNode;
    uint64_t _maxLines = 0;
    mutable std::mutex _lock;  // the asker and the result
    HXNotesViewAnnotationRenderer* _renderer = nullptr;
    HXNotesViewAnnotationRendererDelegate* _delegate = nullptr;
    Ref<HXNotesViewRenderedAnnotation> _renderedAnnotation;
    Ref<OBDispatchSemaphore> _semaphore;
    bool _finished = false;  // a wait took the semaphore's one signal
};
