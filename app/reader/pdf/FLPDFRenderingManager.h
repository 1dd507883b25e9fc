#pragma once
// A serial renderer of PDF pages: one operation at a time on its own queue,
// results to a target's action on the main thread, or drawn synchronously into
// a context. Going away cancels what is still queued.

#include "platform/core/OBObject.h"
#include "platform/core/OBSel.h"
#include "platform/draw/GFGeometry.h"

#include "platform/dispatch/OBOperationQueue.h"

#include <mutex>

class GFContext;
class GFPDFPage;
class UXImage;

class FLPDFRenderingManager : public OBObject {
public:
    static Ref<FLPDFRenderingManager> make() { return adopt(new FLPDFRenderingManager()); }
    static FLPDFRenderingManager* sharedInstance();
    ~FLPDFRenderingManager() override;

    OBOperationQueue* renderingQueue();
    void cancelPreviousRendersForTarget(OBObject* target);
    void renderPage_rect_target_action(GFPDFPage* page, GFRect rect, OBObject* target, OBSel action);
    // Waits for the render; the image, or none when it drew into the given context.
    Ref<UXImage> renderPage_rect_context_priority(GFPDFPage* page, GFRect rect, GFContext* context, int64_t priority);
    Ref<UXImage> renderPage_rect_context(GFPDFPage* page, GFRect rect, GFContext* context) {
        return renderPage_rect_context_priority(page, rect, context, 0);
    }

    static void obRegister(OBRegistry&);

private:
    FLPDFRenderingManager() = default;

    std::mutex _lock;
    Ref<OBOperationQueue> _renderingQueue;
};
