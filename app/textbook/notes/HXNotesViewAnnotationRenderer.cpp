/*
 * Runs a queue of annotations through one render job at a time. startNextJob takes the front note,
 * startJob gathers the inputs on the main thread and dispatches the job, performJob draws on the
 * worker, and finishJob hands over the result and starts the next. A finished job reaches
 * finishJob either through the block posted to the main queue or through
 * waitWithTimeout_forCondition, and _currentRenderJob decides which of them counts: a job that is
 * no longer current is ignored.
 */
#include "HXNotesViewAnnotationRenderer.h"

#include "HXNotesAnnotationLayer.h"
#include "HXNotesViewAnnotationRenderJob.h"
#include "HXNotesViewRenderedAnnotation.h"

#include "app/textbook/model/HXModelContentNode.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/rvreading/persistence/RVKDocumentRoot.h"
#include "platform/frameworks/rvreading/persistence/RVKThreadDispatcher.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTransaction.h"

#include <algorithm>
#include <cmath>
#include <limits>

OB_REGISTERS(HXNotesViewAnnotationRenderer);

namespace {

// At 15 points and single spacing a passage's picture stays within what a layer can show.
constexpr uint64_t kMaxLines = 200;

// What the worker draws: gathered on the main thread.
struct JobInputs {
    GFFloat width = 0;
    GFFloat editingWidth = 0;
    std::string text;
    OBRange range{0, 0};
    // Without a location the worker does not ask the delegate for a storage at all.
    std::optional<std::string> location;
    Ref<RVKDocumentRoot> accessController;
    // Where a note without a storage sets its own text: its node's, else the document's.
    Ref<RVPObjectContext> textContext;
};

GFFloat screenScale() {
    UXScreen* screen = UXScreen::mainScreen();
    return screen ? screen->scale() : 1;
}

// The passage at a width: the storage's range when there is one, else the note's text.
Ref<HXNotesAnnotationLayer> makeLayer(HXCachedAnnotation* annotation, GFFloat width, RVWPStorage* storage, const JobInputs& in,
                                      uint64_t maxLines) {
    // Written as a negation so that NaN is turned away along with zero and negative widths;
    // isfinite then stops infinity.
    if (!(width > 0) || !std::isfinite(width)) return nullptr;
    // Zero means no limit from the caller, and kMaxLines still caps the rest: 0 gives 200, 5 gives
    // 5, 500 gives 200.
    Ref<HXNotesAnnotationLayer> layer =
        HXNotesAnnotationLayer::makeWithAnnotation_maxLines(annotation, maxLines > 0 ? std::min(maxLines, kMaxLines) : kMaxLines);
    layer->setContentsScale(screenScale());
    // The height of 100 is provisional; the measured size replaces it below.
    layer->setFrame({{0, 0}, {width, 100}});
    if (storage) {
        layer->setStorage_range(storage, in.range);
    } else if (!in.text.empty()) {
        layer->setText_context(in.text, in.textContext.get());
    }
    // Reached without a storage when there was neither a book storage nor any text, which leaves
    // nothing to measure.
    if (!layer->storage()) return nullptr;
    const GFSize size = layer->sizeThatFits({width, 100});
    if (!(size.height > 0) || layer->numberOfLines() == 0) return nullptr;
    layer->setFrame({{0, 0}, size});
    // Lays out now, while performRead still holds the document's read access if there is a
    // controller.
    layer->layoutIfNeeded();
    return layer;
}

// The normal layer comes first because its line count is the editing layer's limit: if the table
// allows 5 lines and the passage takes 2, editing gets 2. That count cannot be 0 here, since
// makeLayer returns null for a layer with no lines; a 0 would otherwise be read as the full 200.
Ref<HXNotesViewRenderedAnnotation> renderBoth(HXNotesViewAnnotationRenderJob* job, RVWPStorage* storage, const JobInputs& in) {
    Ref<HXNotesAnnotationLayer> normal = makeLayer(job->annotation(), in.width, storage, in, job->maxLines());
    if (!normal) return HXNotesViewRenderedAnnotation::makeWithoutPassage();
    // Never more lines while editing than the row shows otherwise.
    Ref<HXNotesAnnotationLayer> editing = makeLayer(job->annotation(), in.editingWidth, storage, in, normal->numberOfLines());
    // If the editing width gives no layer, the one normal layer object fills both roles.
    return HXNotesViewRenderedAnnotation::makeWithHighlightLayer_editingHighlightLayer_highlightTextFrame(
        normal, editing ? Ref<UXLayer>(editing) : Ref<UXLayer>(normal), normal->textFrame());
}

// Background worker.
void performJob(HXNotesViewAnnotationRenderJob* job, const JobInputs& in) {
    // The question is put before performRead, so the delegate answers outside the read access
    // taken here for drawing.
    Ref<RVWPStorage> storage = in.location ? job->storageForAnnotationLocation(in.location) : nullptr;
    // The last look at cancellation on the worker. A job cancelled after this point is drawn to
    // its end, and finishJob drops the result.
    if (job->isCancelled()) return;
    auto draw = [&] {
        Ref<HXNotesViewRenderedAnnotation> result = renderBoth(job, storage.get(), in);
        // Flushed before the result is published, so the main thread cannot fetch these layers
        // from the job earlier than that.
        UXTransaction::flush();
        job->setRenderedAnnotation(std::move(result));
    };
    if (in.accessController) {
        in.accessController->performRead(draw);
    } else {
        draw();
    }
}

}  // namespace

