#include "HXNotesViewAnnotationRenderer.h"

#include "HXNotesViewAnnotationRenderJob.h"
#include "HXNotesViewRenderedAnnotation.h"

#include "app/textbook/model/HXModelContentNode.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBThread.h"
#include "platform/draw/GFAttributedString.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFFont.h"
#include "platform/frameworks/rvreading/persistence/RVKDocumentRoot.h"
#include "platform/frameworks/rvreading/persistence/RVKThreadDispatcher.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/ui/GFAttributedString+UXStringDrawing.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTransaction.h"

#include <algorithm>
#include <cmath>
#include <limits>

OB_REGISTERS(HXNotesViewAnnotationRenderer);

namespace {

constexpr GFFloat kFontSize = 15;
// Past this a drawing's height is not worth its memory: the passage is cut there.
constexpr GFFloat kMaxDrawingHeight = 4096;
// Passages come from sync: no more text is laid out than the tallest drawing could show.
constexpr size_t kMaxPassageBytes = 16384;

std::string_view boundedPassage(std::string_view text) {
    if (text.size() <= kMaxPassageBytes) return text;
    size_t end = kMaxPassageBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;  // not inside a character
    return text.substr(0, end);
}

OBDictionary passageAttributes() {
    return {{std::string(GFFontAttributeName), OBValue(GFFont::systemFont(kFontSize))},
            {std::string(GFForegroundColorAttributeName), OBValue(GFColor::makeRGB(0, 0, 0))}};
}

// What the worker draws: gathered on the main thread.
struct JobInputs {
    GFFloat width = 0;
    GFFloat editingWidth = 0;
    std::string text;
    OBRange range{0, 0};
    std::optional<std::string> location;
    Ref<RVKDocumentRoot> accessController;
};

// The passage: the note's range of the storage when there is one (the range kept inside it), else its text.
std::string passageText(RVWPStorage* storage, const JobInputs& in) {
    if (!storage) return in.text;
    const uint64_t length = storage->length();
    const uint64_t start = std::min<uint64_t>(in.range.location, length);
    const uint64_t count = std::min<uint64_t>(in.range.length, length - start);
    return storage->substringWithRange({start, count});
}

Ref<HXNotesViewRenderedAnnotation> renderBoth(RVWPStorage* storage, const JobInputs& in, uint64_t maxLines) {
    const std::string text = passageText(storage, in);
    HXNotesViewAnnotationRenderer::Drawing normal = HXNotesViewAnnotationRenderer::drawPassage(text, in.width, maxLines);
    if (!normal.layer) return HXNotesViewRenderedAnnotation::makeWithoutPassage();
    // Never more lines while editing than the row shows otherwise.
    HXNotesViewAnnotationRenderer::Drawing editing =
        HXNotesViewAnnotationRenderer::drawPassage(text, in.editingWidth, std::max<uint64_t>(normal.numberOfLines, 1));
    return HXNotesViewRenderedAnnotation::makeWithHighlightLayer_editingHighlightLayer_highlightTextFrame(
        normal.layer, editing.layer ? editing.layer : normal.layer, normal.textFrame);
}

// Background worker.
void performJob(HXNotesViewAnnotationRenderJob* job, const JobInputs& in) {
    Ref<RVWPStorage> storage = in.location ? job->storageForAnnotationLocation(in.location) : nullptr;
    if (job->isCancelled()) return;
    auto draw = [&] {
        Ref<HXNotesViewRenderedAnnotation> result = renderBoth(storage.get(), in, job->maxLines());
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
    if (!delegate) _annotationQueue.clear();
}

HXNotesViewAnnotationRendererDelegate* HXNotesViewAnnotationRenderer::delegate() const {
    Ref<OBObject> d = _delegate.lock();
    return dynamic_cast<HXNotesViewAnnotationRendererDelegate*>(d.get());
}

void HXNotesViewAnnotationRenderer::cancelCurrentJob() {
    Ref<HXNotesViewAnnotationRenderJob> job = std::exchange(_currentRenderJob, nullptr);
    if (!job) return;
    job->cancel();
    if (HXModelContentNode* node = job->contentNode()) node->cancelLoading();
}

void HXNotesViewAnnotationRenderer::renderAnnotations(const std::vector<Ref<HXCachedAnnotation>>& annotations) {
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
    if (!d) _annotationQueue.clear();
    if (_annotationQueue.empty()) return;
    Ref<HXCachedAnnotation> annotation = std::move(_annotationQueue.front());
    _annotationQueue.pop_front();
    Ref<HXModelContentNode> node(d->annotationRenderer_contentNodeForAnnotation(this, annotation.get()));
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
    job->willStart();
    HXNotesViewAnnotationRendererDelegate* d = delegate();
    JobInputs in;
    in.width = d->highlightWidthForAnnotationRenderer(this);
    in.editingWidth = d->editingHighlightWidthForAnnotationRenderer(this);
    in.text = job->annotation()->annotationRepresentativeText();
    in.range = job->annotation()->annotationStorageRange();
    in.location = job->annotation()->annotationLocation();
    in.accessController = Ref<RVKDocumentRoot>(d->accessControllerForAnnotationRenderer(this));
    job->setAsker(this, d);
    if (HXModelContentNode* node = job->contentNode()) node->startLoading();

    Weak<HXNotesViewAnnotationRenderer> weak(this);
    RVKThreadDispatcher::sharedDispatcher()->dispatch([weak, job = Ref<HXNotesViewAnnotationRenderJob>(job), in]() mutable {
        performJob(job.get(), in);
        job->didFinish();
        // The job goes back to the main thread, where it ends.
        obDispatchAsync(obDispatchGetMainQueue(), [weak, job = std::move(job)] {
            if (Ref<HXNotesViewAnnotationRenderer> self = weak.lock()) self->finishJob(job.get());
        });
    });
}

void HXNotesViewAnnotationRenderer::finishJob(HXNotesViewAnnotationRenderJob* job) {
    if (!job || job->isCancelled() || job != _currentRenderJob.get()) return;
    Ref<HXNotesViewAnnotationRenderJob> keep(job);
    HXNotesViewAnnotationRendererDelegate* d = delegate();
    if (d && job->contentNode()) d->annotationRenderer_didLoadContentNode(this, job->contentNode());
    // The delegate may have given a new list meanwhile.
    if (job->isCancelled() || job != _currentRenderJob.get()) return;
    _currentRenderJob = nullptr;
    Ref<HXNotesViewRenderedAnnotation> result = job->renderedAnnotation();
    if (!result) result = HXNotesViewRenderedAnnotation::makeWithoutPassage();
    if ((d = delegate())) d->annotationRenderer_didRenderAnnotation_withResult(this, job->annotation(), result.get());
    startNextJob();
}

void HXNotesViewAnnotationRenderer::waitWithTimeout_forCondition(double seconds, const std::function<bool()>& condition) {
    auto holds = [&] { return condition && condition(); };
    if (holds()) return;
    if (!_currentRenderJob) startNextJob();
    const double nanoseconds = std::max(0.0, seconds) * 1e9;
    const int64_t delta = nanoseconds < double(std::numeric_limits<int64_t>::max()) ? int64_t(nanoseconds)
                                                                                      : std::numeric_limits<int64_t>::max();
    const OBDispatchTime deadline = obDispatchTime(OBDispatchTimeNow, delta);
    while (_currentRenderJob && _currentRenderJob->waitUntilFinishedWithTimeoutTime(deadline)) {
        // The finish the worker posted for it comes later and finds it no longer current.
        finishJob(_currentRenderJob.get());
        if (holds()) return;
    }
}

HXNotesViewAnnotationRenderer::Drawing HXNotesViewAnnotationRenderer::drawPassage(std::string_view passage, GFFloat width,
                                                                                 uint64_t maxLines) {
    const std::string_view text = boundedPassage(passage);
    if (!(width > 0) || !std::isfinite(width) || text.empty()) return {};
    const OBDictionary attributes = passageAttributes();
    const GFFloat lineHeight = UXBoundingRectWithSize("X", {0, 0}, UXStringDrawingUsesFontLeading, attributes).size.height;
    if (!(lineHeight > 0)) return {};
    GFFloat limit = kMaxDrawingHeight;
    if (maxLines > 0) limit = std::min(limit, lineHeight * GFFloat(maxLines));
    const int64_t options = UXStringDrawingUsesLineFragmentOrigin | UXStringDrawingUsesFontLeading;
    const GFRect bounds = UXBoundingRectWithSize(text, {width, 0}, options, attributes);
    const uint64_t lines = std::max<uint64_t>(1, uint64_t(std::floor(std::min(bounds.size.height, limit) / lineHeight + 0.5)));
    const GFSize size{width, std::ceil(std::min(bounds.size.height, limit))};
    const GFRect textFrame{{0, 0}, {std::min(width, std::ceil(bounds.size.width)), size.height}};

    UXGraphicsBeginImageContextWithOptions(size, false, 0);
    if (UXGraphicsGetCurrentContext())
        UXDrawWithRect(text, {{0, 0}, size}, options | UXStringDrawingTruncatesLastVisibleLine, attributes);
    Ref<UXImage> image = UXGraphicsGetImageFromCurrentImageContext();
    UXGraphicsEndImageContext();
    if (!image) return {};
    Ref<UXLayer> layer = UXLayer::make();
    layer->setBounds({{0, 0}, size});
    layer->setContents(image->gfImage());
    return {layer, textFrame, lines};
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
