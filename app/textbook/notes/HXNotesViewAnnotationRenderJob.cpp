/*
 * Holds one mutex over the asker pointers and the result, which both threads touch, while the
 * semaphore and _finished stand outside it and depend on call order. willStart makes the semaphore
 * and must come before the worker gets the job, because didFinish signals it. _finished is read
 * and written by the waiting side alone.
 */
#include "HXNotesViewAnnotationRenderJob.h"

#include "HXNotesViewAnnotationRendererDelegate.h"
#include "HXNotesViewRenderedAnnotation.h"

#include "app/textbook/model/HXModelContentNode.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBThread.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"

OB_REGISTERS(HXNotesViewAnnotationRenderJob);

Ref<HXNotesViewAnnotationRenderJob> HXNotesViewAnnotationRenderJob::makeWithAnnotation_contentNode_maxLines(
    Ref<HXCachedAnnotation> annotation, Ref<HXModelContentNode> contentNode, uint64_t maxLines) {
    Ref<HXNotesViewAnnotationRenderJob> job = adopt(new HXNotesViewAnnotationRenderJob());
    job->_annotation = std::move(annotation);
    job->_contentNode = std::move(contentNode);
    job->_maxLines = maxLines;
    return job;
}

void HXNotesViewAnnotationRenderJob::cancel() {
    // storageForAnnotationLocation keeps this same lock during its call to the delegate, which is
    // what makes cancel wait. The mutex is not recursive, so the delegate's storage answer must
    // not cancel this job on its own thread.
    std::lock_guard guard(_lock);
    _cancelled = true;
    _renderer = nullptr;
    _delegate = nullptr;
}

void HXNotesViewAnnotationRenderJob::setAsker(HXNotesViewAnnotationRenderer* renderer, HXNotesViewAnnotationRendererDelegate* delegate) {
    std::lock_guard guard(_lock);
    // A cancel that came first wins: the pointers it cleared stay null.
    if (_cancelled) return;
    _renderer = renderer;
    _delegate = delegate;
}

Ref<RVWPStorage> HXNotesViewAnnotationRenderJob::storageForAnnotationLocation(const std::optional<std::string>& location) {
    std::lock_guard guard(_lock);
    if (_cancelled || !_delegate) return nullptr;
    return _delegate->annotationRenderer_storageForAnnotationLocation(_renderer, location);
}

Ref<HXNotesViewRenderedAnnotation> HXNotesViewAnnotationRenderJob::renderedAnnotation() const {
    std::lock_guard guard(_lock);
    return _renderedAnnotation;
}

void HXNotesViewAnnotationRenderJob::setRenderedAnnotation(Ref<HXNotesViewRenderedAnnotation> result) {
    std::lock_guard guard(_lock);
    _renderedAnnotation = std::move(result);
}

void HXNotesViewAnnotationRenderJob::willStart() {
    // The first semaphore is kept. Replacing it would leave a waiter on one that didFinish no
    // longer signals.
    if (_semaphore) {
        RVU_ASSERT_FAILURE("-[HXNotesViewAnnotationRenderJob willStart]", "Unexpected 2nd call to willStart!");
        return;
    }
    _semaphore = OBDispatchSemaphore::make(0);
}

void HXNotesViewAnnotationRenderJob::didFinish() { obDispatchSemaphoreSignal(_semaphore.get()); }

bool HXNotesViewAnnotationRenderJob::waitUntilFinishedWithTimeoutTime(OBDispatchTime time) {
    static const char* const kFunction = "-[HXNotesViewAnnotationRenderJob waitUntilFinishedWithTimeoutTime:]";
    // Only reports; the wait still goes ahead on the wrong thread.
    if (!OBThread::isMainThread()) RVU_ASSERT_FAILURE(kFunction, "This operation must only be performed on the main thread.");
    if (isCancelled()) {
        RVU_ASSERT_FAILURE(kFunction, "shouldn't wait on a cancelled job");
        return false;
    }
    // A successful wait uses up the single signal, so a second one would block until its deadline
    // without this flag.
    if (_finished) return true;
    if (!_semaphore) return false;
    // Zero means the signal was taken. After a timeout _finished stays false, and a later call can
    // wait again.
    _finished = obDispatchSemaphoreWait(_semaphore.get(), time) == 0;
    return _finished;
}

void HXNotesViewAnnotationRenderJob::obRegister(OBRegistry& r) {
    using C = HXNotesViewAnnotationRenderJob;
    r.def<C, OBObject>("HXNotesViewAnnotationRenderJob")
        .factory({})
        .ivar("annotation", &C::_annotation)
        .ivar("contentNode", &C::_contentNode)
        .ivar("maxLines", &C::_maxLines)
        .ivar("renderedAnnotation", &C::_renderedAnnotation)
        .ivar("semaphore", &C::_semaphore)
        .exposed("annotation", &C::annotation)
        .exposed("contentNode", &C::contentNode)
        .exposed("maxLines", &C::maxLines)
        .exposed("cancelled", &C::isCancelled)
        .exposed("willStart", &C::willStart)
        .exposed("didFinish", &C::didFinish)
        .exposed("waitUntilFinishedWithTimeoutTime:", &C::waitUntilFinishedWithTimeoutTime);
}