Ref<HXNotesViewAnnotationRenderer> HXNotesViewAnnotationRenderer::makeWithDelegate(OBObject* delegate) {
    Ref<HXNotesViewAnnotationRenderer> r = adopt(new HXNotesViewAnnotationRenderer());
    r->_delegate = Weak<OBObject>(delegate);
    return r;
}

HXNotesViewAnnotationRenderer::~HXNotesViewAnnotationRenderer() {
    if (!_currentRenderJob) return;
    RVU_ASSERT_FAILURE("-[HXNotesViewAnnotationRenderer dealloc]", "expected nil value for '%s'", "mCurrentRenderJob");
    // Its worker may still run: it must ask nobody.
    cancelCurrentJob();
}

void HXNotesViewAnnotationRenderer::setDelegate(OBObject* delegate) {
    // Also for the same delegate: one that ends no longer answers the weak reference, yet must end the job.
    cancelCurrentJob();
    _delegate = Weak<OBObject>(delegate);
    // Another delegate inherits the notes still queued, but nothing starts them here; the next
    // wait does, unless renderAnnotations replaces them first.
    if (!delegate) _annotationQueue.clear();
}

// Null when the delegate has ended or does not implement the interface. The strong reference is
// dropped on return, so the raw pointer holds only as long as someone else keeps the delegate;
// fetch it again after a callback rather than storing it.
HXNotesViewAnnotationRendererDelegate* HXNotesViewAnnotationRenderer::delegate() const {
    Ref<OBObject> d = _delegate.lock();
    return dynamic_cast<HXNotesViewAnnotationRendererDelegate*>(d.get());
}

void HXNotesViewAnnotationRenderer::cancelCurrentJob() {
    // The member is emptied before anything is called, so code that comes back in finds no current
    // job, and the local reference keeps the job alive to the end.
    Ref<HXNotesViewAnnotationRenderJob> job = std::exchange(_currentRenderJob, nullptr);
    if (!job) return;
    job->cancel();
    // Answers the startLoading made in startJob.
    if (HXModelContentNode* node = job->contentNode()) node->cancelLoading();
}

