/*
 * Turns each call into a page-drawing operation on a queue that runs one at a time. Calls with a
 * target add the operation and leave delivery of the image to it; calls with a context block until
 * their own operation ends, which includes any wait behind a render already running. Both kinds,
 * and cancelling by target, reach the queue through one locked accessor that builds it on first
 * use.
 */
#include "app/reader/pdf/FLPDFRenderingManager.h"

#include "app/reader/pdf/FLPDFRenderingOperation.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/draw/GFContext.h"
#include "platform/pdf/GFPDFPage.h"
#include "platform/ui/UXImage.h"

OB_REGISTERS(FLPDFRenderingManager);

FLPDFRenderingManager* FLPDFRenderingManager::sharedInstance() {
    // The leaked reference keeps the shared manager alive until the process ends, so the
    // destructor's cancelling concerns only managers obtained from make().
    static FLPDFRenderingManager* const shared = make().leak();
    return shared;
}

FLPDFRenderingManager::~FLPDFRenderingManager() {
    if (_renderingQueue) _renderingQueue->cancelAllOperations();
}

OBOperationQueue* FLPDFRenderingManager::renderingQueue() {
    // Without the lock, two first callers could each build a queue, and renders on separate queues
    // could overlap. The returned pointer is borrowed from the manager.
    std::lock_guard g(_lock);
    if (!_renderingQueue) {
        _renderingQueue = OBOperationQueue::make();
        _renderingQueue->setMaxConcurrentOperationCount(1);
    }
    return _renderingQueue.get();
}

void FLPDFRenderingManager::cancelPreviousRendersForTarget(OBObject* target) {
    if (!target) return;
    for (const Ref<OBOperation>& op : renderingQueue()->operations()) {
        auto* render = dynamic_cast<FLPDFRenderingOperation*>(op.get());
        if (!render || render->target() != target) continue;
        // Clearing the target as well as cancelling covers a render already drawing: impl_main
        // calls back only if it can still lock a target.
        render->setTarget(nullptr);
        render->cancel();
    }
}

void FLPDFRenderingManager::renderPage_rect_target_action(GFPDFPage* page, GFRect rect, OBObject* target, OBSel action) {
    Ref<FLPDFRenderingOperation> op = FLPDFRenderingOperation::make();
    op->setPage(Ref(page));
    op->setRect(rect);
    op->setTarget(target);
    op->setAction(action);
    op->setQueuePriority(OBOperationQueuePriorityNormal);
    renderingQueue()->addOperation(op.get());
}

Ref<UXImage> FLPDFRenderingManager::renderPage_rect_context_priority(GFPDFPage* page, GFRect rect, GFContext* context,
                                                                    int64_t priority) {
    Ref<FLPDFRenderingOperation> op = FLPDFRenderingOperation::make();
    op->setPage(Ref(page));
    op->setRect(rect);
    op->setContext(Ref(context));
    op->setQueuePriority(OBOperationQueuePriority(priority));
    renderingQueue()->addOperations_waitUntilFinished({op}, true);
    // Read only after the wait, when impl_main has ended. It is also null when the render failed.
    return Ref(op->image());
}

void FLPDFRenderingManager::obRegister(OBRegistry& r) {
    using C = FLPDFRenderingManager;
    r.def<C, OBObject>("FLPDFRenderingManager")
        .classMethod("sharedInstance", &C::sharedInstance)
        .exposed("renderingQueue", &C::renderingQueue)
        .exposed("cancelPreviousRendersForTarget:", &C::cancelPreviousRendersForTarget)
        .exposed("renderPage:rect:target:action:", &C::renderPage_rect_target_action)
        .exposed("renderPage:rect:context:priority:", &C::renderPage_rect_context_priority)
        .exposed("renderPage:rect:context:", &C::renderPage_rect_context);
}