void HXNotesViewAnnotationRenderer::renderAnnotations(const std::vector<Ref<HXCachedAnnotation>>& annotations) {
    // Must come before startNextJob, which refuses to run while a job is current.
    cancelCurrentJob();
    _annotationQueue.assign(annotations.begin(), annotations.end());
    startNextJob();
}

void HXNotesViewAnnotationRenderer::startNextJob() {
    if (_currentRenderJob) {
        RVU_ASSERT_FAILURE("-[HXNotesViewAnnotationRenderer p_startNextRenderJob]", "expected nil value for '%s'", "mCurrentRenderJob");
        return;
    }
    HXNotesViewAnnotationRendererDelegate* d = delegate();
    // Emptying the queue makes doneRendering true when nobody is left to draw for, and the return
    // below then keeps d from being used while null.
    if (!d) _annotationQueue.clear();
    if (_annotationQueue.empty()) return;
    Ref<HXCachedAnnotation> annotation = std::move(_annotationQueue.front());
    _annotationQueue.pop_front();
    Ref<HXModelContentNode> node(d->annotationRenderer_contentNodeForAnnotation(this, annotation.get()));
    // A negative answer is raised to 0 before the unsigned conversion, so -1 ends up as the
    // 200-line cap.
    const int64_t lines = d->maxLinesForAnnotationRenderer(this);
    _currentRenderJob = HXNotesViewAnnotationRenderJob::makeWithAnnotation_contentNode_maxLines(
        std::move(annotation), std::move(node), uint64_t(std::max<int64_t>(lines, 0)));
    startJob(_currentRenderJob.get());
}

void HXNotesViewAnnotationRenderer::startJob(HXNotesViewAnnotationRenderJob* job) {
    if (job != _currentRenderJob.get()) {
        RVU_ASSERT_FAILURE("-[HXNotesViewAnnotationRenderer p_startRenderJob:]", "should only start the current render job");
        return;
    }
    // Before the dispatch, because the worker's didFinish signals the semaphore made here.
    job->willStart();
    HXNotesViewAnnotationRendererDelegate* d = delegate();
    JobInputs in;
    in.width = d->highlightWidthForAnnotationRenderer(this);
    in.editingWidth = d->editingHighlightWidthForAnnotationRenderer(this);
    in.text = job->annotation()->annotationRepresentativeText();
    in.range = job->annotation()->annotationStorageRange();
    in.location = job->annotation()->annotationLocation();
    in.accessController = Ref<RVKDocumentRoot>(d->accessControllerForAnnotationRenderer(this));
    // The node's context comes first, then the document's; with neither, the context is null.
    in.textContext = Ref<RVPObjectContext>(job->contentNode() ? job->contentNode()->context()
                                           : in.accessController ? in.accessController->context()
                                                                 : nullptr);
    // Also before the dispatch, so the worker finds its asker in place.
    job->setAsker(this, d);
    if (HXModelContentNode* node = job->contentNode()) node->startLoading();

    Weak<HXNotesViewAnnotationRenderer> weak(this);
    // The closure owns the job and a copy of the inputs but holds the renderer weakly, so the
    // renderer can end while the work is queued or running.
    RVKThreadDispatcher::sharedDispatcher()->dispatch([weak, job = Ref<HXNotesViewAnnotationRenderJob>(job), in]() mutable {
        performJob(job.get(), in);
        // Signalled even when performJob returned early on a cancelled job.
        job->didFinish();
        // The job goes back to the main thread, where it ends.
        obDispatchAsync(obDispatchGetMainQueue(), [weak, job = std::move(job)] {
            if (Ref<HXNotesViewAnnotationRenderer> self = weak.lock()) self->finishJob(job.get());
        });
    });
}

void HXNotesViewAnnotationRenderer::finishJob(HXNotesViewAnnotationRenderJob* job) {
    // When a wait has already harvested the job, the block posted for it arrives later and stops
    // here.
    if (!job || job->isCancelled() || job != _currentRenderJob.get()) return;
    // Callers pass a raw pointer whose owner may be _currentRenderJob. Clearing that below, or a
    // new list from the delegate, could otherwise destroy the job while it is in use.
    Ref<HXNotesViewAnnotationRenderJob> keep(job);
    HXNotesViewAnnotationRendererDelegate* d = delegate();
    if (d && job->contentNode()) d->annotationRenderer_didLoadContentNode(this, job->contentNode());
    // The delegate may have given a new list meanwhile.
    if (job->isCancelled() || job != _currentRenderJob.get()) return;
    // Cleared only now, after the second check, and before startNextJob, which demands that no job
    // be current.
    _currentRenderJob = nullptr;
    Ref<HXNotesViewRenderedAnnotation> result = job->renderedAnnotation();
    // A job that left no result is still reported, as a note without a passage.
    if (!result) result = HXNotesViewRenderedAnnotation::makeWithoutPassage();
    // Fetched anew, since the load callback may have replaced or ended the delegate.
    if ((d = delegate())) d->annotationRenderer_didRenderAnnotation_withResult(this, job->annotation(), result.get());
    startNextJob();
}

void HXNotesViewAnnotationRenderer::waitWithTimeout_forCondition(double seconds, const std::function<bool()>& condition) {
    // An empty function counts as a condition that does not hold, so the wait then goes on until
    // the deadline or the end of the queue.
    auto holds = [&] { return condition && condition(); };
    if (holds()) return;
    if (!_currentRenderJob) startNextJob();
    // Negative seconds count as 0, and 0.5 becomes 500,000,000 nanoseconds. The comparison below
    // keeps a huge value from being converted to an integer it does not fit.
    const double nanoseconds = std::max(0.0, seconds) * 1e9;
    const int64_t delta = nanoseconds < double(std::numeric_limits<int64_t>::max()) ? int64_t(nanoseconds)
                                                                                      : std::numeric_limits<int64_t>::max();
    // One deadline for the whole loop, not a fresh one for each job.
    const OBDispatchTime deadline = obDispatchTime(OBDispatchTimeNow, delta);
    // finishJob starts the next job, so each pass may wait on a different one. A timeout leaves
    // the current job running, and its posted block finishes it later.
    while (_currentRenderJob && _currentRenderJob->waitUntilFinishedWithTimeoutTime(deadline)) {
        // The finish the worker posted for it comes later and finds it no longer current.
        finishJob(_currentRenderJob.get());
        if (holds()) return;
    }
}

void HXNotesViewAnnotationRenderer::obRegister(OBRegistry& r) {
    using C = HXNotesViewAnnotationRenderer;
    r.protocol("HXNotesViewAnnotationRendererDelegate")
        .required<GFFloat(OBObject*)>("highlightWidthForAnnotationRenderer:")
        .required<GFFloat(OBObject*)>("editingHighlightWidthForAnnotationRenderer:")
        .required<OBObject*(OBObject*, OBObject*)>("annotationRenderer:contentNodeForAnnotation:")
        .required<OBObject*(OBObject*)>("accessControllerForAnnotationRenderer:")
        .required<int64_t(OBObject*)>("maxLinesForAnnotationRenderer:")
        .required<void(OBObject*, OBObject*)>("annotationRenderer:didLoadContentNode:")
        .required<void(OBObject*, OBObject*, OBObject*)>("annotationRenderer:didRenderAnnotation:withResult:")
        .required<OBObject*(OBObject*, std::string)>("annotationRenderer:storageForAnnotationLocation:");
    r.def<C, OBObject>("HXNotesViewAnnotationRenderer")
        .factory({})
        .ivar("mCurrentRenderJob", &C::_currentRenderJob)
        .exposed("delegate", &C::delegateObject)
        .exposed("setDelegate:", &C::setDelegate)
        .exposed("currentRenderJob", &C::currentRenderJob)
        .exposed("doneRendering", &C::doneRendering);
}
